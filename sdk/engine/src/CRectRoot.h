// CRectRoot: a region of the page layout that owns child regions, with insertion, iteration, selection,
// hit tests and clipping. The page root (CImageBound), text columns (CColumn), pictures (CGraph) and
// tables (CTable) derive from it.
#pragma once

#include <cstdint>
#include <memory>

#include "CBox.h"

namespace kvsdk {

// Kind flags of layout regions.
enum LayoutKind : int32_t {
  kKindHorizontal = 1,
  kKindVertical = 2,
  kKindPicture = 4,
  kKindTable = 8,
  kKindLatin = 16,
  kKindRedInk = 32,  // file formats only; the root holds the red-ink rectangle apart
};

// A region counts as text when its kind has any of the bits 1, 2 or 16.
inline bool IsTextKind(int32_t kind) { return (kind & 0x13) != 0; }

class CRectRoot : public CBox {
 public:
  // The child array grows and shrinks by this many slots.
  static constexpr int kSlotStep = 5;

  CRectRoot(const CRect& rect, int32_t kind = 0) : CBox(rect), kind_(kind) {}
  ~CRectRoot() override;
  CRectRoot(const CRectRoot&) = delete;
  CRectRoot& operator=(const CRectRoot&) = delete;

  // Frees what the region holds besides its rectangle (a column's result word, a table's grid and
  // cells). Nothing here.
  virtual void ReleaseContent() {}
  // Moves the region and, recursively, every child.
  virtual void Offset(int32_t dx, int32_t dy);
  // Removes the child at the iteration cursor; the cursor steps back so a First/Next walk goes on with
  // the next child. Returns 1 when a child was removed.
  virtual int RemoveCurrent() { return RemoveAt(cursor_); }
  // Releases and deletes one child; the array shrinks by 5 slots once 4 are free. Returns 1, or 0 for an
  // index outside 0..count-1.
  virtual int RemoveAt(int index);
  // Removes the children lying wholly inside `rect` and erases inside those that merely intersect it.
  virtual void EraseRect(const CRect& rect);
  // Hit test that also selects the child hit. `container` receives the region that holds the point,
  // `hit` the region whose edge was hit. Returns the edge code, 255 inside on no edge, or 0.
  virtual int HitTestSelect(CPoint point, CRectRoot*& container, CRectRoot*& hit, int32_t tolerance);
  // Gives a child a new rectangle when that lies inside this region and is not rejected (its content is
  // released and its children clipped); else keeps the old one. Returns 1 or 0.
  virtual int SetChildRect(CRectRoot* child, const CRect& rect);
  // Removes children that do not intersect the region and cuts the others to it, recursively.
  virtual void ClipChildren();
  // The edge code of the region, or inside it the first nonzero answer of a child; else 0.
  virtual int HitTest(CPoint point, int32_t tolerance);
  // Only the page root takes bounds: see CImageBound.
  virtual int SetBoundsWithin(const CRect& /*rect*/, const CRect& /*limit*/) { return 0; }
  // A hook for regions that refuse some rectangles; every region accepts all.
  virtual int RejectsRect(const CRect& /*rect*/) { return 0; }
  // Appends a child lying inside this region and selects it. Returns 1, or 0 (the child is deleted).
  virtual int Add(std::unique_ptr<CRectRoot> child);
  // Inserts a child lying inside this region at 0..count and selects it. Returns 1, or 0 (deleted).
  virtual int InsertAt(std::unique_ptr<CRectRoot> child, int index);
  virtual int GetCount() const { return count_; }
  // A new child region of `kind` (here a plain CRectRoot), or null.
  virtual std::unique_ptr<CRectRoot> CreateChild(const CRect& rect, int32_t kind);

  // Iteration: First sets the cursor to 0, Next advances it; both return null past the end.
  CRectRoot* First();
  CRectRoot* Next();
  // The child at `index`, or null outside 0..count-1.
  CRectRoot* GetAt(int index) const;
  int32_t GetKind() const { return kind_; }
  int Count() const { return count_; }
  int capacity() const { return capacity_; }
  int selected() const { return selected_; }

  // Selects a child, clearing the selection of the one selected before. Returns 1, or 0 for an index
  // outside 0..count-1.
  int Select(int index);
  // Clears the selection here and in every child.
  void Deselect();
  // Creates a child with CreateChild and inserts it at the end. Returns 1, or 0.
  int AddRegion(const CRect& rect, int32_t kind);
  // The same without the inside and RejectsRect tests (used for table cells).
  int AppendRegion(const CRect& rect, int32_t kind);
  // Replaces a child by a new region of the same rectangle and `kind` at the same place and selects it.
  // Returns the result of Select (1), 0 when no region could be made, -1 when `child` is not a child.
  int ReplaceChild(CRectRoot* child, int32_t kind);
  // Moves `child` right after `anchor` and selects it (1). When either is missing: the child's index,
  // or -1 when the child is missing.
  int MoveAfter(CRectRoot* anchor, CRectRoot* child);
  // 1 when a child is selected and it is `region`.
  int IsSelectedChild(const CRectRoot* region) const;
  // Adds a character box to the line set of the selected child when that is a text column (see
  // CColumn::AddBox). Returns its result, or 0 without such a child.
  int AddBoxToSelected(const CRect& rect);
  // The index of `child`, or -1.
  int IndexOf(const CRectRoot* child) const;

 protected:
  // Appends without the inside tests, selecting the child. Returns 0 when the array cannot grow.
  int AppendChild(std::unique_ptr<CRectRoot> child);
  // Releases and deletes every child and frees the array.
  void RemoveAll();
  // The leaf hit test of columns and tables: an edge hits the region, inside contains the point.
  int LeafHitTestSelect(CPoint point, CRectRoot*& container, CRectRoot*& hit, int32_t tolerance);

  std::unique_ptr<std::unique_ptr<CRectRoot>[]> children_;
  int capacity_ = 0;
  int count_ = 0;
  int selected_ = -1;
  int cursor_ = 0;
  int32_t kind_ = 0;
};

}  // namespace kvsdk
