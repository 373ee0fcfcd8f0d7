// The engine's image file of a page: the ink read back from it a band at a time is the page's own, pixel for
// pixel, and a file that is no longer as written gives none.
#include "EnginePageFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "imaging/Image.h"
#include "pagerules/InkPicture.h"
#include "testkit/TestKit.h"

namespace ocrbridge {
namespace {

// Bytes of noise, so that every shade and every bit of a row's padding turns up, at `bpp` bits (8: the
// grey ramp, or a palette of colours).
imaging::Image Noise(int width, int height, int bpp, bool colourPalette, unsigned seed) {
  imaging::Image image;
  image.Create(width, height, bpp);
  std::mt19937 random(seed);
  for (uint8_t& byte : image.Bits()) byte = static_cast<uint8_t>(random());
  if (colourPalette) {
    for (int i = 0; i < image.PaletteSize(); ++i)
      image.SetPaletteColor(i, static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                            static_cast<uint8_t>(random()));
  }
  image.SetXDpi(300);
  image.SetYDpi(300);
  return image;
}

// The page's ink pixel by pixel: darker than mid-grey, rows counted from the top.
bool InkAt(const imaging::Image& page, int x, int y) {
  return imaging::GreyOf(page.GetPixelColor(x, page.Height() - 1 - y)) < 128;
}

TEST(EnginePageFile, TheInkReadBackIsThePagesInk) {
  // Widths that end inside a byte and a word, heights around the band of rows read at a time.
  struct Case {
    int width, height, bpp;
    bool colourPalette;
  } cases[] = {
      {61, 23, 8, false},  {1, 1, 8, false},   {13, 129, 8, false}, {40, 256, 8, true},  {37, 127, 24, false},
      {5, 300, 24, false}, {9, 128, 1, false}, {33, 200, 1, false}, {2481, 3, 8, false}, {70, 385, 8, false},
  };
  testkit::TempFolder folder;
  const std::string path = folder.File("engine.bmp");
  unsigned seed = 1;
  for (const Case& c : cases) {
    const imaging::Image page = Noise(c.width, c.height, c.bpp, c.colourPalette, seed++);
    EnginePageFile file;
    ASSERT_TRUE(file.Write(page, path)) << c.width << " x " << c.height;
    // The file is the kit's own BMP of the page, byte for byte.
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(page.Encode(encoded, imaging::ImageFormat::Bmp));
    std::ifstream written(path, std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>(),
                           encoded.begin(), encoded.end(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
    imaging::Image loaded;
    ASSERT_TRUE(loaded.Load(path, imaging::ImageFormat::Bmp));
    ASSERT_TRUE(
        std::equal(loaded.Bits().begin(), loaded.Bits().end(), page.Bits().begin(), page.Bits().end()));
    pagerules::InkPicture ink;
    ASSERT_TRUE(file.ReadInk(ink)) << c.width << " x " << c.height;
    ASSERT_EQ(ink.Width(), c.width);
    ASSERT_EQ(ink.Height(), c.height);
    int differing = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) differing += ink.At(x, y) != InkAt(page, x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << c.width << " x " << c.height << " at " << c.bpp;
  }
}

TEST(EnginePageFile, AFileNoLongerAsWrittenGivesNoInk) {
  testkit::TempFolder folder;
  const std::string path = folder.File("engine.bmp");
  const imaging::Image page = Noise(50, 140, 8, false, 9);
  pagerules::InkPicture ink(3, 3);
  ink.Set(1, 1);
  EXPECT_FALSE(EnginePageFile().ReadInk(ink));  // nothing written
  struct Case {
    const char* name;
    void (*change)(const std::string& path);
  } cases[] = {
      {"cut short",
       [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) - 1); }},
      {"longer", [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::app).put('\0'); }},
      {"removed", [](const std::string& p) { std::filesystem::remove(p); }},
      {"another header",
       [](const std::string& p) {
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(18);
         f.put('\x33');  // the width
       }},
  };
  for (const auto& c : cases) {
    EnginePageFile file;
    ASSERT_TRUE(file.Write(page, path)) << c.name;
    c.change(path);
    EXPECT_FALSE(file.ReadInk(ink)) << c.name;
    // The ink is left as it was.
    EXPECT_EQ(ink.Width(), 3) << c.name;
    EXPECT_TRUE(ink.At(1, 1)) << c.name;
  }
  EXPECT_FALSE(EnginePageFile().Write(page, folder.File("no/such/folder/engine.bmp")));
}

}  // namespace
}  // namespace ocrbridge
