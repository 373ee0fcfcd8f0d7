#include "tesslayout/LayoutBlocks.h"

#include <tesseract/baseapi.h>

#include <memory>

namespace tesslayout {

std::vector<LayoutBlock> AnalyseLayout(PIX* page, int resolution) {
  std::vector<LayoutBlock> blocks;
  if (page == nullptr) return blocks;
  tesseract::TessBaseAPI api;
  api.InitForAnalysePage();
  api.SetPageSegMode(tesseract::PSM_AUTO_ONLY);
  api.SetImage(page);
  if (resolution > 0) api.SetSourceResolution(resolution);
  std::unique_ptr<tesseract::PageIterator> it(api.AnalyseLayout());
  if (!it) return blocks;
  do {
    int left, top, right, bottom;
    if (!it->BoundingBox(tesseract::RIL_BLOCK, &left, &top, &right, &bottom)) continue;
    blocks.push_back({left, top, right - 1, bottom - 1, it->BlockType()});
  } while (it->Next(tesseract::RIL_BLOCK));
  return blocks;
}

}  // namespace tesslayout
