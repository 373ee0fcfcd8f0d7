// PdfPageBase: inheritance, boxes, rotation and resources.
#include "pdflib/PdfPageBase.h"

#include <cstring>

#include "pdflib/PdfArray.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfFont.h"
#include "pdflib/PdfImage.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfPages.h"
#include "pdflib/PdfXref.h"

PdfPageBase::PdfPageBase(PdfXref* owner) : PdfDictionary(owner) {}

PdfPageBase::~PdfPageBase() = default;

// Registers the node with its table and returns what AddObject returns; without a table it throws.
int PdfPageBase::Init() {
  if (GetXref() == nullptr) throw PdfException(kPdfErrInvalid, "ERROR: PdfXref::AddObject --invalid object.");
  return GetXref()->AddObject(this);
}

// Walks from this node up through parent_ pointers and returns the first value stored under key,
// so a page sees its ancestors' entries unless it sets its own; null when no node has it.
PdfObject* PdfPageBase::FindInherited(const char* key) const {
  for (const PdfPageBase* node = this; node != nullptr; node = node->parent_) {
    PdfObject* value = node->GetElement(key);
    if (value != nullptr) return value;
  }
  return nullptr;
}

// Creates or replaces key on this node only, as a four-number array in the order x1 y1 x2 y2;
// GetBox reads it back through inheritance.
void PdfPageBase::SetBox(const char* key, int x1, int y1, int x2, int y2) {
  auto* box = new PdfArray(GetXref());
  AddElement(key, box);
  box->AddNumbers(x1, y1, x2, y2);
}

void PdfPageBase::SetMediaBox(int x1, int y1, int x2, int y2) { SetBox("MediaBox", x1, y1, x2, y2); }

void PdfPageBase::SetCropBox(int x1, int y1, int x2, int y2) { SetBox("CropBox", x1, y1, x2, y2); }

// All zeros when no node in the chain has key or the value found is not an array; for example a
// page under a node with MediaBox [0 0 596 842] returns that box.
PdfRect PdfPageBase::GetBox(const char* key) const {
  PdfObject* value = FindInherited(key);
  if (value == nullptr || value->GetType() != kPdfArray) return PdfRect{0, 0, 0, 0};
  auto* box = static_cast<PdfArray*>(value);
  return PdfRect{box->GetInt(0), box->GetInt(1), box->GetInt(2), box->GetInt(3)};
}

// Both sides must be at least 1; for example SetSize(612, 792) stores MediaBox [0 0 612 792].
void PdfPageBase::SetSize(int width, int height) {
  if (width < 1 || height < 1)
    throw PdfException(kPdfErrInvalid, "ERROR: invalid page size(%d,%d).", width, height);
  SetMediaBox(0, 0, width, height);
}

void PdfPageBase::SetRotate(int degrees) {
  // Only 0, 90, 180, 270 and 360 pass; values such as 45 or -90 throw.
  if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270 && degrees != 360) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfPageBase::SetRotate invarid value[%d].", degrees);
  }
  AddElement("Rotate", new PdfNumber(degrees));
}

// Inherited like the boxes; 0 when no node sets Rotate or the value found is not a number.
int PdfPageBase::GetRotate() const {
  PdfObject* value = FindInherited("Rotate");
  if (value == nullptr || value->GetType() != kPdfNumber) return 0;
  return static_cast<PdfNumber*>(value)->GetValue();
}

// Position of this node in its parent's Kids, found by pointer comparison; -1 without a parent or
// when the parent does not list it.
int PdfPageBase::IndexInParent() const { return parent_ != nullptr ? parent_->IndexOfKid(this) : -1; }

// A Resources dictionary found on this node or any ancestor is returned and so shared; otherwise,
// also when the value found is not a dictionary, a new one is attached to this node.
PdfDictionary* PdfPageBase::GetResources() {
  PdfObject* value = FindInherited("Resources");
  if (value != nullptr && value->GetType() == kPdfDictionary) return static_cast<PdfDictionary*>(value);
  auto* resources = new PdfDictionary(GetXref());
  SetResources(resources);
  return resources;
}

// Null removes only this node's own entry, so an ancestor's Resources shows through again; a value
// that is not a dictionary throws.
void PdfPageBase::SetResources(PdfObject* resources) {
  if (resources == nullptr) {
    RemoveElement("Resources");
    return;
  }
  if (resources->GetType() != kPdfDictionary) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfPage::SetResources invarid resources");
  }
  AddElement("Resources", resources);
}

// Returns the named sub-dictionary, creating it only for the seven listed categories; an unknown
// or null category throws unless a dictionary is already stored under that name.
PdfDictionary* PdfPageBase::GetResource(const char* category) {
  static const char* const kCategories[] = {"Font",    "ColorSpace", "XObject", "ExtGState",
                                            "Pattern", "Properties", "Shading"};
  PdfDictionary* resources = GetResources();
  PdfObject* value = resources->GetElement(category);
  if (value != nullptr && value->GetType() == kPdfDictionary) return static_cast<PdfDictionary*>(value);
  bool known = false;
  for (const char* name : kCategories) {
    if (category != nullptr && std::strcmp(category, name) == 0) known = true;
  }
  if (!known) {
    throw PdfException(kPdfErrInvalid, "ERROR: Invalid resource element name [%s].",
                       category != nullptr ? category : "");
  }
  auto* sub = new PdfDictionary(GetXref());
  resources->AddElement(category, sub);
  return sub;
}

// Counts entries in the Font dictionary, creating it if needed; the qualified call counts
// dictionary entries without virtual dispatch.
int PdfPageBase::FontResourceCount() { return GetResource("Font")->PdfDictionary::GetCount(); }

// Finds the key under which category holds object by pointer comparison, in GetKeyAt order; null
// for a null object or when it is absent, and the category dictionary may be created on the way.
const char* PdfPageBase::ResourceName(const char* category, const PdfObject* object) {
  if (object == nullptr) return nullptr;
  PdfDictionary* sub = GetResource(category);
  for (int i = 0; i < sub->PdfDictionary::GetCount(); ++i) {
    const char* key = sub->GetKeyAt(i);
    if (sub->GetElement(key) == object) return key;
  }
  return nullptr;
}

const char* PdfPageBase::FontResourceName(const PdfFont* font) { return ResourceName("Font", font); }

// A name already present throws, so an existing font entry is never replaced; otherwise the font
// is stored and true returned.
bool PdfPageBase::AddFontResource(PdfFont* font, const char* name) {
  PdfDictionary* fonts = GetResource("Font");
  if (fonts->GetElement(name) != nullptr) {
    throw PdfException(kPdfErrInvalid, "ERROR: duplicate font-name[%s].", name != nullptr ? name : "");
  }
  fonts->AddElement(name, font);
  return true;
}

const char* PdfPageBase::XObjectResourceName(const PdfXObject* xobject) {
  return ResourceName("XObject", xobject);
}

// Besides the entry, an XObject whose Subtype is Image adds a procedure set by colour space: gray
// kinds give ImageB, indexed gives ImageI, and every other kind, including an unset one or an
// object that is not a PdfImage, gives ImageC.
bool PdfPageBase::AddXObjectResource(PdfXObject* xobject, const char* name) {
  PdfDictionary* xobjects = GetResource("XObject");
  if (xobjects->GetElement(name) != nullptr) {
    throw PdfException(kPdfErrInvalid, "ERROR: duplicate XObject-name[%s].", name != nullptr ? name : "");
  }
  xobjects->AddElement(name, xobject);
  const char* subtype = xobject != nullptr ? xobject->PdfDictionary::GetName("Subtype") : nullptr;
  if (subtype != nullptr && std::strcmp(subtype, "Image") == 0) {
    auto* image = dynamic_cast<PdfImage*>(xobject);
    int kind = image != nullptr ? image->GetColorSpaceKind() : kCsUnset;
    if (kind == kCsDeviceGray || kind == kCsCalGray) {
      AddProcSet(kProcSetImageB);
    } else if (kind == kCsIndexed) {
      AddProcSet(kProcSetImageI);
    } else {
      AddProcSet(kProcSetImageC);
    }
  }
  return true;
}

// procSets_ records the flags already added on this node, so each name goes into ProcSet at most
// once; for example AddProcSet(kProcSetPdf) called twice adds PDF once.
void PdfPageBase::AddProcSet(int flags) {
  static const struct {
    int flag;
    const char* name;
  } kNames[] = {{kProcSetPdf, "PDF"},
                {kProcSetText, "Text"},
                {kProcSetImageB, "ImageB"},
                {kProcSetImageC, "ImageC"},
                {kProcSetImageI, "ImageI"}};
  // missing keeps only the requested flags not yet recorded; when none remain, no resources are
  // looked up or created.
  int missing = flags & ~procSets_;
  if (missing == 0) return;
  PdfDictionary* resources = GetResources();
  PdfObject* value = resources->GetElement("ProcSet");
  PdfArray* procSet = nullptr;
  // An existing ProcSet array is extended; a missing or non-array value is replaced by a new
  // array.
  if (value != nullptr && value->GetType() == kPdfArray) {
    procSet = static_cast<PdfArray*>(value);
  } else {
    procSet = new PdfArray(GetXref());
    resources->AddElement("ProcSet", procSet);
  }
  for (const auto& entry : kNames) {
    if (missing & entry.flag) {
      procSet->Add(new PdfName(entry.name));
      procSets_ |= entry.flag;
    }
  }
}
