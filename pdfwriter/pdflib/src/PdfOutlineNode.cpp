// PdfOutlineNode: links and counting.
#include "pdflib/PdfOutlineNode.h"

#include "pdflib/PdfNumber.h"

PdfOutlineNode::PdfOutlineNode(PdfXref* owner) : PdfDictionary(owner) {}

PdfOutlineNode::~PdfOutlineNode() = default;

PdfOutlineNode* PdfOutlineNode::Link(const char* key) const {
  return dynamic_cast<PdfOutlineNode*>(GetElement(key));
}

PdfOutlineNode* PdfOutlineNode::GetFirst() const { return Link("First"); }

PdfOutlineNode* PdfOutlineNode::GetLast() const { return Link("Last"); }

PdfOutlineNode* PdfOutlineNode::GetNext() const { return Link("Next"); }

void PdfOutlineNode::AddChild(PdfOutlineNode* item) {
  if (item == nullptr) return;
  if (GetFirst() == nullptr) AddElement("First", item);
  PdfOutlineNode* last = GetLast();
  if (last != nullptr) {
    last->AddElement("Next", item);
    item->AddElement("Prev", last);
  }
  AddElement("Last", item);
  item->AddElement("Parent", this);
}

int PdfOutlineNode::GetCount() const {
  int count = 0;
  // A sibling chain that loops back on itself (an item linked twice) must not hang the writer: the walk
  // stops after as many children as a dictionary-based list can sensibly hold.
  int guard = 0;
  for (PdfOutlineNode* child = GetFirst(); child != nullptr && guard < 1000000;
       child = child->GetNext(), ++guard) {
    count += child->IsOpen() ? child->GetCount() + 1 : 1;
  }
  return count;
}

void PdfOutlineNode::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  int count = GetCount();
  if (count == 0) {
    RemoveElement("Count");
  } else {
    AddElement("Count", new PdfNumber(open_ ? count : -count));
  }
  PdfDictionary::WriteValue(out, encrypt);
}
