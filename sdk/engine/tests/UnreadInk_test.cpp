// The unread-ink rules on small drawn pages: lines of square "characters" (boxes of ink) beside read
// lines, and the specks, rules, bars and pictures that are no line; and the short last lines of generated
// print (platform/pagegen).
#include "UnreadInk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "GeneratedPages.h"
#include "PageCases.h"
#include "imaging/Image.h"

namespace kvsdk {
namespace {

// Where a box ends along the writing.
int32_t AlongEndOf(const CRect& r, bool vertical) { return vertical ? r.bottom : r.right; }

// A blank 1-bit page to draw boxes of ink on.
struct DrawnPage {
  DrawnPage(int32_t w, int32_t h) : width(w), height(h), rows(BitRowBytes(w) * static_cast<size_t>(h), 0) {}
  void Fill(const CRect& r) {
    for (int32_t y = r.top; y <= r.bottom; ++y)
      for (int32_t x = r.left; x <= r.right; ++x)
        rows[static_cast<size_t>(y) * BitRowBytes(width) + static_cast<size_t>(x / 8)] |=
            static_cast<uint8_t>(0x80 >> (x % 8));
  }
  // `count` characters `size` pixels square, the outline of each inked (a character's strokes), `gap`
  // apart, from (left, top) along the writing. Returns the line's box.
  CRect Line(int32_t left, int32_t top, int count, int32_t size, int32_t gap, bool vertical = false) {
    for (int i = 0; i < count; ++i) {
      const int32_t along = i * (size + gap);
      const CRect c = vertical ? CRect{left, top + along, left + size - 1, top + along + size - 1}
                               : CRect{left + along, top, left + along + size - 1, top + size - 1};
      Fill({c.left, c.top, c.right, c.top + 1});
      Fill({c.left, c.bottom - 1, c.right, c.bottom});
      Fill({c.left, c.top, c.left + 1, c.bottom});
      Fill({c.right - 1, c.top, c.right, c.bottom});
    }
    const int32_t length = count * size + (count - 1) * gap;
    return vertical ? CRect{left, top, left + size - 1, top + length - 1}
                    : CRect{left, top, left + length - 1, top + size - 1};
  }
  bool Inked(int32_t x, int32_t y) const {
    return (rows[static_cast<size_t>(y) * BitRowBytes(width) + static_cast<size_t>(x / 8)] &
            (0x80 >> (x % 8))) != 0;
  }
  // The box of the ink inside `r`; empty (right < left) when there is none.
  CRect InkBox(const CRect& r) const {
    CRect box{r.right + 1, r.bottom + 1, r.left - 1, r.top - 1};
    for (int32_t y = r.top; y <= r.bottom; ++y)
      for (int32_t x = r.left; x <= r.right; ++x)
        if (Inked(x, y))
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                 std::max(box.bottom, y)};
    return box;
  }
  // The box of the ink inside `r` that no path of ink inside its columns joins to a row from `from` down;
  // empty (right < left) when there is none.
  CRect InkApartFrom(const CRect& r, int32_t from) const {
    const int32_t w = r.right - r.left + 1, bottom = std::min(from + (r.bottom - r.top + 1), height - 1);
    const int32_t h = bottom - r.top + 1;
    std::vector<char> joined(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    std::vector<std::pair<int32_t, int32_t>> todo;
    for (int32_t x = r.left; x <= r.right; ++x)
      if (from <= bottom && Inked(x, from)) todo.push_back({x, from});
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      char& seen =
          joined[static_cast<size_t>(y - r.top) * static_cast<size_t>(w) + static_cast<size_t>(x - r.left)];
      if (seen) continue;
      seen = 1;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const int32_t nx = x + dx, ny = y + dy;
          if (nx >= r.left && nx <= r.right && ny >= r.top && ny <= bottom && Inked(nx, ny))
            todo.push_back({nx, ny});
        }
    }
    CRect box{r.right + 1, r.bottom + 1, r.left - 1, r.top - 1};
    for (int32_t y = r.top; y <= r.bottom && y < from; ++y)
      for (int32_t x = r.left; x <= r.right; ++x)
        if (Inked(x, y) && !joined[static_cast<size_t>(y - r.top) * static_cast<size_t>(w) +
                                   static_cast<size_t>(x - r.left)])
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                 std::max(box.bottom, y)};
    return box;
  }
  PageBits Bits() { return {rows.data(), width, height}; }
  int32_t width, height;
  std::vector<uint8_t> rows;
};

// A box from along..alongEnd and across..acrossEnd in the writing's terms, on a page 700 wide where
// vertical writing runs from its right.
CRect BoxInWriting(bool vertical, int32_t along, int32_t alongEnd, int32_t across, int32_t acrossEnd) {
  return vertical ? CRect{700 - acrossEnd, along, 700 - across, alongEnd}
                  : CRect{along, across, alongEnd, acrossEnd};
}

// A page generated from `options` as the SDK reads it (at 300 dpi in black and white; nothing when the
// image cannot be scaled), and the boxes of its printed lines there, edges inclusive, in the page's order.
struct GeneratedAt300Dpi {
  pagegen::GeneratedPage page;
  std::optional<DrawnPage> drawn;
  std::vector<CRect> lines;
};

GeneratedAt300Dpi Generated(const pagegen::PageOptions& options) {
  GeneratedAt300Dpi at;
  at.page = pagegen::GeneratePage(options);
  for (const pagegen::TruthLine& line : at.page.lines) {
    const pagegen::Box box = pagegen::BoxAt(line.box, options, 300);
    at.lines.push_back({box.left, box.top, box.right - 1, box.bottom - 1});
  }
  imaging::Image image = at.page.image;
  if (!at.page.ok() || !pagegen::ResampledTo(image, options, 300) || !image.Threshold(128) ||
      !image.GrayScale())
    return at;
  at.drawn.emplace(image.Width(), image.Height());
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* row = image.Row(image.Height() - 1 - y);
    for (int x = 0; x < image.Width(); ++x)
      if (row[x] < 128) at.drawn->Fill({x, y, x, y});
  }
  return at;
}

// Three read lines of twelve characters 30 square, 45 apart across the writing from 100, drawn on `page`.
std::vector<CRect> ThreeReadLines(DrawnPage& page, bool vertical) {
  std::vector<CRect> read;
  for (int k = 0; k < 3; ++k) {
    const int32_t across = 100 + 45 * k;
    read.push_back(vertical ? page.Line(700 - across - 29, 20, 12, 30, 6, true)
                            : page.Line(20, across, 12, 30, 6));
  }
  return read;
}

// Lines of the page's size or larger that no read line covers are found, each as the box of its ink: a
// paragraph's last line of one word, a heading half again as large, lines left out beside a column; in
// vertical writing too.
TEST(UnreadInk, LinesOfThePagesSizeOrLargerOutsideTheReadLines) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical);
    DrawnPage page(800, 800);
    // Across and along the writing in page terms.
    auto at = [vertical](int32_t along, int32_t across) {
      return vertical ? std::pair{700 - across, along} : std::pair{along, across};
    };
    std::vector<CRect> read;
    std::vector<CRect> expected;
    auto line = [&](int32_t along, int32_t across, int count, int32_t size) {
      const auto [x, y] = at(along, across);
      // In vertical writing lines run down from (x, y), with their thickness to the right.
      return page.Line(x, y, count, size, 6, vertical);
    };
    expected.push_back(line(20, 20, 6, 45));  // a heading, half again the size of the body
    for (int k = 0; k < 4; ++k) read.push_back(line(20, 100 + 45 * k, 12, 30));
    expected.push_back(line(20, 280, 2, 30));   // the paragraph's last line of one word
    expected.push_back(line(500, 400, 5, 30));  // beside a column the layout missed
    const std::vector<CRect> found =
        UnreadLines(page.Bits(), read, CharacterSizeOf(read, vertical), vertical);
    auto sorted = [](std::vector<CRect> rects) {
      std::sort(rects.begin(), rects.end(), [](const CRect& a, const CRect& b) {
        return std::pair{a.top, a.left} < std::pair{b.top, b.left};
      });
      return rects;
    };
    EXPECT_EQ(sorted(found), sorted(expected));
    // Read lines cover their ink: nothing is left when every line has been read.
    read.insert(read.end(), expected.begin(), expected.end());
    EXPECT_TRUE(UnreadLines(page.Bits(), read, 30, vertical).empty());
  }
}

// Ink that is no line of text is passed over: specks, a rule, a heavy bar, a picture, the feet of a read
// line's characters that its box cut off, and ink under a picture's rectangle; a line beside a picture is
// still found.
TEST(UnreadInk, SpecksRulesBarsAndPicturesAreNoLines) {
  DrawnPage page(900, 900);
  const std::vector<CRect> read = {page.Line(20, 20, 10, 30, 6), page.Line(20, 70, 10, 30, 6)};
  for (int32_t x = 20; x < 380; x += 36) page.Fill({x + 10, 100, x + 15, 103});  // feet under a read line
  page.Fill({400, 200, 404, 203});                                               // specks
  page.Fill({600, 260, 603, 262});
  page.Fill({20, 300, 700, 301});                       // a rule
  page.Fill({20, 350, 500, 365});                       // a heavy bar
  page.Fill({100, 420, 400, 700});                      // a picture, far larger than print
  const CRect caption = page.Line(430, 450, 3, 30, 6);  // a line beside it
  const CRect pictureArea{500, 720, 880, 880};
  page.Line(520, 750, 4, 30, 6);  // print inside a picture's rectangle
  std::vector<CRect> covered = read;
  covered.push_back(pictureArea);
  EXPECT_EQ(UnreadLines(page.Bits(), covered, CharacterSizeOf(read, false), false),
            std::vector<CRect>{caption});
  // The print in the picture's rectangle is a line when nothing covers it.
  EXPECT_EQ(UnreadLines(page.Bits(), read, 30, false).size(), 2u);
}

// A line whose characters are each two parts one above the other with a blank between (the jamo of 끝, the
// strokes of 三) is found whole, in both directions of writing: its parts alone are each too thin for a
// line. A Latin line of x-height letters is found too. The edge of a read heading that its line's box cut
// off is that line's, no line of its own.
TEST(UnreadInk, CharactersInPartsMakeALineAndCutEdgesOfReadLinesDoNot) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical);
    DrawnPage page(800, 800);
    std::vector<CRect> read;
    for (int k = 0; k < 4; ++k) {
      const int32_t across = 100 + 45 * k;
      read.push_back(vertical ? page.Line(700 - across, 20, 12, 30, 6, true)
                              : page.Line(20, across, 12, 30, 6));
    }
    // Two characters 30 square after the paragraph, each a part 13 thick, a blank of 3 and a part 14 thick.
    CRect expected{0, 0, -1, -1};
    for (int i = 0; i < 2; ++i) {
      const int32_t along = 20 + 36 * i, across = 300;
      const CRect first = vertical ? CRect{700 - across - 29, along, 700 - across - 16, along + 29}
                                   : CRect{along, across, along + 29, across + 12};
      const CRect second = vertical ? CRect{700 - across - 12, along, 700 - across, along + 29}
                                    : CRect{along, across + 16, along + 29, across + 29};
      page.Fill(first);
      page.Fill(second);
      const CRect both{std::min(first.left, second.left), std::min(first.top, second.top),
                       std::max(first.right, second.right), std::max(first.bottom, second.bottom)};
      expected = i == 0 ? both
                        : CRect{std::min(expected.left, both.left), std::min(expected.top, both.top),
                                std::max(expected.right, both.right), std::max(expected.bottom, both.bottom)};
    }
    // A heading twice the body's size whose read box leaves out the last third of its characters.
    const CRect heading = vertical ? page.Line(640, 20, 5, 60, 10, true) : page.Line(20, 20, 5, 60, 10);
    read.push_back(vertical ? CRect{heading.left + 20, heading.top, heading.right, heading.bottom}
                            : CRect{heading.left, heading.top, heading.right, heading.bottom - 20});
    // A Latin line of x-height letters alone ("so."): under half the size thick.
    const CRect xHeight =
        vertical ? page.Line(700 - 360 - 13, 20, 3, 14, 3, true) : page.Line(20, 360, 3, 14, 3);
    std::vector<CRect> found = UnreadLines(page.Bits(), read, 30, vertical);
    std::sort(found.begin(), found.end(), [vertical](const CRect& a, const CRect& b) {
      return vertical ? a.left > b.left : a.top < b.top;
    });
    EXPECT_EQ(found, (std::vector<CRect>{expected, xHeight}));
  }
}

// An unread line whose first syllable's parts lie one above the other and make a character taller than
// wide (긴: 기 over ㄴ), and whose full stop is a speck, is one line with its full stop, in both directions
// of writing: the top part started a line of its own, the rest of the line joined the lower part's, and
// the full stop was left out of the line and of its reading. A speck far along the same rows stays out.
TEST(UnreadInk, ALineIsFoundWholeWithItsFirstSyllableInPartsAndItsFullStop) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical);
    DrawnPage page(800, 800);
    auto box = [vertical](int32_t along, int32_t alongEnd, int32_t across, int32_t acrossEnd) {
      return BoxInWriting(vertical, along, alongEnd, across, acrossEnd);
    };
    const std::vector<CRect> read = ThreeReadLines(page, vertical);
    const CRect top = box(20, 39, 300, 323), bottom = box(20, 41, 327, 336);
    page.Fill(top);
    page.Fill(bottom);
    // The rest of the line: three characters 37 square, then a full stop.
    const CRect rest = vertical ? page.Line(700 - 336, 47, 3, 37, 6, true) : page.Line(47, 300, 3, 37, 6);
    const CRect stop = box(AlongEndOf(rest, vertical) + 4, AlongEndOf(rest, vertical) + 7, 330, 333);
    page.Fill(stop);
    // A speck in the same rows far along the writing is no part of the line.
    page.Fill(box(600, 603, 330, 333));
    const std::vector<CRect> found = UnreadLines(page.Bits(), read, 30, vertical);
    EXPECT_EQ(found, (std::vector<CRect>{box(20, AlongEndOf(stop, vertical), 300, 336)}));
  }
}

// The top strokes of a short line's characters that a blank sets apart from the rest (the bar of た in
// small print at a low resolution), each too thin for a line alone and too far from the rest for a
// character's part by its own width, join the line when they lie at most a fifth of the size from it and
// make with it no more than 130 % of the size; the line was read without them (た。 as "アー。"). So do they
// when the rest is too thin for a line alone too (strokes broken into fragments). In both directions of
// writing; farther, or together too thick, they stay out.
TEST(UnreadInk, TopStrokesSetApartByABlankJoinTheirLine) {
  struct Case {
    const char* name;
    int32_t blank, restThickness;  // across the writing; the strokes are 6 thick
    bool joined;
  };
  const Case cases[] = {
      {"a blank of a fifth of the size", 6, 20, true},
      {"a wider blank", 7, 20, false},
      {"the rest too thin for a line alone as well", 6, 10, true},
      {"together more than 130 % of the size", 3, 31, false},
  };
  for (bool vertical : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (vertical ? ", down" : ", across"));
      DrawnPage page(800, 800);
      auto box = [vertical](int32_t along, int32_t alongEnd, int32_t across, int32_t acrossEnd) {
        return BoxInWriting(vertical, along, alongEnd, across, acrossEnd);
      };
      const std::vector<CRect> read = ThreeReadLines(page, vertical);
      // Strokes 14 long, then below the blank three pieces 20 long (a character's strokes apart, as the
      // parts of た are): the blank is wider than the fifth of the pieces' length that parts of one
      // character lie apart.
      page.Fill(box(24, 37, 300, 305));
      const int32_t restTop = 306 + c.blank, restEnd = restTop + c.restThickness - 1;
      for (int32_t along : {20, 44, 68}) page.Fill(box(along, along + 19, restTop, restEnd));
      const CRect rest = box(20, 87, restTop, restEnd), whole = box(20, 87, 300, restEnd);
      EXPECT_EQ(UnreadLines(page.Bits(), read, 30, vertical), std::vector<CRect>{c.joined ? whole : rest});
    }
  }
}

// The pieces of a rule across the writing that a scan broke (a table's side, two pixels along the writing,
// no longer than a speck) are no character's parts: the thin one does not join the other.
TEST(UnreadInk, PiecesOfABrokenRuleAcrossTheWritingStayApart) {
  DrawnPage page(400, 300);
  const std::vector<CRect> read = {page.Line(20, 20, 8, 30, 6)};
  const CRect longer{200, 100, 201, 119}, shorter{200, 124, 201, 133};
  page.Fill(longer);
  page.Fill(shorter);
  EXPECT_EQ(UnreadLines(page.Bits(), read, 30, false), std::vector<CRect>{longer});
}

// Paragraphs of generated print (Japanese and Chinese, serif and sans, 8 to 10 pt, 150 and 200 dpi) whose
// short last lines no read line covers: each is found whole across its writing (within a tenth of the size:
// the page is brought to 300 dpi and cut at mid-grey), with the top strokes of its characters that small
// print at a low resolution sets apart by a blank row.
TEST(UnreadInk, ShortLastLinesOfGeneratedPrintAreFoundWhole) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const pagegen::PageCase cases[] = {
      {Language::Japanese, FaceStyle::Serif, 0, 8, 150},
      {Language::Japanese, FaceStyle::Sans, 0, 8, 150},
      {Language::Japanese, FaceStyle::Serif, 1, 8.5, 150},
      {Language::Japanese, FaceStyle::Sans, 1, 9, 200},
      {Language::Japanese, FaceStyle::Serif, 0, 10, 200},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 8, 150},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 8.5, 150},
  };
  for (const pagegen::PageCase& c : cases) {
    pagegen::PageOptions options = pagegen::OptionsOf(c);
    options.seed = 2;
    SCOPED_TRACE(pagegen::Describe(options));
    GeneratedAt300Dpi at = Generated(options);
    ASSERT_TRUE(at.page.ok()) << at.page.error;
    ASSERT_TRUE(at.drawn);
    DrawnPage& drawn = *at.drawn;
    std::vector<CRect> read, lastLines;
    for (size_t k = 0; k < at.lines.size(); ++k)
      (at.page.lines[k].kind == pagegen::LineKind::LastShort ? lastLines : read).push_back(at.lines[k]);
    ASSERT_FALSE(lastLines.empty());
    const int32_t size = CharacterSizeOf(read, false);
    const std::vector<CRect> found = UnreadLines(drawn.Bits(), read, size, false);
    for (const CRect& last : lastLines) {
      const bool whole = std::any_of(found.begin(), found.end(), [&](const CRect& line) {
        return line.left <= last.right && last.left <= line.right && line.top <= last.top + size / 10 &&
               line.bottom >= last.bottom - size / 10;
      });
      EXPECT_TRUE(whole) << "the last line at " << last.left << ", " << last.top;
    }
  }
}

// A vertical block's end that runs across a column's first character (点, a paragraph's last column, set
// an em higher than the paragraph's first column, which begins indented) leaves the character's foot read
// with its column ("ANMMnn" when the column was that character alone) and its top unread (read alone: 占),
// or read in another block whose end met the first in it: the column is read again whole, with its top. A
// column cut between two characters, both parts whole characters or more, is read as it was. Generated
// vertical pages: Japanese and Chinese, serif and sans, 8.5 to 14 pt, 150 to 400 dpi, columns at 1, 1.2
// and 1.5 em, each end cutting 60, 75 and 90 % into the character (a cut higher up leaves its top an edge
// of the read character: kReadPiecePercent).
TEST(UnreadInk, AColumnsCharacterABlocksEndCutThroughIsReadAgainWhole) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const pagegen::PageCase cases[] = {
      {Language::Japanese, FaceStyle::Serif, 0, 11, 150, false, 1.0},
      {Language::Japanese, FaceStyle::Sans, 1, 9, 200, false, 1.2},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 9.5, 400, false, 1.5},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 12, 300, false, 1.2},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 14, 200, false, 1.5},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 8.5, 150, false, 1.0},
  };
  for (const pagegen::PageCase& c : cases) {
    pagegen::PageOptions options = pagegen::OptionsOf(c);
    options.seed = 3;
    GeneratedAt300Dpi at = Generated(options);
    ASSERT_TRUE(at.page.ok()) << at.page.error;
    ASSERT_TRUE(at.drawn);
    DrawnPage& drawn = *at.drawn;
    const std::vector<CRect>& columns = at.lines;
    const int32_t size = CharacterSizeOf(columns, true);
    const int32_t em = static_cast<int32_t>(c.points * 300 / 72);
    // The blank row between a column's `n`th and next character (the blankest about `n` ems down); nothing
    // where the characters touch or the column ends before.
    auto blankAfter = [&](const CRect& column, int n) -> std::optional<int32_t> {
      int32_t blankest = 0, least = column.right - column.left + 2;
      for (int32_t y = column.top + n * em - em / 3; y <= column.top + n * em + em / 3 && y < column.bottom;
           ++y) {
        int32_t inked = 0;
        for (int32_t x = column.left; x <= column.right; ++x) inked += drawn.Inked(x, y) ? 1 : 0;
        if (inked < least) least = inked, blankest = y;
      }
      if (least > 0) return std::nullopt;
      return blankest;
    };
    for (int share : {60, 75, 90}) {
      SCOPED_TRACE(testing::Message() << pagegen::Describe(options) << ", cut " << share << "%");
      std::vector<CRect> read, cutThrough, cutBetween;
      for (size_t k = 0; k < columns.size(); ++k) {
        const CRect& column = columns[k];
        const bool oneCharacter = column.bottom - column.top < em * 3 / 2;
        if (!oneCharacter && k % 2 == 1) {
          // Cut between its second and third characters, each part read as a line of its own.
          const std::optional<int32_t> blank = blankAfter(column, 2);
          if (!blank) {
            read.push_back(column);
            continue;
          }
          for (const CRect part : {drawn.InkBox({column.left, column.top, column.right, *blank}),
                                   drawn.InkBox({column.left, *blank, column.right, column.bottom})}) {
            read.push_back(part);
            cutBetween.push_back(part);
          }
          continue;
        }
        // Cut `share` into its first character, the part below the end read; above it, the part is left
        // unread, or a one-character column's is read too (two blocks' ends met in the character).
        const std::optional<int32_t> blank = blankAfter(column, 1);
        const CRect first = blank ? drawn.InkBox({column.left, column.top, column.right, *blank}) : column;
        const int32_t end = first.top + (first.bottom - first.top + 1) * share / 100;
        const CRect below = drawn.InkBox({column.left, end, column.right, column.bottom});
        const CRect above = drawn.InkBox({column.left, column.top, column.right, end - 1});
        ASSERT_LE(below.left, below.right);
        ASSERT_LE(above.left, above.right);
        read.push_back(below);
        // An end below a blank inside the character wider than a character's parts lie apart (the bars of
        // 三) is not told from an end between two characters.
        const CRect loose = drawn.InkApartFrom(above, below.top);
        const bool apart = loose.left <= loose.right &&
                           (below.top - loose.bottom - 1) * 100 > size * kWidestGapInCutLinePercentOfSize;
        if (!apart) cutThrough.push_back(below);
        if (oneCharacter && k % 2 == 1) {
          read.push_back(above);
          if (!apart) cutThrough.push_back(above);
        }
      }
      ASSERT_FALSE(cutThrough.empty());
      ASSERT_FALSE(cutBetween.empty());
      std::vector<CRect> parts;
      std::vector<CRect> thin;
      parts = UnreadLines(drawn.Bits(), read, size, true, nullptr, &thin);
      parts.insert(parts.end(), thin.begin(), thin.end());
      const std::vector<CRect> cut = CutReadLines(read, parts, size, true);
      for (const CRect& line : cutThrough)
        EXPECT_NE(std::find(cut.begin(), cut.end(), line), cut.end())
            << "cut at " << line.left << ", " << line.top;
      for (const CRect& line : cutBetween)
        EXPECT_EQ(std::find(cut.begin(), cut.end(), line), cut.end())
            << "whole at " << line.left << ", " << line.top;
    }
  }
}

// The layout made a block of a vertical column's full stop alone (the ring of "讀。" that Noto Sans CJK TC
// sets in the middle of its em, half an em below the character), and read alone the ring was "0": a read
// line that is only a mark ending a line, unread or read, is read again with it. Generated vertical pages
// whose paragraphs end in a short column, Japanese and Chinese, serif and sans, 9 to 15 pt, 150 to 400 dpi,
// columns at 1, 1.2 and 1.5 em.
TEST(UnreadInk, AFullStopReadAloneIsReadAgainWithTheColumnItEnds) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const pagegen::PageCase cases[] = {
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 15, 400, false, 1.5},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 12, 200, false, 1.2},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 9.5, 300, false, 1.0},
      {Language::Japanese, FaceStyle::Serif, 0, 11, 150, false, 1.2},
      {Language::Japanese, FaceStyle::Sans, 0, 13, 200, false, 1.5},
  };
  for (const pagegen::PageCase& c : cases) {
    pagegen::PageOptions options = pagegen::OptionsOf(c);
    options.seed = 5;
    SCOPED_TRACE(pagegen::Describe(options));
    GeneratedAt300Dpi at = Generated(options);
    ASSERT_TRUE(at.page.ok()) << at.page.error;
    ASSERT_TRUE(at.drawn);
    DrawnPage& drawn = *at.drawn;
    const pagegen::GeneratedPage& page = at.page;
    const std::vector<CRect>& columns = at.lines;
    const int32_t size = CharacterSizeOf(columns, true);
    std::vector<CRect> read, marks, ended;
    int kept = 0;
    for (size_t k = 0; k < page.lines.size(); ++k) {
      const CRect& column = columns[k];
      const std::string& text = page.lines[k].text;
      const bool endsInAStop = text.size() > 3 && text.compare(text.size() - 3, 3, "\u3002") == 0;
      // The mark: the ink below the column's last blank row.
      int32_t blank = column.bottom;
      while (blank > column.top &&
             drawn.InkBox({column.left, blank, column.right, blank}).left <= column.right)
        --blank;
      const CRect mark = drawn.InkBox({column.left, blank + 1, column.right, column.bottom});
      const bool small = (mark.bottom - mark.top + 1) * 100 < size * kThinnestLinePercentOfSize &&
                         (mark.right - mark.left + 1) * 100 < size * kThinnestLinePercentOfSize;
      if (!endsInAStop || !small || blank <= column.top) {
        read.push_back(column);
        continue;
      }
      const CRect rest = drawn.InkBox({column.left, column.top, column.right, blank});
      read.push_back(mark);
      marks.push_back(mark);
      // Every other column's character is left unread.
      if (kept++ % 2 == 0) {
        read.push_back(rest);
        ended.push_back(rest);
      }
    }
    ASSERT_GE(marks.size(), 2u);
    const std::vector<CRect> unread = UnreadLines(drawn.Bits(), read, size, true);
    const std::vector<CRect> found = MarksReadAsLines(read, unread, size, true);
    for (const CRect& line : marks)
      EXPECT_NE(std::find(found.begin(), found.end(), line), found.end())
          << "mark at " << line.left << ", " << line.top;
    for (const CRect& line : ended)
      EXPECT_NE(std::find(found.begin(), found.end(), line), found.end())
          << "ended at " << line.left << ", " << line.top;
    EXPECT_EQ(found.size(), marks.size() + ended.size());
  }
}

// Characters of two unread lines set tight, one above the other a tenth of their size apart, stay two
// lines: joined they would be twice as tall as wide, which no character is.
TEST(UnreadInk, CharactersOfTwoLinesSetTightAreNoOneCharacter) {
  DrawnPage page(400, 300);
  const std::vector<CRect> read = {page.Line(20, 20, 8, 30, 6)};
  const CRect upper = page.Line(20, 100, 3, 30, 6), lower = page.Line(20, 133, 3, 30, 6);
  std::vector<CRect> found = UnreadLines(page.Bits(), read, 30, false);
  std::sort(found.begin(), found.end(), [](const CRect& a, const CRect& b) { return a.top < b.top; });
  EXPECT_EQ(found, (std::vector<CRect>{upper, lower}));
}

// The copy left to read has the read lines' ink cleared, but an unread line keeps all its ink where the box
// of a read line beside it reaches into it (its top would be cut off).
TEST(UnreadInk, TheCopyToReadKeepsTheUnreadLinesWhole) {
  DrawnPage page(64, 40);
  const CRect readLine{0, 0, 63, 9}, unread{8, 6, 40, 30};
  page.Fill({0, 0, 63, 4});
  page.Fill(unread);
  auto inked = [&](const std::vector<uint8_t>& bits, int32_t x, int32_t y) {
    return (bits[static_cast<size_t>(y) * BitRowBytes(64) + static_cast<size_t>(x / 8)] &
            (0x80 >> (x % 8))) != 0;
  };
  const std::vector<uint8_t> cleared = BitsOutside(page.Bits(), {readLine});
  EXPECT_FALSE(inked(cleared, 10, 7));
  EXPECT_FALSE(inked(cleared, 2, 2));
  const std::vector<uint8_t> kept = BitsOutside(page.Bits(), {readLine}, {unread});
  EXPECT_TRUE(inked(kept, 10, 7));
  EXPECT_TRUE(inked(kept, 10, 20));
  EXPECT_FALSE(inked(kept, 2, 2));
  EXPECT_FALSE(inked(kept, 50, 2));
}

// A piece of ink is read once: where columns are set tight, an unread line's box reaches over the read
// column beside it, and the copy left to read gives back only the unread line's own pieces, not the read
// characters between them (read again with the line, they made up lines of broken characters). Drawn at
// three scales, every place a share of the body's character size.
TEST(UnreadInk, TheCopyToReadGivesBackOnlyTheUnreadLinesOwnInk) {
  for (int32_t size : {20, 30, 45}) {
    SCOPED_TRACE(size);
    const int32_t heading = size * 3 / 2, overlap = size / 3;
    DrawnPage page(10 * size, 30 * size);
    // A heading column set wide (a character's height between its characters), and the read column to its
    // left whose characters, in the heading's gaps, reach a third of the body's size into its box.
    const int32_t headingLeft = 4 * size;
    const CRect headingLine = page.Line(headingLeft, size, 6, heading, heading, true);
    const CRect read =
        page.Line(headingLeft + overlap - size, size + heading + size / 4, 5, size, 2 * heading - size, true);
    std::vector<CRect> ink;
    const std::vector<CRect> found = UnreadLines(page.Bits(), {read}, size, true, &ink);
    ASSERT_EQ(found, (std::vector<CRect>{headingLine}));
    const std::vector<uint8_t> left = BitsOutside(page.Bits(), {read}, ink);
    auto inked = [&](int32_t x, int32_t y) {
      return (left[static_cast<size_t>(y) * BitRowBytes(page.width) + static_cast<size_t>(x / 8)] &
              (0x80 >> (x % 8))) != 0;
    };
    // The heading is whole, its left strokes inside the read column's box too; the read characters' right
    // strokes inside the heading's box are not given back.
    EXPECT_TRUE(inked(headingLeft, size));
    EXPECT_TRUE(inked(headingLine.right, size));
    for (int32_t y = read.top; y <= headingLine.bottom; ++y) {
      const bool betweenHeadingCharacters = (y - size) % (2 * heading) >= heading;
      if (betweenHeadingCharacters) {
        EXPECT_FALSE(inked(read.right, y)) << "row " << y;
      }
    }
  }
}

// A mark too thin for a line alone that stands within a read line's rows, in the em after its end along
// the writing, ends that line (a block's edge left a short last line's full stop, "來。", out of it): the
// line is read again with it. A mark farther on, outside the line's rows, before its start, or as long as a
// line is thin (a dash) ends none. In both directions of writing.
TEST(UnreadInk, AMarkInTheEmAfterAReadLineEndsIt) {
  const struct {
    const char* what;
    int32_t along, alongEnd, across, acrossEnd;  // the mark's box in the writing's terms
    bool ends;
  } cases[] = {
      {"a full stop low in the em after the line", 55, 64, 115, 124, true},
      {"a full stop in the middle of the em after the line", 60, 69, 110, 119, true},
      {"a full stop a line's thickness after the line", 80, 89, 115, 124, true},
      {"a full stop farther than a line's thickness", 81, 90, 115, 124, false},
      {"a full stop reaching below the line's rows", 55, 64, 121, 130, false},
      {"a full stop before the line's start", 5, 14, 115, 124, false},
      {"a dash as long as a line is thin", 55, 66, 113, 116, false},
  };
  for (const bool vertical : {false, true}) {
    // One read character 30 square, from 20 to 49 along the writing and 100 to 129 across it.
    const CRect read = BoxInWriting(vertical, 20, 49, 100, 129);
    const CRect other = BoxInWriting(vertical, 20, 379, 200, 229);
    for (const auto& c : cases) {
      const CRect mark = BoxInWriting(vertical, c.along, c.alongEnd, c.across, c.acrossEnd);
      const std::vector<CRect> ended = ReadLinesEndedByAMark({other, read}, {mark}, 30, vertical);
      EXPECT_EQ(ended, c.ends ? std::vector<CRect>{read} : std::vector<CRect>{})
          << c.what << (vertical ? ", vertical" : "");
    }
  }
}

// The size is the read lines' lower median thickness; without read lines nothing is sought.
TEST(UnreadInk, CharacterSizeIsTheReadLinesLowerMedian) {
  EXPECT_EQ(CharacterSizeOf({{0, 0, 99, 29}, {0, 40, 99, 69}, {0, 80, 99, 139}, {0, 150, 99, 209}}, false),
            30);
  EXPECT_EQ(CharacterSizeOf({{0, 0, 29, 99}, {40, 0, 79, 99}}, true), 30);
  EXPECT_EQ(CharacterSizeOf({}, false), 0);
  DrawnPage page(200, 100);
  page.Line(10, 10, 3, 30, 6);
  EXPECT_TRUE(UnreadLines(page.Bits(), {}, 0, false).empty());
}

}  // namespace
}  // namespace kvsdk
