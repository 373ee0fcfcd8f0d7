/*
 * Runs Tesseract's layout analysis without language data and reads its result as blocks, text line
 * boxes or baseline slopes. Each public function makes its own TessBaseAPI and hands it to
 * Analyse, which readies it for analysis, sets the page and resolution, and returns an iterator
 * over the result. The iterator is declared after the api, so it is destroyed first. Tesseract's
 * right and bottom edges are one past the box, and are turned into the inclusive edges the header
 * promises. SkewIsTrustworthy rests on LinesAgreeOnSlope, which rests on BaselineSlopes.
 */
#include "tesslayout/LayoutBlocks.h"

#include <tesseract/baseapi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace tesslayout {

namespace {

// Tesseract's page layout analysis of `page`, without language data; null when it fails.
std::unique_ptr<tesseract::PageIterator> Analyse(tesseract::TessBaseAPI& api, PIX* page, int resolution) {
  if (page == nullptr) return nullptr;
  api.InitForAnalysePage();
  api.SetPageSegMode(tesseract::PSM_AUTO_ONLY);
  api.SetImage(page);
  if (resolution > 0) api.SetSourceResolution(resolution);
  return std::unique_ptr<tesseract::PageIterator>(api.AnalyseLayout());
}

}  // namespace

std::vector<double> BaselineSlopes(PIX* page, int resolution, int shortest) {
  std::vector<double> slopes;
  tesseract::TessBaseAPI api;
  std::unique_ptr<tesseract::PageIterator> it = Analyse(api, page, resolution);
  if (!it) return slopes;
  do {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Lines with no baseline are skipped. In a do-while, continue jumps to the condition, so Next
    // still advances.
    if (!it->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2)) continue;
    // Lines running down the page (vertical writing) have no slope across it.
    if (x2 - x1 < shortest || std::abs(y2 - y1) >= x2 - x1) continue;
    slopes.push_back(static_cast<double>(y2 - y1) / (x2 - x1));
  } while (it->Next(tesseract::RIL_TEXTLINE));
  return slopes;
}

std::vector<TextLineBox> TextLines(PIX* page, int resolution) {
  std::vector<TextLineBox> lines;
  tesseract::TessBaseAPI api;
  std::unique_ptr<tesseract::PageIterator> it = Analyse(api, page, resolution);
  if (!it) return lines;
  do {
    int left, top, right, bottom;
    if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) continue;
    // Example: edges 10..110 become 10..109, so Width() is 100.
    lines.push_back({left, top, right - 1, bottom - 1});
  } while (it->Next(tesseract::RIL_TEXTLINE));
  return lines;
}

bool LinesAgreeOnSlope(PIX* page, int resolution, double slope) {
  if (page == nullptr || resolution <= 0) return false;
  // Example: a page 2480 wide at 300 dpi gives min(620, 450) = 450 pixels.
  const int shortest = std::min(static_cast<int>(pixGetWidth(page)) / 4, resolution * 3 / 2);
  const std::vector<double> slopes = BaselineSlopes(page, resolution, shortest);
  // all_of holds on an empty list, so only the emptiness check makes a page without long lines
  // fail.
  return !slopes.empty() && std::all_of(slopes.begin(), slopes.end(), [&](double line) {
    return std::abs(line - slope) <= kSlopeAgreement;
  });
}

bool SkewIsTrustworthy(PIX* page, int resolution, float confidence, double slope) {
  // The line analysis runs only when the confidence falls below kSureSkewConfidence.
  return confidence >= kSureSkewConfidence || LinesAgreeOnSlope(page, resolution, slope);
}

std::vector<LayoutBlock> AnalyseLayout(PIX* page, int resolution) {
  std::vector<LayoutBlock> blocks;
  tesseract::TessBaseAPI api;
  std::unique_ptr<tesseract::PageIterator> it = Analyse(api, page, resolution);
  if (!it) return blocks;
  do {
    int left, top, right, bottom;
    if (!it->BoundingBox(tesseract::RIL_BLOCK, &left, &top, &right, &bottom)) continue;
    // Same edge conversion as for text lines, with the block's kind added.
    blocks.push_back({left, top, right - 1, bottom - 1, it->BlockType()});
  } while (it->Next(tesseract::RIL_BLOCK));
  return blocks;
}

}  // namespace tesslayout
