// The page image buffer: loading, rectangle operations against naive references, polarity, colour crops.
#include "images/CPageImage.h"

#include <random>

#include "DibTestUtil.h"
#include "images/DibConvert.h"

namespace kvsdk {
namespace {

using testing::BitAt;
using testing::DibTest;
using testing::Header;
using testing::MakeBits;
using testing::MakePackedBlock;
using testing::MakeRandom;
using testing::RefGet;
using testing::RefSet;
using testing::WorkingBytes;

using PageTest = DibTest;

// A random 1-bit page and its inverse load to the same working bits, so the loader is expected to
// read black from the palette rather than from the bit value.
TEST_F(PageTest, BothMonoPalettesGiveTheSameWorkingBits) {
  DibImage* whiteFirst = MakeRandom(kDibTypeMono, 37, 11, 4, kDibMemMoveable);
  // The same picture with the palette {black, white} and every bit flipped.
  DibImage* blackFirst = DibInvert(whiteFirst, 1);
  // The palette is written after DibInvert has made its copy, so only whiteFirst gets {white,
  // black}; blackFirst keeps the palette DibInvert gave it.
  uint8_t* pal = DibPalette(whiteFirst);
  const uint8_t whiteBlack[8] = {255, 255, 255, 0, 0, 0, 0, 0};
  std::memcpy(pal, whiteBlack, 8);
  CPageImage a, b;
  ASSERT_EQ(a.LoadDIB(DibDetachHandle(whiteFirst)), 0);
  ASSERT_EQ(b.LoadDIB(DibDetachHandle(blackFirst)), 0);
  EXPECT_EQ(a.GetDepth(), 1);
  EXPECT_EQ(a.GetSize(), std::make_pair(37, 11));
  EXPECT_EQ(WorkingBytes(a), WorkingBytes(b));
  EXPECT_TRUE(testing::PaddingClear(b));
  // A 1-bit load keeps no source DIB, while the grey loads in the next test keep one.
  EXPECT_EQ(a.GetSourceDib(), nullptr);
}

// Pixels per metre become dots per inch: 11811 is 300 dpi and 3937 is 100 dpi. 2835 is about 72
// dpi and, like 0, comes out as 300. With 300 by 600 the page reports 600, and 100 by 0 keeps 100.
TEST_F(PageTest, LoadTakesTheResolutionAboveSeventyFiveDpi) {
  struct Case {
    int32_t x, y;
    int dpi;
  } cases[] = {{2835, 2835, 300}, {11811, 11811, 300}, {11811, 23622, 600}, {0, 0, 300}, {3937, 0, 100}};
  for (const Case& c : cases) {
    DibImage* image = DibCreate(kDibTypeGray8, 16, 4, nullptr, 0, c.x, c.y, kDibMemMoveable);
    CPageImage page;
    ASSERT_EQ(page.LoadDIB(DibDetachHandle(image)), 0);
    EXPECT_EQ(page.GetDpi(), c.dpi) << c.x << " x " << c.y;
    EXPECT_EQ(page.GetDepth(), 8);
    EXPECT_NE(page.GetSourceDib(), nullptr);
  }
}

// Each case is compressed, has 16 or 4 bits a pixel, lacks rows, or is null; LoadDIB returns 1 for
// each and leaves the page with depth 0 and no bits.
TEST_F(PageTest, LoadRefusesAndFreesWhatItCannotHold) {
  // The fixture's block count shows every refused block freed.
  DibInfoHeader rle = Header(4, 2, 8, kDibRle8);
  rle.biSizeImage = 4;
  DibInfoHeader sixteen = Header(4, 2, 16);
  DibInfoHeader four = Header(4, 2, 4);
  // Forty 24-bit pixels pad to 120 bytes a row, so 20 rows need 2400 bytes; only 100 are supplied.
  DibInfoHeader shortRows = Header(40, 20, 24);
  struct Case {
    const char* what;
    win::HGLOBAL block;
  } cases[] = {
      {"rle", MakePackedBlock(rle, std::vector<uint8_t>(1024), {0, 1, 0, 1})},
      {"16 bits", MakePackedBlock(sixteen, {}, {})},
      {"4 bits", MakePackedBlock(four, std::vector<uint8_t>(64), {})},
      {"rows missing", MakePackedBlock(shortRows, {}, std::vector<uint8_t>(100))},
      {"null", nullptr},
  };
  for (const Case& c : cases) {
    CPageImage page;
    EXPECT_EQ(page.LoadDIB(c.block), 1) << c.what;
    EXPECT_EQ(page.GetDepth(), 0) << c.what;
    EXPECT_EQ(page.GetBitsHandle(), nullptr) << c.what;
  }
}

// A height of -2 marks top-down rows, so the first stored row (all zeros) is the page's top row,
// and it binarises to black.
TEST_F(PageTest, TopDownGreyPageLoadsUpright) {
  DibInfoHeader h = Header(8, -2, 8);
  std::vector<uint8_t> rows = {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255};
  CPageImage page;
  ASSERT_EQ(page.LoadDIB(MakePackedBlock(h, DibStandardPalette(2), rows)), 0);
  EXPECT_TRUE(BitAt(page, 3, 0));  // the first (top) row is black
  EXPECT_FALSE(BitAt(page, 3, 1));
}

// Naive pixel of a packed 1-bit buffer.
bool Bit(const uint8_t* rows, size_t rowBytes, int x, int y) {
  // Pixels run from the most significant bit, and a set bit is black; for example x 10 is bit 5 of
  // byte 1.
  return (rows[rowBytes * y + x / 8] >> (7 - x % 8)) & 1;
}

// A 61 by 23 page with about one pixel in three black, kept in pixels_ as the reference. 61 pixels
// fill 8 bytes a row and leave 3 padding bits.
class RectTest : public DibTest {
 protected:
  void SetUp() override {
    DibTest::SetUp();
    std::mt19937 rng(7);
    pixels_.resize(kW * kH);
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = rng() % 3 == 0;
    page_.AttachBits(MakeBits(kW, kH, [&](int x, int y) { return pixels_[y * kW + x]; }), kW, kH);
  }
  void TearDown() override {
    page_.Free();
    DibTest::TearDown();
  }
  // Reads beyond the width or height count as white, which models the padding when a rectangle
  // ends one past the page.
  bool Px(int x, int y) const { return x < kW && y < kH && pixels_[y * kW + x]; }
  static constexpr int kW = 61, kH = 23;
  std::vector<bool> pixels_;
  CPageImage page_;
};

TEST_F(RectTest, CopyRectBitsPlainAndTransposed) {
  for (int left = 0; left < 20; ++left) {
    // A right edge of kW, one past the last pixel, is accepted; odd lefts also take the bottom to
    // kH.
    for (int right : {left, left + 6, left + 8, left + 17, kW - 1, kW}) {
      if (right > kW) continue;
      PageRect r{left, 2, right, left % 2 ? kH : 19};
      const int n = r.right - r.left + 1, m = r.bottom - r.top + 1;
      const size_t rowBytes = (n + 7) / 8;
      // The 0xAA fill exposes any bit left unwritten: the check runs to the end of each output row
      // and expects bits past the width to be clear.
      std::vector<uint8_t> out(rowBytes * m, 0xAA);
      ASSERT_EQ(page_.CopyRectBits(r, out.data(), 0), 1);
      for (int y = 0; y < m; ++y) {
        for (int bit = 0; bit < int(rowBytes * 8); ++bit) {
          bool expect = bit < n && Px(r.left + bit, r.top + y);
          ASSERT_EQ(Bit(out.data(), rowBytes, bit, y), expect) << left << ".." << right << " row " << y;
        }
      }
      const size_t tBytes = (m + 7) / 8;
      std::vector<uint8_t> t(tBytes * n, 0);
      // Transposed output row j is source column right - j, and its bit k is source row top + k.
      ASSERT_EQ(page_.CopyRectBits(r, t.data(), CPageImage::kTransposed), 1);
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < m; ++k) ASSERT_EQ(Bit(t.data(), tBytes, k, j), Px(r.right - j, r.top + k));
    }
  }
  // CopyRectBits returns 0 for a right edge past kW, a bottom past kH, left above right, a
  // negative left, or a null output.
  std::vector<uint8_t> out(64);
  EXPECT_EQ(page_.CopyRectBits({0, 0, kW + 1, 1}, out.data(), 0), 0);
  EXPECT_EQ(page_.CopyRectBits({0, 0, 3, kH + 1}, out.data(), 0), 0);
  EXPECT_EQ(page_.CopyRectBits({5, 0, 3, 1}, out.data(), 0), 0);
  EXPECT_EQ(page_.CopyRectBits({-1, 0, 3, 1}, out.data(), 0), 0);
  EXPECT_EQ(page_.CopyRectBits({0, 0, 3, 1}, nullptr, 0), 0);
}

// Puts build on one another, because pixels_ is updated each time before the whole page is
// compared; pixels that share a byte with the rectangle must keep their values.
TEST_F(RectTest, PutRectBitsChangesOnlyTheRectangle) {
  std::mt19937 rng(11);
  for (int left = 0; left < 17; ++left) {
    for (int right : {left, left + 2, left + 9, kW - 1}) {
      PageRect r{left, 3, right, 7};
      const int n = right - left + 1;
      const size_t rowBytes = (n + 7) / 8;
      std::vector<uint8_t> src(rowBytes * 5, 0);
      std::vector<bool> want(n * 5);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < n; ++x)
          if ((want[y * n + x] = rng() & 1)) src[rowBytes * y + x / 8] |= uint8_t(0x80 >> (x % 8));
      // The source rows are packed at (n + 7) / 8 bytes each, with the first pixel in the top bit.
      ASSERT_EQ(page_.PutRectBits(r, src.data()), 1);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          bool inside = x >= left && x <= right && y >= 3 && y <= 7;
          if (inside) pixels_[y * kW + x] = want[(y - 3) * n + (x - left)];
          ASSERT_EQ(BitAt(page_, x, y), Px(x, y)) << left << ".." << right;
        }
      }
    }
  }
  // The padding past pixel 61 stays clear after every write, including those that end at kW - 1.
  EXPECT_TRUE(testing::PaddingClear(page_));
  uint8_t src[8] = {};
  // Unlike CopyRectBits, PutRectBits refuses a rectangle that reaches kW or kH.
  EXPECT_EQ(page_.PutRectBits({0, 0, kW, 1}, src), 0);
  EXPECT_EQ(page_.PutRectBits({0, 0, 1, kH}, src), 0);
}

// An 11 by 6 rectangle lands at bit dstX from row (height - 5) / 2, which is 3 here. The rest of
// the byte that holds its last bit is cleared, and other bytes keep their 0xFF. For example, dstX
// 3 ends at bit 13 and clears bits 14 and 15.
TEST_F(RectTest, CopyRectCenteredKeepsTheLeftBitsAndClearsTheTail) {
  for (int dstX = 0; dstX < 12; ++dstX) {
    for (int left : {0, 3, 8, 13}) {
      PageRect r{left, 4, left + 10, 9};
      const int stride = 4, height = 12;
      std::vector<uint8_t> dst(stride * height, 0xFF);
      ASSERT_EQ(page_.CopyRectCentered(r, dst.data(), dstX, stride, height), 1);
      const int start = (height - 5) / 2;
      for (int row = 0; row < height; ++row) {
        for (int bit = 0; bit < stride * 8; ++bit) {
          bool expect = true;  // untouched
          if (row >= start && row < start + 6) {
            const int last = dstX + 10;
            if (bit >= dstX && bit <= last)
              expect = Px(left + bit - dstX, 4 + row - start);
            else if (bit > last && bit / 8 == last / 8)
              expect = false;
          }
          ASSERT_EQ(Bit(dst.data(), stride, bit, row), expect) << "dstX " << dstX << " left " << left;
        }
      }
    }
  }
  std::vector<uint8_t> small(2 * 3);
  EXPECT_EQ(page_.CopyRectCentered({0, 0, 20, 2}, small.data(), 0, 2, 3), 0);  // 21 bits into 16
  EXPECT_EQ(page_.CopyRectCentered({0, 0, 3, 5}, small.data(), 0, 2, 3), 0);   // 6 rows into 3
}

// The bounds are inclusive: rows 2 to 11 give 10 counts, and columns 5 to 34 give 30.
TEST_F(RectTest, ProfilesCountBlackPixels) {
  std::vector<uint16_t> rows(10), cols(30);
  page_.RowProfile(5, 2, 34, 11, rows.data());
  page_.ColumnProfile(5, 2, 34, 11, cols.data());
  for (int i = 0; i < 10; ++i) {
    int n = 0;
    for (int x = 5; x <= 34; ++x) n += Px(x, 2 + i);
    EXPECT_EQ(rows[i], n);
  }
  for (int j = 0; j < 30; ++j) {
    int n = 0;
    for (int y = 2; y <= 11; ++y) n += Px(5 + j, y);
    EXPECT_EQ(cols[j], n);
  }
}

TEST_F(PageTest, PutRectBitsInsideOneByte) {
  CPageImage page;
  page.AttachBits(MakeBits(16, 1, [](int x, int) { return x % 2 == 0; }), 16, 1);
  const uint8_t src[1] = {0xE0};  // three black pixels
  // The source's top three bits land on pixels 3 to 5. The byte's other bits and the second byte
  // keep the alternating pattern.
  ASSERT_EQ(page.PutRectBits({3, 0, 5, 0}, src), 1);
  EXPECT_EQ(WorkingBytes(page)[0], 0xBE);  // 1010 1010 -> 1011 1110
  EXPECT_EQ(WorkingBytes(page)[1], 0xAA);
}

// The probe is the first pixel of the first blank byte, white before the call, so reading black
// means the page was inverted. Setting 1 keeps even the 90-byte page, and -1 inverts a blank one.
TEST_F(PageTest, ColorInvertRule) {
  // 100 bytes: `full` all-black, `empty` blank, the rest mixed.
  auto make = [](int full, int empty) {
    return MakeBits(800, 1, [=](int x, int) {
      int b = x / 8;
      return b < full || (b >= full + empty && x % 2 == 0);
    });
  };
  struct Case {
    int setting, full, empty;
    bool inverts;
  } cases[] = {{0, 90, 5, true}, {0, 20, 15, false}, {1, 90, 5, false}, {-1, 0, 100, true}};
  for (const Case& c : cases) {
    CPageImage page;
    page.AttachBits(make(c.full, c.empty), 800, 1);
    SetImageColorInvert(c.setting);
    page.ApplyColorInvert();
    EXPECT_EQ(BitAt(page, 8 * c.full, 0), c.inverts) << c.setting << " " << c.full;
  }
  // The setting is global, so it is put back to 0 for the tests that follow.
  SetImageColorInvert(0);
}

TEST_F(PageTest, CropColorDibOfTheWholePageEqualsTheSource) {
  for (uint32_t type : {kDibTypeRgb24, kDibTypeGray8}) {
    DibImage* image = MakeRandom(type, 13, 7, 3, kDibMemMoveable);
    std::vector<uint8_t> rows(image->storage->bits, image->storage->bits + image->storage->bitsSize);
    CPageImage page;
    ASSERT_EQ(page.LoadDIB(DibDetachHandle(image)), 0);
    std::vector<uint8_t> crop = page.CropColorDIB(0, 0, 12, 6);
    // A grey crop carries a 256-entry palette of 4 bytes after the 40-byte header; a 24-bit crop
    // carries none.
    const size_t header = type == kDibTypeRgb24 ? 40 : 40 + 1024;
    ASSERT_EQ(crop.size(), header + rows.size());
    EXPECT_EQ(std::vector<uint8_t>(crop.begin() + header, crop.end()), rows);
    // A part: the copy's bottom row is page row `bottom`.
    std::vector<uint8_t> part = page.CropColorDIB(2, 1, 4, 3);
    // The source block is locked only while its wrapper is read, and is unlocked after both
    // wrappers are freed.
    DibImage* src = DibWrapPacked(static_cast<uint8_t*>(win::GlobalLock(page.GetSourceDib())),
                                  win::GlobalSize(page.GetSourceDib()));
    DibImage* got = DibWrapPacked(part.data(), part.size());
    ASSERT_NE(got, nullptr);
    // Crop pixel (x, y) must equal source pixel (x + 2, y + 1).
    for (uint32_t y = 0; y < 3; ++y)
      for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(RefGet(got, x, y), RefGet(src, x + 2, y + 1));
    DibFreeWrapped(got);
    DibFreeWrapped(src);
    win::GlobalUnlock(page.GetSourceDib());
    // A right edge of 13 on a 13-pixel page gives an empty crop.
    EXPECT_TRUE(page.CropColorDIB(0, 0, 13, 6).empty());
  }
  CPageImage mono;
  mono.AttachBits(MakeBits(8, 8, [](int, int) { return true; }), 8, 8);
  // A page attached from 1-bit data has no colour source, so any crop is empty.
  EXPECT_TRUE(mono.CropColorDIB(0, 0, 3, 3).empty());
}

// In an 8-byte block, 4 bytes at offset 4 fit exactly and the count is returned. Reading 4 bytes
// at offset 5, or writing at -1, returns 0.
TEST_F(PageTest, GlobalByteCopiesStayInsideTheBlock) {
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, 8);
  const char text[] = "abcd";
  EXPECT_EQ(WriteGlobalBytes(block, 4, text, 4), 4);
  char out[4];
  EXPECT_EQ(CopyFromGlobal(block, 4, out, 4), 4);
  EXPECT_EQ(std::memcmp(out, "abcd", 4), 0);
  EXPECT_EQ(ReadGlobalBytes(block, 5, out, 4), 0);
  EXPECT_EQ(WriteGlobalBytes(block, -1, text, 1), 0);
  win::GlobalFree(block);
}

}  // namespace
}  // namespace kvsdk
