// PdfAutoPtrObject: the base of the shared definitions a document refers to (font definitions, CMaps,
// encodings). A PdfAutoPtrMgr owns each one once registered; deleting an owned object first takes it out
// of its registry.
#pragma once

class PdfAutoPtrMgr;

class PdfAutoPtrObject {
 public:
  PdfAutoPtrObject() = default;
  PdfAutoPtrObject(const PdfAutoPtrObject&) = delete;
  PdfAutoPtrObject& operator=(const PdfAutoPtrObject&) = delete;
  // Takes the object out of its registry, if any.
  virtual ~PdfAutoPtrObject();

  // 0 in every class of the library.
  virtual int GetKind() const { return 0; }
  // Deferred set-up that runs once, when a registry takes the object. Empty here.
  virtual void Init() {}

  // True when a registry owns the object.
  bool IsRegistered() const { return owner_ != nullptr; }
  // The registry that owns the object, or null.
  PdfAutoPtrMgr* GetOwner() const { return owner_; }

 private:
  friend class PdfAutoPtrMgr;
  PdfAutoPtrMgr* owner_ = nullptr;
};
