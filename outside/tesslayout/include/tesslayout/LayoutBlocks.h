// Tesseract's page layout analysis of a page, as a list of blocks in Tesseract's reading order.
#pragma once

#include <leptonica/allheaders.h>
#include <tesseract/publictypes.h>

#include <vector>

namespace tesslayout {

// A block of the page: edges in pixels, inclusive, rows counted from the top; and Tesseract's kind of it.
struct LayoutBlock {
  int left = 0, top = 0, right = 0, bottom = 0;
  tesseract::PolyBlockType type = tesseract::PT_UNKNOWN;
};

// The blocks Tesseract's layout analysis finds on `page` (1, 8 or 32 bits) at `resolution` dpi, without
// language data. Empty when the page holds none or the analysis fails.
std::vector<LayoutBlock> AnalyseLayout(PIX* page, int resolution);

// The slopes of the baselines of the text lines Tesseract's layout analysis finds on `page` (rows counted
// down: a line that falls to the right has a positive slope), one for each line whose baseline runs at
// least `shortest` pixels across. Empty when there is none or the analysis fails.
std::vector<double> BaselineSlopes(PIX* page, int resolution, int shortest);

}  // namespace tesslayout
