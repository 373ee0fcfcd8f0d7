// The block rules on tables of rectangles and small drawn pages: each case sits at the edge of a rule, so
// that a rule removed or its constant changed turns a case.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "DrawnPages.h"
#include "GeneratedPages.h"
#include "InkDrawing.h"
#include "pagerules/Blocks.h"
#include "pagerules/RuledTables.h"
#include "testkit/TestKit.h"

namespace pagerules {
namespace {

using test::DrawnPage;
using test::Joined;
using test::Scaled;

constexpr int kDpi = 300;
constexpr BlockKind kText = BlockKind::kText;
constexpr BlockKind kVertical = BlockKind::kVertical;
constexpr BlockKind kPicture = BlockKind::kPicture;
constexpr BlockKind kTable = BlockKind::kTable;

// Blocks inside other blocks: a part of a text block that Tesseract also reports as a block of its own is
// read with the block (otherwise its words came out twice); text blocks sharing most of one merge.
TEST(BlockRules, BlocksInsideOtherBlocksAreReadWithThem) {
  struct Case {
    const char* name;
    std::vector<Block> blocks, expected;
  };
  const Block page{{104, 118, 938, 402}, kText};
  const Block square{{0, 0, 99, 99}, kText};
  const Case cases[] = {
      {"the start of the last line as a block", {page, {{104, 338, 219, 400}, kText}}, {page}},
      {"nested first", {{{104, 338, 219, 400}, kText}, page}, {page}},
      {"a picture inside text", {page, {{300, 200, 400, 300}, kPicture}}, {page}},
      {"text inside a picture stays",
       {{{0, 0, 999, 999}, kPicture}, {{100, 100, 200, 150}, kText}},
       {{{0, 0, 999, 999}, kPicture}, {{100, 100, 200, 150}, kText}}},
      {"overlapping text blocks merge",
       {{{100, 100, 500, 300}, kText}, {{150, 250, 450, 340}, kVertical}},
       {{{100, 100, 500, 340}, kText}}},
      {"blocks apart stay in order",
       {{{100, 100, 500, 300}, kText}, {{100, 400, 500, 600}, kText}},
       {{{100, 100, 500, 300}, kText}, {{100, 400, 500, 600}, kText}}},
      {"of two equal blocks the first stays",
       {{{1, 1, 9, 9}, kVertical}, {{1, 1, 9, 9}, kText}},
       {{{1, 1, 9, 9}, kVertical}}},
      {"a picture and a text block alike both stay",
       {{{1, 1, 9, 9}, kPicture}, {{1, 1, 9, 9}, kText}},
       {{{1, 1, 9, 9}, kPicture}, {{1, 1, 9, 9}, kText}}},
      // A strip of 100 x 10 pixels reaching out of the square.
      {"nine tenths inside is inside", {square, {{10, 0, 109, 9}, kPicture}}, {square}},
      {"less than nine tenths inside stays",
       {square, {{11, 0, 110, 9}, kPicture}},
       {square, {{11, 0, 110, 9}, kPicture}}},
      {"text more than half inside merges", {square, {{49, 0, 148, 9}, kText}}, {{{0, 0, 148, 99}, kText}}},
      {"text half inside stays", {square, {{50, 0, 149, 9}, kText}}, {square, {{50, 0, 149, 9}, kText}}},
  };
  for (const Case& c : cases) {
    std::vector<Block> blocks = c.blocks;
    DropNestedBlocks(blocks);
    EXPECT_EQ(blocks, c.expected) << c.name;
  }
}

// The tops of vertical columns, which the analysis gives as a line across above the rest of the columns:
// the row joins the vertical blocks that start within its rows or right under it, in the place of the first
// of them, and the joined block is vertical; a line across that stops above them, a blank of more than a
// quarter of its height, or that is more than a quarter as high as they, stays.
TEST(BlockRules, RowsOfColumnTopsJoinTheirColumns) {
  struct Case {
    const char* name;
    std::vector<Block> blocks, expected;
  };
  const Block columns{{100, 40, 400, 800}, kVertical};
  const Case cases[] = {
      {"a row over the tops of columns",
       {{{10, 10, 500, 60}, kText}, columns},
       {{{10, 10, 500, 800}, kVertical}}},
      {"the joined block is read where its first part was",
       {{{600, 10, 900, 800}, kVertical}, columns, {{10, 10, 500, 60}, kText}},
       {{{600, 10, 900, 800}, kVertical}, {{10, 10, 500, 800}, kVertical}}},
      {"a row over the tops of two blocks of columns",
       {{{10, 10, 500, 60}, kText}, columns, {{420, 30, 500, 700}, kVertical}},
       {{{10, 10, 500, 800}, kVertical}}},
      // The columns start right under the row (each full column the first of a paragraph, set a character
      // lower), or a blank of a quarter of the row's height below it.
      {"a row over columns that start under it",
       {{{10, 10, 500, 39}, kText}, columns},
       {{{10, 10, 500, 800}, kVertical}}},
      {"a row over columns that start a blank of a quarter of its height under it",
       {{{10, 10, 500, 33}, kText}, columns},
       {{{10, 10, 500, 800}, kVertical}}},
      {"a line across above the columns, a wider blank, stays",
       {{{10, 10, 500, 32}, kText}, columns},
       {{{10, 10, 500, 32}, kText}, columns}},
      {"a block across as high as a quarter of the columns stays",
       {{{10, 10, 500, 200}, kText}, columns},
       {{{10, 10, 500, 200}, kText}, columns}},
      {"a row beside the columns stays",
       {{{500, 10, 900, 60}, kText}, columns},
       {{{500, 10, 900, 60}, kText}, columns}},
      // The row is 491 pixels wide: columns under 246 of them are under half of it, under 245 not.
      {"a row over columns under half of it joins",
       {{{10, 10, 500, 60}, kText}, {{100, 40, 345, 800}, kVertical}},
       {{{10, 10, 500, 800}, kVertical}}},
      {"a row over columns under less than half of it stays",
       {{{10, 10, 500, 60}, kText}, {{100, 40, 344, 800}, kVertical}},
       {{{10, 10, 500, 60}, kText}, {{100, 40, 344, 800}, kVertical}}},
      {"the ends of lines given as a column a character wide are no columns the line heads",
       {{{10, 10, 500, 60}, kText}, {{470, 40, 500, 800}, kVertical}},
       {{{10, 10, 500, 60}, kText}, {{470, 40, 500, 800}, kVertical}}},
  };
  const leptpix::PixPtr blank = DrawnPage(1000, 900, {});
  for (const Case& c : cases) {
    std::vector<Block> blocks = c.blocks;
    JoinColumnTops(blank.get(), blocks);
    EXPECT_EQ(blocks, c.expected) << c.name;
  }
}

// A paragraph's short last column, a block of its own that the analysis called horizontal, beside the top of
// a block of columns turns down; a block wider than tall, one further from the columns or their top than its
// width, and one more than a quarter as high as the columns stay across.
TEST(BlockRules, ShortColumnsBesideColumnsTurnDown) {
  struct Case {
    const char* name;
    Block block;
    BlockKind expected;
  };
  const Block columns{{100, 40, 400, 800}, kVertical};
  const Case cases[] = {
      {"a character and its full stop left of the columns", {{50, 40, 89, 109}, kText}, kVertical},
      {"right of them, its top a character lower", {{440, 80, 479, 149}, kText}, kVertical},
      {"a column a character's width away", {{20, 40, 59, 109}, kText}, kVertical},
      {"one further away", {{19, 40, 58, 109}, kText}, kText},
      {"one whose top is lower by more than a character", {{50, 81, 89, 150}, kText}, kText},
      {"a block wider than tall", {{20, 40, 89, 99}, kText}, kText},
      {"a block more than a quarter as high as the columns", {{50, 40, 89, 231}, kText}, kText},
  };
  for (const Case& c : cases) {
    std::vector<Block> blocks = {columns, c.block};
    TurnShortColumnsDown(blocks);
    EXPECT_EQ(blocks[1].kind, c.expected) << c.name;
  }
}

// The ends of lines Tesseract leaves out of a block, or gives as blocks of their own after a word space,
// are read with the block: ink and blocks at most a word gap away and within the line's rows are taken in,
// the halves of a paragraph cut at a narrow river join, and nothing further.
TEST(BlockRules, BlocksTakeInTheEndsOfTheirLines) {
  struct Case {
    const char* name;
    std::vector<Box> ink;
    std::vector<Block> blocks, expected;
  };
  const Box word{10, 20, 100, 60};
  const std::vector<Box> line{word, {120, 20, 200, 60}, {600, 20, 650, 60}, {120, 120, 200, 160}};
  const Case cases[] = {
      {"the line's next word is taken in, the far one not",
       line,
       {{word, kText}},
       {{{10, 20, 200, 60}, kText}}},
      {"a block of the line's next word joins",
       line,
       {{word, kText}, {{120, 25, 200, 55}, kVertical}},
       {{{10, 20, 200, 60}, kText}}},
      {"a block of other rows stays apart",
       line,
       {{word, kText}, {{120, 120, 200, 160}, kText}},
       {{{10, 20, 200, 60}, kText}, {{120, 120, 200, 160}, kText}}},
      {"vertical blocks do not grow", line, {{word, kVertical}}, {{word, kVertical}}},
      {"ink after a blank of a word gap is taken in",
       {word, {151, 20, 200, 60}},
       {{word, kText}},
       {{{10, 20, 200, 60}, kText}}},
      {"ink after a wider blank is not", {word, {152, 20, 200, 60}}, {{word, kText}}, {{word, kText}}},
      // A character of the line's end that Tesseract gives as a vertical block of its own: the line takes it
      // in before it grows, so the rest of the line is read too.
      {"the line grows on past a block of its end",
       {word, {121, 20, 160, 60}, {200, 20, 260, 60}},
       {{word, kText}, {{121, 20, 160, 60}, kVertical}},
       {{{10, 20, 260, 60}, kText}}},
      {"ink is taken in up to another block",
       {word, {120, 20, 200, 60}},
       {{word, kText}, {{110, 0, 300, 30}, kPicture}},
       {{word, kText}, {{110, 0, 300, 30}, kPicture}}},
      {"a block reaching a little above the line's rows joins",
       {word, {121, 15, 200, 50}},
       {{word, kText}, {{121, 15, 200, 50}, kText}},
       {{{10, 15, 200, 60}, kText}}},
      {"a block reaching further above stays apart",
       {word, {121, 14, 200, 50}},
       {{word, kText}, {{121, 14, 200, 50}, kText}},
       {{word, kText}, {{121, 14, 200, 50}, kText}}},
      {"a block of the line's rows further than a word gap stays apart",
       {word, {152, 20, 200, 60}},
       {{word, kText}, {{152, 25, 200, 55}, kText}},
       {{word, kText}, {{152, 25, 200, 55}, kText}}},
      // CJK print set on a grid leaves narrow blank rivers down a paragraph, which the layout analysis
      // took for column gaps, cutting every line in two.
      {"the halves of a paragraph cut at a river join",
       {{10, 20, 100, 160}, {112, 10, 200, 150}},
       {{{10, 20, 100, 160}, kText}, {{112, 10, 200, 150}, kText}},
       {{{10, 10, 200, 160}, kText}}},
      {"blocks further apart than a river stay apart",
       {{10, 20, 100, 160}, {113, 10, 200, 150}},
       {{{10, 20, 100, 160}, kText}, {{113, 10, 200, 150}, kText}},
       {{{10, 20, 100, 160}, kText}, {{113, 10, 200, 150}, kText}}},
      {"blocks across a river sharing half the rows stay apart",
       {{10, 20, 100, 119}, {110, 70, 200, 169}},
       {{{10, 20, 100, 119}, kText}, {{110, 70, 200, 169}, kText}},
       {{{10, 20, 100, 119}, kText}, {{110, 70, 200, 169}, kText}}},
      {"blocks across a river sharing more than half the rows join",
       {{10, 20, 100, 119}, {110, 69, 200, 168}},
       {{{10, 20, 100, 119}, kText}, {{110, 69, 200, 168}, kText}},
       {{{10, 20, 200, 168}, kText}}},
      {"a vertical block across a river stays apart",
       {{10, 20, 100, 160}, {110, 10, 200, 150}},
       {{{10, 20, 100, 160}, kText}, {{110, 10, 200, 150}, kVertical}},
       {{{10, 20, 100, 160}, kText}, {{110, 10, 200, 150}, kVertical}}},
      {"blocks grown up to one another join",
       line,
       {{word, kText}, {{160, 10, 200, 70}, kText}},
       {{{10, 10, 200, 70}, kText}}},
      {"overlapping text blocks become one",
       line,
       {{word, kText}, {{90, 40, 200, 160}, kText}},
       {{{10, 20, 200, 160}, kText}}},
  };
  for (const Case& c : cases) {
    const leptpix::PixPtr page = DrawnPage(800, 200, c.ink);
    std::vector<Block> blocks = c.blocks;
    ExtendOverLineEnds(page.get(), kDpi, blocks);
    EXPECT_EQ(blocks, c.expected) << c.name;
  }
}

// `count` square characters of `size` pixels, `gap` apart, along a line from (left, top), across or down.
std::vector<Box> Characters(int left, int top, int count, int size, int gap, bool down) {
  std::vector<Box> characters;
  for (int i = 0; i < count; ++i) {
    const int along = i * (size + gap);
    const int x = left + (down ? 0 : along), y = top + (down ? along : 0);
    characters.push_back({x, y, x + size - 1, y + size - 1});
  }
  return characters;
}

// `lines` lines of `count` characters each, `lineGap` apart: across from the top, or down from the left.
std::vector<Box> Lines(int lines, int count, int size, int gap, int lineGap, bool down) {
  std::vector<Box> ink;
  for (int i = 0; i < lines; ++i) {
    const int across = 10 + i * (size + lineGap);
    const std::vector<Box> line = Characters(down ? across : 10, down ? 10 : across, count, size, gap, down);
    ink.insert(ink.end(), line.begin(), line.end());
  }
  return ink;
}

// A paragraph's last line of two characters under the block of its three lines (characters 20 pixels
// square, the lines 12 apart: the block's line thickness is 20), left out of every block or given as a
// block of its own, joins the block: a blank of up to a thickness before it, its start up to a thickness in
// from the block's side, a third of a thickness thick or more and not much thicker; not a line in a block
// of more lines, nor one in a ruled table.
TEST(BlockRules, ParagraphsLastLinesLeftOutJoinTheirBlocks) {
  struct Case {
    const char* name;
    std::vector<Box> below;  // the ink under the paragraph
    std::vector<Block> blocks;
    std::vector<Box> tables;
    std::vector<Block> expected;
  };
  const std::vector<Box> paragraph = Lines(3, 10, 20, 4, 12, false);  // 10..245 across, 10..93 down
  const Block lines{{10, 10, 245, 93}, kText};
  // The last line, two characters from (left, top), `thickness` thick.
  const auto lastLine = [](int left, int top, int thickness = 20) {
    return std::vector<Box>{{left, top, left + 19, top + thickness - 1},
                            {left + 24, top, left + 43, top + thickness - 1}};
  };
  const auto grown = [](int bottom) { return Block{{10, 10, 245, bottom}, kText}; };
  const Case cases[] = {
      {"a line gap below", lastLine(10, 106), {lines}, {}, {grown(125)}},
      {"a thickness below", lastLine(10, 114), {lines}, {}, {grown(133)}},
      {"more than a thickness below", lastLine(10, 115), {lines}, {}, {lines}},
      {"set in by a thickness", lastLine(30, 106), {lines}, {}, {grown(125)}},
      {"set in further", lastLine(31, 106), {lines}, {}, {lines}},
      {"a third of a thickness thick", lastLine(10, 106, 7), {lines}, {}, {grown(112)}},
      {"half again as thick", lastLine(10, 106, 30), {lines}, {}, {grown(135)}},
      {"thinner: a rule", {{10, 106, 245, 111}}, {lines}, {}, {lines}},
      {"much thicker: a heading", lastLine(10, 106, 31), {lines}, {}, {lines}},
      {"a block of its own", lastLine(10, 106), {lines, {{10, 106, 53, 125}, kText}}, {}, {grown(125)}},
      {"under the paragraph's last full line given as a block of its own",
       Joined(Characters(10, 106, 10, 20, 4, false), lastLine(10, 138)),
       {lines, {{10, 106, 245, 125}, kText}},
       {},
       {grown(157)}},
      {"the first line of a block of more",
       Joined(lastLine(10, 106), Characters(10, 138, 10, 20, 4, false)),
       {lines, {{10, 106, 245, 157}, kText}},
       {},
       {lines, {{10, 106, 245, 157}, kText}}},
      {"in a ruled table", lastLine(10, 106), {lines}, {{5, 100, 300, 180}}, {lines}},
  };
  for (const Case& c : cases) {
    const leptpix::PixPtr page = DrawnPage(400, 250, Joined(paragraph, c.below));
    std::vector<Block> blocks = c.blocks;
    TakeInLastLinesLeftOut(page.get(), blocks, c.tables);
    EXPECT_EQ(blocks, c.expected) << c.name;
  }
}

// Paragraphs of lines set touching on a grid (single spacing: characters of `size` pixels, 2 apart both
// ways), across from the top or down from the left: `lines` lines of `count` characters, every third line
// the last of its paragraph, of two characters.
std::vector<Box> TouchingParagraphs(int lines, int count, int size, bool down) {
  std::vector<Box> ink;
  for (int i = 0; i < lines; ++i) {
    const int across = 10 + i * (size + 2);
    const int characters = i % 3 == 2 ? 2 : count;
    const std::vector<Box> line =
        Characters(down ? across : 10, down ? 10 : across, characters, size, 2, down);
    ink.insert(ink.end(), line.begin(), line.end());
  }
  return ink;
}

// A full stop of `size` pixels drawn as a ring two pixels thick, from (left, top); or a solid dot there.
std::vector<Box> FullStop(int left, int top, int size, bool ring = true) {
  const int right = left + size - 1, bottom = top + size - 1;
  if (!ring) return {{left, top, right, bottom}};
  return {{left, top, right, top + 1},
          {left, bottom - 1, right, bottom},
          {left, top, left + 1, bottom},
          {right - 1, top, right, bottom}};
}

// A character of a grid replaced by a full stop: at `place` of `line`, set where vertical writing sets it
// (`down`: the upper right of its square) or horizontal writing (the lower left); a solid dot when not
// `ring`.
struct Stop {
  int line = 0, place = 0;
  bool down = false, ring = true;
  // Pixels the stop stands off the foot of its square (off its right side, down), and the length along the
  // line and the thickness across it of the character it follows (the grid's other characters are 20
  // square), which keeps its foot (right side) and the side next to the stop.
  int lift = 0, followedAlong = 20, followedAcross = 20;
  // The character it follows on a line drawn in two pieces (as た): a cup 11 high at its foot, which
  // reaches the stop, and a stroke inside the cup's box up to the top, which does not.
  bool followedInPieces = false;
  // The character above it in a column drawn as 厂 over it: a bar at its foot and a stroke down its left
  // side on to the foot of the stop's square.
  bool followedBent = false;
};

// Lines set touching on a grid (characters of 20 pixels, 2 apart both ways), across from the top or down
// from the left, `lines` of `count` characters: the lines look alike both ways. The `stops` take the
// places of characters as full stops of 7 pixels.
std::vector<Box> GridWithStops(int lines, int count, bool down, const std::vector<Stop>& stops) {
  constexpr int kSize = 20, kStop = 7;
  std::vector<Box> ink;
  for (const Box& character : Lines(lines, count, kSize, 2, 2, down)) {
    const int line = ((down ? character.left : character.top) - 10) / (kSize + 2);
    const int place = ((down ? character.top : character.left) - 10) / (kSize + 2);
    const auto stop = std::find_if(stops.begin(), stops.end(),
                                   [&](const Stop& s) { return s.line == line && s.place == place; });
    const auto follower = std::find_if(stops.begin(), stops.end(),
                                       [&](const Stop& s) { return s.line == line && s.place == place + 1; });
    if (stop == stops.end() && follower == stops.end()) {
      ink.push_back(character);
      continue;
    }
    if (stop == stops.end() && follower->followedInPieces) {
      const int left = character.left + 4, right = character.right, bottom = character.bottom;
      const std::vector<Box> pieces = {{left, bottom - 1, right, bottom},
                                       {left, bottom - 10, left + 1, bottom},
                                       {right - 1, bottom - 10, right, bottom},
                                       {left + 6, character.top, left + 8, bottom - 5}};
      ink.insert(ink.end(), pieces.begin(), pieces.end());
      continue;
    }
    if (stop == stops.end() && follower->followedBent) {
      const std::vector<Box> pieces = {
          {character.left, character.bottom - 3, character.right, character.bottom},
          {character.left, character.top, character.left + 1, character.bottom + kSize + 2}};
      ink.insert(ink.end(), pieces.begin(), pieces.end());
      continue;
    }
    if (stop == stops.end()) {
      Box followed = character;
      if (follower->down) {
        followed.top = followed.bottom - follower->followedAlong + 1;
        followed.left = followed.right - follower->followedAcross + 1;
      } else {
        followed.left = followed.right - follower->followedAlong + 1;
        followed.top = followed.bottom - follower->followedAcross + 1;
      }
      ink.push_back(followed);
      continue;
    }
    const std::vector<Box> drawn =
        stop->down ? FullStop(character.right - kStop + 1 - stop->lift, character.top, kStop, stop->ring)
                   : FullStop(character.left, character.bottom - kStop + 1 - stop->lift, kStop, stop->ring);
    ink.insert(ink.end(), drawn.begin(), drawn.end());
  }
  return ink;
}

// The fourth character of every other line of a grid as a full stop, all set one way, and the `more`;
// `shape` gives their lift and the shape of the characters they follow.
std::vector<Stop> EveryOtherLine(int lines, bool down, bool ring = true, std::vector<Stop> more = {},
                                 Stop shape = {}) {
  std::vector<Stop> stops = std::move(more);
  for (int line = 0; line < lines; line += 2) {
    Stop stop = shape;
    stop.line = line;
    stop.place = 3;
    stop.down = down;
    stop.ring = ring;
    stops.push_back(stop);
  }
  return stops;
}

// Which way a block's lines run, from its ink, against Tesseract's word.
TEST(BlockRules, TheDirectionOfLinesComesFromTheInk) {
  struct Case {
    const char* name;
    std::vector<Box> ink;
    BlockKind tesseract, expected;
  };
  // Short lines across in a tall block: a thin rule beside them, specks between them.
  // The rule, a pixel from the lines, leaves a pixel blank between them, as tightly as their characters
  // stand; the lines' gaps tell no direction then.
  std::vector<Box> ruled = Lines(8, 3, 20, 1, 12, false);
  for (int i = 0; i < 8; ++i) ruled.push_back({73, i == 0 ? 10 : 4 + 32 * i, 73, i == 7 ? 253 : 34 + 32 * i});
  std::vector<Box> specked = Lines(8, 3, 20, 4, 12, false);
  for (int i = 0; i < 7; ++i) specked.push_back({40, 35 + 32 * i, 40, 35 + 32 * i});
  const Case cases[] = {
      {"lines across stay across", Lines(3, 8, 20, 4, 12, false), kText, kText},
      {"short lines across of a tall block stay across", Lines(8, 3, 20, 4, 12, false), kText, kText},
      {"columns of a wide block Tesseract calls horizontal stay across", Lines(5, 4, 20, 0, 20, true), kText,
       kText},
      {"long columns of a tall block turn down", Lines(2, 8, 20, 10, 10, true), kText, kVertical},
      {"columns scoring better beyond doubt turn down, their gaps alike", Lines(2, 6, 20, 3, 3, true), kText,
       kVertical},
      // The columns' bands are 33 times as long as thick: scored at most kMostElongation, still beyond doubt.
      {"many long columns turn down", Lines(6, 24, 20, 8, 12, true), kText, kVertical},
      {"columns scoring clearly better with much wider gaps turn down", Lines(2, 3, 20, 2, 5, true), kText,
       kVertical},
      // Characters set on a grid, a little more room between the columns than down them: the columns score
      // better, but not beyond doubt, and the widest gaps decide.
      {"a grid with much wider gaps between columns turns down", Lines(3, 6, 20, 10, 16, true), kText,
       kVertical},
      {"a grid with gaps between columns not much wider stays across", Lines(3, 6, 20, 11, 16, true), kText,
       kText},
      {"a squarish grid whose columns score not clearly better stays across", Lines(3, 4, 20, 3, 6, true),
       kText, kText},
      {"a thin rule beside short lines does not turn them down", ruled, kText, kText},
      // Touching on a grid, the lines look alike both ways; where the paragraphs end tells.
      {"touching columns of a tall block whose paragraphs end short at the foot turn down",
       TouchingParagraphs(18, 24, 20, true), kText, kVertical},
      {"touching lines across of a tall block whose paragraphs end short stay across",
       TouchingParagraphs(24, 18, 20, false), kText, kText},
      {"specks between short lines do not join them", specked, kText, kText},
      {"lines across of a wide block Tesseract calls vertical turn across", Lines(2, 8, 20, 4, 12, false),
       kVertical, kText},
      {"columns of a wide block Tesseract calls vertical that run clearly down stay down",
       Lines(5, 4, 20, 0, 20, true), kVertical, kVertical},
      {"a tall block Tesseract calls vertical stays down", Lines(3, 4, 20, 3, 6, true), kVertical, kVertical},
      // Lines touching on a grid: where their full stops sit in their squares tells, against Tesseract's
      // word and the block's shape.
      {"a tall grid Tesseract calls vertical whose full stops sit as across runs across",
       GridWithStops(12, 8, false, EveryOtherLine(12, false)), kVertical, kText},
      {"a tall grid Tesseract calls horizontal whose full stops sit as down runs down",
       GridWithStops(8, 12, true, EveryOtherLine(8, true)), kText, kVertical},
      {"a wide grid Tesseract calls horizontal whose full stops sit as down stays across",
       GridWithStops(12, 8, true, EveryOtherLine(12, true)), kText, kText},
      // Tesseract's word and the full stops agreeing, a wide slice of columns set touching stays down: turned
      // across, the slices of a page's columns joined into one block read across.
      {"a wide grid Tesseract calls vertical whose full stops sit as down stays down",
       GridWithStops(12, 8, true, EveryOtherLine(12, true)), kVertical, kVertical},
      {"dots in a full stop's place are no full stops: a tall grid Tesseract calls vertical stays down",
       GridWithStops(12, 8, false, EveryOtherLine(12, false, false)), kVertical, kVertical},
      {"one full stop decides nothing", GridWithStops(8, 12, true, {{4, 3, true}}), kText, kText},
      {"two full stops decide", GridWithStops(8, 12, true, {{4, 3, true}, {6, 3, true}}), kText, kVertical},
      // Six full stops across against two down decide, against three not.
      {"full stops clearly more often one way decide",
       GridWithStops(12, 8, false, EveryOtherLine(12, false, true, {{1, 5, true}, {3, 5, true}})), kVertical,
       kText},
      {"full stops not clearly more often one way decide nothing",
       GridWithStops(12, 8, false,
                     EveryOtherLine(12, false, true, {{1, 5, true}, {3, 5, true}, {5, 5, true}})),
       kVertical, kVertical},
      // A full stop speaks only from a corner of its square, after a whole character set level with it:
      // its foot within 3 pixels (a share of 0.15 of the characters' 20) of the character's, the character
      // 14 long along the line (0.7 of them) and rising 8 above the stop (0.4 of them), which stands 7 high.
      {"full stops 3 pixels above their character's foot decide",
       GridWithStops(12, 8, false, EveryOtherLine(12, false, true, {}, {.lift = 3})), kVertical, kText},
      {"full stops 4 pixels above their character's foot, towards the middle of their squares, say nothing",
       GridWithStops(12, 8, false, EveryOtherLine(12, false, true, {}, {.lift = 4})), kVertical, kVertical},
      {"full stops 3 pixels left of their character's right side decide",
       GridWithStops(8, 12, true, EveryOtherLine(8, true, true, {}, {.lift = 3})), kText, kVertical},
      {"full stops 4 pixels left of their character's right side say nothing",
       GridWithStops(8, 12, true, EveryOtherLine(8, true, true, {}, {.lift = 4})), kText, kText},
      {"full stops after characters 14 long decide",
       GridWithStops(12, 8, false, EveryOtherLine(12, false, true, {}, {.followedAlong = 14})), kVertical,
       kText},
      {"full stops after characters 13 long say nothing",
       GridWithStops(12, 8, false, EveryOtherLine(12, false, true, {}, {.followedAlong = 13})), kVertical,
       kVertical},
      // A ring under the top of a character (口 under 人 in 合) follows no whole character.
      {"rings under the tops of characters 13 high say nothing",
       GridWithStops(8, 12, true, EveryOtherLine(8, true, true, {}, {.followedAlong = 13})), kText, kText},
      {"full stops after characters of two pieces, one reaching them, decide",
       GridWithStops(12, 8, false, EveryOtherLine(12, false, true, {}, {.followedInPieces = true})),
       kVertical, kText},
      {"rings under the bar of a character that reaches down beside them (厂 over 口) say nothing",
       GridWithStops(8, 12, true, EveryOtherLine(8, true, true, {}, {.followedBent = true})), kText, kText},
      {"full stops after characters rising 8 above them decide",
       GridWithStops(12, 8, false, EveryOtherLine(12, false, true, {}, {.followedAcross = 15})), kVertical,
       kText},
      {"full stops after characters rising 7 above them say nothing",
       GridWithStops(12, 8, false, EveryOtherLine(12, false, true, {}, {.followedAcross = 14})), kVertical,
       kVertical},
  };
  for (const Case& c : cases) {
    const leptpix::PixPtr page = DrawnPage(700, 700, c.ink);
    const Box ink = InkBox(page.get());
    EXPECT_EQ(DirectionOfLines(page.get(), ink, c.tesseract), c.expected) << c.name;
  }
}

// A block of generated print (platform/pagegen: Debian's fonts), taller than wide, on the 1-bit copy at
// 300 dpi with square pixels that the block rules are given, and Tesseract's word for it the wrong way:
// where its full stops sit tells the direction of lines set so tightly that their shapes do not, and full
// stops that sit in no corner of their squares tell nothing. Korean sets Latin full stops (solid dots on a
// baseline above the syllables' feet) and its syllables hold rings (ㅇ, ㅁ) under the rest of them;
// Traditional Chinese sets 。 in the middle of its square; kanji hold rings (口) under their tops.
TEST(BlockRules, TheFullStopsOfGeneratedPrintTellItsDirection) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  struct Case {
    const char* what;
    Language language;
    FaceStyle style;
    int typeface;            // of the style (see pagegen's PageLanguages)
    double points, spacing;  // the body and the pitch of its lines (columns) over it
    bool vertical;
    int dpi;
    BlockKind tesseractKind, expected;
  };
  const Case cases[] = {
      {"Japanese lines set touching (IPA Gothic) run across", Language::Japanese, FaceStyle::Sans, 0, 10, 1.0,
       false, 200, kVertical, kText},
      {"Japanese lines set touching (IPA Mincho) run across", Language::Japanese, FaceStyle::Serif, 0, 12,
       1.0, false, 300, kVertical, kText},
      {"Japanese lines set touching (Noto Sans) run across", Language::Japanese, FaceStyle::Sans, 1, 11, 1.0,
       false, 150, kVertical, kText},
      {"Korean lines double spaced (Noto Serif) stay across", Language::Korean, FaceStyle::Serif, 1, 10, 2.0,
       false, 300, kText, kText},
      {"Korean lines at single spacing (Noto Serif) stay across", Language::Korean, FaceStyle::Serif, 1, 10,
       1.45, false, 200, kText, kText},
      {"Traditional Chinese lines at single spacing (Noto Sans) stay across", Language::TraditionalChinese,
       FaceStyle::Sans, 0, 14.5, 1.45, false, 300, kText, kText},
      {"Traditional Chinese lines double spaced (Noto Sans) stay across", Language::TraditionalChinese,
       FaceStyle::Sans, 0, 10, 2.0, false, 200, kText, kText},
      {"Japanese columns set touching (IPA Mincho) run down", Language::Japanese, FaceStyle::Serif, 0, 12,
       1.0, true, 300, kText, kVertical},
      {"Japanese columns set touching (Noto Sans) run down", Language::Japanese, FaceStyle::Sans, 1, 10, 1.0,
       true, 200, kText, kVertical},
      {"Simplified Chinese columns set touching run down", Language::SimplifiedChinese, FaceStyle::Serif, 0,
       12.5, 1.0, true, 200, kText, kVertical},
      {"Traditional Chinese columns set touching run down", Language::TraditionalChinese, FaceStyle::Sans, 0,
       15.5, 1.0, true, 300, kText, kVertical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(c.language, 1, c.style, c.typeface, c.points, c.dpi);
    options.vertical = c.vertical;
    options.lineSpacing = c.spacing;
    options.columnSpacing = c.spacing;
    options.widthInches = 2.6;
    options.heightInches = 4.4;
    const test::PageAt300Dpi at = test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    const leptpix::PixPtr& pix = at.pix;
    // The block: the box around every printed line, on the 300 dpi copy.
    Box block;
    for (const Box& line : at.lines) block = Union(block, line);
    ASSERT_GT(block.Height(), block.Width());
    EXPECT_EQ(DirectionOfLines(pix.get(), block, c.tesseractKind), c.expected);
  }
}

// Pages LibreOffice sets (8 x 16 cm, margins of 1 cm: the text a block taller than wide) in Debian's fonts,
// printed at 300 dpi, whose text block Tesseract's word gives the wrong way: Japanese set at single spacing
// (IPA Gothic's lines touch) runs across; Korean with its Latin full stops and Traditional Chinese with 。
// in the middle of its square stay across; a vertical page set at single spacing stays down.
TEST(BlockRules, TheFullStopsOfLibreOfficePagesTellTheirDirection) {
  using pagegen::Language;
  struct Case {
    const char* name;  // of the document
    Language language;
    const char* font;
    double points;
    int lineHeight;  // per cent of single spacing
    bool vertical;
    BlockKind tesseractKind, expected;
  };
  const Case cases[] = {
      {"japanese", Language::Japanese, "IPAGothic", 10, 100, false, kVertical, kText},
      {"korean", Language::Korean, "Noto Serif CJK KR", 10, 100, false, kText, kText},
      {"tchinese", Language::TraditionalChinese, "Noto Serif CJK TC", 14.5, 100, false, kText, kText},
      {"japanesevertical", Language::Japanese, "IPAMincho", 12, 100, true, kText, kVertical},
  };
  const testkit::TempFolder folder("pagerulesoffice");
  ASSERT_FALSE(folder.path().empty());
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.points) + "pt";
    std::string document =
        testkit::FlatDocumentStart(c.font) +
        "<office:automatic-styles>\n<style:style style:name=\"P\" style:family=\"paragraph\">"
        "<style:paragraph-properties fo:line-height=\"" +
        std::to_string(c.lineHeight) +
        "%\" fo:margin-bottom=\"0.2cm\"/><style:text-properties style:font-name=\"F\" fo:font-size=\"" +
        size + "\" style:font-name-asian=\"F\" style:font-size-asian=\"" + size +
        "\"/></style:style>\n<style:page-layout style:name=\"L\"><style:page-layout-properties "
        "fo:page-width=\"8cm\" fo:page-height=\"16cm\" fo:margin-top=\"1cm\" fo:margin-bottom=\"1cm\" "
        "fo:margin-left=\"1cm\" fo:margin-right=\"1cm\"" +
        (c.vertical ? " style:writing-mode=\"tb-rl\"" : "") +
        "/></style:page-layout>\n</office:automatic-styles>\n<office:master-styles><style:master-page "
        "style:name=\"Standard\" style:page-layout-name=\"L\"/></office:master-styles>\n"
        "<office:body><office:text>\n";
    const std::vector<std::string>& sentences = pagegen::InfoOf(c.language).sentences;
    const std::string space = c.language == Language::Korean ? " " : "";
    for (size_t first = 0; first + 3 <= sentences.size() && first < 12; first += 3) {
      document += "<text:p text:style-name=\"P\">" + sentences[first] + space + sentences[first + 1] + space +
                  sentences[first + 2] + "</text:p>\n";
    }
    document += "</office:text></office:body></office:document>\n";
    std::ofstream(folder.File(std::string(c.name) + ".fodt")) << document;
  }
  ASSERT_EQ(testkit::RunCommand("cd " + testkit::Quoted(folder.path()) +
                                " && soffice -env:UserInstallation=file://" + folder.path() +
                                "/lo --headless --convert-to pdf *.fodt >/dev/null 2>&1"),
            0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stem = folder.File(c.name);
    ASSERT_EQ(testkit::RunCommand("pdftoppm -r 300 -gray -png -singlefile -f 1 -l 1 " +
                                  testkit::Quoted(stem + ".pdf") + " " + testkit::Quoted(stem)),
              0);
    const leptpix::PixPtr read(pixRead((stem + ".png").c_str()));
    ASSERT_TRUE(read);
    const leptpix::PixPtr grey(pixConvertTo8(read.get(), 0));
    ASSERT_TRUE(grey);
    const leptpix::PixPtr page = leptpix::ThresholdToBinary(grey.get(), 128);
    ASSERT_TRUE(page);
    const Box block = InkBox(page.get());
    ASSERT_GT(block.Height(), block.Width());
    EXPECT_EQ(DirectionOfLines(page.get(), block, c.tesseractKind), c.expected);
  }
}

// A page through every block rule after the layout analysis, drawn at 300 dpi and at twice that: a line
// whose next word Tesseract gives as a block reaching a little above it and whose last word it leaves out,
// and a ruled table whose vertical rules stop a little short of its bottom rule, under a block of
// Tesseract's that reaches a little beyond the table.
struct DrawnLayout {
  std::vector<Box> ink;
  std::vector<Block> layout, expected;
};

DrawnLayout LineAndTable() {
  DrawnLayout page;
  page.ink = {{10, 20, 100, 60},    {131, 16, 200, 56},   {240, 20, 300, 60},   {100, 300, 700, 302},
              {100, 400, 700, 402}, {100, 500, 700, 502}, {100, 300, 102, 496}, {400, 300, 402, 496},
              {698, 300, 700, 496}, {150, 320, 350, 380}};
  page.layout = {{{10, 20, 100, 60}, kText}, {{131, 16, 200, 56}, kText}, {{94, 294, 706, 508}, kText}};
  // The table's box reaches a join (two pixels at 300 dpi) beyond its rules.
  page.expected = {{{10, 16, 300, 60}, kText}, {{98, 298, 702, 504}, kTable}};
  return page;
}

std::vector<Block> Arranged(const DrawnLayout& drawn, int scale) {
  const leptpix::PixPtr page = DrawnPage(800, 600, drawn.ink, scale);
  const int resolution = kDpi * scale;
  return ArrangeBlocks(page.get(), resolution, Scaled(drawn.layout, scale),
                       FindRuledTables(page.get(), resolution));
}

TEST(BlockRules, ThePageIsArrangedAlikeAtEveryResolution) {
  const DrawnLayout drawn = LineAndTable();
  EXPECT_EQ(Arranged(drawn, 1), drawn.expected);
  const std::vector<Block> fine = Arranged(drawn, 2);
  const std::vector<Block> expected = Scaled(drawn.expected, 2);
  ASSERT_EQ(fine.size(), expected.size());
  for (size_t i = 0; i < fine.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fine[i].kind, expected[i].kind);
    // A table's box reaches the join beyond its rules, which an even brick reaches one pixel unevenly.
    const int slack = fine[i].kind == kTable ? 1 : 0;
    EXPECT_NEAR(fine[i].box.left, expected[i].box.left, slack);
    EXPECT_NEAR(fine[i].box.top, expected[i].box.top, slack);
    EXPECT_NEAR(fine[i].box.right, expected[i].box.right, slack);
    EXPECT_NEAR(fine[i].box.bottom, expected[i].box.bottom, slack);
  }
}

// A case of a rule on a drawn page: its ink, the blocks given and the ruled tables found, and the blocks
// expected.
struct BlocksOnInk {
  const char* name;
  std::vector<Box> ink;
  std::vector<Block> blocks;
  std::vector<Box> tables;
  std::vector<Block> expected;
};

// The rules after the layout analysis: blocks of a ruled table, the direction of a text block, the tables'
// places among the blocks, and a page Tesseract finds nothing on.
TEST(BlockRules, TheLayoutsBlocksAreArranged) {
  const Box table{100, 300, 700, 500};
  const BlocksOnInk cases[] = {
      {"a block reaching a table's margin is the table's",
       {},
       {{{95, 295, 705, 505}, kText}},
       {table},
       {{table, kTable}}},
      {"a block reaching beyond it is not",
       {},
       {{{94, 295, 705, 505}, kPicture}},
       {table},
       {{{94, 295, 705, 505}, kPicture}, {table, kTable}}},
      {"a table comes before the first block starting below its top",
       {},
       {{{10, 10, 90, 50}, kPicture}, {{710, 300, 790, 350}, kPicture}, {{10, 600, 90, 650}, kPicture}},
       {table, {100, 520, 700, 580}},
       {{{10, 10, 90, 50}, kPicture},
        {{710, 300, 790, 350}, kPicture},
        {table, kTable},
        {{100, 520, 700, 580}, kTable},
        {{10, 600, 90, 650}, kPicture}}},
      {"ink on a page without blocks is one text block",
       {{50, 60, 70, 80}, {200, 60, 220, 80}},
       {},
       {},
       {{{50, 60, 220, 80}, kText}}},
      {"a text block's lines run as its ink says",
       Lines(2, 8, 20, 10, 10, true),
       {{{10, 10, 59, 239}, kText}},
       {},
       {{{10, 10, 59, 239}, kVertical}}},
      {"a picture inside a text block is read with it",
       Lines(3, 8, 20, 4, 12, false),
       {{{10, 10, 197, 93}, kText}, {{50, 30, 80, 60}, kPicture}},
       {},
       {{{10, 10, 197, 93}, kText}}},
      {"a block grown over a vertical one half inside it, now overlapping another, joins it: no line is "
       "read twice, half of it as a line of its own",
       {},
       {{{10, 10, 400, 100}, kText}, {{300, 20, 360, 130}, kVertical}, {{100, 105, 250, 200}, kText}},
       {},
       {{{10, 10, 400, 200}, kText}}},
      // The block reaches into the table below its lines: told from the lines alone, the block (taller
      // than wide, called vertical) runs across.
      {"a block's lines run as its ink outside a table that crosses it says",
       Lines(3, 8, 20, 4, 12, false),
       {{{10, 10, 197, 300}, kVertical}},
       {{5, 120, 205, 300}},
       {{{10, 10, 197, 300}, kText}, {{5, 120, 205, 300}, kTable}}},
      {"a page of tables alone gets no text block", {{50, 60, 70, 80}}, {}, {table}, {{table, kTable}}},
      {"a blank page has no blocks", {}, {}, {}, {}},
  };
  for (const BlocksOnInk& c : cases) {
    const leptpix::PixPtr page = DrawnPage(800, 700, c.ink);
    EXPECT_EQ(ArrangeBlocks(page.get(), kDpi, c.blocks, c.tables), c.expected) << c.name;
  }
}

// `ink` moved `right` pixels to the right.
std::vector<Box> Shifted(std::vector<Box> ink, int right) {
  for (Box& box : ink) {
    box.left += right;
    box.right += right;
  }
  return ink;
}

// A tall block of columns set touching, whose direction its ink leaves in doubt, beside a block of columns
// turns down; a block whose lines run across beyond doubt, one more than a word gap away and one beside
// fewer than half of its rows stay across.
TEST(BlockRules, TallBlocksInDoubtBesideColumnsTurnDown) {
  struct Case {
    const char* name;
    std::vector<Box> ink;
    Box box;
    BlockKind expected;
  };
  const std::vector<Box> columns = TouchingParagraphs(6, 20, 20, true);  // 10..139 across, 10..447 down
  std::vector<Box> thinLines;  // lines across of thin strokes, 30 pixels apart
  for (int y = 10; y < 450; y += 30) thinLines.push_back({150, y, 249, y + 9});
  const Case cases[] = {
      {"columns in doubt beside columns", Shifted(columns, 140), {150, 10, 279, 447}, kVertical},
      {"lines across beyond doubt", thinLines, {150, 10, 249, 439}, kText},
      {"columns more than a word gap away", Shifted(columns, 181), {191, 10, 320, 447}, kText},
      {"columns beside fewer than half of their rows", Shifted(columns, 140), {150, 10, 279, 900}, kText},
  };
  for (const Case& c : cases) {
    const leptpix::PixPtr page = DrawnPage(400, 950, Joined(columns, c.ink));
    std::vector<Block> blocks = {{{10, 10, 139, 447}, kVertical}, {c.box, kText}};
    TurnDoubtfulBlocksBesideColumnsDown(page.get(), kDpi, blocks);
    EXPECT_EQ(blocks[1].kind, c.expected) << c.name;
  }
}

// A block called vertical, wider than high and one line high (at most one and a half times the page's
// lines across), turns across: a short line of two characters among lines of ten, 20 pixels high. One
// two characters high (44 pixels: a row of columns), a page without lines across to measure a line by, and
// a page with a block of columns beside keep it down.
TEST(BlockRules, BlocksOneLineHighTurnAcross) {
  struct Case {
    const char* name;
    std::vector<Box> ink;  // beside the lines across, if any
    std::vector<Block> blocks;
    BlockKind expected;  // of the last block
  };
  const std::vector<Box> across = Lines(3, 10, 20, 4, 12, false);  // 10..245 across, 10..105 down
  const Block lines{{10, 10, 245, 105}, kText};
  const std::vector<Box> shortLine = Characters(10, 200, 2, 20, 4, false);  // 10..53, 200..219
  const Block shortBlock{{10, 200, 53, 219}, kVertical};
  // Columns of `count` characters, 10 apart, from (left, top).
  const auto columnsAt = [](int left, int top, int columns, int count) {
    std::vector<Box> ink;
    for (int i = 0; i < columns; ++i) ink = Joined(ink, Characters(left + i * 30, top, count, 20, 4, true));
    return ink;
  };
  const Case cases[] = {
      {"a short line", Joined(across, shortLine), {lines, shortBlock}, kText},
      {"a row of columns two characters long",
       Joined(across, columnsAt(300, 200, 3, 2)),
       {lines, {{300, 200, 379, 243}, kVertical}},
       kVertical},
      {"a short line on a page without lines across", shortLine, {shortBlock}, kVertical},
      {"a short line on a page of columns",
       Joined(across, columnsAt(610, 10, 2, 8), shortLine),
       {lines, {{610, 10, 659, 197}, kVertical}, shortBlock},
       kVertical},
  };
  for (const Case& c : cases) {
    const leptpix::PixPtr page = DrawnPage(1000, 400, c.ink);
    std::vector<Block> blocks = c.blocks;
    TurnLinesOneLineHighAcross(page.get(), blocks);
    EXPECT_EQ(blocks.back().kind, c.expected) << c.name;
  }
}

// Generated Korean paragraphs (serif and sans, 8 to 16 pt, 150 to 300 dpi) ending in a short line whose
// syllables' strokes stand in columns ("네.", "먹습니다."), the analysis calling that line vertical and
// the paragraph's full line across: every block that holds the short line is read across.
TEST(BlockRules, ShortLinesOfGeneratedKoreanCalledVerticalRunAcross) {
  using pagegen::FaceStyle;
  struct Case {
    FaceStyle style;
    int typeface;  // of the style (see pagegen's PageLanguages)
    double points;
    int dpi;
    const char* last;
  };
  const Case cases[] = {
      {FaceStyle::Sans, 1, 15.5, 200, "네."},    {FaceStyle::Sans, 1, 15, 300, "먹습니다."},
      {FaceStyle::Sans, 0, 10, 150, "네."},      {FaceStyle::Serif, 0, 12, 200, "끝."},
      {FaceStyle::Serif, 1, 8, 300, "니다."},    {FaceStyle::Sans, 0, 13.5, 300, "읽습니다."},
      {FaceStyle::Serif, 0, 16, 150, "합니다."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "face " << static_cast<int>(c.style) << "/" << c.typeface << ", "
                                    << c.points << " pt, " << c.dpi << " dpi, " << c.last);
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(pagegen::Language::Korean, 1, c.style, c.typeface, c.points, c.dpi);
    options.paragraphs = 1;
    options.paragraphLines = {"우리 가족은 매일 아침 일곱 시에 일어나", c.last};
    options.widthInches = 5;
    options.heightInches = 2;
    const test::PageAt300Dpi at = test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    const pagegen::GeneratedPage& page = at.page;
    const leptpix::PixPtr& pix = at.pix;
    std::vector<Block> layout;
    Box last;
    for (size_t k = 0; k < page.lines.size(); ++k) {
      const bool isLast = page.lines[k].kind == pagegen::LineKind::LastShort;
      layout.push_back({at.lines[k], isLast ? kVertical : kText});
      if (isLast) last = at.lines[k];
    }
    ASSERT_FALSE(last.Empty());
    const std::vector<Block> blocks = ArrangeBlocks(pix.get(), kDpi, layout, {});
    for (const Block& block : blocks) {
      if (!Intersection(block.box, last).Empty()) {
        EXPECT_EQ(block.kind, kText) << testing::PrintToString(blocks);
      }
    }
  }
}

// Generated paragraphs across (Korean, Japanese, Chinese; serif and sans; 8 to 14.5 pt; 150 to 300 dpi;
// faxes), each ending in a short line of one or two characters, which the analysis gives as vertical: as
// its own block, taller than wide round one syllable, or (the foot of a Korean fax's 끝) cut through its
// middle, the lower piece reaching down over the first character of the next paragraph's line, which its
// block across holds. The page has no block of columns: every block holding the short line runs across.
TEST(BlockRules, ShortLastLinesOfGeneratedPrintCalledVerticalRunAcross) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  enum class Given { kOwnBlock, kCutOverNextLine };
  struct Case {
    pagegen::PageCase print;
    const char* last;
    Given given;
  };
  const auto fullLine = [](Language language) {
    switch (language) {
      case Language::Korean:
        return "우리 가족은 매일 아침 일곱 시에 일어나";
      case Language::Japanese:
        return "毎朝七時に起きて家族と一緒に朝ご飯を";
      case Language::SimplifiedChinese:
        return "我们每天早上七点起床一起吃早饭";
      default:
        return "我們每天早上七點起床一起吃早飯";
    }
  };
  const Case cases[] = {
      {{Language::Korean, FaceStyle::Sans, 0, 12, 200, true}, "끝.", Given::kCutOverNextLine},
      {{Language::Korean, FaceStyle::Sans, 0, 8, 200, true}, "끝.", Given::kCutOverNextLine},
      {{Language::Korean, FaceStyle::Serif, 1, 10, 300}, "네.", Given::kCutOverNextLine},
      {{Language::Korean, FaceStyle::Serif, 0, 14.5, 150}, "끝", Given::kOwnBlock},
      {{Language::Korean, FaceStyle::Sans, 1, 9, 200, true}, "끝", Given::kOwnBlock},
      {{Language::Japanese, FaceStyle::Serif, 0, 11, 200}, "完", Given::kOwnBlock},
      {{Language::Japanese, FaceStyle::Sans, 1, 10, 300}, "以上。", Given::kCutOverNextLine},
      {{Language::SimplifiedChinese, FaceStyle::Sans, 0, 12, 200, true}, "好。", Given::kCutOverNextLine},
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 9, 300}, "讀", Given::kOwnBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "language " << static_cast<int>(c.print.language) << ", face "
                                    << static_cast<int>(c.print.style) << "/" << c.print.typeface << ", "
                                    << c.print.points << " pt, " << c.print.dpi << " dpi"
                                    << (c.print.fax ? " fax" : "") << ", " << c.last);
    pagegen::PageOptions options = pagegen::OptionsOf(c.print);
    options.paragraphs = 2;
    options.paragraphLines = {fullLine(c.print.language), c.last};
    options.widthInches = 5;
    options.heightInches = 2.5;
    const test::PageAt300Dpi at = test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    ASSERT_EQ(at.lines.size(), 4u);  // a full line and the short one, twice
    const Box& last = at.lines[1];
    const Box& next = at.lines[2];
    // The short line's first character: an em wide at most.
    const int em = static_cast<int>(c.print.points * kDpi / 72);
    const int right = std::min(last.right, last.left + em - 1);
    std::vector<Block> layout = {{at.lines[0], kText}};
    if (c.given == Given::kOwnBlock) {
      // Round the line's ink, a few rows more under it: taller than wide.
      layout.push_back({{last.left, last.top, right, last.top + (right - last.left) + 4}, kVertical});
    } else {
      const int middle = (last.top + last.bottom) / 2;
      layout.push_back({{last.left, last.top, last.right, middle - 1}, kVertical});
      layout.push_back({{last.left, middle, right, next.bottom}, kVertical});
    }
    layout.push_back({Union(next, at.lines[3]), kText});
    const std::vector<Block> blocks = ArrangeBlocks(at.pix.get(), kDpi, layout, {});
    for (const Block& block : blocks) {
      if (!Intersection(block.box, last).Empty()) {
        EXPECT_EQ(block.kind, kText) << testing::PrintToString(blocks);
      }
    }
  }
}

// The analysis cuts the first characters of a paragraph's lines, where they stand in columns, off as
// narrow vertical blocks: such a block, whose blanks all fall between the lines beside it, runs across
// (at 300 dpi and twice that); a column whose characters run down at their own pitch (beside one block or
// a block for each line), one beside a block whose ink does not run across beyond doubt (characters on a
// grid), and a block of columns round a block across, stay down.
TEST(BlockRules, ColumnsCutOffTheStartOfLinesRunAcross) {
  struct Case {
    const char* name;
    std::vector<Box> ink;
    std::vector<Block> layout;
    BlockKind first;  // the first block's kind after the rule
  };
  const std::vector<Box> paragraph = Lines(5, 30, 20, 4, 12, false);
  // A last line of one character under the paragraph, in the first column.
  const std::vector<Box> lastLine = Joined(paragraph, {{10, 170, 29, 189}});
  const Case cases[] = {
      {"the first characters of five lines",
       paragraph,
       {{{10, 10, 29, 157}, kVertical}, {{34, 10, 725, 157}, kText}},
       kText},
      {"the first characters overlapping the lines' block, and a last line below it",
       lastLine,
       {{{10, 10, 40, 189}, kVertical}, {{34, 10, 725, 157}, kText}},
       kText},
      {"the first characters of two lines only",
       Lines(2, 30, 20, 4, 12, false),
       {{{10, 10, 29, 61}, kVertical}, {{34, 10, 725, 61}, kText}},
       kVertical},
      {"a column at its own pitch beside the lines",
       Joined(Characters(10, 10, 7, 20, 4, true), Shifted(Lines(5, 28, 20, 4, 12, false), 30)),
       {{{10, 10, 29, 173}, kVertical}, {{40, 10, 711, 157}, kText}},
       kVertical},
      {"a column at its own pitch beside a block for each line",
       Joined(Characters(10, 10, 7, 20, 4, true), Shifted(Lines(5, 28, 20, 4, 12, false), 30)),
       {{{10, 10, 29, 173}, kVertical},
        {{40, 10, 711, 29}, kText},
        {{40, 42, 711, 61}, kText},
        {{40, 74, 711, 93}, kText},
        {{40, 106, 711, 125}, kText},
        {{40, 138, 711, 157}, kText}},
       kVertical},
      {"a column beside characters on a grid",
       Joined(Characters(10, 10, 7, 20, 4, true), Shifted(Lines(4, 7, 20, 4, 4, true), 24)),
       {{{10, 10, 29, 173}, kVertical}, {{34, 10, 129, 173}, kText}},
       kVertical},
      {"a column more than a word gap away",
       Joined(Characters(10, 10, 5, 20, 12, true), Shifted(Lines(5, 25, 20, 4, 12, false), 80)),
       {{{10, 10, 29, 157}, kVertical}, {{90, 10, 685, 157}, kText}},
       kVertical},
      // Three rows of the characters of columns set touching on a grid, wide enough to run across beyond
      // doubt, that the analysis gave as a block across inside the block of the columns.
      {"a block of columns round a few rows of their characters",
       Lines(14, 12, 20, 2, 2, true),
       {{{10, 10, 315, 271}, kVertical}, {{10, 76, 293, 139}, kText}},
       kVertical},
  };
  for (int scale : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", scale " << scale);
      const leptpix::PixPtr page = DrawnPage(800, 300, c.ink, scale);
      std::vector<Block> blocks = Scaled(c.layout, scale);
      TurnLineStartsAcross(page.get(), kDpi * scale, blocks);
      EXPECT_EQ(blocks.front().kind, c.first);
    }
  }
  // Turned across, the column joins the lines: the paragraph is one block. So it does when the analysis
  // gave the lines' block from more than a word gap beyond the column: it grows over its lines' starts up
  // to the column first.
  const leptpix::PixPtr page = DrawnPage(800, 300, lastLine);
  for (const Box& lines : {Box{34, 10, 725, 157}, Box{300, 10, 725, 157}}) {
    SCOPED_TRACE(testing::Message() << "lines from " << lines.left);
    EXPECT_EQ(ArrangeBlocks(page.get(), kDpi, {{{10, 10, 40, 189}, kVertical}, {lines, kText}}, {}),
              (std::vector<Block>{{{10, 10, 725, 189}, kText}}));
  }
}

// Lines of generated Japanese print set at single spacing (serif and sans, 8 to 10 pt, 150 to 300 dpi)
// whose first two characters the analysis cut off as a column: the blank between two of the column's
// lines is wider than the blank between the paragraph's lines, whose taller characters reach into it, and
// holds that blank; the column runs across.
TEST(BlockRules, TheStartsOfGeneratedLinesSetAtSingleSpacingRunAcross) {
  using pagegen::FaceStyle;
  struct Case {
    FaceStyle style;
    int typeface;            // of the style (see pagegen's PageLanguages)
    double points, spacing;  // the body and the pitch of its lines over it
    int dpi;
  };
  const Case cases[] = {
      {FaceStyle::Sans, 0, 10, 1.0, 200},
      {FaceStyle::Sans, 1, 9, 1.1, 150},
      {FaceStyle::Sans, 0, 8, 1.15, 300},
      {FaceStyle::Serif, 1, 10, 1.1, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "face " << static_cast<int>(c.style) << "/" << c.typeface << ", "
                                    << c.points << " pt at " << c.spacing << ", " << c.dpi << " dpi");
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(pagegen::Language::Japanese, 3, c.style, c.typeface, c.points, c.dpi);
    options.lineSpacing = c.spacing;
    options.lastLineShort = false;
    options.paragraphs = 1;
    options.widthInches = 4;
    options.heightInches = 3;
    const test::PageAt300Dpi at = test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    const pagegen::GeneratedPage& page = at.page;
    const leptpix::PixPtr& pix = at.pix;
    Box paragraph;
    for (const Box& line : at.lines) paragraph = Union(paragraph, line);
    ASSERT_GE(page.lines.size(), 4u);
    const int em = static_cast<int>(c.points * kDpi / 72);
    std::vector<Block> blocks = {
        {{paragraph.left, paragraph.top, paragraph.left + 2 * em - 1, paragraph.bottom}, kVertical},
        {{paragraph.left + 2 * em, paragraph.top, paragraph.right, paragraph.bottom}, kText}};
    TurnLineStartsAcross(pix.get(), kDpi, blocks);
    EXPECT_EQ(blocks.front().kind, kText);
  }
}

// Generated paragraphs across (Korean, Japanese, Chinese; serif and sans; 8 to 14.5 pt; 150 to 300 dpi),
// each ending in a short last line, whose first characters (one or two ems) the analysis cut off as one
// column down both paragraphs, and gave the rest of their lines as blocks of one, two or three lines each.
// The column's rows line up with the rows of the blocks beside it taken together: it starts their lines
// and runs across, though no one block beside holds two of its line gaps. Its Korean syllables stacked of
// parts (긴: ㄱ and ㅣ over ㄴ) leave blank rows inside a line, which the lines' other syllables fill.
TEST(BlockRules, TheStartsOfGeneratedLinesBesideSeveralBlocksRunAcross) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  struct Case {
    pagegen::PageCase print;
    int ems;            // the column's width
    int linesPerBlock;  // of the blocks beside it
  };
  const Case cases[] = {
      {{Language::Korean, FaceStyle::Sans, 0, 14.5, 200}, 2, 3},
      {{Language::Korean, FaceStyle::Sans, 0, 12, 300}, 2, 1},
      {{Language::Korean, FaceStyle::Serif, 0, 10, 150}, 1, 2},
      {{Language::Korean, FaceStyle::Serif, 1, 9, 200}, 2, 3},
      {{Language::Korean, FaceStyle::Sans, 1, 11, 300}, 1, 1},
      {{Language::Japanese, FaceStyle::Serif, 0, 10, 200}, 2, 1},
      {{Language::Japanese, FaceStyle::Sans, 1, 12, 150}, 1, 2},
      {{Language::SimplifiedChinese, FaceStyle::Sans, 0, 9, 300}, 2, 1},
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 14, 200}, 1, 2},
  };
  for (const Case& c : cases) {
    pagegen::PageOptions options = pagegen::OptionsOf(c.print);
    options.seed = 5;
    SCOPED_TRACE(testing::Message() << pagegen::Describe(options) << ", " << c.ems << " em, "
                                    << c.linesPerBlock << " lines a block");
    options.paragraphs = 2;
    options.widthInches = 4;
    options.heightInches = 4;
    const test::PageAt300Dpi at = test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    const int em = static_cast<int>(c.print.points * kDpi / 72);
    Box column;
    for (const Box& line : at.lines) column = Union(column, line);
    column.right = column.left + c.ems * em - 1;
    std::vector<Block> blocks = {{column, kVertical}};
    int inBlock = 0;
    for (size_t i = 0; i < at.lines.size(); ++i) {
      if (at.page.lines[i].kind != pagegen::LineKind::Body) {
        inBlock = 0;
        continue;
      }
      const Box rest{column.right + 1, at.lines[i].top, at.lines[i].right, at.lines[i].bottom};
      if (inBlock == 0)
        blocks.push_back({rest, kText});
      else
        blocks.back().box = Union(blocks.back().box, rest);
      inBlock = (inBlock + 1) % c.linesPerBlock;
    }
    ASSERT_GE(blocks.size(), 3u);
    TurnLineStartsAcross(at.pix.get(), kDpi, blocks);
    EXPECT_EQ(blocks.front().kind, kText);
  }
}

// Generated paragraphs across (Korean, Japanese, Chinese; serif and sans; 8 to 16 pt; 150 to 400 dpi and a
// fax) that the analysis gave as two blocks, parted between two lines, and a third block: a column an em
// wide (or two) down over a word of the first block's last line and the next one's first line. Its ink is
// the two blocks' and is read with them: read down too it came out as a made-up line of pieces of both
// lines (어는 집리). Every line then lies in one block, and none runs down.
TEST(BlockRules, AColumnOverTheLinesOfTwoBlocksIsReadWithThem) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  struct Case {
    Language language;
    FaceStyle style;
    int typeface;  // of the style (see pagegen's PageLanguages)
    double points;
    int dpi;
    bool fax;
    int ems;   // the column's width
    int from;  // where it starts along the lines, in ems
  };
  const Case cases[] = {
      {Language::Korean, FaceStyle::Sans, 0, 16, 200, false, 1, 7},
      {Language::Korean, FaceStyle::Serif, 1, 10, 150, false, 1, 3},
      {Language::Korean, FaceStyle::Sans, 1, 12, 300, true, 2, 5},
      {Language::Japanese, FaceStyle::Serif, 0, 9, 400, false, 1, 10},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 8, 200, false, 2, 12},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 14, 300, false, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << pagegen::InfoOf(c.language).name << ", face "
                                    << static_cast<int>(c.style) << "/" << c.typeface << ", " << c.points
                                    << " pt, " << c.dpi << " dpi" << (c.fax ? " fax" : "") << ", " << c.ems
                                    << " em at " << c.from);
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(c.language, 7, c.style, c.typeface, c.points, c.dpi);
    options.paragraphs = 1;
    options.lastLineShort = false;
    options.fax = c.fax;
    options.widthInches = 4;
    options.heightInches = 3;
    const test::PageAt300Dpi at = test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    ASSERT_GE(at.lines.size(), 2u);
    const size_t parted = at.lines.size() / 2;  // the second block's first line
    Box first, second;
    for (size_t i = 0; i < at.lines.size(); ++i)
      (i < parted ? first : second) = Union(i < parted ? first : second, at.lines[i]);
    const int em = static_cast<int>(c.points * kDpi / 72);
    const int left = first.left + c.from * em;
    const Box column{left, at.lines[parted - 1].top, left + c.ems * em - 1, at.lines[parted].bottom};
    ASSERT_LE(column.right, std::min(at.lines[parted - 1].right, at.lines[parted].right));
    const std::vector<Block> blocks =
        ArrangeBlocks(at.pix.get(), kDpi, {{first, kText}, {column, kVertical}, {second, kText}}, {});
    for (const Block& block : blocks) EXPECT_NE(block.kind, kVertical) << testing::PrintToString(blocks);
    for (const Box& line : at.lines) {
      EXPECT_EQ(std::count_if(blocks.begin(), blocks.end(),
                              [&line](const Block& b) { return !Intersection(b.box, line).Empty(); }),
                1)
          << testing::PrintToString(blocks);
    }
  }
}

// Generated Japanese columns set touching (serif and sans, 8 to 10 pt, 150 to 400 dpi and faxes), every
// paragraph a column begun a character down and a short last column beside it, whose tops stand in a row
// above the block of the columns, each within a word gap of the next. The analysis gave the top strokes of
// one short column's character as a block across, too thin to head the columns; grown over the row of the
// short columns' tops, it heads them and joins the columns: no block is read across (it made up a line of
// the tops, "すすすたすす").
TEST(BlockRules, APieceOfAColumnTopGrownIntoTheRowOfTopsJoinsTheColumns) {
  using pagegen::FaceStyle;
  struct Case {
    FaceStyle style;
    int typeface;  // of the style (see pagegen's PageLanguages)
    double points;
    int dpi;
    bool fax;
  };
  const Case cases[] = {
      {FaceStyle::Serif, 1, 9.5, 200, true},  {FaceStyle::Serif, 0, 8, 300, false},
      {FaceStyle::Sans, 0, 9, 200, true},     {FaceStyle::Sans, 1, 8, 150, false},
      {FaceStyle::Serif, 0, 9.5, 400, false}, {FaceStyle::Sans, 0, 8.5, 300, false},
      {FaceStyle::Serif, 1, 10, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "face " << static_cast<int>(c.style) << "/" << c.typeface << ", "
                                    << c.points << " pt, " << c.dpi << " dpi" << (c.fax ? " fax" : ""));
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(pagegen::Language::Japanese, 1, c.style, c.typeface, c.points, c.dpi);
    options.vertical = true;
    options.columnSpacing = 1.0;
    options.paragraphs = 0;
    options.paragraphLines = {"今日は朝から雨が降っていたので、私は駅まで歩いて行きました。", "す。"};
    options.widthInches = 3;
    options.heightInches = 6;
    options.fax = c.fax;
    const test::PageAt300Dpi at = test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    const pagegen::GeneratedPage& page = at.page;
    const leptpix::PixPtr& pix = at.pix;
    Box columns, firstTop;
    for (size_t k = 0; k < page.lines.size(); ++k) {
      const pagegen::TruthLine& line = page.lines[k];
      const Box& box = at.lines[k];
      if (line.kind == pagegen::LineKind::Vertical) columns = Union(columns, box);
      // The top third of the first short column's character.
      const int em = static_cast<int>(c.points * kDpi / 72);
      if (line.kind == pagegen::LineKind::LastShort && firstTop.Empty())
        firstTop = {box.left, box.top, box.right, box.top + em / 3};
    }
    ASSERT_FALSE(firstTop.Empty());
    const std::vector<Block> blocks =
        ArrangeBlocks(pix.get(), kDpi, {{columns, kVertical}, {firstTop, kText}}, {});
    EXPECT_TRUE(std::none_of(blocks.begin(), blocks.end(), [](const Block& b) { return b.kind == kText; }))
        << testing::PrintToString(blocks);
  }
}

// The tops of paragraphs' short last columns stand in the row between the full columns: their inked
// columns count as columns the row heads when the ink under them ends within a quarter of the columns'
// height (a character or two and a full stop), so a row over columns under less than half of it and short
// columns joins them; the first line of a paragraph, whose lines run on under it, and characters whose
// ink reaches a quarter of the columns' height down stay apart.
TEST(BlockRules, RowsOfColumnTopsHeadTheirShortColumns) {
  struct Case {
    const char* name;
    std::vector<Box> ink;  // of the row, beside the columns' blocks
    bool joined;
  };
  // The row is 491 pixels wide and the columns under it 201, with one short column's top 242, with two 283:
  // under half of it, and more. The columns' height from the row's top is 791 pixels: a quarter of it
  // reaches row 207.
  const Block row{{10, 10, 500, 60}, kText};
  const Block columns{{100, 40, 300, 800}, kVertical};
  const std::vector<Box> tops = {{360, 12, 400, 55}, {420, 12, 460, 55}};
  const Case cases[] = {
      {"the tops of two short columns", tops, true},
      {"the tops of short columns with full stops below them",
       Joined(tops, {{362, 64, 372, 74}, {422, 64, 432, 74}}), true},
      {"short columns ending above a quarter of the columns' height", Joined(tops, {{360, 100, 400, 206}}),
       true},
      {"a column reaching a quarter of the columns' height", Joined(tops, {{360, 100, 400, 207}}), false},
      {"the first line of a paragraph over its lines",
       Joined(tops, {{360, 300, 400, 340}, {420, 300, 460, 340}}), false},
      {"one short column's top", {{360, 12, 400, 55}}, false},
  };
  for (const Case& c : cases) {
    const leptpix::PixPtr page = DrawnPage(1000, 900, c.ink);
    std::vector<Block> blocks = {row, columns};
    JoinColumnTops(page.get(), blocks);
    const std::vector<Block> joined = {{{10, 10, 500, 800}, kVertical}};
    const std::vector<Block> apart = {row, columns};
    EXPECT_EQ(blocks, c.joined ? joined : apart) << c.name;
  }
}

// A row of the characters of columns set on a grid that the analysis gave as a block across, overlapping
// a block of those columns, is a slice of them: the two are one block down; so are rows whose box reaches
// at most a quarter of a character into the box of the columns they head, and a row of tops over a slice
// that joins the columns first. A row as high as a quarter of the columns, a row beside them and the first
// line of a paragraph across that overlaps the block the analysis gave its line ends as stay across.
TEST(BlockRules, SlicesOfColumnsJoinThem) {
  struct Case {
    const char* name;
    std::vector<Box> ink;
    std::vector<Block> blocks, expected;
  };
  // Nine columns of sixteen characters, 20 pixels square, 12 apart: 10..285 across, 10..359 down.
  const std::vector<Box> columns = Lines(9, 16, 20, 2, 12, true);
  const Block eight{{10, 10, 253, 359}, kVertical};
  // Twelve lines across of ten characters, 4 apart: 10..245 across, 10..381 down.
  const std::vector<Box> paragraph = Lines(12, 10, 20, 4, 12, false);
  const Case cases[] = {
      {"a row of characters inside the columns", columns, {eight, {{10, 76, 253, 95}, kText}}, {eight}},
      {"a row reaching over a column in no block",
       columns,
       {{{10, 76, 285, 95}, kText}, eight},
       {{{10, 10, 285, 359}, kVertical}}},
      {"rows less than a quarter as high as the columns",
       columns,
       {eight, {{10, 76, 253, 162}, kText}},
       {eight}},
      {"rows a quarter as high as the columns",
       columns,
       {eight, {{10, 76, 253, 163}, kText}},
       {eight, {{10, 76, 253, 163}, kText}}},
      {"a row beside the columns",
       columns,
       {eight, {{254, 76, 285, 95}, kText}},
       {eight, {{254, 76, 285, 95}, kText}}},
      // The boxes the analysis gives overlap by a row or two; seven rows of characters (10..161) are more
      // than a quarter as high as the columns, no slice of them.
      {"rows whose box reaches two rows into the columns' box under them",
       columns,
       {{{10, 10, 253, 161}, kText}, {{10, 160, 253, 359}, kVertical}},
       {{{10, 10, 253, 359}, kVertical}}},
      {"rows whose box reaches a quarter of a character into the columns' box under them",
       columns,
       {{{10, 10, 253, 161}, kText}, {{10, 157, 253, 359}, kVertical}},
       {{{10, 10, 253, 359}, kVertical}}},
      {"rows whose box reaches further into the columns' box under them",
       columns,
       {{{10, 10, 253, 161}, kText}, {{10, 156, 253, 359}, kVertical}},
       {{{10, 10, 253, 161}, kText}, {{10, 156, 253, 359}, kVertical}}},
      // A row of the columns' tops over a slice of their characters that overlaps the columns: the slice
      // turns and joins them, and the row, right over the joined block, then ends its columns.
      {"a row of tops over a slice of the columns",
       columns,
       {{{10, 10, 253, 29}, kText}, {{10, 32, 253, 95}, kText}, {{10, 76, 253, 359}, kVertical}},
       {{{10, 10, 253, 359}, kVertical}}},
      {"the first line of a paragraph over its line ends",
       paragraph,
       {{{10, 10, 230, 29}, kText}, {{222, 10, 245, 381}, kVertical}},
       {{{10, 10, 230, 29}, kText}, {{222, 10, 245, 381}, kVertical}}},
  };
  for (const Case& c : cases) {
    const leptpix::PixPtr page = DrawnPage(400, 400, c.ink);
    std::vector<Block> blocks = c.blocks;
    JoinSlicesOfColumns(page.get(), blocks);
    EXPECT_EQ(blocks, c.expected) << c.name;
  }
}

// The analysis cut a band of columns set touching into pieces, each a few columns and part of their length,
// the rest of those columns in no block: vertical pieces side by side that share rows, the blank between
// their ink no wider than an empty column's place (a short column set at the top) and the blanks beside
// it, join into one block. Pieces further apart, one over the other, or whose joined block would take in a
// block across or a ruled table, or hold a block across over the blank between them (a short column's top,
// which would be read after all the joined columns), stay apart.
TEST(BlockRules, PiecesOfTouchingColumnsJoin) {
  // Columns of sixteen characters 20 pixels square, 2 apart down (10..359), their left sides at `lefts`.
  const auto columns = [](const std::vector<int>& lefts) {
    std::vector<Box> ink;
    for (const int left : lefts) {
      const std::vector<Box> column = Characters(left, 10, 16, 20, 2, true);
      ink.insert(ink.end(), column.begin(), column.end());
    }
    return ink;
  };
  // Nine columns 2 apart (1 em at this size): 10..205 across.
  const std::vector<Box> touching = columns({10, 32, 54, 76, 98, 120, 142, 164, 186});
  const Block right{{98, 10, 205, 359}, kVertical};
  const BlocksOnInk cases[] = {
      {"the lower parts of the left columns beside the whole right ones",
       touching,
       {{{10, 200, 53, 359}, kVertical}, {{54, 120, 97, 359}, kVertical}, right},
       {},
       {{{10, 10, 205, 359}, kVertical}}},
      {"an empty column's place between them (a blank of 24, 1.2 characters)",
       columns({10, 32, 54, 98, 120, 142, 164, 186}),
       {{{10, 200, 73, 359}, kVertical}, right},
       {},
       {{{10, 10, 205, 359}, kVertical}}},
      {"a blank of 30 (1.5 characters) between them",
       columns({10, 32, 54, 104, 126, 148, 170, 192}),
       {{{10, 200, 73, 359}, kVertical}, {{104, 10, 211, 359}, kVertical}},
       {},
       {{{10, 200, 73, 359}, kVertical}, {{104, 10, 211, 359}, kVertical}}},
      {"one over the other, sharing no rows",
       touching,
       {{{10, 200, 97, 359}, kVertical}, {{98, 10, 205, 199}, kVertical}},
       {},
       {{{10, 200, 97, 359}, kVertical}, {{98, 10, 205, 199}, kVertical}}},
      {"a block across over the left columns' tops",
       touching,
       {{{10, 10, 97, 29}, kText}, {{10, 200, 97, 359}, kVertical}, right},
       {},
       {{{10, 10, 97, 29}, kText}, {{10, 200, 97, 359}, kVertical}, right}},
      {"a block across over the empty column's place between them, a character over their tops",
       Joined(columns({10, 32, 54, 98, 120, 142, 164, 186}), Characters(76, 10, 1, 20, 2, true)),
       {{{10, 200, 73, 359}, kVertical}, {{76, 10, 95, 29}, kText}, {{98, 40, 205, 359}, kVertical}},
       {},
       {{{10, 200, 73, 359}, kVertical}, {{76, 10, 95, 29}, kText}, {{98, 40, 205, 359}, kVertical}}},
      {"a ruled table over the left columns' tops",
       touching,
       {{{10, 200, 97, 359}, kVertical}, right},
       {{10, 10, 97, 150}},
       {{{10, 200, 97, 359}, kVertical}, right}},
  };
  for (const BlocksOnInk& c : cases) {
    const leptpix::PixPtr page = DrawnPage(400, 400, c.ink);
    std::vector<Block> blocks = c.blocks;
    JoinPiecesOfTouchingColumns(page.get(), blocks, c.tables);
    EXPECT_EQ(blocks, c.expected) << c.name;
  }
}

// A small generated vertical page (test::SmallVerticalPage), a case of the tests on generated columns.
struct VerticalPageCase {
  pagegen::Language language;
  pagegen::FaceStyle style;
  int typeface;
  double points;
  int dpi;
  double columnSpacing;
  double turn;              // degrees, clockwise
  int level = 128;          // the grey at which the 300 dpi copy is cut
  double headingTimes = 0;  // a heading set down before the columns, this many times their size; 0 none
  double widthInches = 3;   // the page's width
};

std::string Describe(const VerticalPageCase& c) {
  return (testing::Message() << "language " << static_cast<int>(c.language) << ", face "
                             << static_cast<int>(c.style) << "/" << c.typeface << ", " << c.points << " pt, "
                             << c.dpi << " dpi, columns " << c.columnSpacing << " em apart, turned " << c.turn
                             << " degrees, cut at " << c.level << ", heading " << c.headingTimes
                             << " times the columns, " << c.widthInches << " inches wide")
      .GetString();
}

// The case's page turned as a scan is and brought to 300 dpi (test::PixAt300Dpi), with the boxes of its
// columns on the upright page at 300 dpi, right to left, the heading's apart (empty without one), and
// whether each column is a paragraph's short last one. The pix is null (the test failed) when the page could
// not be made.
struct VerticalPageAt300Dpi {
  leptpix::PixPtr pix;
  std::vector<Box> columns;
  std::vector<bool> shortColumns;
  Box heading;
};

VerticalPageAt300Dpi GeneratedVerticalPage(const VerticalPageCase& c) {
  VerticalPageAt300Dpi at;
  pagegen::PageOptions options =
      test::SmallVerticalPage({c.language, c.style, c.typeface, c.points, c.dpi, false, c.columnSpacing});
  options.headingPoints = c.points * c.headingTimes;
  options.widthInches = c.widthInches;
  pagegen::GeneratedPage page = pagegen::GeneratePage(options);
  EXPECT_TRUE(page.ok()) << page.error;
  if (!page.ok()) return at;
  std::vector<pagegen::TruthLine> lines = page.lines;
  std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.box.left > b.box.left; });
  for (const pagegen::TruthLine& line : lines) {
    const Box box{line.box.left * kDpi / c.dpi, line.box.top * kDpi / c.dpi, line.box.right * kDpi / c.dpi,
                  line.box.bottom * kDpi / c.dpi};
    if (line.kind == pagegen::LineKind::Heading) {
      at.heading = Union(at.heading, box);
      continue;
    }
    at.columns.push_back(box);
    at.shortColumns.push_back(line.kind == pagegen::LineKind::LastShort);
  }
  const bool turned = c.turn == 0 || page.image.Rotate(c.turn);
  EXPECT_TRUE(turned);
  if (turned) at.pix = test::PixAt300Dpi(page.image, c.dpi, c.dpi, c.level);
  EXPECT_TRUE(at.pix);
  return at;
}

// Generated vertical pages (Japanese, Simplified and Traditional Chinese, serif and sans, 9 to 16 pt, 150 to
// 400 dpi, columns 1, 1.2 and 1.5 em apart, upright and turned as a scan is, cut at half grey and at a
// darker grey as a blurred scan's) given as the analysis gave a page of touching columns: its right columns
// whole, its left ones as two pieces of their lower parts, their tops in no block. The pieces join into one
// block round all the page's ink.
TEST(BlockRules, PiecesOfGeneratedColumnsJoin) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const VerticalPageCase cases[] = {
      {Language::Japanese, FaceStyle::Serif, 0, 13, 200, 1.0, 0},
      {Language::Japanese, FaceStyle::Sans, 0, 9, 300, 1.0, 1.9, 160},
      {Language::Japanese, FaceStyle::Serif, 1, 16, 150, 1.2, 0},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 11, 400, 1.5, -2.4},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 10, 200, 1.0, 0, 160},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 14, 300, 1.2, 3.1},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 9.5, 150, 1.0, 0},
  };
  for (const VerticalPageCase& c : cases) {
    SCOPED_TRACE(Describe(c));
    const VerticalPageAt300Dpi page = GeneratedVerticalPage(c);
    ASSERT_TRUE(page.pix);
    PIX* pix = page.pix.get();
    const std::vector<Box>& lines = page.columns;
    const Box ink = InkBox(pix);
    ASSERT_FALSE(ink.Empty());
    // Pieces part between two columns that both run below the middle of the page (full columns): the place
    // of a short column between the pieces is the case above.
    const int middle = (ink.top + ink.bottom) / 2;
    const auto partAfter = [&](size_t from) {
      for (size_t i = from; i + 1 < lines.size(); ++i)
        if (lines[i].bottom > middle && lines[i + 1].bottom > middle) return i;
      return lines.size();
    };
    const size_t firstPart = partAfter(lines.size() / 3), secondPart = partAfter(firstPart + 2);
    ASSERT_LT(secondPart, lines.size());
    const int first = lines[firstPart].left, second = lines[secondPart].left;
    ASSERT_GT(second, ink.left);
    ASSERT_GT(first, second);
    std::vector<Block> blocks = {{{ink.left, middle, second - 1, ink.bottom}, kVertical},
                                 {{second, ink.top + ink.Height() / 3, first - 1, ink.bottom}, kVertical},
                                 {{first, ink.top, ink.right, ink.bottom}, kVertical}};
    JoinPiecesOfTouchingColumns(pix, blocks, {});
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].box, ink);
  }
}

// The box round the ink of `pix` within `box`.
Box InkBoxWithin(PIX* pix, const Box& box) {
  const leptpix::PixPtr copy(pixCreateTemplate(pix));
  pixRasterop(copy.get(), box.left, box.top, box.Width(), box.Height(), PIX_SRC, pix, box.left, box.top);
  return InkBox(copy.get());
}

// Generated vertical pages headed by a title set down before their columns (Japanese, Simplified and
// Traditional Chinese, serif and sans, 9 to 16 pt, 150 to 400 dpi, columns 1, 1.2 and 1.5 em apart, titles
// 1.2 to 2 times their size, upright and turned as a scan is, cut at half grey and at a darker grey) given
// as the analysis gave such pages: the title a block of its own, the right columns whole and the left ones
// as two pieces of their lower parts. Columns set touching part at an empty column's place (below a
// paragraph's short last column), others between two full columns. The pieces join into one block round
// the columns' ink and the title stays apart: joined to them, its column of larger characters took the
// cutting of the block's columns off their blanks, and two columns were read as one (a page of small sans
// print 1.2 em apart, 150 dpi, whose rows across many columns leave no blank row in common).
TEST(BlockRules, PiecesOfGeneratedColumnsJoinWithoutTheirTitle) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const VerticalPageCase cases[] = {
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 9.5, 150, 1.2, 0, 128, 16.5 / 9.5, 4.5},
      {Language::Japanese, FaceStyle::Serif, 0, 13, 200, 1.0, 0, 128, 16.0 / 13, 4.5},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 9, 150, 1.0, 0.4, 160, 1.5, 4},
      {Language::Japanese, FaceStyle::Sans, 0, 16, 300, 1.5, -0.3, 128, 2.0, 5},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 12, 400, 1.0, 0, 128, 1.2, 4},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 11, 200, 1.2, 0.5, 160, 1.3, 4.5},
      {Language::Japanese, FaceStyle::Serif, 1, 10, 150, 1.0, -0.4, 128, 1.8, 4},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 14, 300, 1.0, 0, 160, 1.2, 5},
  };
  for (const VerticalPageCase& c : cases) {
    SCOPED_TRACE(Describe(c));
    const VerticalPageAt300Dpi page = GeneratedVerticalPage(c);
    ASSERT_TRUE(page.pix);
    ASSERT_FALSE(page.heading.Empty());
    PIX* pix = page.pix.get();
    const std::vector<Box>& lines = page.columns;
    // The title's ink and the columns' part halfway between the title and the first column: a turned
    // page's ink lies a little off the upright boxes.
    ASSERT_FALSE(lines.empty());
    const int split = (page.heading.left + lines[0].right) / 2;
    const int width = static_cast<int>(pixGetWidth(pix)), height = static_cast<int>(pixGetHeight(pix));
    const Block title{InkBoxWithin(pix, {split, 0, width - 1, height - 1}), kVertical};
    const Box ink = InkBoxWithin(pix, {0, 0, split - 1, height - 1});
    ASSERT_FALSE(ink.Empty());
    ASSERT_FALSE(title.box.Empty());
    const int middle = (ink.top + ink.bottom) / 2;
    const auto full = [&](size_t i) { return i < lines.size() && lines[i].bottom > middle; };
    // The first place at or after column `from` where the pieces part: the right piece holds columns up to
    // the place's, the left one begins with the column after it.
    const auto partAfter = [&](size_t from, bool atShortColumn) {
      for (size_t i = std::max<size_t>(from, 1); i + 1 < lines.size(); ++i) {
        if (atShortColumn ? page.shortColumns[i] && full(i - 1) && full(i + 1) : full(i) && full(i + 1))
          return i;
      }
      return lines.size();
    };
    const size_t firstPart = partAfter(lines.size() / 4, c.columnSpacing == 1.0),
                 secondPart = partAfter(firstPart + 2, false);
    ASSERT_LT(secondPart, lines.size());
    const int first = lines[firstPart].left, second = lines[secondPart].left;
    ASSERT_GT(second, ink.left);
    ASSERT_GT(first, second);
    std::vector<Block> blocks = {title,
                                 {{ink.left, middle, second - 1, ink.bottom}, kVertical},
                                 {{second, ink.top + ink.Height() / 3, first - 1, ink.bottom}, kVertical},
                                 {{first, ink.top, ink.right, ink.bottom}, kVertical}};
    JoinPiecesOfTouchingColumns(pix, blocks, {});
    EXPECT_EQ(blocks, (std::vector<Block>{title, {ink, kVertical}}));
  }
}

// Columns set touching (1 em apart) line their characters up in rows across the page; the analysis cut the
// top rows of generated columns off as a block across, a third of their height or more, right over the
// block of the rest of them, or with its box reaching a tenth of a character into theirs: the two are one
// block down, read a column at a time. Columns that start a row of characters below the block across stay
// apart from it.
TEST(BlockRules, TopRowsOfColumnsSetTouchingJoinThem) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const pagegen::PageCase cases[] = {
      {Language::Japanese, FaceStyle::Sans, 0, 9, 300},
      {Language::Japanese, FaceStyle::Serif, 0, 12, 300},
      {Language::Japanese, FaceStyle::Serif, 1, 16, 150},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 11, 400},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 14, 200},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 10, 300},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 15, 200},
  };
  for (const pagegen::PageCase& c : cases) {
    // A page taller than wide of six paragraphs ending in short columns.
    pagegen::PageOptions options = pagegen::OptionsOf(c);
    SCOPED_TRACE(pagegen::Describe(options));
    options.vertical = true;
    options.columnSpacing = 1.0;
    options.widthInches = 2.6;
    options.heightInches = 4.4;
    const test::PageAt300Dpi at = test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    Box ink = at.lines.front();
    for (const Box& line : at.lines) ink = Union(ink, line);
    // The blank rows between the rows of characters below a third of the columns' height.
    std::vector<std::pair<int, int>> blanks;
    for (int y = ink.top + ink.Height() / 3; y <= ink.bottom; ++y) {
      bool blank = true;
      for (int x = ink.left; x <= ink.right && blank; ++x) {
        l_uint32 pixel = 0;
        pixGetPixel(at.pix.get(), x, y, &pixel);
        blank = pixel == 0;
      }
      if (!blank) continue;
      if (!blanks.empty() && blanks.back().second == y - 1)
        blanks.back().second = y;
      else
        blanks.push_back({y, y});
    }
    ASSERT_GE(blanks.size(), 2u);
    const Box rows{ink.left, ink.top, ink.right, blanks[0].first - 1};
    const Block across{rows, kText};
    {
      std::vector<Block> blocks = {across,
                                   {{ink.left, blanks[0].second + 1, ink.right, ink.bottom}, kVertical}};
      JoinSlicesOfColumns(at.pix.get(), blocks);
      EXPECT_EQ(blocks, (std::vector<Block>{{ink, kVertical}})) << "columns right under the rows";
    }
    {
      const Block lower{{ink.left, blanks[1].second + 1, ink.right, ink.bottom}, kVertical};
      std::vector<Block> blocks = {across, lower};
      JoinSlicesOfColumns(at.pix.get(), blocks);
      EXPECT_EQ(blocks, (std::vector<Block>{across, lower})) << "columns a row of characters lower";
    }
    {
      // The rows' box reaching a tenth of a character into the columns' box (the analysis's boxes overlap).
      const int overlap = static_cast<int>(options.bodyPoints * 300 / 72 / 10);
      const Block reaching{{rows.left, rows.top, rows.right, blanks[0].second + overlap}, kText};
      std::vector<Block> blocks = {reaching,
                                   {{ink.left, blanks[0].second + 1, ink.right, ink.bottom}, kVertical}};
      JoinSlicesOfColumns(at.pix.get(), blocks);
      EXPECT_EQ(blocks, (std::vector<Block>{{ink, kVertical}}))
          << "columns whose box the rows' box reaches into";
    }
  }
}

// A block across the gutter between two columns of print is cut there. Lines of characters 20 pixels high
// (the page's line thickness), 20 apart: a blank band of columns at least a line thickness wide that runs
// down the page over at least twenty times that cuts the block into one for each column, each from ink to
// ink, in its place; a band a pixel narrower, or a pixel shorter (the blank between the words of a line, or
// the cells of a table, lines across above and below it), stays inside the block, as does the blank margin
// beside a block's ink and any blank in a vertical block. Blocks cut one after another are read a column at a
// time.
TEST(BlockRules, BlocksAcrossAGutterAreCutThere) {
  struct Case {
    const char* name;
    std::vector<Box> ink;
    std::vector<Block> blocks, expected;
  };
  // Six lines of eight characters from (left, top), 40 pixels apart: 188 pixels wide, 220 high.
  const auto column = [](int left, int top) {
    std::vector<Box> ink;
    for (int line = 0; line < 6; ++line)
      ink = Joined(ink, Characters(left, top + line * 40, 8, 20, 4, false));
    return ink;
  };
  // A line of `count` characters from (left, top).
  const auto line = [](int left, int top, int count) { return Characters(left, top, count, 20, 4, false); };
  const Block before{{10, 600, 200, 640}, kPicture};
  const Case cases[] = {
      {"two columns a line thickness apart",
       Joined(column(10, 10), column(218, 10)),
       {before, {{10, 10, 405, 229}, kText}},
       {before, {{10, 10, 197, 229}, kText}, {{218, 10, 405, 229}, kText}}},
      {"two columns whose lines are not level, each in the blank between the other's",
       Joined(column(10, 10), column(218, 30)),
       {{{10, 10, 405, 249}, kText}},
       {{{10, 10, 197, 249}, kText}, {{218, 10, 405, 249}, kText}}},
      {"two columns a pixel closer",
       Joined(column(10, 10), column(217, 10)),
       {{{10, 10, 404, 229}, kText}},
       {{{10, 10, 404, 229}, kText}}},
      {"three columns",
       Joined(column(10, 10), column(218, 10), column(426, 10)),
       {{{10, 10, 613, 229}, kText}},
       {{{10, 10, 197, 229}, kText}, {{218, 10, 405, 229}, kText}, {{426, 10, 613, 229}, kText}}},
      {"two blocks across the gutter, one under the other, read a column at a time",
       Joined(column(10, 10), column(218, 10), column(10, 250), column(218, 250)),
       {{{10, 10, 405, 229}, kText}, {{10, 250, 405, 469}, kText}, before},
       {{{10, 10, 197, 229}, kText},
        {{10, 250, 197, 469}, kText},
        {{218, 10, 405, 229}, kText},
        {{218, 250, 405, 469}, kText},
        before}},
      {"a heading beside the first line of the next column",
       Joined(Characters(10, 250, 4, 40, 4, false), line(10, 310, 8), line(300, 260, 8), column(300, 300)),
       {{{10, 250, 487, 289}, kText}},
       {{{10, 250, 181, 289}, kText}, {{300, 250, 487, 289}, kText}}},
      {"the blank of a line, blank over 400 rows",
       Joined(line(10, 10, 16), line(10, 220, 3), line(200, 220, 3), line(10, 430, 16)),
       {{{10, 220, 267, 239}, kText}},
       {{{10, 220, 77, 239}, kText}, {{200, 220, 267, 239}, kText}}},
      {"the blank of a line, blank over 399 rows",
       Joined(line(10, 10, 16), line(10, 220, 3), line(200, 220, 3), line(10, 429, 16)),
       {{{10, 220, 267, 239}, kText}},
       {{{10, 220, 267, 239}, kText}}},
      {"a margin beside the ink",
       column(10, 10),
       {{{10, 10, 600, 229}, kText}},
       {{{10, 10, 600, 229}, kText}}},
      {"columns of vertical print the analysis called across, a gutter apart",
       Joined(Characters(10, 10, 20, 20, 4, true), Characters(34, 10, 20, 20, 4, true),
              Characters(58, 10, 14, 20, 4, true), Characters(140, 10, 20, 20, 4, true),
              Characters(164, 10, 20, 20, 4, true), Characters(188, 10, 9, 20, 4, true)),
       {{{10, 10, 207, 485}, kText}},
       {{{10, 10, 207, 485}, kText}}},
      {"a vertical block",
       Joined(column(10, 10), column(218, 10)),
       {{{10, 10, 405, 229}, kVertical}},
       {{{10, 10, 405, 229}, kVertical}}},
  };
  for (const Case& c : cases) {
    const leptpix::PixPtr page = DrawnPage(700, 1000, c.ink);
    std::vector<Block> blocks = c.blocks;
    CutAtGutters(page.get(), blocks);
    EXPECT_EQ(blocks, c.expected) << c.name;
  }
}

// Generated pages of two columns (Japanese, Korean, Chinese and Latin print, serif and sans, 8 to 14 pt, 150
// to 400 dpi, set solid to loosely, a heading and paragraphs ending in short lines, so that the columns'
// lines do not stand level) given whole as one block across, as the analysis gives a page it takes for a
// table: the block is cut at the gutter, each column's lines in blocks of their own. Measured over both
// columns at once, the lines of the one filled the blanks between the other's and seemed several lines
// thick, and a gutter of a few characters was taken for a word space.
TEST(BlockRules, AWholePageOfTwoColumnsIsCutAtTheGutter) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  struct Case {
    pagegen::PageCase page;
    double lineSpacing;
  };
  const Case cases[] = {
      {{Language::Japanese, FaceStyle::Serif, 0, 10, 300}, 1.15},
      {{Language::Japanese, FaceStyle::Sans, 0, 8, 200}, 1.3},
      {{Language::Korean, FaceStyle::Serif, 0, 10.5, 300}, 1.2},
      {{Language::Korean, FaceStyle::Sans, 0, 12, 150}, 1.5},
      {{Language::SimplifiedChinese, FaceStyle::Sans, 0, 9.5, 400}, 1.2},
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 11, 200}, 1.15},
      {{Language::English, FaceStyle::Serif, 0, 9, 300}, 1.2},
      {{Language::French, FaceStyle::Sans, 0, 14, 200}, 1.3},
  };
  for (const Case& c : cases) {
    pagegen::PageOptions options = pagegen::OptionsOf(c.page);
    options.columns = 2;
    options.lineSpacing = c.lineSpacing;
    options.headingPoints = c.page.points * 1.5;
    options.paragraphs = 0;
    SCOPED_TRACE(pagegen::Describe(options));
    const test::PageAt300Dpi at = test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    // The right column set half a line lower, each of its lines beside the blank between two of the left's,
    // as a word processor's columns stand after headings and paragraph spacing at their own places.
    const int width = static_cast<int>(pixGetWidth(at.pix.get()));
    const int height = static_cast<int>(pixGetHeight(at.pix.get()));
    const int middle = width / 2;
    const int shift = static_cast<int>(c.page.points * c.lineSpacing * 300 / 72 / 2);
    const leptpix::PixPtr page(pixCopy(nullptr, at.pix.get()));
    ASSERT_TRUE(page);
    pixRasterop(page.get(), middle, 0, width - middle, height, PIX_CLR, nullptr, 0, 0);
    pixRasterop(page.get(), middle, shift, width - middle, height - shift, PIX_SRC, at.pix.get(), middle, 0);
    std::vector<Box> left, right;
    for (const Box& line : at.lines) {
      if (line.right < middle) left.push_back(line);
      if (line.left > middle) right.push_back({line.left, line.top + shift, line.right, line.bottom + shift});
    }
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    Box whole = left.front();
    for (const Box& line : Joined(left, right)) whole = Union(whole, line);
    std::vector<Block> blocks = {{whole, kText}};
    CutAtGutters(page.get(), blocks);
    // A block holds a line when it holds the line's middle (the lines' boxes are a page pixel or so wider
    // than their ink).
    const auto holds = [](const Block& block, const Box& line) {
      const int x = (line.left + line.right) / 2, y = (line.top + line.bottom) / 2;
      return x >= block.box.left && x <= block.box.right && y >= block.box.top && y <= block.box.bottom;
    };
    for (const Block& block : blocks) {
      const auto inside = [&](const Box& line) { return holds(block, line); };
      EXPECT_FALSE(std::any_of(left.begin(), left.end(), inside) &&
                   std::any_of(right.begin(), right.end(), inside))
          << "a block holds lines of both columns";
    }
    for (const Box& line : Joined(left, right)) {
      EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const Block& block) {
        return holds(block, line);
      })) << "a line left out of every block";
    }
  }
}

// A vertical block's side through a column 30 pixels thick moves out over it when the block holds more
// than half of it (16 pixels), else back to the blank before it (15 pixels, a sliver of 5); a side through
// a band of columns set touching, three times as thick as the block's columns, and a side in a blank stay.
TEST(BlockRules, AVerticalBlocksSideThroughAColumnMovesToItsEdge) {
  struct Case {
    const char* name;
    std::vector<Box> beside;  // ink right of the block's three columns (x 10..119)
    Box block, kept;
  };
  const std::vector<Box> columns = {{10, 10, 39, 189}, {50, 10, 79, 189}, {90, 10, 119, 189}};
  const std::vector<Box> column = {{130, 10, 159, 189}};
  const std::vector<Box> band = {{130, 10, 219, 189}};
  const Case cases[] = {
      {"a sliver of a column", column, {10, 0, 134, 199}, {10, 0, 129, 199}},
      {"half of a column", column, {10, 0, 144, 199}, {10, 0, 129, 199}},
      {"more than half of a column", column, {10, 0, 145, 199}, {10, 0, 159, 199}},
      {"a sliver of a column on the left", column, {35, 0, 119, 199}, {40, 0, 119, 199}},
      {"most of a column on the left", column, {20, 0, 119, 199}, {10, 0, 119, 199}},
      {"a band of columns set touching", band, {10, 0, 174, 199}, {10, 0, 174, 199}},
      {"a side in a blank", column, {10, 0, 124, 199}, {10, 0, 124, 199}},
      // A block that holds no whole column.
      {"inside a sliver of a column", column, {125, 0, 140, 199}, {}},
      {"inside most of a column", column, {125, 0, 147, 199}, {130, 0, 159, 199}},
      {"one column", column, {130, 0, 159, 199}, {130, 0, 159, 199}},
  };
  for (const Case& c : cases) {
    const leptpix::PixPtr page = DrawnPage(300, 200, Joined(columns, c.beside));
    EXPECT_EQ(WithWholeColumns(page.get(), c.block), c.kept) << c.name;
  }
}

// Generated vertical pages (Chinese and Japanese, serif and sans, 8 to 10 pt, 150 to 400 dpi and faxes, the
// columns an em or more apart) and a block of their columns whose sides the analysis drew through a column
// on either side, the block holding 30 or 70 % of it: a side through a column held mostly moves out over
// it, one through a column held less moves back to the blank before it, so each column is read whole or
// left to the block beside it (a sliver of one read with its neighbour made up a column on a fax).
TEST(BlockRules, AVerticalBlocksSidesTakeColumnsInWholeOrLeaveThemOut) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const pagegen::PageCase cases[] = {
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 9, 200, true, 1.0},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 10, 300, false, 1.2},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 8, 150, false, 1.5},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 9.5, 200, true, 1.2},
      {Language::Japanese, FaceStyle::Serif, 1, 8.5, 400, false, 1.2},
      {Language::Japanese, FaceStyle::Sans, 0, 10, 200, true, 1.5},
  };
  for (const pagegen::PageCase& c : cases) {
    const pagegen::PageOptions options = test::SmallVerticalPage(c);
    SCOPED_TRACE(pagegen::Describe(options));
    const test::PageAt300Dpi at = test::GeneratedAt300Dpi(options);
    ASSERT_TRUE(at.pix);
    const pagegen::GeneratedPage& page = at.page;
    // The full columns, left to right (a short last column of a character or two may have blank columns
    // of pixels inside its characters, 川 or 八, each run of them no column).
    int tallest = 0;
    for (const Box& line : at.lines) tallest = std::max(tallest, line.Height());
    std::vector<Box> columns;
    for (size_t k = 0; k < page.lines.size(); ++k) {
      if (page.lines[k].kind != pagegen::LineKind::Heading && at.lines[k].Height() * 2 > tallest)
        columns.push_back(at.lines[k]);
    }
    std::sort(columns.begin(), columns.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
    ASSERT_GE(columns.size(), 5u);
    // The block's left side runs through one full column, its right side through the third after it.
    const Box& first = columns[0];
    const Box& last = columns[3];
    int top = first.top, bottom = first.bottom;
    for (size_t k = 0; k <= 3; ++k) {
      top = std::min(top, columns[k].top);
      bottom = std::max(bottom, columns[k].bottom);
    }
    for (const int heldPercent : {30, 70}) {
      SCOPED_TRACE(testing::Message() << heldPercent << " % of the cut columns in the block");
      const Box block{first.right + 1 - first.Width() * heldPercent / 100, top,
                      last.left - 1 + last.Width() * heldPercent / 100, bottom};
      const Box kept = WithWholeColumns(at.pix.get(), block);
      // Within a pixel of the truth's box (it is scaled from the page's pixels).
      if (heldPercent > 50) {
        EXPECT_LE(kept.left, first.left + 1);
        EXPECT_GE(kept.right, last.right - 1);
      } else {
        EXPECT_GT(kept.left, first.right - 1);
        EXPECT_LT(kept.right, last.left + 1);
        EXPECT_LE(kept.left, columns[1].left + 1);
        EXPECT_GE(kept.right, columns[2].right - 1);
      }
      // A block inside one column, its left side in the blank before it: the whole column when it holds
      // most of it, else nothing, the column being the block beside's.
      const Box& one = columns[4];
      const Box inside{one.left - 2, top, one.left - 1 + one.Width() * heldPercent / 100, bottom};
      const Box whole = WithWholeColumns(at.pix.get(), inside);
      if (heldPercent > 50) {
        EXPECT_LE(whole.left, one.left + 1);
        EXPECT_GE(whole.right, one.right - 1);
      } else {
        EXPECT_TRUE(whole.Empty()) << whole.left << ".." << whole.right;
      }
    }
  }
}

// Strokes a pixel or two apart at 300 dpi, twice that at 600, join before the layout analysis sees them;
// strokes further apart do not.
TEST(BlockRules, StrokesCloseTogetherJoinAtEveryResolution) {
  struct Case {
    int scale, blank;
    bool joined;
  };
  for (const Case& c : {Case{1, 2, true}, Case{1, 3, false}, Case{2, 4, true}, Case{2, 6, false}}) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", blank " << c.blank);
    const int left = 20 * c.scale, right = left + c.blank + 1;
    leptpix::PixPtr page(pixCreate(80 * c.scale, 40 * c.scale, 1));
    pixRasterop(page.get(), 0, 10 * c.scale, right - c.blank, 20 * c.scale, PIX_SET, nullptr, 0, 0);
    pixRasterop(page.get(), right, 10 * c.scale, 20 * c.scale, 20 * c.scale, PIX_SET, nullptr, 0, 0);
    const leptpix::PixPtr joined = JoinStrokes(page.get(), kDpi * c.scale);
    ASSERT_TRUE(joined);
    l_uint32 between = 0;
    pixGetPixel(joined.get(), left + 1, 15 * c.scale, &between);
    EXPECT_EQ(between != 0, c.joined);
  }
}

// A vertical block whose edge cuts through the first or last characters of its columns takes in the pieces
// it cut off, and nothing else: ink that runs on along the column for more than a character, ink that
// reaches out past the column's width, ink in another block, and a line across an em away stay out.
TEST(BlockRules, VerticalBlocksTakeInThePiecesOfCharactersTheirEdgesCut) {
  struct Case {
    const char* name;
    std::vector<Box> ink;
    std::vector<Block> blocks, expected;
  };
  // Four columns of twelve characters, 40 pixels square, 6 apart down the column, 8 between columns:
  // 10..193 across, 10..555 down; the first row of characters spans rows 10..49, the last 516..555.
  const std::vector<Box> columns = Lines(4, 12, 40, 6, 8, true);
  const Block whole{{10, 10, 193, 555}, kVertical};
  const Block firstRowCut{{10, 30, 193, 555}, kVertical};
  const Block lastRowCut{{10, 10, 193, 535}, kVertical};
  // A short column of one character (10..49 both ways) that a block over its left half cut at its top, and
  // the same character with a stroke over a blank at its top (the dot of 言).
  const std::vector<Box> shortColumn = {{10, 10, 49, 49}};
  const std::vector<Box> dotOnTop = {{25, 10, 34, 14}, {10, 20, 49, 49}};
  const Block shortColumnCut{{10, 30, 29, 49}, kVertical};
  const Block shortColumnWhole{{10, 10, 29, 49}, kVertical};
  // The same columns under a line across 30 pixels over them: 90..635 down, cut through their first row.
  std::vector<Box> underLine = {{10, 10, 193, 59}};
  for (const Box& c : columns) underLine.push_back({c.left, c.top + 80, c.right, c.bottom + 80});
  const Block underLineCut{{10, 110, 193, 635}, kVertical};
  const Block underLineWhole{{10, 90, 193, 635}, kVertical};
  // The columns running on two characters above the block: 10..101 of them outside.
  const Block twoRowsOut{{10, 102, 193, 555}, kVertical};
  const Block rowAcross{{10, 10, 193, 29}, kText};
  const Case cases[] = {
      {"the first row of characters cut through", columns, {firstRowCut}, {whole}},
      {"the last row of characters cut through", columns, {lastRowCut}, {whole}},
      {"a short column's top cut, its block over half its width",
       shortColumn,
       {shortColumnCut},
       {shortColumnWhole}},
      {"a character's top stroke over a blank inside it", dotOnTop, {shortColumnCut}, {shortColumnWhole}},
      {"the cut piece in a block across", columns, {rowAcross, firstRowCut}, {rowAcross, firstRowCut}},
      {"a line across above the columns", underLine, {underLineCut}, {underLineWhole}},
      {"columns running on beyond the edge", columns, {twoRowsOut}, {twoRowsOut}},
      {"a piece reaching out past its column",
       Joined(columns, {{10, 12, 80, 14}}),
       {firstRowCut},
       {firstRowCut}},
  };
  for (const Case& c : cases) {
    const leptpix::PixPtr page = DrawnPage(300, 700, c.ink);
    std::vector<Block> blocks = c.blocks;
    TakeInColumnEndsCutAcross(page.get(), kDpi, blocks, {});
    EXPECT_EQ(blocks, c.expected) << c.name;
  }
}

// On generated vertical pages (Japanese and both Chinese, serif and sans, 8 to 16 pt, 150 to 400 dpi, columns
// 1 to 1.5 em apart, upright and turned as a scan is), a block of all the columns whose top and bottom edges
// cut through the first and last characters of the highest and lowest columns grows back over the pieces to
// the ink's own box, as the page's ink shows it (Leptonica's clip to the ink).
TEST(BlockRules, VerticalBlocksCutThroughTheirEndCharactersOnGeneratedPagesGrowBack) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const VerticalPageCase cases[] = {
      {Language::Japanese, FaceStyle::Serif, 0, 8, 150, 1.0, 0},
      {Language::Japanese, FaceStyle::Sans, 0, 12, 300, 1.5, 2.5},
      {Language::Japanese, FaceStyle::Serif, 1, 15.5, 150, 1.0, -3.4},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 13.5, 400, 1.2, -3.1},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 10, 200, 1.5, 0},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 8.5, 300, 1.0, 1.5},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 14, 200, 1.5, 0},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 9, 150, 1.2, -1.5},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 16, 300, 1.2, 3.5},
  };
  for (const VerticalPageCase& c : cases) {
    SCOPED_TRACE(Describe(c));
    const VerticalPageAt300Dpi page = GeneratedVerticalPage(c);
    ASSERT_TRUE(page.pix);
    const leptpix::PixPtr& pix = page.pix;
    BOX* found = nullptr;
    ASSERT_EQ(pixClipToForeground(pix.get(), nullptr, &found), 0);
    ASSERT_NE(found, nullptr);
    l_int32 x = 0, y = 0, w = 0, h = 0;
    boxGetGeometry(found, &x, &y, &w, &h);
    boxDestroy(&found);
    const Box ink{x, y, x + w - 1, y + h - 1};
    const int size = static_cast<int>(c.points * kDpi / 72);
    std::vector<Block> blocks = {
        {{ink.left, ink.top + size * 2 / 5, ink.right, ink.bottom - size * 2 / 5}, kVertical}};
    TakeInColumnEndsCutAcross(pix.get(), kDpi, blocks, {});
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].box, ink);
  }
}

// Pieces of one column of square characters (20 pixels, 4 apart, 10..29 across) one over the other, at
// least one of them vertical, join as one vertical block where the first stood: a piece cut through a
// character, the blank between the ink of the two up to 60 % of a character (12 pixels); a blank a pixel
// wider, two pieces across, pieces of two columns side by side, a block between them, or a piece that
// shares less than half of the narrower one's width stay apart.
TEST(BlockRules, PiecesOfOneColumnJoin) {
  struct Case {
    const char* name;
    std::vector<Box> ink;
    std::vector<Block> blocks, expected;
  };
  // Eight characters down from row 10: 10..29, 34..53, ..., 178..197.
  const std::vector<Box> column = Characters(10, 10, 8, 20, 4, true);
  // Two characters, then a blank of 12 (or 13) rows, then six more.
  const std::vector<Box> blank12 =
      Joined(Characters(10, 10, 2, 20, 4, true), Characters(10, 66, 6, 20, 4, true));
  const std::vector<Box> blank13 =
      Joined(Characters(10, 10, 2, 20, 4, true), Characters(10, 67, 6, 20, 4, true));
  const std::vector<Box> twoColumns = Joined(column, Characters(40, 10, 8, 20, 4, true));
  const Block upper{{10, 10, 29, 53}, kVertical};
  const Block whole{{10, 10, 29, 197}, kVertical};
  const Case cases[] = {
      {"the lower piece called across, cut between two characters",
       column,
       {upper, {{10, 58, 29, 197}, kText}},
       {whole}},
      {"the lower piece cut through a character, its top in neither block",
       column,
       {{{10, 10, 29, 60}, kVertical}, {{10, 70, 29, 197}, kText}},
       {whole}},
      {"the upper piece called across, read where it stood",
       column,
       {{{10, 58, 29, 197}, kVertical}, {{10, 10, 29, 53}, kText}},
       {{whole.box, kVertical}}},
      {"both pieces vertical", column, {upper, {{10, 58, 29, 197}, kVertical}}, {whole}},
      {"both pieces across",
       column,
       {{{10, 10, 29, 53}, kText}, {{10, 58, 29, 197}, kText}},
       {{{10, 10, 29, 53}, kText}, {{10, 58, 29, 197}, kText}}},
      {"a blank of 12 rows between the pieces' ink",
       blank12,
       {upper, {{10, 60, 29, 209}, kText}},
       {{{10, 10, 29, 209}, kVertical}}},
      {"a blank of 13 rows",
       blank13,
       {upper, {{10, 60, 29, 210}, kText}},
       {upper, {{10, 60, 29, 210}, kText}}},
      {"pieces of two columns side by side",
       twoColumns,
       {{{10, 10, 59, 53}, kVertical}, {{10, 58, 59, 197}, kText}},
       {{{10, 10, 59, 53}, kVertical}, {{10, 58, 59, 197}, kText}}},
      {"a block between the pieces",
       column,
       {upper, {{0, 54, 80, 57}, kPicture}, {{10, 58, 29, 197}, kText}},
       {upper, {{0, 54, 80, 57}, kPicture}, {{10, 58, 29, 197}, kText}}},
      {"a piece sharing less than half of the narrower one's width",
       column,
       {upper, {{25, 58, 60, 197}, kText}},
       {upper, {{25, 58, 60, 197}, kText}}},
  };
  for (const Case& c : cases) {
    const leptpix::PixPtr page = DrawnPage(400, 400, c.ink);
    std::vector<Block> blocks = c.blocks;
    JoinPiecesOfOneColumn(page.get(), blocks, {});
    EXPECT_EQ(blocks, c.expected) << c.name;
  }
}

// A generated page (platform/pagegen) of two short paragraphs, its body down the page or across, with a
// heading set down the right margin a quarter of an em from the body's edge (or `apartInches` from the right
// end of its lines' ink, when given), brought to 300 dpi.
struct HeadingDownCase {
  pagegen::Language language;
  pagegen::FaceStyle style;
  int typeface;
  double bodyPoints, headingPoints;
  int dpi;
  double widthInches, marginInches;
  bool verticalBody;
};

struct HeadingDownPage {
  leptpix::PixPtr pix;
  Box heading, body;  // at 300 dpi
  int em = 0;         // the heading's em at 300 dpi
};

// Serif and sans, 14 to 30 pt, 150 to 400 dpi, pages 5 to 8.3 inches wide, margins of 0.5 to 1.2 inches,
// over columns down the page and over lines across.
const HeadingDownCase kHeadingDownCases[] = {
    {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Serif, 0, 13, 24, 200, 8.27, 0.75, true},
    {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Sans, 0, 10, 18, 300, 6, 0.5, false},
    {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Serif, 0, 9, 14, 400, 5, 1.2, true},
    {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Serif, 0, 12, 20, 150, 7, 0.9, false},
    {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Sans, 0, 15, 30, 200, 8.27, 0.6, true},
    {pagegen::Language::Japanese, pagegen::FaceStyle::Serif, 1, 11, 22, 300, 5.5, 0.75, true},
    {pagegen::Language::Japanese, pagegen::FaceStyle::Sans, 0, 14, 26, 150, 7.5, 1.0, false},
    {pagegen::Language::Japanese, pagegen::FaceStyle::Serif, 0, 9.5, 16, 400, 6.5, 0.5, false},
};

std::string Described(const HeadingDownCase& c) {
  return testing::PrintToString(static_cast<int>(c.language)) + " language, face " +
         testing::PrintToString(static_cast<int>(c.style)) + "/" + std::to_string(c.typeface) + ", heading " +
         testing::PrintToString(c.headingPoints) + " pt, " + std::to_string(c.dpi) + " dpi, " +
         testing::PrintToString(c.widthInches) + " inches wide, margins " +
         testing::PrintToString(c.marginInches) + (c.verticalBody ? ", columns down" : ", lines across");
}

// The page of case `c` with `title` set down its right margin; no picture when the page cannot be drawn.
HeadingDownPage DrawHeadingDown(const HeadingDownCase& c, const std::string& title, double apartInches = 0) {
  HeadingDownPage drawn;
  pagegen::PageOptions options =
      pagegen::ShortLastLinesPage(c.language, 1, c.style, c.typeface, c.bodyPoints, c.dpi);
  options.paragraphs = 2;
  options.vertical = c.verticalBody;
  options.widthInches = c.widthInches;
  options.heightInches = 5;
  options.marginInches = c.marginInches;
  pagegen::GeneratedPage page = pagegen::GeneratePage(options);
  if (!page.ok()) return drawn;
  const pagegen::LanguageInfo& info = pagegen::InfoOf(c.language);
  const pagegen::Typeface& face =
      (c.style == pagegen::FaceStyle::Serif ? info.serif : info.sans)[static_cast<size_t>(c.typeface)];
  const int em = static_cast<int>(c.headingPoints * c.dpi / 72);
  const pagegen::Font font{face.bold ? *face.bold : face.regular, em, face.bold ? 0 : std::max(1, em / 24)};
  pagegen::GlyphAdvances advances(font.face, em);
  int bodyRight = static_cast<int>(c.dpi * (c.widthInches - c.marginInches));
  if (apartInches > 0) {
    bodyRight = 0;
    for (const pagegen::TruthLine& line : page.lines) bodyRight = std::max(bodyRight, line.box.right);
  }
  bool printedAll = false;
  const pagegen::Box printed = pagegen::DrawDown(
      page.image, bodyRight + (apartInches > 0 ? static_cast<int>(apartInches * c.dpi) : em / 4),
      static_cast<int>(c.dpi * c.marginInches), pagegen::ToUtf32(title), font, advances, printedAll);
  if (!printedAll || printed.Empty()) return drawn;
  drawn.pix = test::PixAt300Dpi(page.image, c.dpi, c.dpi);
  drawn.heading = {printed.left * kDpi / c.dpi, printed.top * kDpi / c.dpi,
                   (printed.right - 1) * kDpi / c.dpi, (printed.bottom - 1) * kDpi / c.dpi};
  for (const pagegen::TruthLine& line : page.lines) {
    const Box at{line.box.left * kDpi / c.dpi, line.box.top * kDpi / c.dpi,
                 (line.box.right - 1) * kDpi / c.dpi, (line.box.bottom - 1) * kDpi / c.dpi};
    drawn.body = drawn.body.Empty() ? at : Union(drawn.body, at);
  }
  drawn.em = em * kDpi / c.dpi;
  return drawn;
}

// The arranged blocks that meet the middle of `heading` down its height.
std::vector<Block> BlocksMeeting(const std::vector<Block>& arranged, const Box& heading) {
  const int middle = (heading.left + heading.right) / 2;
  std::vector<Block> meeting;
  for (const Block& block : arranged) {
    if (block.box.left <= middle && middle <= block.box.right && block.box.top <= heading.bottom &&
        heading.top <= block.box.bottom)
      meeting.push_back(block);
  }
  return meeting;
}

// A block called across whose ink is one column of square characters (20 pixels) at least three characters
// tall, the blanks between them on the median at most a quarter of a character (5 pixels), turns vertical;
// lines of one character set 6 pixels apart, a column of two characters, and two columns side by side stay.
TEST(BlockRules, ASingleColumnCalledAcrossTurnsDown) {
  struct Case {
    const char* name;
    std::vector<Box> ink;
    BlockKind expected;
  };
  const Case cases[] = {
      {"four characters 5 apart", Characters(10, 10, 4, 20, 5, true), kVertical},
      {"three characters a pixel apart", Characters(10, 10, 3, 20, 1, true), kVertical},
      {"one wide blank among narrow ones",
       Joined(Characters(10, 10, 3, 20, 2, true), Characters(10, 80, 2, 20, 2, true)), kVertical},
      {"lines of one character 6 apart", Characters(10, 10, 4, 20, 6, true), kText},
      {"two characters", Characters(10, 10, 2, 20, 4, true), kText},
      {"two columns side by side",
       Joined(Characters(10, 10, 4, 20, 4, true), Characters(34, 10, 4, 20, 4, true)), kText},
  };
  for (const Case& c : cases) {
    const leptpix::PixPtr page = DrawnPage(200, 200, c.ink);
    std::vector<Block> blocks = {{{5, 5, 60, 150}, kText}};
    TurnSingleColumnsDown(page.get(), blocks);
    ASSERT_EQ(blocks.size(), 1u) << c.name;
    EXPECT_EQ(blocks[0].kind, c.expected) << c.name;
  }
}

// The analysis gave a heading set down the page beside its body (图书馆使用说明, Noto Serif CJK 24 pt at
// 200 dpi) as two blocks, cut through its fifth character, and called the lower one a line across: read
// apart, 用说明 came after the body as three lines of one character; with the page's left margin a little
// narrower it gave the heading whole. Generated headings down the page over columns down the page and
// over lines across (Simplified and Traditional Chinese and Japanese, kHeadingDownCases), each given as the
// analysis gave that heading (its first half a vertical block, the rest a block across from eight tenths
// into the next character, or from the blank between two characters) beside the block of its body: the
// arranged blocks hold the heading whole in one vertical block.
TEST(BlockRules, AHeadingDownThePageCutInTwoIsReadAsOneColumn) {
  const std::string kTitle[] = {"图书馆使用说明", "圖書館使用說明", "春の行事について"};
  for (const HeadingDownCase& c : kHeadingDownCases) {
    SCOPED_TRACE(Described(c));
    const std::string& title = kTitle[c.language == pagegen::Language::SimplifiedChinese    ? 0
                                      : c.language == pagegen::Language::TraditionalChinese ? 1
                                                                                            : 2];
    const HeadingDownPage drawn = DrawHeadingDown(c, title);
    ASSERT_TRUE(drawn.pix);
    const Box& heading = drawn.heading;
    const int characters = static_cast<int>(pagegen::ToUtf32(title).size());
    // The first half of the heading's characters down to the end of the last one's square.
    const int cut = heading.top + characters / 2 * drawn.em;
    for (const bool through : {true, false}) {
      SCOPED_TRACE(through ? "cut through a character" : "cut between two characters");
      // Between two characters: the upper piece ends at the ink's last row before the cut, the lower one
      // starts at the ink's first row after it.
      int upperFoot = cut - drawn.em / 20, lowerTop = cut + drawn.em * 8 / 10;
      if (!through) {
        const auto inked = [&](int y) {
          for (int x = heading.left; x <= heading.right; ++x) {
            l_uint32 pixel = 0;
            pixGetPixel(drawn.pix.get(), x, y, &pixel);
            if (pixel != 0) return true;
          }
          return false;
        };
        int blank = cut;
        while (inked(blank) && blank > heading.top) --blank;
        upperFoot = blank;
        while (!inked(upperFoot) && upperFoot > heading.top) --upperFoot;
        lowerTop = blank;
        while (!inked(lowerTop) && lowerTop < heading.bottom) ++lowerTop;
      }
      const std::vector<Block> layout = {
          {{heading.left, heading.top, heading.right, upperFoot}, kVertical},
          {drawn.body, c.verticalBody ? kVertical : kText},
          {{heading.left + 2, lowerTop, heading.right - 1, heading.bottom}, kText},
      };
      const std::vector<Block> meeting =
          BlocksMeeting(ArrangeBlocks(drawn.pix.get(), kDpi, layout, {}), heading);
      EXPECT_EQ(meeting.size(), 1u) << testing::PrintToString(meeting);
      if (meeting.size() != 1) continue;
      EXPECT_EQ(meeting[0].kind, kVertical);
      EXPECT_EQ(Intersection(meeting[0].box, heading), heading) << testing::PrintToString(meeting[0]);
    }
  }
}

// The analysis gave a heading of four characters set down the page (會議報告) whole as one block and called
// it across: read across, it came out as four lines of one character. Generated headings of four characters
// down the page (kHeadingDownCases; more than a word gap beside lines across), given
// whole as a block across beside the block of their body: the arranged blocks hold the heading in one
// vertical block.
TEST(BlockRules, AHeadingDownThePageCalledAcrossIsReadDown) {
  const std::string kTitle[] = {"会议报告", "會議報告", "市民の声"};
  for (const HeadingDownCase& c : kHeadingDownCases) {
    SCOPED_TRACE(Described(c));
    const std::string& title = kTitle[c.language == pagegen::Language::SimplifiedChinese    ? 0
                                      : c.language == pagegen::Language::TraditionalChinese ? 1
                                                                                            : 2];
    const HeadingDownPage drawn = DrawHeadingDown(c, title, c.verticalBody ? 0 : 0.18);
    ASSERT_TRUE(drawn.pix);
    const std::vector<Block> layout = {
        {drawn.heading, kText},
        {drawn.body, c.verticalBody ? kVertical : kText},
    };
    const std::vector<Block> meeting =
        BlocksMeeting(ArrangeBlocks(drawn.pix.get(), kDpi, layout, {}), drawn.heading);
    ASSERT_EQ(meeting.size(), 1u) << testing::PrintToString(meeting);
    EXPECT_EQ(meeting[0].kind, kVertical) << testing::PrintToString(meeting[0]);
    EXPECT_EQ(Intersection(meeting[0].box, drawn.heading), drawn.heading)
        << testing::PrintToString(meeting[0]);
  }
}

}  // namespace
}  // namespace pagerules
