// PdfFontMgr: registration and look-up by name.
#include "pdflib/PdfFontMgr.h"

#include <cstring>

#include "pdflib/PdfException.h"
#include "pdflib/PdfFont.h"

// The checks run in order: null font or name, a name already present (compared by strcmp through
// FindFont), an object class other than 1, then a failing Add. Each failure throws, so a duplicate
// name never reaches the list.
int PdfFontMgr::RegisterFont(PdfFont* font) {
  if (font == nullptr || font->GetName() == nullptr) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfFontMgr::RegisterFont: invalid font --name is null.");
  }
  if (FindFont(font->GetName()) != nullptr) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfFontMgr::RegisterFont: duplicate font registration[%s]",
                       font->GetName());
  }
  if (font->GetObjectClass() != 1) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfFontMgr::RegisterFont: font must be indirect object[%s]",
                       font->GetName());
  }
  if (!fonts_.Add(font)) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfFontMgr::RegisterFont: cannot register font[%s]",
                       font->GetName());
  }
  // The new font is the last entry, so its index is the count less one: the third font registered
  // gets 2, which GetFont accepts.
  return fonts_.GetCount() - 1;
}

// This is a linear search in registration order and the first exact match wins. A null name, or an
// empty list, gives null.
PdfFont* PdfFontMgr::FindFont(const char* name) const {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < fonts_.GetCount(); ++i) {
    auto* font = static_cast<PdfFont*>(fonts_.GetAt(i));
    if (font->GetName() != nullptr && std::strcmp(font->GetName(), name) == 0) return font;
  }
  return nullptr;
}

// The index goes to fonts_.GetAt without a range check here.
PdfFont* PdfFontMgr::GetFont(int index) const { return static_cast<PdfFont*>(fonts_.GetAt(index)); }
