// Text columns kept out of the tables.
#include "TextOutOfTables.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "CRectRoot.h"
#include "CTable.h"

namespace kvsdk {
namespace {

int64_t Area(const CRect& r) {
  return static_cast<int64_t>(r.right - r.left + 1) * static_cast<int64_t>(r.bottom - r.top + 1);
}

bool SharePixels(const CRect& a, const CRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

std::vector<CRect> PartsOutside(const CRect& text, const CRect& table) {
  if (!SharePixels(text, table)) return {text};
  std::vector<CRect> across, beside;
  if (text.top < table.top) across.push_back({text.left, text.top, text.right, table.top - 1});
  if (text.bottom > table.bottom) across.push_back({text.left, table.bottom + 1, text.right, text.bottom});
  if (text.left < table.left) beside.push_back({text.left, text.top, table.left - 1, text.bottom});
  if (text.right > table.right) beside.push_back({table.right + 1, text.top, text.right, text.bottom});
  int64_t acrossArea = 0, besideArea = 0;
  for (const CRect& part : across) acrossArea += Area(part);
  for (const CRect& part : beside) besideArea += Area(part);
  return besideArea > acrossArea ? beside : across;
}

void CutTextOutOfTables(CRectRoot& root) {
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
        const std::vector<CRect> outside = PartsOutside(part, table);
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
