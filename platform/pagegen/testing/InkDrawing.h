// Drawing a line of text onto a page and finding its ink: the text is drawn by the imaging kit's FreeType
// drawer onto a blank scratch image, whose ink is then copied onto the page, so the box of the line's own
// ink is known exactly whatever its neighbours hold. Also the advances of a face, for laying text out.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "GeneratedPages.h"
#include "imaging/Image.h"

namespace pagegen {

// The advance widths of a face's characters at one size, in whole pixels as the kit's drawer steps its pen.
class GlyphAdvances {
 public:
  GlyphAdvances(const FontFace& face, int pixelHeight);
  ~GlyphAdvances();
  GlyphAdvances(const GlyphAdvances&) = delete;
  GlyphAdvances& operator=(const GlyphAdvances&) = delete;

  bool ok() const { return face_ != nullptr; }
  int Advance(char32_t c);
  int Width(const std::u32string& text);
  // How far below the top of the drawer's text box (one ascender of the face above the baseline) the top of
  // a CJK character's square lies, in pixels: the square is the ideographic em box, whose top the face's
  // typographic ascender gives (Noto CJK's ascender is 1.16 em, its square's top 0.88 em above the baseline;
  // IPA's are one). 0 for a face without that measure.
  int SquareDrop() const;

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  void* face_ = nullptr;  // FT_Face
  std::map<char32_t, int> cache_;
};

// One size of a typeface, bold or regular, as the drawer and the layout use it.
struct Font {
  FontFace face;
  int pixels = 0;     // per em
  int boldShift = 0;  // drawn a second time this many pixels to the right (a bold without a bold file)
};

// Draws `text` across, its box's top left corner at (x, top) of `page` (8-bit grey, rows from the top), in
// `ink`; returns the box of the ink it left, every pixel darker than paper (empty when none fell on the
// page). False in `drawn` when the font cannot be read. `advances` are the font's.
Box DrawAcross(imaging::Image& page, int x, int top, const std::u32string& text, const Font& font,
               GlyphAdvances& advances, bool& drawn, Ink ink = Ink::Bilevel);

// Draws `text` down the page, one character below the other one em apart, in the column of one em's width
// whose top left corner is (x, top) (the drawer sets each character's square `advances.SquareDrop()` below
// its text box's top). The commas and full stops of CJK writing stand in the square the next character
// would take, as vertical setting places them: where a face sets them in the middle of the square across
// (Traditional Chinese) they stay there, and one set in the bottom left corner across stands in the top
// right quarter.
Box DrawDown(imaging::Image& page, int x, int top, const std::u32string& text, const Font& font,
             GlyphAdvances& advances, bool& drawn, Ink ink = Ink::Bilevel);

// Paints the box black and returns it clipped to the page.
Box FillBox(imaging::Image& page, Box box);

std::u32string ToUtf32(const std::string& utf8);
std::string ToUtf8(const std::u32string& text);

}  // namespace pagegen
