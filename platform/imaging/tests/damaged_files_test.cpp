// Truncated and corrupted files of every format, as one table: each must fail with a message and leave
// the image as it was, or (for damage a format cannot detect, such as flipped bits inside compressed
// data) decode without reading outside the data. The test build runs this under AddressSanitizer.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "KitTestImages.h"
#include "imaging/Group4Frame.h"
#include "testkit/TestKit.h"

namespace imaging {
namespace {

struct Sample {
  ImageFormat format;
  int bpp;
  // Byte offsets of header fields whose corruption the decoder must notice, with the value written there.
  std::vector<std::pair<size_t, uint8_t>> header_damage;
};

std::vector<uint8_t> Encoded(const Sample& s) {
  Image image = test::RandomImage(45, 23, s.bpp, 9, s.bpp == 8);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(image.Encode(bytes, s.format)) << image.LastError();
  return bytes;
}

// Decoding must fail with a message and keep the previous image.
void ExpectCleanFailure(const std::vector<uint8_t>& bytes, ImageFormat format, const std::string& what) {
  SCOPED_TRACE(what);
  Image image = test::RandomImage(3, 2, 24, 1);
  const Image before = image;
  EXPECT_FALSE(image.Decode(bytes, format));
  EXPECT_NE(image.LastError(), "");
  EXPECT_EQ(test::CompareColours(image, before), "");
}

TEST(ImagingDamagedFiles, FailCleanly) {
  const Sample samples[] = {
      // BMP: signature, header size, planes, depth, compression, palette length.
      {ImageFormat::Bmp, 8, {{0, 'X'}, {14, 12}, {26, 2}, {28, 16}, {30, 4}, {47, 0x10}}},
      {ImageFormat::Bmp, 24, {{28, 7}, {18, 0}, {22, 0}, {25, 0x80}}},
      // PNM: magic, width digit, maxval.
      {ImageFormat::Pnm, 8, {{1, '2'}, {0, 'Q'}}},
      {ImageFormat::Pnm, 24, {{1, '7'}}},
      // TIFF: byte order and magic number.
      {ImageFormat::Tiff, 1, {{0, 'X'}, {2, 0}, {3, 0x2A}}},
      {ImageFormat::Tiff, 24, {{2, 7}}},
      // PNG: signature, IHDR width (the chunk CRC then fails too), colour type.
      {ImageFormat::Png, 8, {{1, 'Q'}, {16, 0x7F}, {25, 5}}},
      {ImageFormat::Png, 24, {{12, 'X'}}},
      // JPEG: SOI marker, the first marker turned into EOI.
      {ImageFormat::Jpeg, 24, {{1, 0x00}, {3, 0xD9}}},
      {ImageFormat::Jpeg, 8, {{0, 0x00}}},
      // JP2: signature box, file type box name, header box name.
      {ImageFormat::Jpeg2000, 24, {{4, 'X'}, {16, 'X'}, {36, 'X'}}},
      {ImageFormat::Jpeg2000, 8, {{7, 0}}},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE("format " + std::to_string(static_cast<int>(s.format)) + " bpp " + std::to_string(s.bpp));
    const std::vector<uint8_t> good = Encoded(s);
    ASSERT_GT(good.size(), 64u);
    Image check;
    ASSERT_TRUE(check.Decode(good, s.format)) << check.LastError();

    // Truncated anywhere: from an empty file to one byte short.
    for (size_t keep : {size_t{0}, size_t{1}, size_t{8}, size_t{30}, good.size() / 4, good.size() / 2,
                        good.size() * 3 / 4, good.size() - 2, good.size() - 1}) {
      ExpectCleanFailure(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(keep)),
                         s.format,
                         "truncated to " + std::to_string(keep) + " of " + std::to_string(good.size()));
      ExpectCleanFailure(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(keep)),
                         ImageFormat::Unknown, "detected, truncated to " + std::to_string(keep));
    }
    // Damaged header fields.
    for (auto [offset, value] : s.header_damage) {
      std::vector<uint8_t> bad = good;
      ASSERT_LT(offset, bad.size());
      bad[offset] = value;
      ExpectCleanFailure(bad, s.format,
                         "byte " + std::to_string(offset) + " set to " + std::to_string(value));
    }
    // Random damage anywhere: decoding may succeed or fail, but never reads outside the data, and a
    // failure always has a message.
    std::mt19937 rng(static_cast<uint32_t>(good.size()));
    for (int round = 0; round < 40; ++round) {
      std::vector<uint8_t> bad = good;
      for (int k = 0; k < 1 + round % 4; ++k)
        bad[rng() % bad.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
      Image image;
      if (!image.Decode(bad, s.format)) {
        EXPECT_NE(image.LastError(), "");
      }
    }
  }
}

TEST(ImagingDamagedFiles, HeadersClaimingHugeImagesAreRefusedBeforeAllocation) {
  // A BMP header claiming 100000 x 100000 pixels with no data behind it.
  std::vector<uint8_t> bmp = {'B', 'M',  0,    0,    0, 0,    0,    0,    0, 0, 54, 0,  0, 0, 40, 0, 0,
                              0,   0xA0, 0x86, 0x01, 0, 0xA0, 0x86, 0x01, 0, 1, 0,  24, 0, 0, 0,  0, 0};
  bmp.resize(54, 0);
  Image image;
  EXPECT_FALSE(image.Decode(bmp));
  EXPECT_NE(image.LastError().find("limit"), std::string::npos) << image.LastError();
  const std::string pnm = "P5 70000 70000 255\n";
  EXPECT_FALSE(image.Decode(std::span(reinterpret_cast<const uint8_t*>(pnm.data()), pnm.size())));
  EXPECT_NE(image.LastError().find("limit"), std::string::npos) << image.LastError();
}

// A PNG of a header chunk and an empty image data chunk, with their check values.
std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  auto chunk = [&png](const char* type, std::vector<uint8_t> body) {
    const uint32_t length = static_cast<uint32_t>(body.size());
    for (int i = 3; i >= 0; --i) png.push_back(static_cast<uint8_t>(length >> (8 * i)));
    body.insert(body.begin(), type, type + 4);
    const uint32_t check = static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
    png.insert(png.end(), body.begin(), body.end());
    for (int i = 3; i >= 0; --i) png.push_back(static_cast<uint8_t>(check >> (8 * i)));
  };
  std::vector<uint8_t> header;
  for (uint32_t v : {width, height})
    for (int i = 3; i >= 0; --i) header.push_back(static_cast<uint8_t>(v >> (8 * i)));
  header.insert(header.end(), {bitDepth, colourType, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IDAT", {});
  chunk("IEND", {});
  return png;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(ImagingDamagedFiles, PagesOverTheByteBudgetAreRefusedBeforeTheirPixelsAreTaken) {
  ASSERT_EQ(Image::DecodeByteLimit(), uint64_t{1} << 30);
  // 32,000 x 32,000 RGBA is within the pixel limit but takes 4 GB decoded.
  const long before = PeakKilobytes();
  Image image;
  EXPECT_FALSE(image.Decode(PngHeaderOnly(32000, 32000, 8, 6)));
  EXPECT_NE(image.LastError().find("memory limit"), std::string::npos) << image.LastError();
  EXPECT_LT(PeakKilobytes() - before, 64 * 1024) << "the pixels were allocated";
  // The same size in 1 bit (128 MB) is allowed: it fails only for its missing data.
  EXPECT_FALSE(image.Decode(PngHeaderOnly(32000, 32000, 1, 0)));
  EXPECT_EQ(image.LastError().find("memory limit"), std::string::npos) << image.LastError();
  // A lower budget applies to every decoder.
  Image::SetDecodeByteLimit(1000);
  std::vector<uint8_t> bmp;
  ASSERT_TRUE(test::RandomImage(40, 30, 24, 3).Encode(bmp, ImageFormat::Bmp));
  EXPECT_FALSE(image.Decode(bmp));
  EXPECT_NE(image.LastError().find("memory limit"), std::string::npos) << image.LastError();
  Image::SetDecodeByteLimit(uint64_t{1} << 30);
  EXPECT_TRUE(image.Decode(bmp)) << image.LastError();
}

// A JPEG 2000 code-stream of a start marker, an image and tile size marker with these sizes (three 8-bit
// components) and an end marker.
std::vector<uint8_t> Jp2CodeStream(uint32_t width, uint32_t height, uint32_t tileWidth, uint32_t tileHeight) {
  std::vector<uint8_t> bytes = {0xFF, 0x4F, 0xFF, 0x51, 0x00, 0x2F, 0x00, 0x00};
  for (uint32_t v : {width, height, 0u, 0u, tileWidth, tileHeight, 0u, 0u})
    for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  bytes.insert(bytes.end(), {0x00, 0x03, 0x07, 0x01, 0x01, 0x07, 0x01, 0x01, 0x07, 0x01, 0x01, 0xFF, 0xD9});
  return bytes;
}

TEST(ImagingDamagedFiles, Jpeg2000SizesAreRefusedBeforeTheDecoderTakesMemory) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* said;
  } cases[] = {
      // 16,802,000 x 284,880 pixels in tiles of 7 rows: OpenJPEG took hundreds of megabytes for the tiles
      // before its own size check.
      {"huge image in thin tiles", Jp2CodeStream(16802000, 284880, 0x6000000D, 7), "limit"},
      {"more tiles than a tile index counts", Jp2CodeStream(1000, 1000, 1, 1), "tiles"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const long before = PeakKilobytes();
    Image image;
    EXPECT_FALSE(image.Decode(c.bytes, ImageFormat::Jpeg2000));
    EXPECT_NE(image.LastError().find(c.said), std::string::npos) << image.LastError();
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024) << "the decoder took the memory";
  }
}

// A little-endian TIFF of one 40 x 24 Group 4 strip of `dataBytes` bytes, whose strip byte count says
// `statedBytes`.
std::string Group4Tiff(uint32_t dataBytes, uint32_t statedBytes) {
  const std::vector<std::pair<uint16_t, uint32_t>> tags = {
      {256, 40}, {257, 24}, {258, 1}, {259, 4}, {262, 0}, {273, 8}, {277, 1}, {278, 24}, {279, statedBytes}};
  std::string tiff = "II*";
  tiff += '\0';
  auto put = [&tiff](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) tiff += static_cast<char>(value >> (8 * i));
  };
  put(8 + dataBytes, 4);  // the directory follows the strip
  tiff.append(dataBytes, '\0');
  put(static_cast<uint32_t>(tags.size()), 2);
  for (const auto& [tag, value] : tags) {
    put(tag, 2);
    put(tag == 273 || tag == 279 || tag == 256 || tag == 257 || tag == 278 ? 4 : 3, 2);  // LONG or SHORT
    put(1, 4);
    put(value, 4);
  }
  put(0, 4);
  return tiff;
}

TEST(ImagingDamagedFiles, Group4StripLongerThanItsFileIsRefusedBeforeAllocation) {
  testkit::TempFolder folder;
  const std::string tiff = folder.File("stated.tif"), copy = folder.File("copy.tif");
  std::ofstream(tiff, std::ios::binary) << Group4Tiff(64, (uint32_t{1} << 30) - 1);
  const long before = PeakKilobytes();
  EXPECT_FALSE(CopyGroup4Frame(tiff, 0, 40, 24, 300, 300, copy));
  EXPECT_LT(PeakKilobytes() - before, 64 * 1024) << "the stated strip size was allocated";
  EXPECT_FALSE(std::filesystem::exists(copy));
  // The same file with its true strip size is copied whole.
  std::ofstream(tiff, std::ios::binary | std::ios::trunc) << Group4Tiff(64, 64);
  EXPECT_TRUE(CopyGroup4Frame(tiff, 0, 40, 24, 300, 300, copy));
}

}  // namespace
}  // namespace imaging
