// PdfTextAnnot: contents, open flag and icon.
#include "pdflib/PdfTextAnnot.h"

#include "pdflib/PdfBoolean.h"
#include "pdflib/PdfEncodedText.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfOutlineItem.h"
#include "pdflib/PdfText.h"

PdfTextAnnot::PdfTextAnnot(PdfXref* owner) : PdfAnnotation(owner, kAnnotText) {}

PdfTextAnnot::~PdfTextAnnot() = default;

// With an encoding, the text goes through the outline item's Unicode helper. Without one, it is
// stored as it is, with null taken as an empty string.
void PdfTextAnnot::SetContents(const char* text, PdfEncodingDef* encoding) {
  if (encoding != nullptr) {
    PdfOutlineItem::SetTextAsUnicode(this, "Contents", text, encoding);
  } else {
    AddElement("Contents", new PdfText(text != nullptr ? text : ""));
  }
}

void PdfTextAnnot::SetContentsMb(const char* text, PdfCMap* cmap) {
  // Null or empty text removes Contents instead of storing an empty value.
  if (text == nullptr || *text == '\0') {
    RemoveElement("Contents");
    return;
  }
  // Checked first: the encoded text would fail only after replacing Contents with an empty value.
  if (cmap == nullptr) {
    throw PdfException(kPdfErrEncoding, "ERROR: PdfTextAnnot::SetContentsMb --cmap object is null.");
  }
  auto* encoded = new PdfEncodedText(cmap);
  AddElement("Contents", encoded);
  encoded->SetText(text);
}

void PdfTextAnnot::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  // icon_ indexes this array directly, guarded by the range test below.
  static const char* const kIcons[] = {"Comment",      "Key",       "Note",  "Help",
                                       "NewParagraph", "Paragraph", "Insert"};
  // Open and Name are set from the current fields on every write, so the values in place at write
  // time are the ones that appear.
  AddElement("Open", new PdfBoolean(open_));
  if (icon_ >= kIconComment && icon_ <= kIconInsert) {
    AddElement("Name", new PdfName(kIcons[icon_]));
  } else {
    // An icon outside the range also removes a Name left by an earlier write.
    RemoveElement("Name");
  }
  PdfAnnotation::WriteValue(out, encrypt);
}
