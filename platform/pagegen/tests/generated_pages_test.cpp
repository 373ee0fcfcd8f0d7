// The page generator: the same options give the same page; the truth's boxes hold all of the page's ink
// that is not a rule, each box exactly its line's ink; every kind asked for appears; grey ink grades its
// edges and keeps strokes thinner than a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "GeneratedPages.h"
#include "InkDrawing.h"
#include "testkit/TestKit.h"

namespace pagegen {
namespace {

// A small page keeps each test well under a second.
PageOptions Small(Language language, uint32_t seed) {
  PageOptions options;
  options.language = language;
  options.seed = seed;
  options.widthInches = 5;
  options.heightInches = 6;
  options.marginInches = 0.4;
  options.dpi = 150;
  options.bodyPoints = 10;
  return options;
}

// Ink is any pixel darker than paper, grey or black.
bool Inked(const imaging::Image& image, int x, int y) {
  return imaging::GreyOf(image.GetPixelColor(x, image.Height() - 1 - y)) < 255;
}

// Every inked pixel lies in a line's box or a rule, and every line's box is the box of the ink inside it.
void ExpectBoxesHoldTheInk(const GeneratedPage& page) {
  ASSERT_TRUE(page.ok()) << page.error;
  const imaging::Image& image = page.image;
  int stray = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (!Inked(image, x, y)) continue;
      const bool inLine = std::any_of(page.lines.begin(), page.lines.end(),
                                      [&](const TruthLine& line) { return line.box.Contains(x, y); });
      const bool inRule = std::any_of(page.rules.begin(), page.rules.end(),
                                      [&](const Box& rule) { return rule.Contains(x, y); });
      if (!inLine && !inRule) ++stray;
    }
  }
  EXPECT_EQ(stray, 0) << "inked pixels outside every box";
  for (const TruthLine& line : page.lines) {
    const Box& box = line.box;
    ASSERT_FALSE(box.Empty()) << line.text;
    bool top = false, bottom = false, left = false, right = false;
    for (int x = box.left; x < box.right; ++x) {
      top = top || Inked(image, x, box.top);
      bottom = bottom || Inked(image, x, box.bottom - 1);
    }
    for (int y = box.top; y < box.bottom; ++y) {
      left = left || Inked(image, box.left, y);
      right = right || Inked(image, box.right - 1, y);
    }
    EXPECT_TRUE(top && bottom && left && right) << "the box of \"" << line.text << "\" is wider than its ink";
  }
}

std::vector<Box> InkedRowRunsOf(const imaging::Image& image, const Box& box);

// A white 8-bit page (invalid when it cannot be made).
imaging::Image WhitePage(int width, int height) {
  imaging::Image page;
  if (page.Create(width, height, 8)) page.Clear(255);
  return page;
}

std::set<LineKind> KindsOf(const GeneratedPage& page) {
  std::set<LineKind> kinds;
  for (const TruthLine& line : page.lines) kinds.insert(line.kind);
  return kinds;
}

bool SamePixels(const imaging::Image& a, const imaging::Image& b) {
  return std::equal(a.Bits().begin(), a.Bits().end(), b.Bits().begin(), b.Bits().end());
}

TEST(GeneratedPages, TheSameOptionsGiveTheSamePage) {
  for (Ink ink : {Ink::Bilevel, Ink::Coverage}) {
    PageOptions options = RandomPageOptions(Language::French, 7);
    options.widthInches = 5;
    options.heightInches = 6;
    options.dpi = 150;
    options.ink = ink;
    const GeneratedPage first = GeneratePage(options), second = GeneratePage(options);
    ASSERT_TRUE(first.ok()) << first.error;
    ASSERT_TRUE(second.ok()) << second.error;
    EXPECT_TRUE(SamePixels(first.image, second.image));
    EXPECT_EQ(TruthFileText(first.lines), TruthFileText(second.lines));
    options.seed = 8;
    EXPECT_NE(TruthFileText(GeneratePage(options).lines), TruthFileText(first.lines));
  }
}

// Grey ink, as a renderer draws print: the glyphs' edges are grey (neither paper nor black), each line's box
// is still exactly its ink, and the page holds the same lines as in 1 bit.
TEST(GeneratedPages, CoverageInkIsGreyAtItsEdgesWithAllItsInkInItsBoxes) {
  const struct {
    const char* what;
    Language language;
    bool vertical;
  } cases[] = {{"English across with every block", Language::English, false},
               {"Korean across with every block", Language::Korean, false},
               {"Japanese down, stops in their squares", Language::Japanese, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageOptions options = Small(c.language, 3);
    options.headingPoints = 14.5;
    options.lastLineShort = true;
    options.vertical = c.vertical;
    options.list = options.footnote = !c.vertical;
    options.table = c.vertical ? TableStyle::None : TableStyle::Ruled;
    options.ink = Ink::Coverage;
    const GeneratedPage page = GeneratePage(options);
    ExpectBoxesHoldTheInk(page);
    int inked = 0, grey = 0;
    for (int y = 0; y < page.image.Height(); ++y) {
      const uint8_t* row = page.image.Row(y);
      for (int x = 0; x < page.image.Width(); ++x) {
        inked += row[x] < 255 ? 1 : 0;
        grey += row[x] > 0 && row[x] < 255 ? 1 : 0;
      }
    }
    EXPECT_GT(grey, inked / 4) << grey << " grey of " << inked << " inked pixels";
    options.ink = Ink::Bilevel;
    const GeneratedPage bilevel = GeneratePage(options);
    ASSERT_TRUE(bilevel.ok()) << bilevel.error;
    EXPECT_EQ(TextsOf(page.lines), TextsOf(bilevel.lines));
  }
}

// The longest stretch of columns inked in any row of `run`.
int LongestInkedStretch(const imaging::Image& image, const Box& run) {
  int longest = 0, stretch = 0;
  for (int x = run.left; x < run.right; ++x) {
    bool inked = false;
    for (int y = run.top; y < run.bottom && !inked; ++y) inked = Inked(image, x, y);
    stretch = inked ? stretch + 1 : 0;
    longest = std::max(longest, stretch);
  }
  return longest;
}

// Serif CJK print at 7 and 8 pt and 150 dpi (15 and 17 pixels an em) has horizontal strokes under a pixel
// thick; cut at half a pixel's coverage, one that falls across two rows leaves only its ends (Noto Serif
// CJK's 二 and 三 drawn as bits of one to three pixels). Drawn in grey each stroke of 二 and 三 stands apart,
// one over the other, and reaches across more than half the em as the characters' strokes do.
TEST(GeneratedPages, CoverageInkKeepsTheThinStrokesOfSmallSerifPrint) {
  const struct {
    const char* what;
    Typeface face;
  } faces[] = {{"Noto Serif SC", InfoOf(Language::SimplifiedChinese).serif.front()},
               {"Noto Serif TC", InfoOf(Language::TraditionalChinese).serif.front()},
               {"Noto Serif JP", InfoOf(Language::Japanese).serif.back()},
               {"IPA Mincho", InfoOf(Language::Japanese).serif.front()},
               {"Noto Serif KR", InfoOf(Language::Korean).serif.back()}};
  const struct {
    std::u32string text;
    size_t strokes;
  } characters[] = {{U"二", 2}, {U"三", 3}};
  for (const auto& f : faces) {
    for (int em : {15, 17}) {
      for (const auto& character : characters) {
        SCOPED_TRACE(testing::Message() << f.what << " at " << em << " pixels: " << ToUtf8(character.text));
        imaging::Image page = WhitePage(4 * em, 4 * em);
        ASSERT_TRUE(page.IsValid());
        const Font font{f.face.regular, em, 0};
        GlyphAdvances advances(font.face, em);
        bool drawn = false;
        const Box box = DrawAcross(page, em, em, character.text, font, advances, drawn, Ink::Coverage);
        ASSERT_TRUE(drawn);
        const std::vector<Box> strokes = InkedRowRunsOf(page, box);
        EXPECT_EQ(strokes.size(), character.strokes);
        for (const Box& stroke : strokes) EXPECT_GT(2 * LongestInkedStretch(page, stroke), em);
      }
    }
  }
}

TEST(GeneratedPages, EveryKindAcrossInTwoColumnsWithItsInkInItsBox) {
  PageOptions options = Small(Language::English, 3);
  options.columns = 2;
  options.bodyPoints = 8;
  options.headingPoints = 14.5;
  options.lastLineShort = true;
  options.list = true;
  options.table = TableStyle::Ruled;
  options.footnote = true;
  options.heightInches = 9;
  const GeneratedPage page = GeneratePage(options);
  ExpectBoxesHoldTheInk(page);
  EXPECT_EQ(KindsOf(page), (std::set<LineKind>{LineKind::Body, LineKind::Heading, LineKind::LastShort,
                                               LineKind::ListItem, LineKind::TableCell, LineKind::Footnote}));
  EXPECT_FALSE(page.rules.empty());
  EXPECT_EQ(page.lines.front().kind, LineKind::Heading);
  EXPECT_EQ(page.lines.back().kind, LineKind::Footnote);
  // Reading order: the second column's lines come after the first's, though they stand higher.
  bool secondColumn = false;
  for (const TruthLine& line : page.lines) {
    if (line.kind == LineKind::Heading || line.kind == LineKind::Footnote) continue;
    const bool right = line.box.left > page.image.Width() / 2;
    EXPECT_FALSE(secondColumn && !right) << line.text;
    secondColumn = secondColumn || right;
  }
  EXPECT_TRUE(secondColumn);
}

TEST(GeneratedPages, ALastShortLineHoldsOneShortWord) {
  for (Language language : {Language::English, Language::Korean, Language::Japanese}) {
    PageOptions options = Small(language, 11);
    options.lastLineShort = true;
    options.paragraphs = 2;
    const GeneratedPage page = GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    int shortLines = 0;
    for (const TruthLine& line : page.lines) {
      if (line.kind != LineKind::LastShort) continue;
      ++shortLines;
      const std::u32string text = ToUtf32(line.text);
      EXPECT_EQ(text.find(U' '), std::u32string::npos) << line.text;
      EXPECT_LE(text.size(), InfoOf(language).spacing == Spacing::None ? 2u : 5u) << line.text;
    }
    EXPECT_EQ(shortLines, 2) << InfoOf(language).name;
  }
}

TEST(GeneratedPages, VerticalColumnsRunRightToLeftWithTheirInkInTheirBoxes) {
  for (double spacing : {1.0, 1.5}) {
    PageOptions options = Small(Language::Japanese, 5);
    options.vertical = true;
    options.columnSpacing = spacing;
    options.headingPoints = 16;
    options.typeface = 0;  // IPA Mincho, whose bold is drawn twice
    const GeneratedPage page = GeneratePage(options);
    ExpectBoxesHoldTheInk(page);
    EXPECT_TRUE(KindsOf(page).count(LineKind::Vertical));
    EXPECT_EQ(page.lines.front().kind, LineKind::Heading);
    for (size_t n = 1; n < page.lines.size(); ++n) {
      EXPECT_LT(page.lines[n].box.left, page.lines[n - 1].box.left);
      EXPECT_GT(page.lines[n].box.bottom - page.lines[n].box.top,
                page.lines[n].box.right - page.lines[n].box.left)
          << page.lines[n].text;
    }
  }
}

// The runs of inked rows of `box` of the image, top to bottom, each as its first and last row and the first
// and last inked column over those rows.
std::vector<Box> InkedRowRunsOf(const imaging::Image& image, const Box& box) {
  std::vector<Box> runs;
  for (int y = box.top; y < box.bottom; ++y) {
    int first = box.right, last = box.left - 1;
    for (int x = box.left; x < box.right; ++x) {
      if (!Inked(image, x, y)) continue;
      first = std::min(first, x);
      last = x;
    }
    if (last < first) continue;
    if (runs.empty() || runs.back().bottom != y) {
      runs.push_back({first, y, last + 1, y + 1});
    } else {
      runs.back().left = std::min(runs.back().left, first);
      runs.back().right = std::max(runs.back().right, last + 1);
      runs.back().bottom = y + 1;
    }
  }
  return runs;
}

// A full stop or comma set down a column stands in the square after the character before it, as vertical
// setting places it, whatever the face's ascender: Noto CJK's is 1.16 em where its squares' tops lie 0.88 em
// above the baseline, so its characters are drawn a quarter of an em below their nominal squares, and stops
// set on those squares fell on the foot of the character before (上。 one run of ink). Traditional Chinese
// faces set the stop in the middle of its square, the others in its top right quarter.
TEST(GeneratedPages, AStopDownAColumnStandsInASquareOfItsOwn) {
  const struct {
    const char* what;
    Typeface face;
    bool centred;
  } faces[] = {{"Noto Sans SC", InfoOf(Language::SimplifiedChinese).sans.front(), false},
               {"Noto Serif TC", InfoOf(Language::TraditionalChinese).serif.front(), true},
               {"Noto Sans TC", InfoOf(Language::TraditionalChinese).sans.front(), true},
               {"IPA Mincho", InfoOf(Language::Japanese).serif.front(), false}};
  for (const auto& f : faces) {
    for (int em : {25, 50}) {
      SCOPED_TRACE(testing::Message() << f.what << " at " << em << " pixels");
      imaging::Image page = WhitePage(4 * em, 8 * em);
      ASSERT_TRUE(page.IsValid());
      const Font font{f.face.regular, em, 0};
      GlyphAdvances advances(font.face, em);
      bool drawn = false;
      const Box column = DrawDown(page, em, em, U"上。下，山", font, advances, drawn);
      ASSERT_TRUE(drawn);
      // Five runs of ink: each stop apart from the character above it, a character square after it.
      const std::vector<Box> runs = InkedRowRunsOf(page, column);
      ASSERT_EQ(runs.size(), 5u);
      for (size_t stop : {1u, 3u}) {
        const Box& mark = runs[stop];
        EXPECT_GT(mark.top - runs[stop - 1].bottom, em / 20) << stop;
        EXPECT_GT(runs[stop + 1].top - mark.top, em / 2) << stop;
        const int middleTwice = mark.left + mark.right - 2 * em;  // twice the middle across the column
        if (f.centred) {
          EXPECT_NEAR(middleTwice, em, em / 4) << stop;
        } else {
          EXPECT_GT(middleTwice, em * 5 / 4) << stop;
        }
      }
    }
  }
}

TEST(GeneratedPages, AFaxIsOneBitAtTwoHundredByOneHundredAndKeepsItsTruth) {
  PageOptions options = Small(Language::German, 2);
  options.dpi = 200;
  options.table = TableStyle::Unruled;
  options.fax = true;
  const GeneratedPage page = GeneratePage(options);
  ExpectBoxesHoldTheInk(page);
  EXPECT_EQ(page.image.BitsPerPixel(), 1);
  EXPECT_EQ(page.image.XDpi(), 200);
  EXPECT_EQ(page.image.YDpi(), 100);
  EXPECT_EQ(page.image.Height(), 600);
  testkit::TempFolder folder("pagegen-test");
  const std::string path = folder.path() + "/fax.tif";
  ASSERT_TRUE(page.image.Save(path, imaging::ImageFormat::Tiff)) << page.image.LastError();
  imaging::Image loaded;
  ASSERT_TRUE(loaded.Load(path));
  EXPECT_EQ(loaded.BitsPerPixel(), 1);
  EXPECT_EQ(loaded.YDpi(), 100);
  int differ = 0;
  for (int y = 0; y < loaded.Height(); ++y) {
    for (int x = 0; x < loaded.Width(); ++x) differ += Inked(loaded, x, y) != Inked(page.image, x, y);
  }
  EXPECT_EQ(differ, 0);
  // A fax machine cuts grey at half: a fax asked for in grey ink is the same 1-bit page.
  options.ink = Ink::Coverage;
  EXPECT_TRUE(SamePixels(GeneratePage(options).image, page.image));
}

TEST(GeneratedPages, EveryLanguageDrawsInEveryTypeface) {
  for (const LanguageInfo& info : Languages()) {
    for (FaceStyle style : {FaceStyle::Serif, FaceStyle::Sans}) {
      const size_t faces = (style == FaceStyle::Serif ? info.serif : info.sans).size();
      for (size_t face = 0; face < faces; ++face) {
        PageOptions options = Small(info.language, 1);
        options.style = style;
        options.typeface = static_cast<int>(face);
        options.paragraphs = 1;
        options.headingPoints = 12;
        const GeneratedPage page = GeneratePage(options);
        ASSERT_TRUE(page.ok()) << info.name << ": " << page.error;
        EXPECT_GE(page.lines.size(), 2u) << info.name;
      }
    }
  }
}

TEST(GeneratedPages, RandomOptionsStayInTheirRangesAndTakeEveryValue) {
  std::set<double> spacings;
  std::set<int> resolutions, columns;
  int vertical = 0, headings = 0, tables = 0, grey = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    for (Language language : {Language::Japanese, Language::German}) {
      const PageOptions options = RandomPageOptions(language, seed);
      grey += RandomInk(language, seed) == Ink::Coverage ? 1 : 0;
      EXPECT_GE(options.bodyPoints, 8);
      EXPECT_LE(options.bodyPoints, 16);
      if (options.headingPoints > 0) {
        ++headings;
        EXPECT_GE(options.headingPoints, options.bodyPoints * 1.2 - 0.25);
        EXPECT_LE(options.headingPoints, options.bodyPoints * 2 + 0.25);
      }
      EXPECT_TRUE(language == Language::Japanese || !options.vertical);
      vertical += options.vertical ? 1 : 0;
      if (options.vertical) spacings.insert(options.columnSpacing);
      columns.insert(options.columns);
      resolutions.insert(options.dpi);
      tables += options.table != TableStyle::None ? 1 : 0;
    }
  }
  EXPECT_EQ(spacings, (std::set<double>{1.0, 1.2, 1.5}));
  EXPECT_EQ(columns, (std::set<int>{1, 2}));
  EXPECT_EQ(resolutions, (std::set<int>{150, 200, 300, 400}));
  EXPECT_GT(vertical, 40);
  EXPECT_GT(headings, 200);
  EXPECT_GT(tables, 100);
  EXPECT_GT(grey, 150);  // about half of the 400 pages
  EXPECT_LT(grey, 250);
}

TEST(GeneratedPages, TheTruthFileReadsBack) {
  const GeneratedPage page = GeneratePage(Small(Language::Korean, 4));
  ASSERT_TRUE(page.ok()) << page.error;
  std::vector<TruthLine> lines;
  ASSERT_TRUE(ParseTruthFile(TruthFileText(page.lines), lines));
  EXPECT_EQ(TruthFileText(lines), TruthFileText(page.lines));
  EXPECT_FALSE(ParseTruthFile("paragraph\t1\t2\t3\t4\ttext\n", lines));
  EXPECT_FALSE(ParseTruthFile("body\t1\t2\t-3\t4\ttext\n", lines));
}

}  // namespace
}  // namespace pagegen
