// PdfFontCache: the font factory of the writer front. It gives the facade a font for a name, a script
// (EncodingKind) and a direction: the 14 standard fonts as Type 1 fonts, the 28 CJK names as composite
// fonts on the CMap of their script, and for any other name a fallback chosen by the script, so a request
// never fails for want of a font. Fonts are made once per name as asked and direction, and listed under
// that name.
#pragma once

#include "NamedObjectList.h"

class PdfCIDFontDef;
class PdfDoc;
class PdfFont;

// The script of the text a font is to show.
enum EncodingKind {
  kEncodingLatin = 0,
  kEncodingGb = 1,    // Simplified Chinese
  kEncodingBig5 = 2,  // Traditional Chinese
  kEncodingJapanese = 3,
  kEncodingKorean = 4,
};

class PdfFontCache {
 public:
  PdfFontCache();
  PdfFontCache(const PdfFontCache&) = delete;
  PdfFontCache& operator=(const PdfFontCache&) = delete;

  // The font listed under name (compared exactly) for the direction; on a miss the factory makes it
  // (CreateFont or CreateVerticalFont) and it is listed under name, unless name is null or empty. The font
  // belongs to the document's table. Failures of the document's font operations pass on as PdfExceptions
  // and list nothing.
  PdfFont* GetFont(PdfDoc* document, const char* name, int kind, bool vertical);
  // A new horizontal font for a known name (compared without regard to case): a standard font registered
  // under name as asked, or a composite font of the CJK family and style registered under name as asked;
  // for any other name the cached fallback of the script: SimSun (1), Ming (2), Gothic (3), BatangChe (4),
  // Helvetica (any other kind).
  PdfFont* CreateFont(PdfDoc* document, const char* name, int kind);
  // A new vertical font for the SimSun, SimHei, Ming and Gothic names (any case), registered under the
  // family's fixed name with "_v" ("SimSun,Bold_v"); a second request whose name differs only in case gets
  // the font already registered under that fixed name. Any other name gets the cached vertical fallback of
  // the script: Gothic (3), Ming (2), SimSun (any other kind).
  PdfFont* CreateVerticalFont(PdfDoc* document, const char* name, int kind);

 private:
  // The definition listed under name, or a new one of the family and style (see the .cpp) listed under it.
  PdfCIDFontDef* ListedDefinition(const char* name, int family, int style);

  NamedObjectList verticalFonts_;
  NamedObjectList horizontalFonts_;
  NamedObjectList definitions_;
};
