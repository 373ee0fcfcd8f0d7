// PdfPointerList: linear growth by the grow step.
#include "pdflib/PdfPointerList.h"

#include <climits>
#include <new>

// A step below 1 is raised to 1, so each Grow adds at least one slot and a full list can always
// try to make room.
PdfPointerList::PdfPointerList(int growStep) : growStep_(growStep < 1 ? 1 : growStep) {}

PdfPointerList::~PdfPointerList() = default;

bool PdfPointerList::Grow() {
  // Refuses growth past INT_MAX: with capacity INT_MAX-5 and step 10 it returns false, and the
  // list keeps its items and capacity.
  if (capacity_ > INT_MAX - growStep_) return false;
  int capacity = capacity_ + growStep_;
  // The nothrow new turns allocation failure into a false return. The old array stays in place
  // until every item has been copied.
  std::unique_ptr<void*[]> items(new (std::nothrow) void*[static_cast<std::size_t>(capacity)]);
  if (!items) return false;
  for (int i = 0; i < count_; ++i) items[i] = items_[i];
  items_ = std::move(items);
  capacity_ = capacity;
  return true;
}

bool PdfPointerList::Add(void* item) {
  // Grows only when full. A failed Grow leaves count, capacity and items unchanged.
  if (count_ == capacity_ && !Grow()) return false;
  items_[count_++] = item;
  return true;
}

void* PdfPointerList::GetAt(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  return items_[index];
}

void* PdfPointerList::RemoveAt(int index) {
  if (index < 0 || index >= count_) return nullptr;
  void* item = items_[index];
  // Shifts the later items one slot to the left. The old last slot keeps a stale copy, which the
  // lower count_ hides.
  for (int i = index; i + 1 < count_; ++i) items_[i] = items_[i + 1];
  --count_;
  return item;
}

// Compares pointer values only and returns the first match, or -1.
int PdfPointerList::Find(const void* item) const {
  for (int i = 0; i < count_; ++i) {
    if (items_[i] == item) return i;
  }
  return -1;
}

bool PdfPointerList::Remove(const void* item) {
  // With duplicate pointers, only the first occurrence is removed.
  int index = Find(item);
  if (index < 0) return false;
  RemoveAt(index);
  return true;
}

bool PdfPointerList::Insert(void* item, int index) {
  if (index < 0 || index > count_) return false;
  // Appending at count_ is handed to Add.
  if (index == count_) return Add(item);
  if (count_ == capacity_ && !Grow()) return false;
  // Walks down from the end, so each item is copied up before its slot is overwritten: inserting x
  // at 1 in [a,b,c] gives [a,x,b,c].
  for (int i = count_; i > index; --i) items_[i] = items_[i - 1];
  items_[index] = item;
  ++count_;
  return true;
}
