// PdfPages: a node of the page tree (Type /Pages) whose kids are either pages or further nodes, never
// both. The document's root node carries the font and XObject registries down to its pages.
#pragma once

#include "pdflib/PdfPageBase.h"

class PdfArray;
class PdfFontMgr;
class PdfPage;
class PdfXObjectMgr;

class PdfPages : public PdfPageBase {
 public:
  // An empty, unregistered node with the document's registries (not owned, may be null).
  PdfPages(PdfXref* owner, PdfFontMgr* fontMgr, PdfXObjectMgr* xobjectMgr);
  ~PdfPages() override;

  // Type /Pages, an empty Kids array, then registration (PdfPageBase::Init).
  int Init() override;
  int GetCount() const override;

  // Adds a new registered page: index -1 appends, 0..KidsCount inserts at that position. The page gets
  // Type, Parent, its own empty Resources and, unless an ancestor has one, MediaBox 0 0 596 842; it
  // becomes the document's current page and this node its current node. Throws code -5
  // "ERROR: Invalid operation cannot add Page." for another index or when the node holds nodes.
  PdfPage* AddPage(int index);
  // Adds a new registered node, placed as AddPage places a page; it becomes the document's current node.
  // Throws code -5 "ERROR: Invalid operation cannot add Pages." for a bad index or when the node holds
  // pages.
  PdfPages* AddPages(int index);
  // Appends the node to Kids (a reference) and sets its Parent entry to this node.
  void AddKid(PdfPageBase* node);
  // Inserts the node into Kids at index (0..KidsCount) and sets its Parent entry.
  void InsertKid(PdfPageBase* node, int index);
  // Attaches this new node below parent: Parent entry, parent pointer, and the parent's registries. A
  // node that has a parent already throws code -5 "ERROR: this page[%d] has parent object yet." (with
  // the node's address) and changes nothing.
  void SetParent(PdfPages* parent);
  // The Kids array, or null.
  PdfArray* GetKids() const;
  // The number of kids; 0 without Kids.
  int KidsCount() const;
  // The position of the first kid that is this node, or -1.
  int IndexOfKid(const PdfPageBase* node) const;
  // Sets Count to the number of leaf pages, then writes the dictionary.
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override;

  PdfFontMgr* GetFontMgr() const { return fontMgr_; }
  PdfXObjectMgr* GetXObjectMgr() const { return xobjectMgr_; }
  // 0 without kids, 1 holding nodes, 2 holding pages.
  int GetKidKind() const { return kidKind_; }

 private:
  void PlaceKid(PdfPageBase* node, int index);

  PdfFontMgr* fontMgr_;
  PdfXObjectMgr* xobjectMgr_;
  int kidKind_ = 0;
};
