// The PNM reader, the pixel accessors and the text buffer.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "EngineTestPages.h"
#include "PageImage.h"
#include "TextBuffer.h"

namespace textmill {
namespace {

using testing::LoadFromBytes;
using testing::TempFile;

// Builds a raw byte string from ints, so a test can append exact raster bytes such as 0, 13 or 255
// after a text header.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Reads the first byte of pixel (x, y) through the stride, with no bounds check, so callers pass
// only coordinates on the page.
uint8_t Grey(const PageImage& page, int x, int y) {
  return page.pixels[static_cast<size_t>(y * page.stride + x)];
}

// With a threshold of 128, bytes 0 and 127 are ink and 128 and 255 are paper; points off the page
// read as no ink instead of failing.
TEST(PnmReader, GreymapBytesAreGreyLevelsAndBelow128IsInk) {
  auto page = LoadFromBytes("P5\n4 1\n255\n" + Bytes({0, 127, 128, 255}));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->width, 4);
  EXPECT_EQ(page->height, 1);
  EXPECT_EQ(page->channels, 1);
  EXPECT_EQ(page->stride, 4);
  EXPECT_EQ(page->inkThreshold, 128);
  EXPECT_TRUE(page->labelMap.empty());
  EXPECT_TRUE(page->components.empty());
  const int expectInk[] = {1, 1, 0, 0};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(IsInk(*page, x, 0), expectInk[x]) << x;
  EXPECT_EQ(IsInk(*page, -1, 0), 0);
  EXPECT_EQ(IsInk(*page, 4, 0), 0);
  EXPECT_EQ(IsInk(*page, 0, 1), 0);
}

TEST(PnmReader, GreyBytesThatLookLikeControlCharactersStayGreyLevels) {
  auto page = LoadFromBytes("P5 3 1 255\n" + Bytes({13, 10, 26}));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Grey(*page, 0, 0), 13);
  EXPECT_EQ(Grey(*page, 1, 0), 10);
  EXPECT_EQ(Grey(*page, 2, 0), 26);
}

// Width 10 needs two bytes a row. In row 0, 0x80 sets only x=0 and the top bits of 0x3F are clear;
// in row 1, 0x01 sets x=7 and 0xC0 sets x=8 and x=9.
TEST(PnmReader, BitmapRowsStartOnFreshBytesAndSetBitsAreInk) {
  // Width 10: two bytes a row; the low six bits of each second byte are padding.
  auto page = LoadFromBytes("P4\n10 2\n" + Bytes({0x80, 0x3F, 0x01, 0xC0}));
  ASSERT_NE(page, nullptr);
  const char* rows[] = {"#.........", ".......###"};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(Grey(*page, x, y), rows[y][x] == '#' ? 0 : 255) << x << "," << y;
    }
  }
}

// Every raster byte is 0x40, so reading 0x40 at the last pixel (7, 1) shows the raster started
// right after each header form and was read in full.
TEST(PnmReader, HeaderSeparatorsAndComments) {
  struct Case {
    const char* header;
    int width, height;
  };
  const Case cases[] = {
      {"P5\n# a comment line\n8 2\n255\n", 8, 2},
      {"P5\r\n8 2\r\n255\r\n", 8, 2},
      {"P5 8\t2 255\n", 8, 2},
      {"P5\n8# comment straight after a number\n2\n255\n", 8, 2},
      {"P5\n#\n#\n8\n2\n255 ", 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    auto page = LoadFromBytes(std::string(c.header) + std::string(16, '\x40'));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width, c.width);
    EXPECT_EQ(page->height, c.height);
    EXPECT_EQ(Grey(*page, 7, 1), 0x40);
  }
}

// Each input, whether an unknown type, a bad maxval, a bad or oversized size, or a header cut
// short, must give no page.
TEST(PnmReader, RefusesWhatIsNotABinaryBitmapOrGreymap) {
  const char* inputs[] = {
      "",                       // nothing
      "P6\n2 2\n255\n",         // pixmap
      "P2\n2 2\n255\n0 0 0 0",  // text greymap
      "#P5\n2 2\n255\n",        // starts with a comment
      "Q5\n2 2\n255\n",
      "P5\n2 2\n300\n",  // maxval above 255
      "P5\n2 2\n256\n",
      // Malformed sizes are refused before anything is allocated.
      "P5\n0 2\n255\n",
      "P5\n2 0\n255\n",
      "P4\n-3 2\n",
      "P5\nx 2\n255\n",
      "P5\n2 y\n255\n",
      "P5\n2 2\n2a5\n",
      "P5\n99999999999 1\n255\n",
      "P5\n2147483648 1\n255\n",
      "P5\n2000000 1\n255\n",    // wider than the reader accepts
      "P5\n30000 30000\n255\n",  // more pixels than the reader accepts
      // Input that ends inside the header.
      "P5\n2 2",
      "P5\n2 2\n# a comment that never ends",
      "P5\n2 # comment",
      "P",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    EXPECT_EQ(LoadFromBytes(input), nullptr);
  }
}

// Three by two needs six bytes but only two arrive, so (2, 0) and all of row 1 are filled with
// 255, paper.
TEST(PnmReader, RasterThatEndsEarlyReadsWhite) {
  auto grey = LoadFromBytes("P5\n3 2\n255\n" + Bytes({0, 0}));
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(Grey(*grey, 1, 0), 0);
  EXPECT_EQ(Grey(*grey, 2, 0), 255);
  EXPECT_EQ(Grey(*grey, 0, 1), 255);
  // A bitmap that ends early reads white too, not as the all-ones end-of-input value.
  auto bits = LoadFromBytes("P4\n8 2\n" + Bytes({0xFF}));
  ASSERT_NE(bits, nullptr);
  // 0xFF makes all of row 0 ink, while row 1, which never arrives, reads as paper.
  EXPECT_EQ(IsInk(*bits, 3, 0), 1);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(IsInk(*bits, x, 1), 0) << x;
}

TEST(PnmReader, MissingFileGivesNoPage) { EXPECT_EQ(LoadPnmPage("/nonexistent/folder/page.pnm"), nullptr); }

// freopen points stdin at the temporary file, so the empty path reads it; afterwards descriptor 0
// is closed for the rest of the test process.
TEST(PnmReader, EmptyPathReadsStandardInputAndClosesIt) {
  TempFile file(".pnm");
  file.Write("P5\n2 1\n255\n" + Bytes({0, 200}));
  ASSERT_NE(std::freopen(file.path().c_str(), "rb", stdin), nullptr);
  auto page = LoadPnmPage("");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->width, 2);
  EXPECT_EQ(Grey(*page, 1, 0), 200);
  EXPECT_EQ(fcntl(0, F_GETFD), -1);  // descriptor 0 is closed
}

TEST(PixelValue, WritesOnlyChannelsThePageHas) {
  auto page = testing::BlankPage(3, 2);
  // Both values are stored at (1, 0) and (2, 0); only the returned value differs, 1 for 10 and 0
  // for 200.
  EXPECT_EQ(SetPixelValue(*page, 1, 0, 0, 10), 1);
  EXPECT_EQ(SetPixelValue(*page, 2, 0, 0, 200), 0);
  EXPECT_EQ(Grey(*page, 1, 0), 10);
  EXPECT_EQ(Grey(*page, 2, 0), 200);
  // Marks in channels 1 and 2 of a one-channel page are dropped, at the last pixel too.
  const auto before = page->pixels;
  // Channels 1, 2 and -1 do not exist on a one-channel page, so each write returns 0 and leaves
  // the bytes untouched, including at the last pixel (2, 1).
  for (int channel : {1, 2, -1}) {
    EXPECT_EQ(SetPixelValue(*page, 1, 1, channel, 0), 0);
    EXPECT_EQ(SetPixelValue(*page, 2, 1, channel, 0), 0);
  }
  // x=3 is one past the width and y=-1 is above the page; both writes return 0, and the comparison
  // with the earlier copy shows nothing changed.
  EXPECT_EQ(SetPixelValue(*page, 3, 0, 0, 0), 0);
  EXPECT_EQ(SetPixelValue(*page, 0, -1, 0, 0), 0);
  EXPECT_EQ(page->pixels, before);
}

// In both cases the new capacity is the old capacity plus the appended length plus 500: 500 + 1 +
// 500 = 1001 here, and 500 + 600 + 500 = 1600 below.
TEST(TextBuffer, GrowsOnlyWhenTheTextAndItsEndWouldNotFit) {
  auto buffer = NewTextBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->length(), 0);
  EXPECT_EQ(buffer->capacity, 500);
  EXPECT_EQ(AppendText(*buffer, std::string(499, 'a')), 0);
  EXPECT_EQ(buffer->capacity, 500);  // 499 bytes and the NUL fit
  EXPECT_EQ(AppendText(*buffer, "b"), 0);
  EXPECT_EQ(buffer->capacity, 1001);  // 500 would leave no room for the NUL: grow by 1 + 500

  auto fresh = NewTextBuffer();
  EXPECT_EQ(AppendText(*fresh, std::string(600, 'x')), 0);
  EXPECT_EQ(fresh->capacity, 1600);
  EXPECT_EQ(fresh->length(), 600);
  // Two more bytes need 603 of the 1600, so the buffer does not grow; length counts bytes, so one
  // two-byte character adds 2.
  EXPECT_EQ(AppendText(*fresh, "\xD7\x90"), 0);
  EXPECT_EQ(fresh->capacity, 1600);
  EXPECT_EQ(fresh->length(), 602);
  EXPECT_EQ(fresh->data.substr(600), "\xD7\x90");
}

}  // namespace
}  // namespace textmill
