// Column, line and glyph segmentation of a labelled page, right to left as Hebrew is read, and the
// straight top and bottom edges fitted to each text line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "LayoutBox.h"
#include "PageImage.h"

namespace textmill {

// One straight piece of a line edge: valid for columns below `bound`, row = slope x column + intercept.
struct LineEdgeSegment {
  int32_t bound = 0;
  double slope = 0.0;
  double intercept = 0.0;
};

// A straight edge of a text line as a function of the column, in up to four segments.
struct LineEdge {
  std::array<LineEdgeSegment, 4> segments{};
};

// The two fitted edges of one line.
struct LineEdges {
  LineEdge bottom;
  LineEdge top;
};

// Limits of the layout tables.
inline constexpr int kMaxColumns = 4;
inline constexpr int kMaxLines = 200;
inline constexpr int kMaxGlyphs = 200;
// A column candidate must be wider than this to be kept.
inline constexpr int32_t kMinColumnWidth = 100;

// Finds up to columns.size() columns from the right edge of the page leftwards; when none is wide enough
// the whole page is the one column. Sets `count` (at least 1). Returns 0.
int FindColumns(const PageImage& page, std::span<LayoutBox> columns, int& count);

// Finds the next column left of `startX`: sets `right` and `left`. Returns 0 when a whole column was
// found, 1 otherwise.
int FindColumnEdges(const PageImage& page, int32_t startX, int32_t& left, int32_t& right);

// Finds up to lines.size() text lines of a column, top to bottom. Sets `count`. Returns 0.
int FindLines(const PageImage& page, const LayoutBox& column, std::span<LayoutBox> lines, int& count);

// Finds the next line of a column from `fromRow` down: sets `top` and `bottom`. Returns 0 when a line was
// found, 1 otherwise (also when its working memory is not there).
int FindNextLine(const PageImage& page, const LayoutBox& column, int32_t fromRow, int32_t& top,
                 int32_t& bottom);

// Counts the tall labels (component height at least avgComponentHeight) among `labels` that are marked in
// both setA and setB, marking them in `both`.
int CountSharedTallLabels(const PageImage& page, std::span<const uint8_t> setA, std::span<const uint8_t> setB,
                          std::span<uint8_t> both, std::span<const uint32_t> labels);

// Finds up to glyphs.size() glyphs of a line, right to left, each the box of one component. Sets `count`.
// Returns 0.
int FindGlyphs(const PageImage& page, const LayoutBox& line, std::span<LayoutBox> glyphs, int& count);

// Finds the next glyph component left of `fromX` in the band of a line; `glyph` receives the box of the
// last component looked at. Returns 0 when one was accepted, 1 otherwise.
int FindNextGlyph(const PageImage& page, int32_t top, int32_t bottom, int32_t fromX, LayoutBox& glyph);

// Fits the edges of a line through its glyphs and fills every segment of both edges. Returns 1.
int FitLineSegment(const PageImage& page, const LayoutBox& line, std::span<const LayoutBox> glyphs,
                   LineEdges& edges);

// The straight edges through glyphs start..end. Returns 0 for a fit through two glyph groups, 1 for a
// flat edge.
int FitLineEdges(const PageImage& page, std::span<const LayoutBox> glyphs, int start, int end,
                 double& topSlope, double& topIntercept, double& bottomSlope, double& bottomIntercept);

// The row of an edge at column x: the first segment whose bound is above x (else the last), truncated.
int32_t LineEdgeAt(const LineEdge& edge, int32_t x);

}  // namespace textmill
