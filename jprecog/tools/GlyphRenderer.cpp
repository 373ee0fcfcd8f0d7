// FreeType rendering of CodeIndex classes.
#include "GlyphRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <iconv.h>

#include <array>
#include <vector>

#include "CodeIndex.h"

namespace glyphjp {
namespace {

constexpr int kVerticalFormsFirst = glyphjp::kAlternateFirst;  // 6693 ... 6713
constexpr int kVerticalFormsLast = glyphjp::kSplitLettersFirst - 1;

// The CP932 decoding of every class, made once.
const std::array<char32_t, glyphjp::kCodeIndexCount>& CodePoints() {
  // Built on the first call only. `FillExtraCodes` runs before any `LeadByte` or `TrailByte`
  // lookup.
  static const auto table = [] {
    std::array<char32_t, glyphjp::kCodeIndexCount> points{};
    glyphjp::FillExtraCodes();
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    // If the conversion cannot be opened, every entry stays 0. `CodePoint` then returns 0, and
    // `Render` fails for every class.
    if (cd == reinterpret_cast<iconv_t>(-1)) return points;
    for (int code = 0; code < glyphjp::kCodeIndexCount; ++code) {
      const uint8_t lead = glyphjp::LeadByte(code), trail = glyphjp::TrailByte(code);
      // A lead byte below 0x80 is taken as its own code point, and the trail byte is ignored.
      if (lead < 0x80) {
        points[code] = lead;
        continue;
      }
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char out[8] = {};
      char* inp = in;
      char* outp = out;
      size_t inLeft = 2, outLeft = sizeof out;
      // Only a conversion that writes exactly one UTF-32 unit is kept: 8 bytes of room minus 4
      // written leaves 4. A failure, or a pair that decodes to two characters (8 bytes written),
      // leaves the entry 0.
      if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && outLeft == 4) {
        const auto* b = reinterpret_cast<const uint8_t*>(out);
        points[code] = b[0] | b[1] << 8 | b[2] << 16 | static_cast<char32_t>(b[3]) << 24;
      }
      // Resets the converter's state after each pair, so a failed pair cannot affect the next one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return points;
  }();
  return table;
}

}  // namespace

struct GlyphRenderer::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<uint8_t> cut;
};

// Failure does not throw. The handles stay null and `Ok()` reports false.
GlyphRenderer::GlyphRenderer(const std::string& fontPath, int faceIndex) : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) {
    impl_->library = nullptr;
    return;
  }
  if (FT_New_Face(impl_->library, fontPath.c_str(), faceIndex, &impl_->face) != 0) impl_->face = nullptr;
}

// The face is released before the library that owns it.
GlyphRenderer::~GlyphRenderer() {
  if (impl_->face) FT_Done_Face(impl_->face);
  if (impl_->library) FT_Done_FreeType(impl_->library);
}

bool GlyphRenderer::Ok() const { return impl_->face != nullptr; }

char32_t GlyphRenderer::CodePoint(int code) {
  return code >= 0 && code < glyphjp::kCodeIndexCount ? CodePoints()[code] : 0;
}

bool GlyphRenderer::Render(int code, int pixelSize, glyphjp::GlyphWork& work, bool bold) {
  const char32_t point = CodePoint(code);
  if (!Ok() || point == 0 || pixelSize < 4) return false;
  FT_Face face = impl_->face;
  const FT_UInt glyph = FT_Get_Char_Index(face, point);
  // Index 0 means the font has no glyph for the character. `FT_LOAD_NO_BITMAP` forces an outline,
  // which the emboldening below needs, and any other glyph format is refused.
  if (glyph == 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
      FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return false;
  // The strength is in 26.6 fixed point, so pixelSize * 64 / 16 means pixelSize / 16 pixels. For
  // 48 px that is 192, which is 3 px.
  if (bold && FT_Outline_Embolden(&face->glyph->outline, pixelSize * 64 / 16) != 0) return false;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
  if (w <= 0 || h <= 0 || bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  const auto inkAt = [&bitmap](int x, int y) {
    const uint8_t* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
    return (row[x / 8] >> (7 - x % 8) & 1) != 0;
  };
  // A vertical form is its base glyph turned a quarter clockwise: cut row y holds bitmap column y.
  const bool turned = code >= kVerticalFormsFirst && code <= kVerticalFormsLast;
  // A turned glyph swaps the dimensions. For a 30 x 40 bitmap, rowLength is 40 and there are 30
  // rows, and cut pixel (x, y) reads bitmap pixel (y, 39 - x).
  const int rowLength = turned ? h : w, rows = turned ? w : h;
  const size_t rowBytes = glyphjp::CutRowBytes(rowLength);
  // A glyph too large for the cut buffer is refused rather than written past the buffer's end.
  if (rowBytes * rows > glyphjp::kCutBufferBytes) return false;
  impl_->cut.assign(rowBytes * rows, 0);
  bool any = false;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < rowLength; ++x)
      if (turned ? inkAt(y, h - 1 - x) : inkAt(x, y)) {
        // Packs the most significant bit first, the same order `inkAt` reads and the page cuts
        // use.
        impl_->cut[y * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        any = true;
      }
  if (!any) return false;
  // When both sides are under 24 pixels, isolated pixels are kept.
  if (rowLength >= 24 || rows >= 24) glyphjp::RemoveIsolatedPixels(impl_->cut, rowLength, rows, 3);
  // Always horizontal, because turned forms were already rotated into horizontal layout above.
  glyphjp::NormalizeGlyphHorizontal(impl_->cut, work, rowLength, rows);
  return true;
}

}  // namespace glyphjp
