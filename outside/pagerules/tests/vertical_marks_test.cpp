// The marks of a vertical Chinese line on small drawn columns: characters as squares, full stops as rings,
// commas as a head with a tail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DrawnPages.h"
#include "GeneratedPages.h"
#include "InkDrawing.h"
#include "pagerules/VerticalMarks.h"

namespace {

using pagerules::Box;
using pagerules::MarkKind;
using pagerules::test::Drawn;
using pagerules::test::Joined;
using pagerules::test::Ring;

// The full stops and commas of `text`, in order.
std::u32string PrintedMarks(const std::string& text) {
  std::u32string printed;
  for (char32_t ch : pagegen::ToUtf32(text))
    if (ch == U'。' || ch == U'，' || ch == U'、') printed += ch;
  return printed;
}

// The marks found on `line` of `ink`, in order, each as the character of its kind.
std::u32string FoundMarks(const pagerules::InkPicture& ink, const Box& line) {
  std::u32string found;
  for (const pagerules::Mark& mark : pagerules::VerticalMarksOf(ink, line))
    found += mark.kind == MarkKind::kFullStop ? U'。' : mark.kind == MarkKind::kComma ? U'，' : U'、';
  return found;
}

// A line's box on a generated page (of `options`) on the 300 dpi copy with square pixels, a pixel wider on
// every side.
Box At300Dpi(const pagegen::Box& box, const pagegen::PageOptions& options) {
  const int down = options.fax ? options.dpi / 2 : options.dpi;
  return {box.left * 300 / options.dpi - 1, box.top * 300 / down - 1, box.right * 300 / options.dpi,
          box.bottom * 300 / down};
}

// The columns of a generated vertical Chinese `page` (of `options`) whose marks, found on the page brought
// to the 300 dpi copy with square pixels that the recogniser reads (smoothed, made 1-bit), are not those
// printed, in order and of their kinds: each with what was found; adds the columns to `columns`.
std::string ColumnsWithMarksNotAsPrinted(const pagegen::PageOptions& options,
                                         const pagegen::GeneratedPage& page, int& columns) {
  const pagerules::InkPicture ink = pagerules::test::InkAt300Dpi(page.image, options.dpi, options.fax);
  std::string wrong;
  for (const pagegen::TruthLine& line : page.lines) {
    if (line.kind != pagegen::LineKind::Vertical && line.kind != pagegen::LineKind::LastShort) continue;
    ++columns;
    const std::u32string found = FoundMarks(ink, At300Dpi(line.box, options));
    if (found != PrintedMarks(line.text)) wrong += line.text + ": found \"" + pagegen::ToUtf8(found) + "\"\n";
  }
  return wrong;
}

// The marks of generated vertical Chinese columns (platform/pagegen: Noto Serif and Sans, Simplified and
// Traditional, 8.5 to 15.5 pt, 150 to 300 dpi and faxes), each page brought to the 300 dpi copy with square
// pixels that the recogniser reads (smoothed, made 1-bit): every column's marks are found, in order, each
// of the kind printed, and nothing else is taken for one. Traditional Chinese sets its marks in the middle
// of their em (a third of it blank below), and a small comma's tail leans either way in a few pixels.
TEST(VerticalMarks, TheMarksOfGeneratedColumnsAreFoundAndToldApart) {
  const struct {
    pagegen::Language language;
    pagegen::FaceStyle style;
    double points;
    int dpi;
    bool fax;
  } cases[] = {
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Sans, 9, 150, false},
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Serif, 12, 300, false},
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Sans, 15.5, 300, false},
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Serif, 14, 200, true},
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Serif, 9, 150, false},
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Sans, 12, 200, false},
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Sans, 10, 200, true},
      // Small print whose marks lost their edges and thin strokes (PiecesOfMarksJoined): a full stop in two
      // arcs, a comma as its head and the tip of its tail, a comma a ninth of the thickness wide.
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Serif, 8.5, 150, false},
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Serif, 8.5, 200, false},
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Serif, 9, 200, false},
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Sans, 8.5, 150, false},
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Serif, 8.5, 200, true},
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Serif, 8.5, 150, false},
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Serif, 8.5, 200, false},
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Serif, 9, 200, false},
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Sans, 9, 150, false},
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Sans, 8.5, 200, true},
  };
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::ShortLastLinesPage(c.language, 1, c.style, 0, c.points, c.dpi);
    options.fax = c.fax;
    options.vertical = true;
    options.columnSpacing = 1.2;
    options.widthInches = 3;
    options.heightInches = 3;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    int columns = 0;
    EXPECT_EQ(ColumnsWithMarksNotAsPrinted(options, page, columns), "") << pagegen::Describe(options);
    EXPECT_GT(columns, 3);
  }
}

// The benchmark's vertical Chinese faxes (its pages of seeds 11084, 11175, 12075, 12085, 13076 and 13084:
// Noto Serif and Sans, Simplified and Traditional, 9.5 to 15 pt, columns 1.2 and 1.5 ems apart): every
// column's marks are found as printed. On the page of seed 13076 (Noto Sans CJK TC 15 pt) the foot of 來 in
// 來。, its last stroke across lost, was taken for a full stop touching it (EndsRightBeforeAMark), and the
// column's marks came out as 。。.
TEST(VerticalMarks, TheMarksOfTheBenchmarksVerticalFaxesAreFound) {
  const struct {
    pagegen::Language language;
    uint32_t seed;
  } cases[] = {
      {pagegen::Language::SimplifiedChinese, 11084},  {pagegen::Language::TraditionalChinese, 11175},
      {pagegen::Language::SimplifiedChinese, 12075},  {pagegen::Language::TraditionalChinese, 12085},
      {pagegen::Language::TraditionalChinese, 13076}, {pagegen::Language::SimplifiedChinese, 13084},
  };
  int columns = 0;
  std::string wrong;
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(c.language, c.seed);
    options.fax = true;
    options.dpi = 200;
    ASSERT_TRUE(options.vertical) << c.seed;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    const std::string columnsWrong = ColumnsWithMarksNotAsPrinted(options, page, columns);
    if (!columnsWrong.empty()) wrong += pagegen::Describe(options) + ":\n" + columnsWrong;
  }
  EXPECT_EQ(wrong, "") << "of " << columns << " columns";
}

// A column 40 thick (x 10 to 49), characters 40 long, marks in the upper right of an em of their own.
TEST(VerticalMarks, FullStopsAndCommasOfAColumnAreFoundAndToldApart) {
  const Box column{10, 0, 49, 299};
  const Box first{10, 0, 49, 39};    // a character
  const Box after{10, 84, 49, 123};  // the character of the em after the mark's
  const struct {
    const char* what;
    std::vector<Box> ink;
    std::vector<pagerules::Mark> marks;
  } cases[] = {
      {"a full stop between characters",
       Joined({first, after}, Ring(34, 44, 12)),
       {{{34, 44, 45, 55}, MarkKind::kFullStop}}},
      {"a full stop that ends the column",
       Joined({first}, Ring(34, 44, 12)),
       {{{34, 44, 45, 55}, MarkKind::kFullStop}}},
      {"a comma: a head, its tail down to the left",
       {first, after, {37, 44, 44, 51}, {35, 52, 39, 55}, {33, 56, 36, 58}},
       {{{33, 44, 44, 58}, MarkKind::kComma}}},
      {"an enumeration comma: a stroke down to the right",
       {first, after, {33, 44, 36, 47}, {36, 48, 39, 51}, {39, 52, 42, 55}},
       {{{33, 44, 42, 55}, MarkKind::kEnumerationComma}}},
      // Traditional Chinese sets its marks in the middle of their em: a third of the em is left blank below.
      {"a comma in the middle of its em",
       {{10, 0, 49, 37}, {27, 54, 34, 61}, {25, 62, 29, 65}, {23, 66, 26, 68}, {10, 82, 49, 121}},
       {{{23, 54, 34, 68}, MarkKind::kComma}}},
      // A 9 pt comma at 150 dpi on the 300 dpi copy: a head of four pixels, its tail down the right side.
      {"a small comma whose tail leans right is told by its height",
       {first, after, {40, 44, 43, 47}, {42, 48, 43, 51}},
       {{{40, 44, 43, 51}, MarkKind::kComma}}},
      // Small print at a low resolution: a mark a tenth of the thickness wide, and marks in pieces.
      {"a small comma that lost its edges",
       {first, after, {40, 44, 43, 49}},
       {{{40, 44, 43, 49}, MarkKind::kComma}}},
      {"a full stop in two arcs, its sides lost",
       {first,
        after,
        {36, 44, 41, 45},
        {34, 46, 35, 47},
        {42, 46, 43, 47},
        {34, 52, 35, 53},
        {42, 52, 43, 53},
        {36, 54, 41, 55}},
       {{{34, 44, 43, 55}, MarkKind::kFullStop}}},
      {"a comma in pieces: its head and the tip of its tail",
       {first, after, {40, 44, 43, 51}, {40, 53, 41, 54}},
       {{{40, 44, 43, 54}, MarkKind::kComma}}},
      {"a full stop filled in by a blurred scan",
       {first, after, {34, 44, 45, 55}},
       {{{34, 44, 45, 55}, MarkKind::kFullStop}}},
      // 上。: the ring's head lies on the character's foot; the mark reaches up as far as it is wide.
      {"a full stop touching the character before it",
       Joined({{28, 0, 31, 39}, {10, 36, 49, 39}, after}, Ring(34, 38, 13)),
       {{{34, 38, 46, 50}, MarkKind::kFullStop}}},
      // 兴。: the ring touches a leg of a character whose legs stand apart from the rest of it.
      {"a full stop touching a character's foot in a run shorter than a cell",
       Joined({{10, 0, 49, 15}, {12, 20, 17, 39}, {40, 20, 45, 35}, after}, Ring(30, 32, 12)),
       {{{30, 32, 41, 43}, MarkKind::kFullStop}}},
      // 來。 on a fax: the character lost its last stroke across, and its foot is its stem and its right leg
      // side by side (two runs of ink in each row, as a ring has), a blank and the full stop below it.
      {"a character's foot right before a full stop of its own",
       Joined({{10, 0, 49, 27}, {28, 28, 31, 45}, {38, 28, 41, 45}}, Ring(32, 58, 12)),
       {{{32, 58, 43, 69}, MarkKind::kFullStop}}},
      {"a hook at the foot of the column's last character (九)",
       {{12, 0, 17, 30}, {30, 0, 35, 39}, {36, 34, 45, 39}},
       {}},
      {"the dot that begins a character (主) stands close to the rest",
       {first, {28, 44, 33, 51}, {10, 54, 49, 93}},
       {}},
      {"a speck", {first, {30, 44, 32, 46}, after}, {}},
      {"a character's narrow foot in the middle of the column (了)",
       {{10, 0, 49, 39}, {10, 42, 49, 81}, {27, 82, 32, 92}},
       {}},
      {"a small character as wide as the column (一)", {first, {10, 60, 49, 64}, {10, 120, 49, 159}}, {}},
  };
  for (const auto& c : cases) {
    const std::vector<pagerules::Mark> marks = pagerules::VerticalMarksOf(Drawn(60, 300, c.ink), column);
    ASSERT_EQ(marks.size(), c.marks.size()) << c.what;
    for (size_t i = 0; i < marks.size(); ++i) {
      EXPECT_EQ(marks[i].box, c.marks[i].box) << c.what;
      EXPECT_EQ(marks[i].kind, c.marks[i].kind) << c.what;
    }
  }
}

// A full column of generated vertical Chinese faxes given as one line with the paragraphs' short last columns
// that stand beside its top (a layout's line took them in: columns set an em or an em and a fifth apart),
// its box the union of their boxes on the 300 dpi copy: its marks are the full column's as printed. Measured
// by the box, two or three columns wide, the full column's last character was the size of a mark alone and
// was read as a made-up full stop at the column's end (公司门口开 as 公司门口。).
TEST(VerticalMarks, AColumnGivenWithTheShortColumnsBesideItsTopHasItsOwnMarks) {
  const struct {
    pagegen::Language language;
    pagegen::FaceStyle style;
    double points, spacing;
  } cases[] = {
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Sans, 10, 1},
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Serif, 13, 1.2},
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Sans, 15, 1.5},
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Serif, 9, 1.2},
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Sans, 11, 1},
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Serif, 14, 1.5},
  };
  int columns = 0;
  std::string wrong;
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::ShortLastLinesPage(c.language, 3, c.style, 0, c.points, 200);
    options.fax = true;
    options.vertical = true;
    options.columnSpacing = c.spacing;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    const pagerules::InkPicture ink = pagerules::test::InkAt300Dpi(page.image, options.dpi, true);
    // A column pitch across on the 300 dpi copy.
    const int pitch = static_cast<int>(c.points * c.spacing * 300 / 72 + 0.5);
    for (const pagegen::TruthLine& line : page.lines) {
      const Box column = At300Dpi(line.box, options);
      if (line.kind != pagegen::LineKind::Vertical || column.Height() < 10 * column.Width()) continue;
      // The short columns beside the full column's top, within a column pitch of it.
      Box joined = column;
      bool besideShort = false;
      for (const pagegen::TruthLine& other : page.lines) {
        const Box short_ = At300Dpi(other.box, options);
        const bool beside = std::abs(short_.left - column.left) <= pitch + 2 && short_.left != column.left &&
                            short_.top <= column.top + 6 && 3 * short_.Height() < column.Height();
        if (!beside) continue;
        joined = pagerules::Union(joined, short_);
        besideShort = true;
      }
      if (!besideShort) continue;
      ++columns;
      const std::u32string found = FoundMarks(ink, joined);
      if (found != PrintedMarks(line.text))
        wrong +=
            pagegen::Describe(options) + ": " + line.text + ": found \"" + pagegen::ToUtf8(found) + "\"\n";
    }
  }
  EXPECT_GT(columns, 20);
  EXPECT_EQ(wrong, "") << "of " << columns << " columns";
}

}  // namespace
