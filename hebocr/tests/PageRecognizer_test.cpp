// The page driver: statistics, text assembly and the layout marks.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "EngineTestPages.h"
#include "PageRecognizer.h"

namespace textmill {
namespace {

using testing::BlankPage;
using testing::FillRect;

TEST(Statistics, HistogramModeTiesGoToTheSmallestIndex) {
  struct Case {
    std::vector<int32_t> sizes;
    int32_t mode;
  };
  const Case cases[] = {
      {{20, 20, 20, 20, 30}, 18},  // 18, 19 and 20 tie at 16
      {{}, 0},
      {{1}, 0},              // votes at -1 are dropped, 0 and 1 tie
      {{99, 100, 101}, 99},  // votes at 100 and above are dropped: 97, 98 and 99 get 4, 8, 12
      {{12, 13}, 11},
  };
  for (const Case& c : cases) {
    std::array<int32_t, kGlyphSizeBins> votes{};
    for (int32_t size : c.sizes) VoteGlyphSize(votes, size);
    EXPECT_EQ(HistogramMode(votes), c.mode);
  }
}

TEST(TextAssembly, GapsBecomeSpacesAndTabs) {
  struct Case {
    int32_t gap, meanWidth;
    bool space;
    int32_t tabs;
  };
  const Case cases[] = {
      {7, 12, true, 0},  {6, 12, false, 0}, {150, 12, true, 2}, {72, 12, true, 1},
      {71, 12, true, 0}, {5, 0, true, 0},   {-4, 12, false, 0}, {1, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.gap << " / " << c.meanWidth);
    const GapMarks marks = GapBetween(c.gap, c.meanWidth);
    EXPECT_EQ(marks.space, c.space);
    EXPECT_EQ(marks.tabs, c.tabs);
  }
}

TEST(TextAssembly, EmptyLineAfterMoreThanThreeLineHeightsOfBlankRows) {
  const LayoutBox line{0, 100, 500, 140, 40, 500};
  EXPECT_TRUE(BlankLineBetween(line, LayoutBox{0, 270, 500, 310, 40, 500}));   // 130 rows
  EXPECT_FALSE(BlankLineBetween(line, LayoutBox{0, 260, 500, 300, 40, 500}));  // 120 rows
  EXPECT_FALSE(BlankLineBetween(line, LayoutBox{0, 250, 500, 290, 40, 500}));  // 110 rows
}

TEST(Driver, BlankPageGivesOneLineEndForItsColumn) {
  auto page = BlankPage(400, 300);
  page->flags = kFlagRecognize;
  auto buffer = NewTextBuffer();
  ASSERT_EQ(RecognizePage(*page, *buffer), 0);
  EXPECT_EQ(buffer->data, "\n");
  EXPECT_EQ(page->phase, 3);
  EXPECT_EQ(page->fittedLineCount, 0);
}

// Three lines of letter-like blocks, each with one taller glyph so that the line is taller than the
// average component; the middle line starts 60 columns left of the others.
std::unique_ptr<PageImage> IndentedPage() {
  auto page = BlankPage(400, 260);
  for (int l = 0; l < 3; ++l) {
    const int32_t top = 40 + 60 * l;
    for (int32_t x = (l == 1 ? 270 : 330); x >= 60; x -= 16) {
      FillRect(*page, x, top, x + 9, top + 2);
      FillRect(*page, x + 7, x < 76 ? top - 6 : top, x + 9, top + 19);
    }
  }
  return page;
}

TEST(Driver, IndentationMarks) {
  struct Case {
    uint8_t flags;
    const char* mark;
  };
  const Case cases[] = {{kFlagRecognize, ""},
                        {kFlagRecognize | kFlagIndentMark, "\t"},
                        {kFlagRecognize | kFlagIndentMark | kFlagSpacesForTab, "    "}};
  for (const Case& c : cases) {
    auto page = IndentedPage();
    page->flags = c.flags;
    auto buffer = NewTextBuffer();
    ASSERT_EQ(RecognizePage(*page, *buffer), 0);
    const std::string& text = buffer->data;
    SCOPED_TRACE(text);
    ASSERT_EQ(page->fittedLineCount, 3);
    const size_t firstEnd = text.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_EQ(text.substr(0, 1).find_first_of("\t "), std::string::npos);  // the first line is not indented
    EXPECT_EQ(text.compare(firstEnd + 1, std::string(c.mark).size(), c.mark), 0);
    if (std::string(c.mark).empty()) {
      EXPECT_NE(text[firstEnd + 1], '\t');
    }
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");  // last line, then the end of the column
  }
}

// Three lines of 17 letter-like blocks (each read as resh, the last as lamed). Line `flatLine` lacks the
// taller last glyph, so it is no taller than the average component; line 1 gets a bar 81 columns wide
// in place of five glyphs when `bar` is set.
std::unique_ptr<PageImage> BlockLines(int flatLine, bool bar) {
  auto page = BlankPage(400, 260);
  for (int l = 0; l < 3; ++l) {
    const int32_t top = 40 + 60 * l;
    for (int32_t x = 330; x >= 60; x -= 16) {
      if (bar && l == 1 && x > 150 && x < 250) continue;
      FillRect(*page, x, top, x + 9, top + 2);
      FillRect(*page, x + 7, x < 76 && l != flatLine ? top - 6 : top, x + 9, top + 19);
    }
  }
  if (bar) FillRect(*page, 160, 110, 240, 113);
  return page;
}

std::string Recognised(PageImage& page) {
  page.flags = kFlagRecognize;
  auto buffer = NewTextBuffer();
  EXPECT_EQ(RecognizePage(page, *buffer), 0);
  return buffer->data;
}

const std::string kResh = "\u05E8 ";
const std::string kLamed = "\u05DC";

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Driver, ALineNoTallerThanTheAverageComponentGetsOnlyItsLineEnd) {
  auto page = BlockLines(1, false);
  const std::string line = Repeat(kResh, 16) + kLamed + "\n";
  EXPECT_EQ(Recognised(*page), line + "\n" + line + "\n");
  EXPECT_EQ(page->avgComponentHeight, 19u);
  EXPECT_EQ(page->fittedLineCount, 2);
}

TEST(Driver, AGlyphWiderThanThreeAndAHalfMeanWidthsOnlyAddsItsSpace) {
  auto page = BlockLines(-1, false);
  auto barred = BlockLines(-1, true);
  const std::string line = Repeat(kResh, 16) + kLamed + "\n";
  // The bar is not classified ("**" or "-" otherwise); the glyph before it and the bar each add a space.
  EXPECT_EQ(Recognised(*barred),
            line + Repeat(kResh, 6) + " " + Repeat(kResh, 4) + kLamed + "\n" + line + "\n");
  EXPECT_EQ(Recognised(*page), line + line + line + "\n");
}

TEST(Driver, WithoutRecogniseTheLayoutIsAnalysedButNoTextWritten) {
  auto page = IndentedPage();
  page->flags = kFlagDrawLayout;
  auto buffer = NewTextBuffer();
  ASSERT_EQ(RecognizePage(*page, *buffer), 0);
  EXPECT_EQ(buffer->data, "");
  EXPECT_EQ(page->fittedLineCount, 3);
  EXPECT_EQ(page->glyphHeightMode, 17);  // glyphs 19 tall: votes at 17, 18 and 19 tie
  EXPECT_EQ(page->phase, 3);
}

TEST(Driver, MarksOnAOneChannelPageChangeNoPixel) {
  auto plain = IndentedPage();
  plain->flags = kFlagRecognize;
  auto marked = IndentedPage();
  marked->flags = kFlagRecognize | kFlagDrawLayout | kFlagMarkUnknown;
  auto a = NewTextBuffer(), b = NewTextBuffer();
  ASSERT_EQ(RecognizePage(*plain, *a), 0);
  ASSERT_EQ(RecognizePage(*marked, *b), 0);
  EXPECT_EQ(plain->pixels, marked->pixels);
  EXPECT_EQ(a->data, b->data);
}

TEST(Driver, APageThatAlreadyCarriesLabelsIsAnalysedWithThem) {
  auto page = IndentedPage();
  page->flags = kFlagRecognize;
  auto first = NewTextBuffer(), second = NewTextBuffer();
  ASSERT_EQ(RecognizePage(*page, *first), 0);
  ASSERT_EQ(RecognizePage(*page, *second), 0);
  EXPECT_EQ(first->data, second->data);
}

}  // namespace
}  // namespace textmill
