// PdfAutoPtrMgr: the registry that owns the shared definitions (font definitions, CMaps, encodings) of a
// document; it outlives PdfDoc::NewDoc so definitions stay usable from one document to the next.
#pragma once

#include <vector>

class PdfAutoPtrObject;

class PdfAutoPtrMgr {
 public:
  PdfAutoPtrMgr() = default;
  PdfAutoPtrMgr(const PdfAutoPtrMgr&) = delete;
  PdfAutoPtrMgr& operator=(const PdfAutoPtrMgr&) = delete;
  // For each object in registration order: clears its owner and deletes it.
  ~PdfAutoPtrMgr();

  // Takes the object over and runs its Init. An object this registry owns already changes nothing.
  // Failures throw PdfException code -5 (by value):
  //  - "ERROR:PdfAutoPtrMgr::RegisterObject this object owned by other object." when another registry
  //    owns it, or the object is null; the object is left alone;
  //  - "ERROR: PdfAutoPtrMgr::RegisterObject cannot register object." when memory runs out; the object is
  //    deleted.
  // An exception from Init passes on; the object then stays registered.
  void RegisterObject(PdfAutoPtrObject* object);
  int GetCount() const { return static_cast<int>(objects_.size()); }
  PdfAutoPtrObject* GetAt(int index) const;

 private:
  friend class PdfAutoPtrObject;
  void Forget(PdfAutoPtrObject* object);

  std::vector<PdfAutoPtrObject*> objects_;  // owned
};
