#include "testkit/TestImages.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <random>

namespace testkit {

imaging::Image RandomImage(int width, int height, int bpp, uint32_t seed, bool grey) {
  std::mt19937 rng(seed);
  imaging::Image image;
  image.SetXDpi(300);
  image.SetYDpi(200);
  if (!image.Create(width, height, bpp)) return image;
  if (!grey) {
    for (int i = 0; i < image.PaletteSize(); ++i)
      image.SetPaletteColor(i, static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                            static_cast<uint8_t>(rng()));
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.Row(y);
    for (size_t i = 0; i < image.Stride(); ++i) row[i] = static_cast<uint8_t>(rng());
  }
  return image;
}

imaging::Image GradientImage(int width, int height) {
  imaging::Image image;
  if (!image.Create(width, height, 24)) return image;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.SetPixelColor(
          x, y,
          imaging::MakeRgb(static_cast<uint8_t>(x * 255 / width), static_cast<uint8_t>(y * 255 / height),
                           static_cast<uint8_t>((x + y) * 127 / (width + height))));
  return image;
}

imaging::Image PatternImage(int w, int h, int bpp, int dpi) {
  imaging::Image image;
  image.Create(w, h, bpp == 24 ? 24 : bpp);
  image.SetXDpi(dpi);
  image.SetYDpi(dpi);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (bpp == 24)
        image.SetPixelColor(x, y, imaging::MakeRgb(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7));
      else if (bpp == 8)
        image.SetPixelColor(
            x, y,
            imaging::MakeRgb(static_cast<uint8_t>(x), static_cast<uint8_t>(x), static_cast<uint8_t>(x)));
      else
        image.SetPixelColor(x, y, x % 2 ? imaging::MakeRgb(255, 255, 255) : imaging::MakeRgb(0, 0, 0));
    }
  return image;
}

imaging::Image TextPage(const std::vector<std::string>& lines, int width, int height) {
  imaging::Image page;
  page.Create(width, height, 8);
  page.SetXDpi(300);
  page.SetYDpi(300);
  page.Clear(255);
  int top = height - 100;
  for (const std::string& line : lines) {
    page.DrawText(100, top, line, 50, false, imaging::MakeRgb(0, 0, 0));
    top -= 80;
  }
  return page;
}

namespace {

struct FreeTypeCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// The code points of UTF-8 text; a malformed byte stands for itself.
std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> points;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
      point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    points.push_back(point);
    i += length;
  }
  return points;
}

}  // namespace

imaging::Image FontTextPage(const std::vector<std::string>& lines, int width, int height,
                            const std::string& fontPath, int faceIndex, int pixelHeight, bool vertical) {
  imaging::Image page;
  FT_Library rawLibrary = nullptr;
  if (pixelHeight < 1 || FT_Init_FreeType(&rawLibrary) != 0) return page;
  std::unique_ptr<FT_LibraryRec_, FreeTypeCloser> library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(rawLibrary, fontPath.c_str(), faceIndex, &rawFace) != 0) return page;
  std::unique_ptr<FT_FaceRec_, FreeTypeCloser> face(rawFace);
  if (FT_Set_Pixel_Sizes(rawFace, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return page;
  if (!page.Create(width, height, 8)) return page;
  page.SetXDpi(300);
  page.SetYDpi(300);
  page.Clear(255);
  const int ascender = static_cast<int>(rawFace->size->metrics.ascender >> 6);
  // Pen positions in rows from the top; the kit's rows count from the bottom.
  auto draw = [&](char32_t point, int penX, int baselineTop) {
    if (FT_Load_Char(rawFace, point, FT_LOAD_RENDER) != 0) return 0;
    const FT_GlyphSlot glyph = rawFace->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
      const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
      const int y = baselineTop - glyph->bitmap_top + static_cast<int>(r);
      for (unsigned c = 0; c < bitmap.width; ++c) {
        const int x = penX + glyph->bitmap_left + static_cast<int>(c);
        if (source[c] >= 128 && x >= 0 && x < width && y >= 0 && y < height)
          page.SetPixelColor(x, height - 1 - y, imaging::MakeRgb(0, 0, 0));
      }
    }
    return static_cast<int>(glyph->advance.x >> 6);
  };
  const int lineStep = pixelHeight * 3 / 2;
  for (size_t n = 0; n < lines.size(); ++n) {
    const int offset = static_cast<int>(n) * lineStep;
    if (vertical) {
      int top = 100;
      for (char32_t point : CodePoints(lines[n])) {
        draw(point, width - 100 - pixelHeight - offset, top + ascender);
        top += pixelHeight;
      }
    } else {
      int pen = 100;
      for (char32_t point : CodePoints(lines[n])) pen += draw(point, pen, 100 + offset + ascender);
    }
  }
  return page;
}

std::vector<uint8_t> PageBitsOf(const imaging::Image& page) {
  const int width = page.Width(), height = page.Height();
  const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  std::vector<uint8_t> bits(rowBytes * static_cast<size_t>(height > 0 ? height : 0));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (imaging::GreyOf(page.GetPixelColor(x, height - 1 - y)) < 128)
        bits[rowBytes * static_cast<size_t>(y) + static_cast<size_t>(x / 8)] |=
            static_cast<uint8_t>(0x80 >> (x % 8));
  return bits;
}

}  // namespace testkit
