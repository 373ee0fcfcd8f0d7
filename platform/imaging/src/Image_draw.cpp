// Image: drawing lines and text into the pixels. Text is rasterised with FreeType from Debian's DejaVu Sans.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <memory>

#include "imaging/Image.h"

namespace imaging {

namespace {

// Fixed font files used by DrawText; when a file cannot be opened, drawing fails and returns
// false.
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Decodes UTF-8 into code points; false for malformed text.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    // The lead byte gives the number of continuation bytes, and a stray continuation or 5-byte
    // lead gives -1; all of them must lie before the end of the text.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) return false;
    // The lead's payload bits: 0x3F >> extra keeps 5, 4 or 3 of them. "é" is C3 A9: 0x03, then
    // 0x03 << 6 | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms (below the smallest value for their length), values past 0x10FFFF and
    // surrogates are rejected.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

struct LibraryCloser {
  void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceCloser {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};

}  // namespace

void Image::DrawLine(int x0, int y0, int x1, int y1, Rgb color) {
  if (!IsValid()) return;
  // An error-term line walk covering every direction; 64-bit differences keep extreme int
  // endpoints from overflowing. (0,0) to (3,1) sets (0,0), (1,0), (2,1), (3,1).
  const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0),
                dy = -std::llabs(static_cast<int64_t>(y1) - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int64_t err = dx + dy;
  int64_t x = x0, y = y0;
  while (true) {
    // Points off the image are ignored by SetPixelColor, but the walk still steps through them.
    SetPixelColor(static_cast<int>(x), static_cast<int>(y), color);
    if (x == x1 && y == y1) break;
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

bool Image::DrawText(int x, int top, const std::string& utf8, int pixel_height, bool bold, Rgb color) {
  return DrawTextWithFont(x, top, utf8, pixel_height, bold ? kBoldFont : kRegularFont, 0, false, color);
}

bool Image::DrawTextWithFont(int x, int top, const std::string& utf8, int pixel_height,
                             const std::string& font_path, int face_index, bool vertical, Rgb color) {
  std::vector<char32_t> text;
  if (!IsValid() || pixel_height < 1 || !DecodeUtf8(utf8, text)) return false;
  FT_Library raw_library = nullptr;
  // A FreeType library and face are made per call; the unique_ptrs release them on every return.
  if (FT_Init_FreeType(&raw_library) != 0) return false;
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(raw_library);
  FT_Face raw_face = nullptr;
  if (FT_New_Face(library.get(), font_path.c_str(), face_index, &raw_face) != 0) return false;
  std::unique_ptr<FT_FaceRec_, FaceCloser> face(raw_face);
  if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixel_height)) != 0) return false;
  // The top edge of the text box is the top edge of row `top`; the baseline lies one ascender below it.
  const int64_t ascender = face->size->metrics.ascender >> 6;
  int64_t baseline = static_cast<int64_t>(top) + 1 - ascender;
  int64_t pen = x;
  for (char32_t cp : text) {
    // Characters that fail to load are skipped without moving the pen.
    if (FT_Load_Char(face.get(), cp, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bitmap = g->bitmap;
    // A vertical character is centred across its column.
    const int64_t left = vertical ? x + (pixel_height - static_cast<int64_t>(g->advance.x >> 6)) / 2 : pen;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      for (unsigned r = 0; r < bitmap.rows; ++r) {
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
        // Glyph rows go down in y as r grows, so y counts upward here: a glyph whose bitmap_top
        // equals the ascender starts on row top.
        const int64_t py = baseline + g->bitmap_top - 1 - static_cast<int64_t>(r);
        for (unsigned c = 0; c < bitmap.width; ++c) {
          // Coverage below 128 is left unpainted, so text is drawn without blending; palette
          // images get the nearest entry through SetPixelColor.
          if (src[c] < 128) continue;
          const int64_t px = left + g->bitmap_left + c;
          if (px >= 0 && px < width_ && py >= 0 && py < height_)
            SetPixelColor(static_cast<int>(px), static_cast<int>(py), color);
        }
      }
    }
    if (vertical) {
      // Vertical text moves down one pixel height per character; horizontal text moves right by
      // the glyph's advance in whole pixels.
      baseline -= pixel_height;
    } else {
      pen += g->advance.x >> 6;
    }
  }
  return true;
}

}  // namespace imaging
