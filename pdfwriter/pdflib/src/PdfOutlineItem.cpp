// PdfOutlineItem: construction and the Unicode text setters.
#include "pdflib/PdfOutlineItem.h"

#include "pdflib/PdfAutoPtrObject.h"
#include "pdflib/PdfCMap.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfEncodedText.h"
#include "pdflib/PdfEncodingDef.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfXref.h"

namespace {

// Hands a conversion object that no registry owns to the document of the dictionary's table.
void KeepAlive(PdfDictionary* dictionary, PdfAutoPtrObject* conversion) {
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
