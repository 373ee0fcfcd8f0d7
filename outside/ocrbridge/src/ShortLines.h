// Which way up a page's short lines say it lies. A paragraph's last line stops short: on an upright page of
// writing that runs left to right it starts at the column's left edge and leaves its blank on the right (a
// vertical column starts at the top and leaves its blank at the foot); turned half round, the same lines
// line up on the right (at the foot) with their blank on the left (at the top). The test needs no
// recognition, only the text lines of Tesseract's layout analysis, and serves as a check on a half turn
// the orientation detector proposes: thin strokes at a fax's coarse resolution can fool it.
#pragma once

#include <vector>

#include "tesslayout/LayoutBlocks.h"

namespace ocrbridge {

// A line is compared with the lines next to it: the nearest line above and the nearest below that overlap it
// along the writing (the columns beside a column down) no more than this many line heights away. A line
// height is the median height of the page's lines across (the median width of its columns down). Lines
// 2.0 times a CJK face's own line height apart leave some 2 line heights of blank between them, a
// paragraph's break more.
inline constexpr double kNeighbourGapInLineHeights = 3.0;

// Two lines start (or end) together when their edges lie within this many line heights: the ink of a
// line's first character may stand back from its cell, while a paragraph's first line is indented by one
// em or more.
inline constexpr double kFlushInLineHeights = 0.75;

// A line is short when it stops at least this many line heights before the end of a line next to it that
// starts with it: more than the indent of a paragraph's first line (two characters in Chinese; half an inch
// of 10-point type is 3.6 ems), so an indented first line never counts as a short line turned round.
inline constexpr double kShortLineBlankInLineHeights = 5.0;

// The page shows which way up it lies when it has at least this many short lines on one side and more than
// twice as many as on the other.
inline constexpr int kMinShortLines = 2;

// The short lines of a page: those that start with a line next to them (at the left, or the top of a
// column) and leave their blank at the end, as on an upright page, and those the other way round.
struct ShortLineCounts {
  int blankAtEnd = 0;
  int blankAtStart = 0;
};

// Counts the short lines among `lines`, each compared with the lines next to it that run the same way
// (across when a line is at least as wide as tall, else down).
ShortLineCounts CountShortLines(const std::vector<tesslayout::TextLineBox>& lines);

// True when the counts clearly say the page lies the right way up for writing left to right (or down).
bool ShortLinesShowUpright(const ShortLineCounts& counts);

// True when the short lines of `page` (square pixels, `resolution` dpi), found by Tesseract's layout
// analysis, clearly show the page the right way up for writing that runs left to right or down. False when
// they show it turned, or show too few short lines to tell (justified text without paragraph ends, a few
// lines).
bool ShortLinesShowUpright(PIX* page, int resolution);

}  // namespace ocrbridge
