// PdfXObjectMgr: a document's registry of XObjects by name. Registering makes the XObject an indirect
// object that the cross-reference table owns; the registry only borrows it.
#pragma once

#include "pdflib/PdfPointerList.h"

class PdfXObject;
class PdfXref;

class PdfXObjectMgr {
 public:
  // An empty registry on the document's table (not owned).
  explicit PdfXObjectMgr(PdfXref* table) : list_(20), table_(table) {}
  PdfXObjectMgr(const PdfXObjectMgr&) = delete;
  PdfXObjectMgr& operator=(const PdfXObjectMgr&) = delete;
  // Deletes the list, not the XObjects.
  ~PdfXObjectMgr() = default;

  // Registers a loaded XObject under name: registers it in the table (unless it is there already) with an
  // indirect Length integer, lists it and gives it the name. Refusals throw code -5 and leave the XObject
  // exactly as it was, still the caller's to delete:
  //  - "ERROR: PdfXObjectMgr::RegisterXObject --cannot register this object[%s]." when it has a name;
  //  - "ERROR: PdfXObjectMgr::RegisterXObject --Invalid XObject." when it is null, not loaded, or the
  //    name is null or empty;
  //  - "ERROR: PdfXObjectMgr::RegisterXObject duplicate xobject registration[%s]." for a name in use.
  // Failures of the table pass on (the table then owns the XObject).
  void RegisterXObject(PdfXObject* xobject, const char* name);
  // The registered XObject of that name (byte for byte), or null.
  PdfXObject* FindXObject(const char* name) const;
  // The XObject at index in registration order, or null.
  PdfXObject* GetXObject(int index) const;
  int GetCount() const { return list_.GetCount(); }

 private:
  PdfPointerList list_;
  PdfXref* table_;
};
