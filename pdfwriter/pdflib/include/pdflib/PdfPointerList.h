// PdfPointerList: the growable array of untyped pointers behind the library's registries of borrowed
// objects (fonts, XObjects). It never owns what its slots point to; it grows by a fixed step.
#pragma once

#include <memory>

class PdfPointerList {
 public:
  // An empty list that grows growStep slots at a time (a step below 1 counts as 1).
  explicit PdfPointerList(int growStep);
  PdfPointerList(const PdfPointerList&) = delete;
  PdfPointerList& operator=(const PdfPointerList&) = delete;
  ~PdfPointerList();

  // Appends the pointer; false, with the list unchanged, when a larger slot array cannot be had.
  bool Add(void* item);
  // The pointer at index, or null for an index outside 0..count-1.
  void* GetAt(int index) const;
  int GetCount() const { return count_; }
  // The number of slots allocated.
  int GetCapacity() const { return capacity_; }
  // Takes the pointer out of its slot and moves the later slots down; null, list unchanged, for an index
  // outside 0..count-1.
  void* RemoveAt(int index);
  // The first index that holds the pointer, or -1.
  int Find(const void* item) const;
  // Find, then RemoveAt; false when the pointer is not in the list.
  bool Remove(const void* item);
  // Count becomes 0; capacity and slots stay.
  void Clear() { count_ = 0; }
  // Puts the pointer at index (0..count; count appends) and moves that slot and the later ones up; false,
  // list unchanged, for another index or when the slot array cannot grow.
  bool Insert(void* item, int index);

 private:
  bool Grow();

  int capacity_ = 0;
  int growStep_;
  int count_ = 0;
  std::unique_ptr<void*[]> items_;
};
