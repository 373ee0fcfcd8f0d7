// Text columns kept out of the tables.
#include "TextOutOfTables.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "CRectRoot.h"
#include "CTable.h"
#include "CharBoxLines.h"
#include "PageBits.h"

namespace kvsdk {
namespace {

int64_t Area(const CRect& r) {
  return static_cast<int64_t>(r.right - r.left + 1) * static_cast<int64_t>(r.bottom - r.top + 1);
}

// The black pixels of `page` inside `rect` (edges inclusive; what lies off the page is white).
int64_t InkIn(const PageBits& page, const CRect& rect) {
  int64_t ink = 0;
  for (int64_t y = std::max<int64_t>(rect.top, 0); y <= std::min<int64_t>(rect.bottom, page.height - 1); ++y)
    for (int64_t x = std::max<int64_t>(rect.left, 0); x <= std::min<int64_t>(rect.right, page.width - 1); ++x)
      ink += IsInk(page, x, y) ? 1 : 0;
  return ink;
}

}  // namespace

std::vector<CRect> PartsOutside(const CRect& text, const CRect& table,
                                const std::function<int64_t(const CRect&)>& inkIn) {
  if (!SharesPixels(text, table)) return {text};
  std::vector<CRect> across, beside;
  if (text.top < table.top) across.push_back({text.left, text.top, text.right, table.top - 1});
  if (text.bottom > table.bottom) across.push_back({text.left, table.bottom + 1, text.right, text.bottom});
  if (text.left < table.left) beside.push_back({text.left, text.top, table.left - 1, text.bottom});
  if (text.right > table.right) beside.push_back({table.right + 1, text.top, text.right, text.bottom});
  const std::function<int64_t(const CRect&)> measure = inkIn ? inkIn : Area;
  int64_t acrossInk = 0, besideInk = 0;
  for (const CRect& part : across) acrossInk += measure(part);
  for (const CRect& part : beside) besideInk += measure(part);
  return besideInk > acrossInk ? beside : across;
}

void CutTextOutOfTables(CRectRoot& root, const PageBits& page) {
  std::vector<CRect> tables;
  for (int i = 0; i < root.Count(); ++i) {
    CRectRoot* child = root.GetAt(i);
    const auto* table = child->GetKind() == kKindTable ? dynamic_cast<const CTable*>(child) : nullptr;
    if (table && table->grid()) tables.push_back(*child);
  }
  if (tables.empty()) return;
  for (int i = 0; i < root.Count();) {
    CRectRoot* child = root.GetAt(i);
    const int32_t kind = child->GetKind();
    if (kind != kKindHorizontal && kind != kKindVertical) {
      ++i;
      continue;
    }
    std::vector<CRect> parts = {*child};
    for (const CRect& table : tables) {
      std::vector<CRect> cut;
      for (const CRect& part : parts) {
        const std::vector<CRect> outside =
            PartsOutside(part, table, [&page](const CRect& band) { return InkIn(page, band); });
        cut.insert(cut.end(), outside.begin(), outside.end());
      }
      parts = std::move(cut);
    }
    if (parts.size() == 1 && parts.front().left == child->left && parts.front().top == child->top &&
        parts.front().right == child->right && parts.front().bottom == child->bottom) {
      ++i;
      continue;
    }
    root.RemoveAt(i);
    for (const CRect& part : parts) {
      if (std::unique_ptr<CRectRoot> column = root.CreateChild(part, kind))
        i += root.InsertAt(std::move(column), i) == 1 ? 1 : 0;
    }
  }
}

}  // namespace kvsdk
