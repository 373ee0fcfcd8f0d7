// docsplit over Tesseract's page layout analysis and Leptonica's ruling-line detection and skew finder.
#include "docsplit.h"

#include <tesseract/publictypes.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "leptpix/LeptonicaPix.h"
#include "pagerules/Blocks.h"
#include "pagerules/RuledTables.h"
#include "tesslayout/LayoutBlocks.h"

using pagerules::BlockKind;

namespace {

// The page rows as a Leptonica 1-bit image at the page's resolution; null when memory runs out.
leptpix::PixPtr PageOf(const uint8_t* bits, int width, int height, int resolution) {
  leptpix::PixPtr page = leptpix::PixFromPageBits(bits, width, height);
  if (page) pixSetResolution(page.get(), resolution, resolution);
  return page;
}

// Tesseract's tables are read as text: the SDK reads a table through its ruling lines, which the ruled
// tables hold, and Tesseract takes tightly set CJK paragraphs, whose characters line up in columns, for
// tables without rules, whose text then went unread. Lines and noise are no blocks.
std::optional<BlockKind> KindOf(tesseract::PolyBlockType type) {
  switch (type) {
    case tesseract::PT_VERTICAL_TEXT:
      return BlockKind::kVertical;
    case tesseract::PT_FLOWING_IMAGE:
    case tesseract::PT_HEADING_IMAGE:
    case tesseract::PT_PULLOUT_IMAGE:
      return BlockKind::kPicture;
    case tesseract::PT_HORZ_LINE:
    case tesseract::PT_VERT_LINE:
    case tesseract::PT_NOISE:
    case tesseract::PT_UNKNOWN:
      return std::nullopt;
    default:
      return BlockKind::kText;
  }
}

int32_t RegionKindOf(BlockKind kind) {
  switch (kind) {
    case BlockKind::kText:
      return kDocSplitText;
    case BlockKind::kPicture:
      return kDocSplitPicture;
    case BlockKind::kVertical:
      return kDocSplitVertical;
    case BlockKind::kTable:
      return kDocSplitTable;
  }
  return kDocSplitText;
}

// The blocks of Tesseract's layout analysis of the page, in its reading order, as the block rules take
// them.
std::vector<pagerules::Block> LayoutBlocks(PIX* page, int resolution) {
  const leptpix::PixPtr joined = pagerules::JoinStrokes(page, resolution);
  std::vector<pagerules::Block> blocks;
  for (const tesslayout::LayoutBlock& block :
       tesslayout::AnalyseLayout(joined ? joined.get() : page, resolution)) {
    if (const std::optional<BlockKind> kind = KindOf(block.type))
      blocks.push_back({{block.left, block.top, block.right, block.bottom}, *kind});
  }
  return blocks;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) DocSplitRegion* segPath(const uint8_t* bits, int width,
                                                                          int height, int resolution, int,
                                                                          char* folder) {
  (void)folder;  // the folder stays as it is
  if (bits == nullptr || width <= 0 || height <= 0) return nullptr;
  try {
    if (resolution <= 0) resolution = 300;
    const leptpix::PixPtr page = PageOf(bits, width, height, resolution);
    if (!page) return nullptr;
    const std::vector<pagerules::Box> tables = pagerules::FindRuledTables(page.get(), resolution);
    const std::vector<pagerules::Block> found =
        pagerules::ArrangeBlocks(page.get(), resolution, LayoutBlocks(page.get(), resolution), tables);
    DocSplitRegion* first = nullptr;
    DocSplitRegion** tail = &first;
    for (const pagerules::Block& f : found) {
      *tail =
          new DocSplitRegion{f.box.left, f.box.top, f.box.right, f.box.bottom, RegionKindOf(f.kind), nullptr};
      tail = &(*tail)->next;
    }
    return first;
  } catch (...) {
    return nullptr;
  }
}

extern "C" __attribute__((visibility("default"))) void DelLink(DocSplitRegion* first) {
  while (first != nullptr) {
    DocSplitRegion* next = first->next;
    delete first;
    first = next;
  }
}

extern "C" __attribute__((visibility("default"))) int skew(const uint8_t* bits, win::HGLOBAL, int width,
                                                           int height, int resolution, int* a, int* b) {
  if (bits == nullptr || a == nullptr || b == nullptr || width <= 0 || height <= 0) return 1;
  if (resolution <= 0) resolution = 300;
  try {
    const leptpix::PixPtr page = PageOf(bits, width, height, resolution);
    l_float32 angle = 0;
    l_float32 confidence = 0;
    if (!page || pixFindSkew(page.get(), &angle, &confidence) != 0) return 1;
    // The turn that straightens the page is atan(b / a) in the engine's terms: a = 1000, and b negative for
    // a clockwise turn (the engine turns b's sign into the direction); b / a is also the slope of the lines
    // (rows counted down). No reliable measure: no turn.
    constexpr double kScale = 1000.0;
    const double slope = -std::tan(angle * M_PI / 180.0);
    *a = static_cast<int>(kScale);
    const bool reliable = tesslayout::SkewIsTrustworthy(page.get(), resolution, confidence, slope);
    *b = reliable ? static_cast<int>(std::lround(kScale * slope)) : 0;
  } catch (...) {
    return 1;
  }
  return 0;
}
