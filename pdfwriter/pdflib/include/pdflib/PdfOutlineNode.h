// PdfOutlineNode: the base of the outline root and the outline items (bookmarks), a dictionary with an
// open flag whose children form a doubly linked list (First, Last, Next, Prev, Parent). Count is
// recomputed at every write.
//
// Outline nodes are indirect objects: their creator registers them with PdfXref::AddObject right after
// construction (the catalog does so for the root).
#pragma once

#include "pdflib/PdfDictionary.h"

class PdfOutlineNode : public PdfDictionary {
 public:
  // An unregistered, closed node on the table.
  explicit PdfOutlineNode(PdfXref* owner);
  ~PdfOutlineNode() override;

  void SetOpen(bool open) { open_ = open; }
  bool IsOpen() const { return open_; }

  // Links item as the last child: the old last child's Next and the item's Prev, the node's First (when
  // it had none) and Last, the item's Parent. All links are references, so both must be registered.
  void AddChild(PdfOutlineNode* item);
  // The First, Last and Next entries, resolved, or null.
  PdfOutlineNode* GetFirst() const;
  PdfOutlineNode* GetLast() const;
  PdfOutlineNode* GetNext() const;
  // The number of visible descendants: each child counts 1, and an open child adds its own count.
  virtual int GetCount() const;
  // Count: absent for 0, the count for an open node, minus the count for a closed one; then the
  // dictionary.
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

 private:
  PdfOutlineNode* Link(const char* key) const;

  bool open_ = false;
};
