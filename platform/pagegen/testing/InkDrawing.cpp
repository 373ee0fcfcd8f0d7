// Text drawn through a scratch image, and the advances of a face.
#include "InkDrawing.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace pagegen {

struct GlyphAdvances::Library {
  FT_Library library = nullptr;
  ~Library() {
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

GlyphAdvances::GlyphAdvances(const FontFace& face, int pixelHeight) : library_(std::make_unique<Library>()) {
  if (FT_Init_FreeType(&library_->library) != 0) return;
  FT_Face opened = nullptr;
  if (FT_New_Face(library_->library, face.path.c_str(), face.index, &opened) != 0) return;
  if (FT_Set_Pixel_Sizes(opened, 0, static_cast<FT_UInt>(std::max(1, pixelHeight))) != 0) {
    FT_Done_Face(opened);
    return;
  }
  face_ = opened;
}

GlyphAdvances::~GlyphAdvances() {
  if (face_ != nullptr) FT_Done_Face(static_cast<FT_Face>(face_));
}

int GlyphAdvances::Advance(char32_t c) {
  if (face_ == nullptr) return 0;
  if (const auto found = cache_.find(c); found != cache_.end()) return found->second;
  const FT_Face face = static_cast<FT_Face>(face_);
  // The drawer loads each glyph hinted, as FT_LOAD_DEFAULT does, and steps its pen by the whole pixels.
  const int advance =
      FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0 ? static_cast<int>(face->glyph->advance.x >> 6) : 0;
  cache_.emplace(c, advance);
  return advance;
}

int GlyphAdvances::SquareDrop() const {
  if (face_ == nullptr) return 0;
  const FT_Face face = static_cast<FT_Face>(face_);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 == nullptr || face->units_per_EM == 0) return 0;
  // The drawer puts the baseline one ascender (the size's, in whole pixels) below the text box's top.
  const long ascender = face->size->metrics.ascender >> 6;
  const long squareTop =
      std::lround(static_cast<double>(os2->sTypoAscender) * face->size->metrics.y_ppem / face->units_per_EM);
  return static_cast<int>(std::max(0L, ascender - squareTop));
}

int GlyphAdvances::Width(const std::u32string& text) {
  int width = 0;
  for (char32_t c : text) width += Advance(c);
  return width;
}

std::u32string ToUtf32(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int extra = b < 0x80             ? 0
                      : (b & 0xE0) == 0xC0 ? 1
                      : (b & 0xF0) == 0xE0 ? 2
                      : (b & 0xF8) == 0xF0 ? 3
                                           : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool good = true;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      good = good && (next & 0xC0) == 0x80;
      c = c << 6 | (next & 0x3F);
    }
    out.push_back(good ? c : 0xFFFD);
    i += good ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

std::string ToUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

namespace {

constexpr uint8_t kPaper = 255;  // a pixel darker than paper is ink

// How many drawn pixels make a page pixel's side: Coverage ink is drawn finer and averaged down.
int ScaleOf(Ink ink) { return ink == Ink::Coverage ? kCoverageSamples : 1; }

Font Scaled(const Font& font, int scale) { return {font.face, font.pixels * scale, font.boldShift * scale}; }

// A white scratch image of the given size (8-bit grey).
imaging::Image Scratch(int width, int height) {
  imaging::Image scratch;
  if (!scratch.Create(std::max(1, width), std::max(1, height), 8)) return scratch;
  scratch.Clear(255);
  return scratch;
}

// Draws across on the scratch image with the kit, whose rows count from the bottom; twice for a made-up bold.
bool KitDraw(imaging::Image& scratch, int x, int top, const std::string& utf8, const Font& font,
             bool vertical) {
  const int kitTop = scratch.Height() - 1 - top;
  for (int shift = 0; shift <= font.boldShift; shift += std::max(1, font.boldShift)) {
    if (!scratch.DrawTextWithFont(x + shift, kitTop, utf8, font.pixels, font.face.path, font.face.index,
                                  vertical, imaging::MakeRgb(0, 0, 0))) {
      return false;
    }
    if (font.boldShift == 0) break;
  }
  return true;
}

// The scratch image drawn `scale` times finer than the page, at the page's resolution: each pixel the mean
// of the `scale` x `scale` drawn ones it holds (rounded down, so a pixel any ink touches is darker than
// paper). Both sides of `drawn` are multiples of `scale`.
imaging::Image AveragedDown(imaging::Image drawn, int scale) {
  if (scale == 1) return drawn;
  imaging::Image page = Scratch(drawn.Width() / scale, drawn.Height() / scale);
  if (!page.IsValid()) return page;
  const int samples = scale * scale;
  std::vector<int> sums(static_cast<size_t>(page.Width()));
  for (int y = 0; y < page.Height(); ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (int k = 0; k < scale; ++k) {
      const uint8_t* from = drawn.Row(y * scale + k);
      for (int x = 0; x < page.Width() * scale; ++x) sums[static_cast<size_t>(x / scale)] += from[x];
    }
    uint8_t* to = page.Row(y);
    for (int x = 0; x < page.Width(); ++x)
      to[x] = static_cast<uint8_t>(sums[static_cast<size_t>(x)] / samples);
  }
  return page;
}

// The box of the scratch image's ink, rows from the top (empty when it holds none).
Box InkBox(const imaging::Image& scratch) {
  Box box{scratch.Width(), scratch.Height(), 0, 0};
  const int height = scratch.Height();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = scratch.Row(height - 1 - y);
    for (int x = 0; x < scratch.Width(); ++x) {
      if (row[x] >= kPaper) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x + 1);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box.Empty() ? Box{} : box;
}

// Copies the ink of `box` of the scratch image onto the page with the scratch's (0, 0) at (x, top), the
// darker of the two where they overlap; returns the ink's box on the page.
Box CopyInk(const imaging::Image& scratch, Box box, imaging::Image& page, int x, int top) {
  if (box.Empty()) return {};
  Box onPage{page.Width(), page.Height(), 0, 0};
  for (int y = box.top; y < box.bottom; ++y) {
    const int pageY = top + y;
    if (pageY < 0 || pageY >= page.Height()) continue;
    const uint8_t* from = scratch.Row(scratch.Height() - 1 - y);
    uint8_t* to = page.Row(page.Height() - 1 - pageY);
    for (int sx = box.left; sx < box.right; ++sx) {
      const int pageX = x + sx;
      if (from[sx] >= kPaper || pageX < 0 || pageX >= page.Width()) continue;
      to[pageX] = std::min(to[pageX], from[sx]);
      onPage.left = std::min(onPage.left, pageX);
      onPage.right = std::max(onPage.right, pageX + 1);
      onPage.top = std::min(onPage.top, pageY);
      onPage.bottom = std::max(onPage.bottom, pageY + 1);
    }
  }
  return onPage.Empty() ? Box{} : onPage;
}

bool IsCjkStop(char32_t c) { return c == U'、' || c == U'。' || c == U'，' || c == U'．'; }

}  // namespace

Box DrawAcross(imaging::Image& page, int x, int top, const std::u32string& text, const Font& font,
               GlyphAdvances& advances, bool& drawn, Ink ink) {
  drawn = advances.ok();
  if (!drawn) return {};
  const int scale = ScaleOf(ink), margin = font.pixels;
  // Drawn finer, the pen steps by advances rounded at that size, which may add up to more than the page's
  // whole pixels: a pixel a character more on the right keeps the line's end on the scratch.
  const int slack = scale > 1 ? static_cast<int>(text.size()) : 0;
  imaging::Image scratch =
      Scratch(scale * (advances.Width(text) + 2 * margin + font.boldShift + slack), scale * 3 * font.pixels);
  drawn = scratch.IsValid() &&
          KitDraw(scratch, scale * margin, scale * margin, ToUtf8(text), Scaled(font, scale), false);
  if (!drawn) return {};
  const imaging::Image line = AveragedDown(std::move(scratch), scale);
  return CopyInk(line, InkBox(line), page, x - margin, top - margin);
}

Box DrawDown(imaging::Image& page, int x, int top, const std::u32string& text, const Font& font,
             GlyphAdvances& advances, bool& drawn, Ink ink) {
  // The column is laid out at the drawing's scale and averaged down at the end.
  const int scale = ScaleOf(ink);
  const Font fine = Scaled(font, scale);
  const int em = fine.pixels, margin = fine.pixels;
  const int drop = scale * advances.SquareDrop();
  const int count = static_cast<int>(text.size());
  imaging::Image scratch = Scratch(em + 2 * margin + fine.boldShift, (count + 2) * em + drop);
  drawn = scratch.IsValid();
  // Runs of ordinary characters go down in one call; each stop is drawn across on a scratch of its own and
  // its ink moved into the square the drawer would have set a character in.
  for (int start = 0; drawn && start < count;) {
    const int cellTop = margin + start * em;
    if (IsCjkStop(text[static_cast<size_t>(start)])) {
      imaging::Image stop = Scratch(3 * em, 3 * em);
      drawn = stop.IsValid() &&
              KitDraw(stop, em, em, ToUtf8(text.substr(static_cast<size_t>(start), 1)), fine, false);
      const Box mark = drawn ? InkBox(stop) : Box{};
      if (!mark.Empty()) {
        // The square across is (em, em + drop) of the stop's scratch; down it is (margin, cellTop + drop).
        const int squareTop = cellTop + drop;
        const bool centred =
            3 * (mark.left + mark.right - 2 * em) > 2 * em && 3 * (mark.left + mark.right - 2 * em) < 4 * em;
        const int toLeft =
            centred ? margin + mark.left - em : margin + em - em / 8 - (mark.right - mark.left);
        const int toTop = centred ? squareTop + mark.top - em - drop : squareTop + em / 8;
        CopyInk(stop, mark, scratch, toLeft - mark.left, toTop - mark.top);
      }
      ++start;
      continue;
    }
    int end = start;
    while (end < count && !IsCjkStop(text[static_cast<size_t>(end)])) ++end;
    drawn = KitDraw(scratch, margin, cellTop,
                    ToUtf8(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))), fine,
                    true);
    start = end;
  }
  if (!drawn) return {};
  const imaging::Image column = AveragedDown(std::move(scratch), scale);
  return CopyInk(column, InkBox(column), page, x - font.pixels, top - font.pixels);
}

Box FillBox(imaging::Image& page, Box box) {
  box.left = std::max(box.left, 0);
  box.top = std::max(box.top, 0);
  box.right = std::min(box.right, page.Width());
  box.bottom = std::min(box.bottom, page.Height());
  if (box.Empty()) return {};
  for (int y = box.top; y < box.bottom; ++y) {
    uint8_t* row = page.Row(page.Height() - 1 - y);
    std::fill(row + box.left, row + box.right, uint8_t{0});
  }
  return box;
}

}  // namespace pagegen
