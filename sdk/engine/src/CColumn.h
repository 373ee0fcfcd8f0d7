// CColumn: a text region of the layout (kinds 1, 2 or 16, and the cells of a table). It has no child
// regions; it carries the region value, the number of text lines of the column in the result text.
#pragma once

#include "CRectRoot.h"

namespace kvsdk {

class CColumn : public CRectRoot {
 public:
  CColumn(const CRect& rect, int32_t kind) : CRectRoot(rect, kind) {}

  // Clears the region value and the selection.
  void ReleaseContent() override;
  int RemoveCurrent() override { return 0; }
  int RemoveAt(int /*index*/) override { return 0; }
  void EraseRect(const CRect& /*rect*/) override {}
  int HitTestSelect(CPoint point, CRectRoot*& container, CRectRoot*& hit, int32_t tolerance) override {
    return LeafHitTestSelect(point, container, hit, tolerance);
  }
  int SetChildRect(CRectRoot* /*child*/, const CRect& /*rect*/) override { return 0; }
  int HitTest(CPoint point, int32_t tolerance) override { return EdgeCode(point, tolerance); }
  int Add(std::unique_ptr<CRectRoot> /*child*/) override { return 0; }
  int InsertAt(std::unique_ptr<CRectRoot> /*child*/, int /*index*/) override { return 0; }

  // Number of text lines of this column in the result text, set by recognition.
  int32_t regionValue() const { return regionValue_; }
  void setRegionValue(int32_t lines) { regionValue_ = lines; }

 private:
  int32_t regionValue_ = 0;
};

// CGraph: a picture region.
class CGraph : public CRectRoot {
 public:
  explicit CGraph(const CRect& rect) : CRectRoot(rect, kKindPicture) {}
};

}  // namespace kvsdk
