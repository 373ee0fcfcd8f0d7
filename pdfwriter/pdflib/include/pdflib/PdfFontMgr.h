// PdfFontMgr: a document's registry of its fonts by name. It borrows the fonts: the cross-reference
// table owns them.
#pragma once

#include "pdflib/PdfPointerList.h"

class PdfFont;

class PdfFontMgr {
 public:
  PdfFontMgr() : fonts_(20) {}
  PdfFontMgr(const PdfFontMgr&) = delete;
  PdfFontMgr& operator=(const PdfFontMgr&) = delete;
  // Deletes the list, never the fonts.
  ~PdfFontMgr() = default;

  // Adds an indirect font and returns its index (0 for the first). Throws code -5 and leaves the font
  // unregistered:
  //  - "ERROR: PdfFontMgr::RegisterFont: invalid font --name is null." (also for a null font);
  //  - "ERROR: PdfFontMgr::RegisterFont: duplicate font registration[%s]";
  //  - "ERROR: PdfFontMgr::RegisterFont: font must be indirect object[%s]";
  //  - "ERROR: PdfFontMgr::RegisterFont: cannot register font[%s]" when memory runs out.
  int RegisterFont(PdfFont* font);
  // The first registered font whose name equals name byte for byte; null for a null name or none.
  PdfFont* FindFont(const char* name) const;
  // The font at index, or null.
  PdfFont* GetFont(int index) const;
  int GetCount() const { return fonts_.GetCount(); }

 private:
  PdfPointerList fonts_;
};
