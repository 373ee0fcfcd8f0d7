// The JPEG 2000 format class: round trips, the JP2 boxes written, and files it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CxImageKdu.h"

namespace {

// Reads the big-endian 32-bit value at b[at..at+3], so the caller must keep at + 3 inside b; for
// example, the bytes 00 00 00 17 read as 23.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// One box found by Boxes: type is its four type bytes, and body and size locate what follows its
// 8-byte header.
struct Box {
  std::string type;
  size_t body;  // offset of the body
  size_t size;  // size of the body
};

// The boxes in bytes [from, to), one level.
std::vector<Box> Boxes(const std::vector<uint8_t>& b, size_t from, size_t to) {
  std::vector<Box> boxes;
  // Each box starts with a 4-byte length that counts its own 8-byte header, so a length below 8 or
  // one running past `to` ends the walk, and that box and every later one are not listed.
  while (from + 8 <= to) {
    const uint32_t length = U32(b, from);
    if (length < 8 || from + length > to) break;
    boxes.push_back({std::string(b.begin() + from + 4, b.begin() + from + 8), from + 8, length - 8u});
    from += length;
  }
  return boxes;
}

// Builds a 37 x 23 image whose width and height differ, so the ihdr checks tell them apart; v
// peaks at 36 * 6 + 22 = 238, so it never wraps. Grey pixels have three equal channels, and colour
// pixels keep blue at 40.
imaging::Image Gradient(int bpp) {
  imaging::Image image;
  image.Create(37, 23, bpp);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      const auto v = static_cast<uint8_t>(x * 6 + y);
      image.SetPixelColor(x, y, bpp == 8 ? imaging::MakeRgb(v, v, v) : imaging::MakeRgb(v, 255 - v, 40));
    }
  return image;
}

TEST(CxImageKduTest, GreyAndColourRoundTrips) {
  for (int bpp : {8, 24}) {
    const imaging::Image source = Gradient(bpp);
    pagesift::CxImageKdu coder(source);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(coder.Encode(bytes)) << bpp;
    pagesift::CxImageKdu reader;
    ASSERT_TRUE(reader.Decode(bytes)) << bpp;
    const imaging::Image& back = reader.image();
    ASSERT_EQ(back.Width(), 37);
    ASSERT_EQ(back.Height(), 23);
    EXPECT_EQ(back.BitsPerPixel(), bpp);
    EXPECT_EQ(back.XDpi(), 96);
    int worst = 0;
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x) {
        const imaging::Rgb a = source.GetPixelColor(x, y), b = back.GetPixelColor(x, y);
        // worst ends as the largest difference in any channel of any pixel.
        worst = std::max(
            {worst, std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
      }
    EXPECT_LE(worst, 3) << bpp;  // irreversible coding loses a little
  }
}

TEST(CxImageKduTest, WritesTheJp2BoxesWithoutPaletteOrResolution) {
  struct Case {
    int bpp;
    uint16_t components;
    uint32_t colourSpace;  // 16 sRGB, 17 greyscale
  } cases[] = {{8, 1, 17}, {24, 3, 16}};
  for (const Case& c : cases) {
    pagesift::CxImageKdu coder(Gradient(c.bpp));
    std::vector<uint8_t> b;
    ASSERT_TRUE(coder.Encode(b));
    const std::vector<Box> top = Boxes(b, 0, b.size());
    // Exactly four top-level boxes, in order: signature, file type, header and code stream.
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0].type, "jP  ");
    EXPECT_EQ(top[1].type, "ftyp");
    EXPECT_EQ(U32(b, top[1].body), 0x6A703220u);  // brand "jp2 "
    EXPECT_EQ(top[2].type, "jp2h");
    EXPECT_EQ(top[3].type, "jp2c");
    std::vector<std::string> inner;
    for (const Box& box : Boxes(b, top[2].body, top[2].body + top[2].size)) {
      inner.push_back(box.type);
      if (box.type == "ihdr") {
        // The ihdr body holds the height, then the width, then a 2-byte component count at offset
        // 8.
        EXPECT_EQ(U32(b, box.body), 23u);
        EXPECT_EQ(U32(b, box.body + 4), 37u);
        EXPECT_EQ(b[box.body + 8] << 8 | b[box.body + 9], c.components);
      }
      if (box.type == "colr") {
        // The colr body holds three one-byte fields, then the 4-byte colour space at offset 3.
        EXPECT_EQ(U32(b, box.body + 3), c.colourSpace);
      }
    }
    // The header holds only ihdr and colr, in that order, so no palette or resolution box is
    // written.
    EXPECT_EQ(inner, (std::vector<std::string>{"ihdr", "colr"})) << c.bpp;
  }
}

TEST(CxImageKduTest, RefusesABareCodeStreamAndOtherDepths) {
  pagesift::CxImageKdu coder(Gradient(8));
  std::vector<uint8_t> b;
  ASSERT_TRUE(coder.Encode(b));
  const std::vector<Box> top = Boxes(b, 0, b.size());
  ASSERT_EQ(top.size(), 4u);
  // bare is the jp2c body alone: the code stream without the boxes around it.
  const std::vector<uint8_t> bare(b.begin() + top[3].body, b.begin() + top[3].body + top[3].size);
  pagesift::CxImageKdu reader;
  EXPECT_FALSE(reader.Decode(bare));
  EXPECT_EQ(reader.LastError(), "kakadu error.");
  EXPECT_FALSE(reader.Decode({}));

  imaging::Image deep;
  // Encode refuses a 32-bit image, and also a coder built with no image.
  deep.Create(4, 4, 32);
  pagesift::CxImageKdu refused(deep);
  EXPECT_FALSE(refused.Encode(b));
  EXPECT_EQ(refused.LastError(), "kakadu error.");
  EXPECT_FALSE(pagesift::CxImageKdu().Encode(b));
}

}  // namespace
