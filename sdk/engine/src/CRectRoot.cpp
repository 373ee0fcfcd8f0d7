// The child array, iteration, selection, hit tests and clipping of layout regions.
#include "CRectRoot.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "CColumn.h"

namespace kvsdk {
namespace {

using ChildArray = std::unique_ptr<std::unique_ptr<CRectRoot>[]>;

// A new child array of `slots` slots, or null when it cannot be allocated.
ChildArray NewChildArray(int slots) {
  // The slots start empty; nothrow new gives null instead of throwing, so callers test the result
  // and leave the old array in place when memory runs out.
  return ChildArray(new (std::nothrow) std::unique_ptr<CRectRoot>[static_cast<size_t>(slots)]);
}

// ReleaseContent runs before destruction so a column's word or a table's grid is freed first; the
// child's destructor then removes its own children. Empty slots are skipped.
void Delete(std::unique_ptr<CRectRoot>& child) {
  if (!child) return;
  child->ReleaseContent();
  child.reset();
}

}  // namespace

CRectRoot::~CRectRoot() { RemoveAll(); }

void CRectRoot::RemoveAll() {
  // Only slots below count_ hold children; the slots above them up to capacity_ stay null.
  for (int i = 0; i < count_; ++i) Delete(children_[i]);
  children_.reset();
  capacity_ = 0;
  count_ = 0;
}

void CRectRoot::Offset(int32_t dx, int32_t dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
  for (int i = 0; i < count_; ++i) children_[i]->Offset(dx, dy);
}

CRectRoot* CRectRoot::First() {
  cursor_ = 0;
  return GetAt(0);
}

CRectRoot* CRectRoot::Next() {
  ++cursor_;
  return GetAt(cursor_);
}

CRectRoot* CRectRoot::GetAt(int index) const {
  return index >= 0 && index < count_ ? children_[index].get() : nullptr;
}

int CRectRoot::IndexOf(const CRectRoot* child) const {
  for (int i = 0; i < count_; ++i) {
    if (children_[i].get() == child) return i;
  }
  return -1;
}

// Selecting the index already selected keeps the selections inside that child; choosing another
// child clears the previous child's selections all the way down.
int CRectRoot::Select(int index) {
  if (index < 0 || index >= count_) return 0;
  if (selected_ >= 0 && selected_ < count_ && selected_ != index) children_[selected_]->Deselect();
  selected_ = index;
  return 1;
}

void CRectRoot::Deselect() {
  selected_ = -1;
  for (int i = 0; i < count_; ++i) children_[i]->Deselect();
}

int CRectRoot::AddBoxToSelected(const CRect& rect) {
  // GetAt answers null while nothing is selected (-1), and dynamic_cast answers null for a child
  // that is not a CColumn, so both cases return 0.
  auto* column = dynamic_cast<CColumn*>(GetAt(selected_));
  return column != nullptr && IsTextKind(column->GetKind()) ? column->AddBox(rect) : 0;
}

int CRectRoot::IsSelectedChild(const CRectRoot* region) const {
  return selected_ >= 0 && selected_ < count_ && children_[selected_].get() == region ? 1 : 0;
}

int CRectRoot::AppendChild(std::unique_ptr<CRectRoot> child) {
  // With count 5 and capacity 5, a 10-slot array is made and the 5 children are moved into it.
  // When that allocation fails, `child` is destroyed as the function returns.
  if (count_ == capacity_) {
    ChildArray grown = NewChildArray(count_ + kSlotStep);
    if (!grown) return 0;
    std::move(children_.get(), children_.get() + count_, grown.get());
    children_ = std::move(grown);
    capacity_ = count_ + kSlotStep;
  }
  children_[count_++] = std::move(child);
  Select(count_ - 1);
  return 1;
}

int CRectRoot::Add(std::unique_ptr<CRectRoot> child) {
  if (!child || !ContainsRect(*child) || RejectsRect(*child)) return 0;
  return AppendChild(std::move(child));
}

int CRectRoot::InsertAt(std::unique_ptr<CRectRoot> child, int index) {
  if (!child || !ContainsRect(*child) || RejectsRect(*child) || index < 0 || index > count_) return 0;
  // Inserting at the end goes through Add, which runs the same tests again and then selects the
  // child through AppendChild.
  if (index == count_) return Add(std::move(child));
  // The child selected so far moves with the insertion; clear its selection before the indices shift.
  if (selected_ >= 0 && selected_ < count_) children_[selected_]->Deselect();
  selected_ = -1;
  if (count_ == capacity_) {
    ChildArray grown = NewChildArray(count_ + kSlotStep);
    if (!grown) return 0;
    // The two moves leave slot `index` of the new array empty for the new child.
    std::move(children_.get(), children_.get() + index, grown.get());
    std::move(children_.get() + index, children_.get() + count_, grown.get() + index + 1);
    children_ = std::move(grown);
    capacity_ = count_ + kSlotStep;
  } else {
    // The slot at count_ exists because count_ < capacity_ here, so every child from `index` up
    // moves one slot higher.
    std::move_backward(children_.get() + index, children_.get() + count_, children_.get() + count_ + 1);
  }
  children_[index] = std::move(child);
  ++count_;
  selected_ = index;
  return 1;
}

int CRectRoot::RemoveAt(int index) {
  if (index < 0 || index >= count_) return 0;
  if (count_ == 1) {
    Delete(children_[0]);
    children_.reset();
    capacity_ = 0;
    count_ = 0;
    selected_ = -1;
  } else {
    ChildArray target;
    // The new array is made before anything is deleted, so a failed allocation leaves the child
    // list as it was. With capacity 10 and count 6, 10 - 6 >= 4: a 5-slot array takes the 5
    // children that remain.
    if (capacity_ - count_ >= kSlotStep - 1) {
      target = NewChildArray(capacity_ - kSlotStep);
      if (!target) return 0;
    }
    Delete(children_[index]);
    if (target) {
      std::move(children_.get(), children_.get() + index, target.get());
      std::move(children_.get() + index + 1, children_.get() + count_, target.get() + index);
      children_ = std::move(target);
      capacity_ -= kSlotStep;
    } else {
      std::move(children_.get() + index + 1, children_.get() + count_, children_.get() + index);
    }
    // The selection index is not shifted with the children; it only steps back when it was the
    // last slot, so it stays below the new count.
    if (selected_ == count_ - 1) --selected_;
    --count_;
  }
  // Removing child 0 at the cursor sets the cursor to -1; Next then answers the child that moved
  // into slot 0.
  if (index == cursor_) --cursor_;
  return 1;
}

void CRectRoot::EraseRect(const CRect& rect) {
  // The walk uses this region's own cursor, and RemoveCurrent steps that cursor back, so removing
  // a child skips no other child.
  for (CRectRoot* child = First(); child; child = Next()) {
    if (rect.ContainsRect(*child)) {
      RemoveCurrent();
    } else if (child->Intersects(rect)) {
      child->EraseRect(rect);
    }
  }
}

void CRectRoot::ClipChildren() {
  // i only advances after a child is kept, because RemoveAt moves the next child into slot i.
  for (int i = 0; i < count_;) {
    CRectRoot& child = *children_[i];
    if (!Intersects(child)) {
      RemoveAt(i);
      continue;
    }
    // Parent {0,0,100,100} cuts child {50,50,150,80} to {50,50,100,80}. A child that only touches
    // the parent along an edge fails the strict Intersects test and is removed.
    child.AssignRect(CRect{std::max(left, child.left), std::max(top, child.top), std::min(right, child.right),
                           std::min(bottom, child.bottom)});
    child.ClipChildren();
    ++i;
  }
}

int CRectRoot::SetChildRect(CRectRoot* child, const CRect& rect) {
  if (IndexOf(child) < 0) return 0;
  const CRect old = *child;
  child->AssignRect(rect);
  if (ContainsRect(rect) && !RejectsRect(rect)) {
    child->ReleaseContent();
    child->ClipChildren();
    return 1;
  }
  child->AssignRect(old);
  return 0;
}

int CRectRoot::HitTest(CPoint point, int32_t tolerance) {
  const int own = EdgeCode(point, tolerance);
  // The region's own edges come first; a point outside it that is near no edge misses, and the
  // children are not asked.
  if (own != 0 || !ContainsPoint(point)) return own;
  for (int i = 0; i < count_; ++i) {
    if (const int code = children_[i]->HitTest(point, tolerance)) return code;
  }
  return 0;
}

int CRectRoot::LeafHitTestSelect(CPoint point, CRectRoot*& container, CRectRoot*& hit, int32_t tolerance) {
  container = nullptr;
  hit = nullptr;
  if (const int code = EdgeCode(point, tolerance)) {
    hit = this;
    return code;
  }
  if (ContainsPoint(point)) {
    container = this;
    return kInside;
  }
  return 0;
}

int CRectRoot::HitTestSelect(CPoint point, CRectRoot*& container, CRectRoot*& hit, int32_t tolerance) {
  container = nullptr;
  hit = nullptr;
  if (const int code = EdgeCode(point, tolerance)) {
    hit = this;
    Deselect();
    return code;
  }
  if (!ContainsPoint(point)) {
    Deselect();
    return 0;
  }
  for (int i = 0; i < count_; ++i) {
    CRectRoot* childContainer = nullptr;
    CRectRoot* childHit = nullptr;
    // kInside is 255 and every edge code is at most 15, so a child's two kinds of answer cannot be
    // mistaken for each other.
    const int code = children_[i]->HitTestSelect(point, childContainer, childHit, tolerance);
    if (code == 0) continue;
    Select(i);
    if (code == kInside && childContainer) {
      hit = childContainer;
      container = this;
    } else if (code != kInside && !childContainer) {
      hit = childHit;
      container = this;
    } else {
      hit = childHit;
      container = childContainer;
    }
    return code;
  }
  // The point lies inside this region but in no child, so this region holds it and every selection
  // below is cleared.
  container = this;
  Deselect();
  return kInside;
}

std::unique_ptr<CRectRoot> CRectRoot::CreateChild(const CRect& rect, int32_t kind) {
  return std::unique_ptr<CRectRoot>(new (std::nothrow) CRectRoot(rect, kind));
}

int CRectRoot::AddRegion(const CRect& rect, int32_t kind) {
  std::unique_ptr<CRectRoot> child = CreateChild(rect, kind);
  if (!child) return 0;
  // Inserting at GetCount() makes InsertAt pass to Add, so the inside and RejectsRect tests apply
  // here, unlike AppendRegion.
  return InsertAt(std::move(child), GetCount());
}

int CRectRoot::AppendRegion(const CRect& rect, int32_t kind) {
  std::unique_ptr<CRectRoot> child = CreateChild(rect, kind);
  if (!child) return 0;
  return AppendChild(std::move(child));
}

int CRectRoot::ReplaceChild(CRectRoot* child, int32_t kind) {
  const int index = IndexOf(child);
  if (index < 0) return -1;
  // The replacement is created before the old child is deleted; it takes only the old rectangle,
  // so the old child's children go with it.
  std::unique_ptr<CRectRoot> replacement = CreateChild(*child, kind);
  if (!replacement) return 0;
  Delete(children_[index]);
  children_[index] = std::move(replacement);
  return Select(index);
}

int CRectRoot::MoveAfter(CRectRoot* anchor, CRectRoot* child) {
  const int childIndex = IndexOf(child);
  if (childIndex < 0) return -1;
  if (IndexOf(anchor) < 0 || anchor == child) return childIndex;
  if (selected_ >= 0 && selected_ < count_) children_[selected_]->Deselect();
  std::unique_ptr<CRectRoot> moving = std::move(children_[childIndex]);
  // Closing the gap first moves the anchor down one slot when it stood after `child`, so its index
  // is looked up again. Moving A after C in A B C D: B C D _, target 2, B C _ D, then B C A D.
  std::move(children_.get() + childIndex + 1, children_.get() + count_, children_.get() + childIndex);
  const int target = IndexOf(anchor) + 1;
  std::move_backward(children_.get() + target, children_.get() + count_ - 1, children_.get() + count_);
  children_[target] = std::move(moving);
  selected_ = target;
  return 1;
}

}  // namespace kvsdk
