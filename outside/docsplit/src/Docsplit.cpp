// docsplit over Tesseract's page layout analysis and Leptonica's ruling-line detection and skew finder.
#include "docsplit.h"

#include <allheaders.h>
#include <tesseract/publictypes.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Blocks.h"
#include "tesslayout/LayoutBlocks.h"

using docsplit::Block;
using docsplit::Rect;

namespace {

struct PixDeleter {
  void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;
struct BoxaDeleter {
  void operator()(BOXA* boxa) const { boxaDestroy(&boxa); }
};
using BoxaPtr = std::unique_ptr<BOXA, BoxaDeleter>;

// The page rows as a Leptonica 1-bit image (1 = black, as in the rows).
PixPtr PixOfRows(const uint8_t* bits, int width, int height) {
  PixPtr pix(pixCreate(width, height, 1));
  if (!pix) return nullptr;
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  l_uint32* data = pixGetData(pix.get());
  const int wpl = pixGetWpl(pix.get());
  for (int y = 0; y < height; ++y) {
    std::memcpy(data + static_cast<size_t>(y) * wpl, bits + static_cast<size_t>(y) * rowBytes, rowBytes);
  }
  // Leptonica keeps pixels in native 32-bit words, most significant bit leftmost.
  pixEndianByteSwap(pix.get());
  pixSetResolution(pix.get(), 300, 300);
  return pix;
}

std::vector<Rect> RectsOf(BOXA* boxa) {
  std::vector<Rect> rects;
  for (int i = 0; boxa != nullptr && i < boxaGetCount(boxa); ++i) {
    l_int32 x, y, w, h;
    if (boxaGetBoxGeometry(boxa, i, &x, &y, &w, &h) == 0) rects.push_back({x, y, x + w - 1, y + h - 1});
  }
  return rects;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Ruled tables: clusters of long horizontal and vertical strokes (morphological openings at about a
// third of an inch) holding at least two of each.
std::vector<Rect> FindRuledTables(PIX* page, int resolution) {
  const int reach = std::max(resolution / 3, 20);
  PixPtr horizontal(pixOpenBrick(nullptr, page, reach, 1));
  PixPtr vertical(pixOpenBrick(nullptr, page, 1, reach));
  if (!horizontal || !vertical) return {};
  BoxaPtr hBoxes(pixConnComp(horizontal.get(), nullptr, 8));
  BoxaPtr vBoxes(pixConnComp(vertical.get(), nullptr, 8));
  PixPtr lines(pixOr(nullptr, horizontal.get(), vertical.get()));
  PixPtr joined(pixDilateBrick(nullptr, lines.get(), 5, 5));
  BoxaPtr clusters(pixConnComp(joined.get(), nullptr, 8));
  const std::vector<Rect> hRects = RectsOf(hBoxes.get());
  const std::vector<Rect> vRects = RectsOf(vBoxes.get());
  std::vector<Rect> tables;
  for (const Rect& cluster : RectsOf(clusters.get())) {
    auto inside = [&](const std::vector<Rect>& rects) {
      return std::count_if(rects.begin(), rects.end(), [&](const Rect& r) { return Overlap(r, cluster); });
    };
    if (inside(hRects) >= 2 && inside(vRects) >= 2) tables.push_back(cluster);
  }
  return tables;
}

// Tesseract's tables are read as text: the SDK reads a table through its ruling lines, which the ruled
// tables above hold, and Tesseract takes tightly set CJK paragraphs, whose characters line up in columns,
// for tables without rules, whose text then went unread.
int32_t KindOf(tesseract::PolyBlockType type) {
  switch (type) {
    case tesseract::PT_VERTICAL_TEXT:
      return kDocSplitVertical;
    case tesseract::PT_FLOWING_IMAGE:
    case tesseract::PT_HEADING_IMAGE:
    case tesseract::PT_PULLOUT_IMAGE:
      return kDocSplitPicture;
    case tesseract::PT_HORZ_LINE:
    case tesseract::PT_VERT_LINE:
    case tesseract::PT_NOISE:
    case tesseract::PT_UNKNOWN:
      return -1;
    default:
      return kDocSplitText;
  }
}

// The rectangle around the page's ink, when there is any.
bool InkRect(PIX* page, Rect& rect) {
  BOX* box = nullptr;
  if (pixClipToForeground(page, nullptr, &box) != 0 || box == nullptr) return false;
  l_int32 x, y, w, h;
  boxGetGeometry(box, &x, &y, &w, &h);
  boxDestroy(&box);
  rect = {x, y, x + w - 1, y + h - 1};
  return w > 0 && h > 0;
}

// Tesseract's blocks in its reading order, without the parts that lie in a ruled table or in another
// block.
std::vector<Block> LayoutBlocks(PIX* page, int resolution, const std::vector<Rect>& tables) {
  std::vector<Block> blocks;
  // Strokes a pixel or two apart join (the parts of a Hangul syllable), so small print reads as text.
  PixPtr joined(pixCloseBrick(nullptr, page, 3, 3));
  for (const tesslayout::LayoutBlock& block :
       tesslayout::AnalyseLayout(joined ? joined.get() : page, resolution)) {
    const int32_t kind = KindOf(block.type);
    if (kind < 0) continue;
    const Rect rect{block.left, block.top, block.right, block.bottom};
    bool inTable = std::any_of(tables.begin(), tables.end(), [&](const Rect& t) {
      return rect.left >= t.left - 5 && rect.right <= t.right + 5 && rect.top >= t.top - 5 &&
             rect.bottom <= t.bottom + 5;
    });
    if (!inTable) blocks.push_back({rect, kind});
  }
  docsplit::DropNestedBlocks(blocks);
  for (Block& block : blocks) {
    if (docsplit::IsTextKind(block.kind))
      block.kind = docsplit::DirectionOfLines(page, block.rect, block.kind);
  }
  // Word gaps are a fraction of an em; a sixth of an inch holds them at any print size up to 24 pt.
  docsplit::ExtendOverLineEnds(page, blocks, resolution / 6);
  docsplit::DropNestedBlocks(blocks);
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
    PixPtr page = PixOfRows(bits, width, height);
    if (!page) return nullptr;
    const std::vector<Rect> tables = FindRuledTables(page.get(), resolution);
    std::vector<Block> found = LayoutBlocks(page.get(), resolution, tables);
    // Tesseract's analysis finds no block on some pages of small print: the ink then makes one text block.
    Rect ink{};
    if (found.empty() && tables.empty() && InkRect(page.get(), ink)) {
      found.push_back({ink, docsplit::DirectionOfLines(page.get(), ink, kDocSplitText)});
    }
    // Each table takes its place before the first block that starts below its top.
    for (const Rect& table : tables) {
      auto at =
          std::find_if(found.begin(), found.end(), [&](const Block& f) { return f.rect.top > table.top; });
      found.insert(at, {table, kDocSplitTable});
    }
    DocSplitRegion* first = nullptr;
    DocSplitRegion** tail = &first;
    for (const Block& f : found) {
      *tail = new DocSplitRegion{f.rect.left, f.rect.top, f.rect.right, f.rect.bottom, f.kind, nullptr};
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
    PixPtr page = PixOfRows(bits, width, height);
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
