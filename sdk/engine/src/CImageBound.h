// CImageBound: the root of the page layout. It covers the page image, holds the regions as children and
// keeps the red-ink rectangle apart from them.
#pragma once

#include <memory>
#include <optional>

#include "CRectRoot.h"

namespace kvsdk {

class CImageBound : public CRectRoot {
 public:
  explicit CImageBound(const CRect& rect) : CRectRoot(rect, 0) {}

  // Takes `rect` when it lies inside `limit` and clips the children to it (1); else 0.
  int SetBoundsWithin(const CRect& rect, const CRect& limit) override;
  // A CColumn of `kind` for text kinds (any of 1, 2, 16), a CGraph for 4, a CTable for 8, else null.
  std::unique_ptr<CRectRoot> CreateChild(const CRect& rect, int32_t kind) override;

  const std::optional<CRect>& redInk() const { return redInk_; }
  void setRedInk(const std::optional<CRect>& rect) { redInk_ = rect; }

 private:
  std::optional<CRect> redInk_;
};

}  // namespace kvsdk
