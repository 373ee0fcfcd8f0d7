// CBox: a rectangle of the layout tree with its one virtual operation, SetRect.
#pragma once

#include "CRect.h"

namespace kvsdk {

class CBox : public CRect {
 public:
  CBox() = default;
  explicit CBox(const CRect& rect) : CRect(rect) {}
  virtual ~CBox() = default;

  virtual void SetRect(const CRect& rect) { AssignRect(rect); }
  // Copies another rectangle, with no other effect.
  void AssignRect(const CRect& rect) { static_cast<CRect&>(*this) = rect; }
  const CRect& rect() const { return *this; }
};

}  // namespace kvsdk
