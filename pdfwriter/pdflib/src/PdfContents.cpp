// PdfContents: construction and registration, the mode check, line writing, graphics state and XObjects.
#include "pdflib/PdfContents.h"

#include "PdfLineBuffer.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfPages.h"
#include "pdflib/PdfXObject.h"
#include "pdflib/PdfXObjectMgr.h"
#include "pdflib/PdfXref.h"

namespace {
// Bit n stands for mode n, matching the 1u << mode_ test in CheckMode.
constexpr unsigned kMode0 = 1u << kModePageDescription;
}  // namespace

// Without a page, or with a page that has no parent, both managers stay null and the name lookups
// report not found.
PdfContents::PdfContents(PdfPage* page)
    : PdfStream(page != nullptr ? page->GetXref() : nullptr),
      page_(page),
      fontMgr_(page != nullptr && page->GetParent() != nullptr ? page->GetParent()->GetFontMgr() : nullptr),
      xobjectMgr_(page != nullptr && page->GetParent() != nullptr ? page->GetParent()->GetXObjectMgr()
                                                                  : nullptr) {
  SetAlwaysStream(true);
}

PdfContents::~PdfContents() = default;

void PdfContents::Register() {
  PdfXref* xref = GetXref();
  // Nothing is registered unless both the table and the page exist.
  if (xref == nullptr || page_ == nullptr) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfXref::AddObject --invalid object.");
  }
  // The stream goes into the table first, then is listed as the page's Contents, and Length is
  // added as its own object in the table starting at 0.
  xref->AddObject(this);
  page_->AddElement("Contents", this);
  auto* length = new PdfNumber(0);
  xref->AddObject(length);
  AddElement("Length", length);
}

void PdfContents::CheckMode(const char* operation, unsigned acceptedModes) const {
  // E.g. in path mode an operation that accepts only kMode0 fails this test and throws, naming the
  // current mode.
  if ((acceptedModes & (1u << mode_)) == 0) {
    throw PdfException(kPdfErrInvalid, "ERROR: %s invalid graphics mode(%d).", operation, mode_);
  }
}

void PdfContents::Emit(const char* line, int length) { GetData()->Write(line, length); }

// Each operand is written followed by a space, and the operator ends the line, so cm with six
// operands gives six numbers then cm.
void PdfContents::WriteOp(const char* op, std::initializer_list<double> operands) {
  PdfLineBuffer line;
  for (double operand : operands) {
    line.WriteDouble(operand);
    line.WriteChar(' ');
  }
  line.WriteString(op);
  line.WriteChar('\n');
  Emit(line.Data(), line.Size());
}

void PdfContents::GSave() {
  CheckMode("GSave", kMode0);
  WriteOp("q", {});
}

void PdfContents::GRestore() {
  CheckMode("GRestore", kMode0);
  WriteOp("Q", {});
}

void PdfContents::Concat(double a, double b, double c, double d, double e, double f) {
  CheckMode("Concat", kMode0);
  WriteOp("cm", {a, b, c, d, e, f});
}

void PdfContents::ExecuteXObject(PdfXObject* xobject) {
  CheckMode("ExecuteXObject", kMode0);
  // Only an XObject the document registered can be listed by reference under its name; an unregistered
  // one would be taken over by the resource dictionary.
  if (xobject == nullptr || xobject->GetObjectClass() != 1 || xobject->GetName()[0] == '\0') {
    throw PdfException(kPdfErrInvalid, "ERROR: Invalid XObject.");
  }
  // An XObject the page already lists is drawn under that name; otherwise it is first added under
  // its own name.
  const char* name = page_->XObjectResourceName(xobject);
  if (name == nullptr) {
    page_->AddXObjectResource(xobject, xobject->GetName());
    name = xobject->GetName();
  }
  PdfLineBuffer line;
  PdfObject::WriteEscapedName(line, name);
  line.WriteString(" Do\n");
  Emit(line.Data(), line.Size());
}

void PdfContents::ExecuteXObject(const char* name) {
  CheckMode("ExecuteXObject", kMode0);
  // Without an XObject manager every name counts as not found.
  PdfXObject* xobject = xobjectMgr_ != nullptr ? xobjectMgr_->FindXObject(name) : nullptr;
  if (xobject == nullptr)
    throw PdfException(kPdfErrInvalid, "ERROR: XObject[%s] is not found.", name != nullptr ? name : "");
  ExecuteXObject(xobject);
}
