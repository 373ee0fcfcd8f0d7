// PdfDoc: Type 1 fonts, and the font descriptors their definitions keep between documents.
#include "pdflib/PdfAutoPtrMgr.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfEncodingDef.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfFontMgr.h"
#include "pdflib/PdfPredefinedEncodings.h"
#include "pdflib/PdfType1Font.h"
#include "pdflib/PdfType1FontDef.h"
#include "pdflib/PdfXref.h"

PdfType1Font* PdfDoc::AddType1Font(PdfType1FontDef* definition, const char* name, PdfEncodingDef* encoding) {
  if (definition == nullptr) throw PdfException(kPdfErrInvalid, "PdfDoc::AddType1Font fontdef is null.");
  if (xref_ == nullptr || fontMgr_ == nullptr) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfDoc::AddType1Font no document.");
  }
  RegisterObject(definition);
  // Without a name, the definition's own font name is used.
  if (name == nullptr) name = definition->GetFontName();
  if (encoding == nullptr) {
    // With no encoding given, one is chosen from the definition: Standard and MacRoman get their
    // own, FontSpecific gets none, and any other kind gets WinAnsi.
    switch (definition->GetEncodingKind()) {
      case kBaseEncodingStandard:
        encoding = new PdfStandardEncodingDef();
        break;
      case kBaseEncodingMacRoman:
        encoding = new PdfMacRomanEncodingDef();
        break;
      case kBaseEncodingFontSpecific:
        break;
      default:
        encoding = new PdfWinAnsiEncodingDef();
        break;
    }
  }
  // A chosen or passed-in encoding goes to the manager, which owns it from here on.
  if (encoding != nullptr) RegisterObject(encoding);

  auto* font = new PdfType1Font(xref_.get());
  if (font->GetObjectClass() != 1) xref_->AddObject(font);  // the table owns the font from here on
  font->SetAttributes(name, definition, encoding);
  font->SetFilter(kPdfFilterFlateEncode);  // holds no data: changes nothing in the file
  fontMgr_->RegisterFont(font);
  return font;
}

// FreeDoc calls this first, so every Type 1 definition kept in the manager starts the next
// document with no descriptor. The cast skips other registered objects.
void PdfDoc::ForgetFontDescriptors() {
  if (autoPtrMgr_ == nullptr) return;
  for (int i = 0; i < autoPtrMgr_->GetCount(); ++i) {
    auto* definition = dynamic_cast<PdfType1FontDef*>(autoPtrMgr_->GetAt(i));
    if (definition != nullptr) definition->SetFontDescriptor(nullptr);
  }
}
