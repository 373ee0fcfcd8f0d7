// PdfArray: a PDF array that owns its items, each either a direct object (object number -1) or a
// PdfReference to an indirect object. At most 8191 items.
#pragma once

#include <memory>
#include <vector>

#include "pdflib/PdfObject.h"

class PdfXref;

class PdfArray : public PdfObject {
 public:
  // An empty array. owner (not owned, may be null) resolves references when items are read back.
  explicit PdfArray(PdfXref* owner);
  // The same, starting with the given object number.
  PdfArray(int objectId, PdfXref* owner);
  // Deletes the items from the last to the first.
  ~PdfArray() override;

  int GetType() const override { return kPdfArray; }

  // Appends an item. A null item changes nothing. A direct object (class 0) is taken over: its number
  // becomes -1 and the array deletes it. An indirect object or a reference is stored as a new PdfReference
  // to the same number and stays with its owner. Throws code -5:
  //  - "this object(id=%d) is owned by another object." for a direct object another container owns (or
  //    the array itself); the object is left alone;
  //  - "ERROR: PdfArray::Add --number of items is over [8191].\n" when the array is full; a direct item is
  //    deleted.
  // Code -1 when memory runs out; a direct item is deleted.
  void Add(PdfObject* item);
  // Inserts an item before the item at index (0..count; count appends as Add does). A null item changes
  // nothing; the ownership rules, refusals and limit of Add apply. An index outside 0..count throws code
  // -5 "ERROR: PdfArray::Insert --invalid index[%d]." and deletes a direct item.
  void Insert(PdfObject* item, int index);
  // The item at index with references resolved through the owner (null without an owner or for a free
  // entry); null for an index outside 0..count-1.
  PdfObject* GetItem(int index) const;
  int GetCount() const { return static_cast<int>(items_.size()); }
  // Appends four new PdfNumbers (font bounding boxes, page boxes).
  void AddNumbers(int a, int b, int c, int d);
  // Appends four new PdfReals (annotation rectangles).
  void AddReals(double a, double b, double c, double d);
  // Deletes every item, in index order.
  void Clear();
  // The item as an int: a PdfNumber's value, a PdfReal's value cut toward zero, else 0.
  int GetInt(int index) const;
  // The item as a double: a PdfReal's value, a PdfNumber's value, else 0.
  double GetReal(int index) const;
  // The owner given at construction.
  PdfXref* GetXref() const { return owner_; }
  // "[", each item's value followed by " ", "]".
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

  static constexpr int kMaxItems = 8191;

 private:
  void CheckAdoptable(const PdfObject* item) const;
  void Store(PdfObject* item, int index);

  PdfXref* owner_;
  std::vector<std::unique_ptr<PdfObject>> items_;
};
