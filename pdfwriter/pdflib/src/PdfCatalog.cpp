// PdfCatalog: settings, page labels, the open action and writing.
#include "pdflib/PdfCatalog.h"

#include "pdflib/PdfArray.h"
#include "pdflib/PdfBoolean.h"
#include "pdflib/PdfDestination.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfOutlineRoot.h"
#include "pdflib/PdfPageLabel.h"
#include "pdflib/PdfXref.h"

namespace {

const char* LayoutName(int layout) {
  static const char* const kNames[] = {"SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight"};
  return layout >= 0 && layout <= 3 ? kNames[layout] : nullptr;
}

const char* ModeName(int mode) {
  static const char* const kNames[] = {"UseNone", "UseOutlines", "UseThumbs", "FullScreen"};
  return mode >= 0 && mode <= 3 ? kNames[mode] : nullptr;
}

}  // namespace

PdfCatalog::PdfCatalog(PdfXref* owner) : PdfDictionary(owner) {}

PdfCatalog::PdfCatalog(int objectId, PdfXref* owner) : PdfDictionary(objectId, owner) {}

PdfCatalog::~PdfCatalog() {
  if (openAction_ != nullptr && openAction_->GetObjectClass() == 0) delete openAction_;
}

void PdfCatalog::Init() {
  if (GetXref() == nullptr) throw PdfException(kPdfErrInvalid, "ERROR: PdfXref::AddObject --invalid object.");
  GetXref()->AddObject(this);
  SetType("Catalog");
}

PdfObject* PdfCatalog::GetPages() const {
  PdfObject* pages = GetElement("Pages");
  if (pages == nullptr) throw PdfException(kPdfErrInvalid, "ERROR: Pages element not found.");
  return pages;
}

PdfOutlineRoot* PdfCatalog::GetOutlines() {
  auto* existing = dynamic_cast<PdfOutlineRoot*>(GetElement("Outlines"));
  if (existing != nullptr) return existing;
  if (GetXref() == nullptr) throw PdfException(kPdfErrInvalid, "ERROR: PdfXref::AddObject --invalid object.");
  auto* root = new PdfOutlineRoot(GetXref());
  GetXref()->AddObject(root);  // the table owns the root from here on, also when this fails
  AddElement("Outlines", root);
  return root;
}

void PdfCatalog::SetOpenAction(PdfDestination* destination) {
  if (destination != nullptr && !destination->IsValid()) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfCatalog::SetOpenAction --Invalid destination.");
  }
  if (destination == openAction_) return;
  if (destination != nullptr && destination->GetObjectClass() == 0 && destination->IsOwned()) {
    throw PdfException(kPdfErrInvalid, "this object(id=%d) is owned by another object.", GetObjectId());
  }
  PdfDestination* old = openAction_;
  // The entry may stand in for the old destination: it is set again at the next write.
  RemoveElement("OpenAction");
  openAction_ = destination;
  // A direct destination is the catalog's own: marked as owned so that no container adopts it as well.
  if (destination != nullptr && destination->GetObjectClass() == 0) destination->SetObjectId(-1);
  if (old != nullptr && old->GetObjectClass() == 0) delete old;
}

void PdfCatalog::AddPageLabel(int pageIndex, int style, int start, const char* prefix) {
  auto* label = new PdfPageLabel(GetXref());
  label->SetStyle(style);
  if (prefix != nullptr) label->SetPrefix(prefix);
  if (start != 1) label->SetStart(start);
  AddPageLabel(pageIndex, label);
}

void PdfCatalog::AddPageLabel(int pageIndex, PdfPageLabel* label) {
  if (label == nullptr) return;
  if (label->GetObjectClass() == 0 && label->IsOwned()) {
    throw PdfException(kPdfErrInvalid, "this object(id=%d) is owned by another object.", GetObjectId());
  }
  PdfDictionary* labels = dynamic_cast<PdfDictionary*>(GetElement("PageLabels"));
  if (labels == nullptr) {
    labels = new PdfDictionary(GetXref());
    AddElement("PageLabels", labels);
  }
  PdfArray* nums = dynamic_cast<PdfArray*>(labels->GetElement("Nums"));
  if (nums == nullptr) {
    nums = new PdfArray(GetXref());
    labels->AddElement("Nums", nums);
  }
  // The number and the label go in as a pair: refuse before the number when both cannot fit.
  if (nums->GetCount() > PdfArray::kMaxItems - 2) {
    if (label->GetObjectClass() == 0) delete label;
    throw PdfException(kPdfErrInvalid, "ERROR: PdfArray::Add --number of items is over [%d].\n",
                       PdfArray::kMaxItems);
  }
  // Nums must list its page indexes in ascending order: the pair goes in before the first larger index.
  int at = nums->GetCount();
  for (int i = 0; i + 1 < nums->GetCount(); i += 2) {
    if (nums->GetInt(i) > pageIndex) {
      at = i;
      break;
    }
  }
  nums->Insert(new PdfNumber(pageIndex), at);
  nums->Insert(label, at + 1);
}

void PdfCatalog::ClearPageLabels() { RemoveElement("PageLabels"); }

namespace {

// Writes the catalog's own (direct) open action in its place in the dictionary without handing it over:
// the dictionary owns and deletes only this stand-in, the catalog keeps the destination.
class BorrowedValue : public PdfObject {
 public:
  explicit BorrowedValue(PdfObject* target) : target_(target) {}
  int GetType() const override { return target_->GetType(); }
  void WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) override { target_->WriteValue(out, encrypt); }

 private:
  PdfObject* target_;
};

}  // namespace

void PdfCatalog::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  if (const char* name = pageLayout_ != 0 ? LayoutName(pageLayout_) : nullptr) {
    AddElement("PageLayout", new PdfName(name));
  } else {
    RemoveElement("PageLayout");
  }
  if (const char* name = pageMode_ != 0 ? ModeName(pageMode_) : nullptr) {
    AddElement("PageMode", new PdfName(name));
  } else {
    RemoveElement("PageMode");
  }
  if (const char* name = nonFullScreenPageMode_ != 0 ? ModeName(nonFullScreenPageMode_) : nullptr) {
    AddElement("NonFullScreenPageMode", new PdfName(name));
  } else {
    RemoveElement("NonFullScreenPageMode");
  }
  if (openAction_ == nullptr) {
    RemoveElement("OpenAction");
  } else if (openAction_->GetObjectClass() != 0) {
    AddElement("OpenAction", openAction_);
  } else {
    AddElement("OpenAction", new BorrowedValue(openAction_));
  }
  if (viewerPreferences_ != 0) {
    auto* prefs = dynamic_cast<PdfDictionary*>(GetElement("ViewerPreferences"));
    if (prefs == nullptr) {
      prefs = new PdfDictionary(GetXref());
      AddElement("ViewerPreferences", prefs);
    }
    static const struct {
      int flag;
      const char* key;
    } kKeys[] = {{kViewerHideToolbar, "HideToolbar"},
                 {kViewerHideMenubar, "HideMenubar"},
                 {kViewerHideWindowUI, "HideWindowUI"},
                 {kViewerFitWindow, "FitWindow"},
                 {kViewerCenterWindow, "CenterWindow"}};
    for (const auto& entry : kKeys) {
      if (HasViewerPreference(entry.flag)) {
        prefs->AddElement(entry.key, new PdfBoolean(1));
      } else {
        prefs->RemoveElement(entry.key);
      }
    }
  } else {
    RemoveElement("ViewerPreferences");
  }
  PdfDictionary::WriteValue(out, encrypt);
}
