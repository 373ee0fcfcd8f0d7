// Glyph preparation: a box cut out of the 1-bit page (turned a quarter for vertical text, so every cut
// lies along its line), cleaned of isolated ink pixels, scaled into the 64 x 64 grid of the recogniser,
// and measured (ShapeStats and the ink count).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "recog60j.h"

namespace glyphjp {

inline constexpr size_t kCutBufferBytes = 20000;
inline constexpr int kGrid = recog60j::kGridSide;

// A 1-bit page: top row first, (width + 7) / 8 bytes a row, bit 7 leftmost, 1 ink. Not owned.
struct PageView {
  const uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
};

// Bytes a cut row of `rowLength` pixels takes.
inline size_t CutRowBytes(int rowLength) { return (static_cast<size_t>(rowLength) + 7) / 8; }

// Cuts rows y1 ... y2, pixels x1 ... x2 of each, into `cut` (rows of CutRowBytes(x2 - x1 + 1) bytes,
// bits after the last pixel 0). Pixels outside the page are white. Returns false, writing nothing, when
// the box is empty or `cut` is too small.
bool CutBoxHorizontal(const PageView& page, int x1, int y1, int x2, int y2, std::span<uint8_t> cut);

// Cuts the box turned a quarter counter-clockwise: one cut row for each page column from x2 down to x1,
// holding the pixels of rows y1 ... y2 of that column, top first. Same failures as the horizontal form.
bool CutBoxVertical(const PageView& page, int x1, int y1, int x2, int y2, std::span<uint8_t> cut);

// Clears isolated ink pixels of a cut image in place (decisions taken on the image as it was). Leaves
// images below 3 x 3, or of more than 3999 pixels a row or 199 rows, as they are.
void RemoveIsolatedPixels(std::span<uint8_t> cut, int rowLength, int rows, int threshold);

struct ShapeStats {
  std::array<int, kGrid> rowInk{};
  std::array<int, kGrid> colInk{};
  std::array<int, kGrid> rowRuns{};  // ink cells whose left neighbour is white
  std::array<int, kGrid> colRuns{};  // ink cells whose upper neighbour is white
  std::array<int, 16> rowRunHist{};  // rows 1-61 by their number of runs, 15 and more at 15
  std::array<int, 16> colRunHist{};
  std::array<int, kGrid> leftProfile{};   // first ink column of a row; 63 when empty
  std::array<int, kGrid> rightProfile{};  // 63 - the last ink column; 63 when empty
  int corner = 0;                         // ink among cells (61, 61), (61, 62), (62, 61), (62, 62)
};

// The grid handed to the recogniser, its features, and the glyph's measurements.
struct GlyphWork {
  std::array<std::array<uint8_t, kGrid>, kGrid> grid{};  // [row][column], 1 ink
  std::array<uint8_t, recog60j::kFeatureBytes> features{};
  ShapeStats stats;
  int inkCount = 1;  // 1 + the ink cells of rows and columns 1-62
};

// Scales a cut image of `rows` rows of `rowLength` pixels into the grid: the glyph fills rows 1-62 and
// columns 1-62; rows 0 and 63 and columns 0 and 63 end white.
void NormalizeGlyphHorizontal(std::span<const uint8_t> cut, GlyphWork& work, int rowLength, int rows);

// The same for a cut made by CutBoxVertical: the glyph is turned upright again.
void NormalizeGlyphVertical(std::span<const uint8_t> cut, GlyphWork& work, int rowLength, int rows);

// Fills the ShapeStats and the ink count from the grid.
void PrepareFeatureGrid(GlyphWork& work);

}  // namespace glyphjp
