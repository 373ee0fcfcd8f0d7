// PdfOutlineItem: construction and the Unicode text setters.
#include "pdflib/PdfOutlineItem.h"

#include "pdflib/PdfAutoPtrObject.h"
#include "pdflib/PdfBinary.h"
#include "pdflib/PdfCMap.h"
#include "pdflib/PdfDestination.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfEncodedText.h"
#include "pdflib/PdfEncodingDef.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfText.h"
#include "pdflib/PdfXref.h"

namespace {

// Hands a conversion object that no registry owns to the document of the dictionary's table.
void KeepAlive(PdfDictionary* dictionary, PdfAutoPtrObject* conversion) {
  // An object that already belongs to a registry is left alone; otherwise the document reached
  // through the dictionary's table takes it, and when there is no table or no document nothing
  // registers it.
  if (conversion->IsRegistered()) return;
  PdfXref* xref = dictionary->GetXref();
  if (xref != nullptr && xref->GetDoc() != nullptr) xref->GetDoc()->RegisterObject(conversion);
}

// Sets the entry first and converts afterwards, so that a failed conversion leaves an entry without bytes.
void SetEncoded(PdfDictionary* dictionary, const char* key, const char* text, PdfEncodedText* encoded) {
  dictionary->AddElement(key, encoded);
  encoded->SetText(text);
}

}  // namespace

PdfOutlineItem::PdfOutlineItem(PdfXref* owner) : PdfOutlineNode(owner) { SetType("Outline"); }

PdfOutlineItem::~PdfOutlineItem() = default;

// Throws before touching the dictionary when either pointer is null; otherwise hands cmap to the
// document if needed and stores an encoded-text entry under key.
void PdfOutlineItem::SetMbText(PdfDictionary* dictionary, const char* key, const char* text, PdfCMap* cmap) {
  if (cmap == nullptr || dictionary == nullptr) {
    throw PdfException(kPdfErrNull, "ERROR: PdfOutlineItem::SetMbText --cmap object is null.");
  }
  KeepAlive(dictionary, cmap);
  SetEncoded(dictionary, key, text, new PdfEncodedText(cmap));
}

void PdfOutlineItem::SetTextAsUnicode(PdfDictionary* dictionary, const char* key, const char* text,
                                      PdfEncodingDef* encoding) {
  if (encoding == nullptr || dictionary == nullptr) {
    throw PdfException(kPdfErrNull, "ERROR: PdfOutlineItem::SetTextAsUnicode -- encoding object is null.");
  }
  KeepAlive(dictionary, encoding);
  SetEncoded(dictionary, key, text, new PdfEncodedText(encoding));
}

// Creates the item in the parent's table, registers it there and appends it as the parent's last
// child; a null parent, or a parent without a table, throws before anything is created.
PdfOutlineItem* PdfOutlineItem::Create(PdfOutlineNode* parent) {
  if (parent == nullptr || parent->GetXref() == nullptr) {
    throw PdfException(kPdfErrNull, "ERROR: PdfOutlineItem::Create --parent is null.");
  }
  auto* item = new PdfOutlineItem(parent->GetXref());
  parent->GetXref()->AddObject(item);
  parent->AddChild(item);
  return item;
}

// With an encoding the title becomes encoded text; without one it becomes a plain text entry, and
// a null text is stored as an empty string.
void PdfOutlineItem::SetTitle(const char* text, PdfEncodingDef* encoding) {
  if (encoding != nullptr) {
    SetTextAsUnicode(this, "Title", text, encoding);
  } else {
    AddElement("Title", new PdfText(text != nullptr ? text : ""));
  }
}

void PdfOutlineItem::SetTitleMb(const char* text, PdfCMap* cmap) {
  if (cmap == nullptr)
    throw PdfException(kPdfErrNull, "ERROR: PdfOutlineItem::SetTitleMb --cmap object is null.");
  SetMbText(this, "Title", text, cmap);
}

// An empty optional means there is no Title entry at all; a text entry gives its characters, a
// binary or encoded entry its raw bytes, and any other type an empty string.
std::optional<std::string> PdfOutlineItem::GetTitle() const {
  const PdfObject* title = GetElement("Title");
  if (title == nullptr) return std::nullopt;
  if (title->GetType() == kPdfText) {
    const char* text = static_cast<const PdfText*>(title)->GetValue();
    return std::string(text != nullptr ? text : "");
  }
  if (title->GetType() == kPdfBinary || title->GetType() == kPdfEncodedText) {
    const auto* bytes = static_cast<const PdfBinary*>(title);
    // A binary entry with no bytes, or a non-positive count, reads as an empty title rather than
    // no title.
    if (bytes->GetValue() == nullptr || bytes->GetCount() <= 0) return std::string();
    return std::string(reinterpret_cast<const char*>(bytes->GetValue()),
                       static_cast<size_t>(bytes->GetCount()));
  }
  return std::string();
}

// A null destination removes Dest; an invalid one throws and leaves any existing Dest in place.
void PdfOutlineItem::SetDestination(PdfDestination* destination) {
  if (destination == nullptr) {
    RemoveElement("Dest");
    return;
  }
  if (!destination->IsValid()) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfOutlineItem::SetDestination --Invalid destination.");
  }
  AddElement("Dest", destination);
}
