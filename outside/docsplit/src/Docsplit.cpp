// docsplit over Tesseract's page layout analysis and Leptonica's ruling-line detection and skew finder.
#include "docsplit.h"

#include <allheaders.h>
#include <tesseract/publictypes.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tesslayout/LayoutBlocks.h"

namespace {

struct PixDeleter {
  void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;
struct BoxaDeleter {
  void operator()(BOXA* boxa) const { boxaDestroy(&boxa); }
};
using BoxaPtr = std::unique_ptr<BOXA, BoxaDeleter>;

struct Rect {
  int left, top, right, bottom;
  int Area() const { return (right - left + 1) * (bottom - top + 1); }
};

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

int32_t KindOf(tesseract::PolyBlockType type) {
  switch (type) {
    case tesseract::PT_VERTICAL_TEXT:
      return kDocSplitVertical;
    case tesseract::PT_TABLE:
      return kDocSplitTable;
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

struct Found {
  Rect rect;
  int32_t kind;
};

// The widest run of blank entries between the first and the last inked one of a projection.
int WidestInnerGap(const std::vector<int>& counts) {
  const auto first = std::find_if(counts.begin(), counts.end(), [](int c) { return c > 0; });
  const auto last = std::find_if(counts.rbegin(), counts.rend(), [](int c) { return c > 0; }).base();
  int widest = 0, run = 0;
  for (auto it = first; it < last; ++it) {
    run = *it == 0 ? run + 1 : 0;
    widest = std::max(widest, run);
  }
  return widest;
}

// Whether a text block is written in columns. Tesseract's analysis without language data takes short
// vertical CJK blocks for horizontal ones; the ink tells: between the columns of vertical writing run
// wide blank gutters from top to bottom, while its characters stand close above each other, and the other
// way round for lines. A block without gaps one way is vertical when it is clearly taller than wide.
bool WrittenInColumns(PIX* page, const Rect& rect) {
  std::vector<int> rows(static_cast<size_t>(rect.bottom - rect.top + 1), 0);
  std::vector<int> columns(static_cast<size_t>(rect.right - rect.left + 1), 0);
  for (int y = rect.top; y <= rect.bottom; ++y) {
    for (int x = rect.left; x <= rect.right; ++x) {
      l_uint32 value = 0;
      if (pixGetPixel(page, x, y, &value) == 0 && value != 0) {
        ++rows[static_cast<size_t>(y - rect.top)];
        ++columns[static_cast<size_t>(x - rect.left)];
      }
    }
  }
  const int rowGap = WidestInnerGap(rows), columnGap = WidestInnerGap(columns);
  const int width = rect.right - rect.left + 1, height = rect.bottom - rect.top + 1;
  if (rowGap == 0 || columnGap == 0) return height * 2 > width * 3;
  return columnGap * 2 > rowGap * 3;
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

// Tesseract's blocks in its reading order, without the parts that lie in a ruled table.
std::vector<Found> LayoutBlocks(PIX* page, int resolution, const std::vector<Rect>& tables) {
  std::vector<Found> blocks;
  // Strokes a pixel or two apart join (the parts of a Hangul syllable), so small print reads as text.
  PixPtr joined(pixCloseBrick(nullptr, page, 3, 3));
  for (const tesslayout::LayoutBlock& block :
       tesslayout::AnalyseLayout(joined ? joined.get() : page, resolution)) {
    int32_t kind = KindOf(block.type);
    if (kind < 0) continue;
    const Rect rect{block.left, block.top, block.right, block.bottom};
    if (kind == kDocSplitText && WrittenInColumns(page, rect)) kind = kDocSplitVertical;
    bool inTable = std::any_of(tables.begin(), tables.end(), [&](const Rect& t) {
      return rect.left >= t.left - 5 && rect.right <= t.right + 5 && rect.top >= t.top - 5 &&
             rect.bottom <= t.bottom + 5;
    });
    if (!inTable) blocks.push_back({rect, kind});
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
    PixPtr page = PixOfRows(bits, width, height);
    if (!page) return nullptr;
    const std::vector<Rect> tables = FindRuledTables(page.get(), resolution);
    std::vector<Found> found = LayoutBlocks(page.get(), resolution, tables);
    // Tesseract's analysis finds no block on some pages of small print: the ink then makes one text block.
    Rect ink{};
    if (found.empty() && tables.empty() && InkRect(page.get(), ink)) {
      found.push_back({ink, WrittenInColumns(page.get(), ink) ? kDocSplitVertical : kDocSplitText});
    }
    // Each table takes its place before the first block that starts below its top.
    for (const Rect& table : tables) {
      auto at =
          std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.rect.top > table.top; });
      found.insert(at, {table, kDocSplitTable});
    }
    DocSplitRegion* first = nullptr;
    DocSplitRegion** tail = &first;
    for (const Found& f : found) {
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
  (void)resolution;
  PixPtr page = PixOfRows(bits, width, height);
  l_float32 angle = 0;
  l_float32 confidence = 0;
  if (!page || pixFindSkew(page.get(), &angle, &confidence) != 0) return 1;
  // The turn that straightens the page is atan(b / a) in the engine's terms: a = 1000, and b negative for
  // a clockwise turn (the engine turns b's sign into the direction). No reliable measure: no turn.
  constexpr double kScale = 1000.0;
  *a = static_cast<int>(kScale);
  *b = confidence < 2.0f ? 0 : static_cast<int>(std::lround(-kScale * std::tan(angle * M_PI / 180.0)));
  return 0;
}
