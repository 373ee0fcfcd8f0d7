// PdfFontCache: the name tables of the factory and the making of each font kind.
#include "PdfFontCache.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <string>

#include "pdflib/Pdf90msRksjHCMap.h"
#include "pdflib/Pdf90msRksjVCMap.h"
#include "pdflib/PdfBatangCheFontDef.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfDotumCheFontDef.h"
#include "pdflib/PdfEtenB5HCMap.h"
#include "pdflib/PdfEtenB5VCMap.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfFontMgr.h"
#include "pdflib/PdfGbEucVCMap.h"
#include "pdflib/PdfGbkEucHCMap.h"
#include "pdflib/PdfGothicFontDef.h"
#include "pdflib/PdfKscmsUhcHCMap.h"
#include "pdflib/PdfMincyoFontDef.h"
#include "pdflib/PdfMingFontDef.h"
#include "pdflib/PdfPredefinedEncodings.h"
#include "pdflib/PdfSimHeiFontDef.h"
#include "pdflib/PdfSimSunFontDef.h"
#include "pdflib/PdfStandardFontDefs.h"
#include "pdflib/PdfType0Font.h"
#include "pdflib/PdfType1Font.h"

namespace {

// The standard names in the order they are compared.
const char* const kStandardNames[] = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Symbol",      "ZapfDingbats",
};
// The index of Symbol, the first of the two fonts of symbols.
constexpr int kFirstSymbolFont = 12;

PdfType1FontDef* NewStandardDefinition(int index) {
  switch (index) {
    case 0:
      return new PdfHelveticaFontDef();
    case 1:
      return new PdfHelveticaBoldFontDef();
    case 2:
      return new PdfHelveticaObliqueFontDef();
    case 3:
      return new PdfHelveticaBoldObliqueFontDef();
    case 4:
      return new PdfTimesRomanFontDef();
    case 5:
      return new PdfTimesBoldFontDef();
    case 6:
      return new PdfTimesItalicFontDef();
    case 7:
      return new PdfTimesBoldItalicFontDef();
    case 8:
      return new PdfCourierFontDef();
    case 9:
      return new PdfCourierBoldFontDef();
    case 10:
      return new PdfCourierObliqueFontDef();
    case 11:
      return new PdfCourierBoldObliqueFontDef();
    case 12:
      return new PdfSymbolFontDef();
    default:
      return new PdfZapfDingbatsFontDef();
  }
}

// The CJK families in table order; the first four also have vertical fonts.
enum Family { kSimSun, kSimHei, kMing, kGothic, kBatangChe, kDotumChe, kMincyo, kFamilyCount };
const char* const kFamilyNames[] = {"SimSun", "SimHei", "Ming", "Gothic", "BatangChe", "DotumChe", "Mincyo"};
const char* const kStyleSuffixes[] = {"", ",Bold", ",Italic", ",BoldItalic"};

// Definitions of a family in the style 0 plain, 1 Bold, 2 Italic, 3 BoldItalic.
template <typename Plain, typename Bold, typename Italic, typename BoldItalic>
PdfCIDFontDef* NewStyled(int style) {
  switch (style) {
    case 1:
      return new Bold();
    case 2:
      return new Italic();
    case 3:
      return new BoldItalic();
    default:
      return new Plain();
  }
}

PdfCIDFontDef* NewCjkDefinition(int family, int style) {
  switch (family) {
    case kSimSun:
      return NewStyled<PdfSimSunFontDef, PdfSimSunBoldFontDef, PdfSimSunItalicFontDef,
                       PdfSimSunBoldItalicFontDef>(style);
    case kSimHei:
      return NewStyled<PdfSimHeiFontDef, PdfSimHeiBoldFontDef, PdfSimHeiItalicFontDef,
                       PdfSimHeiBoldItalicFontDef>(style);
    case kMing:
      return NewStyled<PdfMingFontDef, PdfMingBoldFontDef, PdfMingItalicFontDef, PdfMingBoldItalicFontDef>(
          style);
    case kGothic:
      return NewStyled<PdfGothicFontDef, PdfGothicBoldFontDef, PdfGothicItalicFontDef,
                       PdfGothicBoldItalicFontDef>(style);
    case kBatangChe:
      return NewStyled<PdfBatangCheFontDef, PdfBatangCheBoldFontDef, PdfBatangCheItalicFontDef,
                       PdfBatangCheBoldItalicFontDef>(style);
    case kDotumChe:
      return NewStyled<PdfDotumCheFontDef, PdfDotumCheBoldFontDef, PdfDotumCheItalicFontDef,
                       PdfDotumCheBoldItalicFontDef>(style);
    default:
      return NewStyled<PdfMincyoFontDef, PdfMincyoBoldFontDef, PdfMincyoItalicFontDef,
                       PdfMincyoBoldItalicFontDef>(style);
  }
}

PdfCMap* NewHorizontalCMap(int family) {
  switch (family) {
    case kSimSun:
    case kSimHei:
      // GBK-EUC-H holds the whole of code page 936; GB-EUC-H only its GB 2312 part.
      return new PdfGbkEucHCMap();
    // Big5 text set horizontally: ETen-B5-H on the CNS1 collection.
    case kMing:
      return new PdfEtenB5HCMap();
    case kGothic:
    case kMincyo:
      return new Pdf90msRksjHCMap();
    // KSCms-UHC-H holds the whole of code page 949; KSC-EUC-H only its KS X 1001 part.
    default:
      return new PdfKscmsUhcHCMap();
  }
}

PdfCMap* NewVerticalCMap(int family) {
  switch (family) {
    case kSimSun:
    case kSimHei:
      return new PdfGbEucVCMap();
    case kMing:
      return new PdfEtenB5VCMap();
    default:
      return new Pdf90msRksjVCMap();
  }
}

// Finds the family and style of a CJK name, compared without regard to case; false for other names.
bool MatchCjkName(const char* name, int families, int& family, int& style) {
  for (family = 0; family < families; ++family) {
    for (style = 0; style < 4; ++style) {
      std::string known = std::string(kFamilyNames[family]) + kStyleSuffixes[style];
      if (strcasecmp(name, known.c_str()) == 0) return true;
    }
  }
  return false;
}

// The document's font operations take a new definition and CMap over at their first step; only a missing
// document makes them refuse before that, so it is ruled out first and nothing made here can be lost.
void RequireDocument(PdfDoc* document) {
  if (document == nullptr || !document->HasDoc())
    throw PdfException(kPdfErrInvalid, "ERROR: PdfFontCache::GetFont no document.");
}

}  // namespace

PdfFontCache::PdfFontCache() : verticalFonts_(20), horizontalFonts_(60), definitions_(20) {}

PdfFont* PdfFontCache::GetFont(PdfDoc* document, const char* name, int kind, bool vertical) {
  NamedObjectList& list = vertical ? verticalFonts_ : horizontalFonts_;
  if (auto* font = static_cast<PdfFont*>(list.Find(name))) return font;
  PdfFont* font = vertical ? CreateVerticalFont(document, name, kind) : CreateFont(document, name, kind);
  list.Add(name, font);
  return font;
}

PdfCIDFontDef* PdfFontCache::ListedDefinition(const char* name, int family, int style) {
  if (auto* definition = static_cast<PdfCIDFontDef*>(definitions_.Find(name))) return definition;
  PdfCIDFontDef* definition = NewCjkDefinition(family, style);
  definitions_.Add(name, definition);
  return definition;
}

PdfFont* PdfFontCache::CreateFont(PdfDoc* document, const char* name, int kind) {
  RequireDocument(document);
  const char* asked = name != nullptr ? name : "";
  for (int i = 0; i < 14; ++i) {
    if (strcasecmp(asked, kStandardNames[i]) == 0) {
      // The text fonts read their bytes as Windows-1252, the code page of the Latin text written with
      // them (their own StandardEncoding would read "é" as "Ø"); Symbol and ZapfDingbats keep theirs. The
      // document's definition registry takes the definition and the encoding over at once.
      const bool text = i < kFirstSymbolFont;
      return document->AddType1Font(NewStandardDefinition(i), asked,
                                    text ? new PdfWinAnsiEncodingDef() : nullptr);
    }
  }
  int family = 0, style = 0;
  if (asked[0] != '\0' && MatchCjkName(asked, kFamilyCount, family, style)) {
    // The first three families share one definition per requested name between both directions; the
    // Korean families and Mincyo get a new one for every font.
    PdfCIDFontDef* definition;
    if (family <= kGothic) {
      definition = ListedDefinition(asked, family, style);
    } else {
      definition = NewCjkDefinition(family, style);
    }
    return document->AddType0Font(definition, asked, NewHorizontalCMap(family));
  }
  switch (kind) {
    case kEncodingGb:
      return GetFont(document, "SimSun", kEncodingGb, false);
    case kEncodingBig5:
      return GetFont(document, "Ming", kEncodingBig5, false);
    case kEncodingKorean:
      return GetFont(document, "BatangChe", kEncodingKorean, false);
    case kEncodingJapanese:
      return GetFont(document, "Gothic", kEncodingJapanese, false);
    default:
      return GetFont(document, "Helvetica", kEncodingLatin, false);
  }
}

PdfFont* PdfFontCache::CreateVerticalFont(PdfDoc* document, const char* name, int kind) {
  RequireDocument(document);
  const char* asked = name != nullptr ? name : "";
  int family = 0, style = 0;
  if (asked[0] != '\0' && MatchCjkName(asked, kGothic + 1, family, style)) {
    std::string fixed = std::string(kFamilyNames[family]) + kStyleSuffixes[style] + "_v";
    // A request that differs from an earlier one only in case reaches the same fixed name.
    if (PdfFont* font = document->GetFontMgr()->FindFont(fixed.c_str())) return font;
    PdfCIDFontDef* definition = ListedDefinition(asked, family, style);
    return document->AddType0Font(definition, fixed.c_str(), NewVerticalCMap(family));
  }
  switch (kind) {
    case kEncodingJapanese:
      return GetFont(document, "Gothic", kEncodingJapanese, true);
    case kEncodingBig5:
      return GetFont(document, "Ming", kEncodingBig5, true);
    default:
      return GetFont(document, "SimSun", kEncodingGb, true);
  }
}
