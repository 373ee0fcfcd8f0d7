// PdfPageBase: the base of the page-tree nodes (PdfPages) and the pages (PdfPage): inherited look-ups,
// page boxes and rotation, and the node's resources (Font and XObject sub-dictionaries, ProcSet).
// Every node is an indirect object owned by the document's cross-reference table.
#pragma once

#include "pdflib/PdfDictionary.h"
#include "pdflib/PdfRecords.h"

class PdfFont;
class PdfPages;
class PdfXObject;

// The names a node's ProcSet array can hold, as bits.
enum ProcSetFlags {
  kProcSetPdf = 0x02,
  kProcSetText = 0x04,
  kProcSetImageB = 0x08,
  kProcSetImageC = 0x10,
  kProcSetImageI = 0x20,
};

class PdfPageBase : public PdfDictionary {
 public:
  // An unregistered node on the table, without parent.
  explicit PdfPageBase(PdfXref* owner);
  ~PdfPageBase() override;

  // Registers the node in its table and returns its object number. Errors of PdfXref::AddObject pass on
  // (a node the table could not take is deleted); a node without table throws code -5.
  virtual int Init();
  // The number of leaf pages below the node: 1 for a page, the sum of the kids for a node. (This hides
  // PdfDictionary::GetCount, the number of entries, on page-tree pointers.)
  virtual int GetCount() const = 0;

  // The parent node (not owned), null for the root and for a node not yet attached.
  PdfPages* GetParent() const { return parent_; }
  // The ProcSetFlags recorded so far.
  int GetProcSets() const { return procSets_; }

  // The value of key in this node, else in the nearest ancestor that has it; null when none has it.
  PdfObject* FindInherited(const char* key) const;
  // Sets MediaBox or CropBox to a new array of four integers, replacing any previous one.
  void SetMediaBox(int x1, int y1, int x2, int y2);
  void SetCropBox(int x1, int y1, int x2, int y2);
  void SetBox(const char* key, int x1, int y1, int x2, int y2);
  // The inherited box as left, bottom, right, top: array items 0 to 3, integers as they are, reals cut
  // toward zero, anything else 0; all four 0 when no node has the key or its value is not an array.
  PdfRect GetBox(const char* key) const;
  PdfRect GetMediaBox() const { return GetBox("MediaBox"); }
  PdfRect GetCropBox() const { return GetBox("CropBox"); }
  // Sets MediaBox to 0, 0, width, height. Below 1 throws code -5 "ERROR: invalid page size(%d,%d)." and
  // leaves the box alone.
  void SetSize(int width, int height);
  // Sets Rotate. Values other than 0, 90, 180, 270, 360 throw code -5
  // "ERROR: PdfPageBase::SetRotate invarid value[%d]." and leave Rotate alone.
  void SetRotate(int degrees);
  // The inherited Rotate when it is an integer, else 0.
  int GetRotate() const;
  // The position of this node in its parent's Kids, -1 without parent.
  int IndexInParent() const;

  // The inherited Resources dictionary; when no node up the chain has one, a new empty dictionary becomes
  // this node's Resources. Never null.
  PdfDictionary* GetResources();
  // Null removes this node's Resources; a dictionary becomes it (taken over when direct). Any other object
  // throws code -5 "ERROR: PdfPage::SetResources invarid resources" and changes nothing.
  void SetResources(PdfObject* resources);
  // The sub-dictionary of the resources under category, created empty when absent (or not a dictionary);
  // creating one under a name other than Font, ColorSpace, XObject, ExtGState, Pattern, Properties,
  // Shading throws code -5 "ERROR: Invalid resource element name [%s]." and adds nothing.
  PdfDictionary* GetResource(const char* category);
  // The number of entries of the Font sub-dictionary (created when absent).
  int FontResourceCount();
  // The key under which this very font is listed in Font, or null.
  const char* FontResourceName(const PdfFont* font);
  // Lists the font under name; a name in use throws code -5 "ERROR: duplicate font-name[%s].". True.
  bool AddFontResource(PdfFont* font, const char* name);
  // The key under which this very XObject is listed in XObject, or null.
  const char* XObjectResourceName(const PdfXObject* xobject);
  // Lists the XObject under name and, for an image, records its procedure set (ImageB for DeviceGray and
  // CalGray, ImageI for Indexed, ImageC otherwise). A name in use throws code -5
  // "ERROR: duplicate XObject-name[%s]." and records nothing. True.
  bool AddXObjectResource(PdfXObject* xobject, const char* name);
  // Appends to the resources' ProcSet array the names of the bits of flags not yet recorded, in the order
  // PDF, Text, ImageB, ImageC, ImageI, and records them.
  void AddProcSet(int flags);

 protected:
  void SetParentPointer(PdfPages* parent) { parent_ = parent; }

 private:
  const char* ResourceName(const char* category, const PdfObject* object);

  PdfPages* parent_ = nullptr;
  int procSets_ = 0;
};
