// Packed-DIB helpers, the colour-page rotation, path helpers and text conversions.
#include "images/DibUtil.h"

#include <cmath>
#include <cstdlib>

#include "DibTestUtil.h"

namespace kvsdk {
namespace {

using testing::DibTest;
using testing::Header;
using testing::MakePackedBlock;

using UtilTest = DibTest;

// A packed 24-bit or 8-bit DIB block of w x h with pixel bytes from fn(x, row).
template <typename Fn>
win::HGLOBAL MakeColourPage(uint16_t bits, int32_t w, int32_t h, uint32_t clrUsed, Fn fn) {
  // Header() leaves biSizeImage at 0, so it is filled in here from the padded stride and the row
  // count.
  DibInfoHeader hd = Header(w, h, bits, 0, clrUsed);
  // Rows are padded to a multiple of 4 bytes: w = 13 gives 13 * 3 = 39, rounded to 40 for 24 bits,
  // and 13, rounded to 16, for 8 bits. std::abs makes a negative (top-down) height still give its
  // row count.
  const size_t b = bits / 8, stride = (w * b + 3) / 4 * 4, rows = std::abs(h);
  hd.biSizeImage = uint32_t(stride * rows);
  std::vector<uint8_t> pixels(stride * rows);
  for (size_t y = 0; y < rows; ++y)
    for (size_t x = 0; x < size_t(w); ++x)
      for (size_t k = 0; k < b; ++k) pixels[y * stride + x * b + k] = fn(x, y, k);
  // Only 8-bit pages get a palette: 4 bytes per entry for clrUsed entries, or 256 entries when
  // clrUsed is 0, every byte set to 7 so that a kept palette can be recognised.
  std::vector<uint8_t> palette(bits == 8 ? 4 * (clrUsed ? clrUsed : 256) : 0, 7);
  return MakePackedBlock(hd, palette, pixels);
}

TEST_F(UtilTest, RotateColorDibAtZeroKeepsEverything) {
  for (uint16_t bits : {8, 24}) {
    win::HGLOBAL block =
        MakeColourPage(bits, 13, 7, 0, [](size_t x, size_t y, size_t k) { return x * 7 + y * 3 + k; });
    // GlobalLock is called twice to get the begin and end pointers, so the block is unlocked twice
    // below to bring its lock count back to zero.
    const size_t size = win::GlobalSize(block);
    std::vector<uint8_t> before(static_cast<uint8_t*>(win::GlobalLock(block)),
                                static_cast<uint8_t*>(win::GlobalLock(block)) + size);
    win::GlobalUnlock(block);
    win::GlobalUnlock(block);
    // With angle 0 the block must come back the same size, so nothing is reallocated.
    ASSERT_EQ(RotateColorDIB(block, 0.0), kRotateDone);
    ASSERT_EQ(win::GlobalSize(block), size);
    // Header, palette and every pixel are kept (row padding may change).
    const auto* after = static_cast<uint8_t*>(win::GlobalLock(block));
    // 40 is the header size and 1024 is the full 256-entry palette, because clrUsed is 0. The
    // stride is 40 bytes for 24 bits and 16 bytes for 8 bits.
    const size_t start = bits == 8 ? 40 + 1024 : 40, stride = (13 * bits / 8 + 3) / 4 * 4;
    EXPECT_EQ(std::memcmp(after, before.data(), start), 0) << bits;
    // Only the 13 * bits / 8 pixel bytes of each row are compared, so any change in the row
    // padding does not fail the test.
    for (size_t y = 0; y < 7; ++y) {
      EXPECT_EQ(std::memcmp(after + start + y * stride, before.data() + start + y * stride, 13 * bits / 8), 0)
          << bits;
    }
    win::GlobalUnlock(block);
    win::GlobalFree(block);
  }
}

TEST_F(UtilTest, RotateColorDibGrowsThePageWithWhiteCorners) {
  const double angle = 0.05;
  // Both a bottom-up height (positive) and a top-down height (negative) are rotated.
  for (int32_t h : {300, -300}) {
    win::HGLOBAL block = MakeColourPage(24, 400, h, 0, [](size_t, size_t, size_t) { return 0; });
    ASSERT_EQ(RotateColorDIB(block, angle), kRotateDone);
    DibInfoHeader* hd = nullptr;
    uint8_t* bits = nullptr;
    ASSERT_EQ(LockDIBBits(block, &hd, &bits), 1);
    // The expected size is the bounding box of the rotated rectangle, rounded. For angle 0.05,
    // 399.50 + 14.99 + 0.5 gives width 414, and 19.99 + 299.63 + 0.5 gives height 320.
    const int nw = int(std::fabs(std::cos(angle)) * 400 + std::fabs(std::sin(angle)) * 300 + 0.5);
    const int nh = int(std::fabs(std::sin(angle)) * 400 + std::fabs(std::cos(angle)) * 300 + 0.5);
    EXPECT_EQ(hd->biWidth, nw);
    // The sign of the height is kept, so a top-down page stays top-down.
    EXPECT_EQ(hd->biHeight, h < 0 ? -nh : nh);
    // With width 414, 1242 bytes of pixels round up to a stride of 1244.
    const size_t stride = (nw * 3 + 3) / 4 * 4;
    EXPECT_EQ(hd->biSizeImage, stride * nh);
    EXPECT_EQ(win::GlobalSize(block), 40 + stride * nh);
    auto px = [&](int x, int y) { return bits + y * stride + x * 3; };
    // The corners lie outside the rotated black source, so they must be filled white. Only the
    // first byte of each pixel is checked.
    for (auto [x, y] : {std::pair{0, 0}, {nw - 1, 0}, {0, nh - 1}, {nw - 1, nh - 1}})
      EXPECT_EQ(*px(x, y), 255);
    EXPECT_EQ(*px(nw / 2, nh / 2), 0);
    win::GlobalUnlock(block);
    win::GlobalFree(block);
  }
}

TEST_F(UtilTest, RotateColorDibReadsTheRealPaletteLength) {
  // 16 palette entries: the rows start 40 + 64 bytes in, not 1064.
  win::HGLOBAL block = MakeColourPage(8, 100, 100, 16, [](size_t, size_t, size_t) { return 9; });
  ASSERT_EQ(RotateColorDIB(block, 0.1), kRotateDone);
  auto* p = static_cast<uint8_t*>(win::GlobalLock(block));
  auto* hd = reinterpret_cast<DibInfoHeader*>(p);
  EXPECT_EQ(p[40], 7);  // palette kept
  // With clrUsed 16 the palette is 64 bytes, so the rows must be found right after it.
  const uint8_t* rows = p + 40 + 64;
  const size_t stride = (hd->biWidth + 3) / 4 * 4;
  // The centre still has the source's palette index 9, and the corner at rows[0] gets 255. This
  // assumes the rotated height is positive, as the source height is.
  EXPECT_EQ(rows[hd->biHeight / 2 * stride + hd->biWidth / 2], 9);
  EXPECT_EQ(rows[0], 255);
  // The palette length is unchanged: the new size is only the header, 16 entries and the new rows.
  EXPECT_EQ(win::GlobalSize(block), 40 + 64 + stride * hd->biHeight);
  win::GlobalUnlock(block);
  win::GlobalFree(block);
}

TEST_F(UtilTest, RotateColorDibRefusals) {
  EXPECT_EQ(RotateColorDIB(nullptr, 0.1), kRotateRefused);
  win::HGLOBAL mono;
  ASSERT_EQ(CreateMonoDIB(&mono, 8, 8), 1);
  // A 1-bit page is refused.
  EXPECT_EQ(RotateColorDIB(mono, 0.1), kRotateRefused);
  win::GlobalFree(mono);
  // Rows shorter than the header says.
  DibInfoHeader hd = Header(100, 100, 24);
  // A 100 x 100 page at 24 bits needs 30000 bytes of rows, but only 100 are given.
  win::HGLOBAL shortBlock = MakePackedBlock(hd, {}, std::vector<uint8_t>(100));
  EXPECT_EQ(RotateColorDIB(shortBlock, 0.1), kRotateRefused);
  // After a refusal the block is left as it was: 40 header bytes plus the 100 row bytes.
  EXPECT_EQ(win::GlobalSize(shortBlock), 140u);
  win::GlobalFree(shortBlock);
  // A fixed block would move when resized.
  DibInfoHeader small = Header(4, 4, 24);
  // The header is copied through the handle itself, which is used as an address for this GPTR
  // block.
  win::HGLOBAL fixed = win::GlobalAlloc(win::GPTR, 40 + 48);
  std::memcpy(fixed, &small, 40);
  EXPECT_EQ(RotateColorDIB(fixed, 0.1), kRotateRefused);
  win::GlobalFree(fixed);
}

TEST_F(UtilTest, MonoDibRowsAndGreyExpansion) {
  win::HGLOBAL block;
  ASSERT_EQ(CreateMonoDIB(&block, 1, 2), 1);
  // The block holds the 40-byte header, two 4-byte palette entries, and two rows of one pixel,
  // each padded to 4 bytes.
  EXPECT_EQ(win::GlobalSize(block), 40u + 8 + 2 * 4);
  DibInfoHeader* hd;
  uint8_t* bits;
  ASSERT_EQ(LockDIBBits(block, &hd, &bits), 1);
  EXPECT_EQ(hd->biSizeImage, 8u);
  EXPECT_EQ(bits, reinterpret_cast<uint8_t*>(hd) + 48);
  const uint8_t* pal = reinterpret_cast<uint8_t*>(hd) + 40;
  // Palette entry 0 is white and entry 1 is black.
  EXPECT_EQ(pal[0], 0xFF);
  EXPECT_EQ(pal[4], 0x00);
  win::GlobalUnlock(block);
  win::GlobalFree(block);

  // Two top-down rows of 10 pixels.
  const uint8_t rows[] = {0xC0, 0x40, 0x01, 0x80};
  uint8_t out[2 * 4];
  DibInfoHeader white = Header(10, 2, 1);
  uint8_t whiteDib[48] = {};
  std::memcpy(whiteDib, &white, 40);
  std::memset(whiteDib + 40, 0xFF, 3);
  // With entry 0 white the bits are copied unchanged, but the row order is reversed to bottom-up
  // and each row is padded to 4 bytes with zeros.
  CopyMonoRowsToDIB(out, rows, 10, 2, reinterpret_cast<DibInfoHeader*>(whiteDib));
  const uint8_t same[] = {0x01, 0x80, 0, 0, 0xC0, 0x40, 0, 0};
  EXPECT_EQ(std::memcmp(out, same, 8), 0);
  uint8_t blackDib[48] = {};
  std::memcpy(blackDib, &white, 40);
  // Here entry 1 is white (bytes 44 to 46), so the bits are inverted. Bits past the 10-pixel width
  // are cleared: ~0x80 masked to the top two bits gives 0x40, and ~0x40 gives 0x80.
  std::memset(blackDib + 44, 0xFF, 3);
  CopyMonoRowsToDIB(out, rows, 10, 2, reinterpret_cast<DibInfoHeader*>(blackDib));
  const uint8_t flipped[] = {0xFE, 0x40, 0, 0, 0x3F, 0x80, 0, 0};
  EXPECT_EQ(std::memcmp(out, flipped, 8), 0);

  uint8_t grey[20];
  // A set bit becomes 0 and a clear bit becomes 255. The rows stay top-down with no padding, so
  // 0xC0 0x40 gives pixels 0 and 1 at 0, and pixel 9 at 0.
  ExpandMonoToGray(grey, rows, 10, 2);
  const uint8_t expect[] = {0,   0,   255, 255, 255, 255, 255, 255, 255, 0,
                            255, 255, 255, 255, 255, 255, 255, 0,   0,   255};
  EXPECT_EQ(std::memcmp(grey, expect, 20), 0);
}

TEST_F(UtilTest, PathHelpers) {
  struct Case {
    const char* path;
    const char* extension;
    const char* stripped;
  } cases[] = {
      {"C:\\scan\\b.tif", ".tif", "C:\\scan\\b"},
      {"/home/u/pages.v2/page", "", "/home/u/pages.v2/page"},
      {"a/b.c.pdf", ".pdf", "a/b.c"},
      {"noext", "", "noext"},
      {"", "", ""},
      {"dir/x.", ".", "dir/x"},
  };
  for (const Case& c : cases) {
    std::string a = c.path, b = c.path, s = c.path;
    PathKeepExtension(a);
    PathStripExtension(b);
    // Both strip helpers must give the same result.
    StripExtension(s);
    EXPECT_EQ(a, c.extension) << c.path;
    EXPECT_EQ(b, c.stripped) << c.path;
    EXPECT_EQ(s, c.stripped) << c.path;
  }
  // Long paths have no fixed limit.
  std::string longPath = std::string(1000, 'd') + "/" + std::string(600, 'n') + ".txt";
  std::string stripped = longPath;
  PathStripExtension(stripped);
  // The whole 1600-plus-character path is kept; only ".txt" is removed.
  EXPECT_EQ(stripped.size(), longPath.size() - 4);
}

TEST_F(UtilTest, MultiByteToUtf16InEachCodePage) {
  struct Case {
    uint32_t codePage;
    const char* text;
    std::u16string expect;
  } cases[] = {
      {936, "abc", u"abc"},           {936, "\xD6\xD0", u"\u4E2D"},
      {950, "\xA4\xA4", u"\u4E2D"},   {932, "\x92\x86", u"\u4E2D"},
      {949, "\xB0\xA1", u"\uAC00"},   {1252, "\xE9", u"\u00E9"},
      {0, "\xE4\xB8\xAD", u"\u4E2D"}, {65001, "\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  for (const Case& c : cases) {
    for (int mark : {0, 1}) {
      // mark 1 puts U+FEFF before the text. The result is freed with std::free below.
      char16_t* out = MultiByteToUtf16(c.text, c.codePage, mark);
      ASSERT_NE(out, nullptr) << c.codePage;
      std::u16string expect = (mark ? u"\uFEFF" : u"") + c.expect;
      EXPECT_EQ(std::u16string(out), expect) << c.codePage;
      std::free(out);
    }
  }
  // "abc" with the mark: FF FE 61 00 62 00 63 00 00 00.
  char16_t* abc = MultiByteToUtf16("abc", 936, 1);
  // Little-endian code units: the mark, three letters and a two-byte terminator make 10 bytes.
  const uint8_t bytes[] = {0xFF, 0xFE, 0x61, 0, 0x62, 0, 0x63, 0, 0, 0};
  EXPECT_EQ(std::memcmp(abc, bytes, sizeof bytes), 0);
  std::free(abc);
  // Code page 1251 gives nullptr rather than a conversion.
  EXPECT_EQ(MultiByteToUtf16("abc", 1251, 0), nullptr);
  EXPECT_EQ(MultiByteToUtf16(nullptr, 936, 0), nullptr);
}

TEST_F(UtilTest, Utf16ToUtf8WritesFourByteSequencesForPairs) {
  struct Case {
    std::u16string text;
    std::string expect;
  } cases[] = {
      {u"\u4E2D", "\xE4\xB8\xAD"},
      {u"a\U0001F600b",
       "a\xF0\x9F\x98\x80"
       "b"},
      {u"x\xD800y", "x?y"},
      {u"\u00E9", "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    char* out = Utf16ToUtf8(c.text.c_str());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(out), c.expect);
    // The result is released with delete[], unlike the UTF-16 result above.
    delete[] out;
  }
  EXPECT_EQ(Utf16ToUtf8(nullptr), nullptr);
  // Empty input gives nullptr, not an empty string.
  EXPECT_EQ(Utf16ToUtf8(u""), nullptr);
}

}  // namespace
}  // namespace kvsdk
