// PdfDoc: building, freeing and writing a document.
#include "pdflib/PdfDoc.h"

#include <cerrno>

#include "pdflib/PdfAutoPtrMgr.h"
#include "pdflib/PdfCatalog.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfFileStream.h"
#include "pdflib/PdfFontMgr.h"
#include "pdflib/PdfFormat.h"
#include "pdflib/PdfInfo.h"
#include "pdflib/PdfOutputStream.h"
#include "pdflib/PdfPages.h"
#include "pdflib/PdfTrailer.h"
#include "pdflib/PdfXObject.h"
#include "pdflib/PdfXObjectMgr.h"
#include "pdflib/PdfXref.h"
#include "win/safe_output_file.h"

PdfDoc::PdfDoc() = default;

// With all set to true, registered definitions and encodings are freed too. NewDoc passes false,
// so they carry over to the new document.
PdfDoc::~PdfDoc() { FreeDoc(true); }

void PdfDoc::NewDoc() {
  FreeDoc(false);
  // The table comes first because the trailer and the XObject manager are built on it.
  xref_ = std::make_unique<PdfXref>(this);
  trailer_ = std::make_unique<PdfTrailer>(xref_.get());
  xobjectMgr_ = std::make_unique<PdfXObjectMgr>(xref_.get());
  fontMgr_ = std::make_unique<PdfFontMgr>();

  auto* catalog = new PdfCatalog(xref_.get());
  catalog->Init();  // object 1; the table owns the catalog from here on, also when this fails
  catalog_ = catalog;

  auto* root = new PdfPages(xref_.get(), fontMgr_.get(), xobjectMgr_.get());
  root->Init();  // object 2
  root_ = root;

  // The catalog points at the page tree and the trailer at the catalog. AddPage puts new pages
  // under root_ through currentPages_.
  catalog_->AddElement("Pages", root_);
  trailer_->SetRoot(catalog_);
  currentPages_ = root_;
  currentPage_ = nullptr;

  GetInfo()->SetProducer("Tarsel Vo PDF Library");  // object 3
  hasDoc_ = true;
}

void PdfDoc::FreeDoc(bool all) {
  hasDoc_ = false;
  // Descriptors are cleared while the manager still exists, because with all set to true it is
  // freed below.
  ForgetFontDescriptors();
  // These objects belong to the table, so only the pointers are dropped here, and xref_.reset()
  // frees the objects.
  catalog_ = nullptr;
  info_ = nullptr;
  root_ = nullptr;
  currentPages_ = nullptr;
  currentPage_ = nullptr;
  xref_.reset();
  trailer_.reset();
  xobjectMgr_.reset();
  fontMgr_.reset();
  if (all) autoPtrMgr_.reset();
  reserved_ = 0;
  xobjectCounter_ = 0;
}

void PdfDoc::WriteHeader(PdfOutputStream& out) {
  static const char kHeader[16] = {'%',  'P', 'D',    'F',    '-',    '1',    '.',  '4',
                                   '\n', '%', '\xB7', '\xBE', '\xAD', '\xAA', '\r', '\n'};
  // All 16 bytes are filled and there is no terminating zero, so sizeof gives exactly the count to
  // write.
  out.Write(kHeader, sizeof kHeader);
}

void PdfDoc::WriteToStream(PdfOutputStream& out) {
  if (!hasDoc_) throw PdfException(kPdfErrInvalid, "ERROR: PdfDoc::WriteToStream no document to save.");
  WriteHeader(out);
  // The table is written first because its offset and object count are known only after writing,
  // and the trailer needs both.
  xref_->WriteToStream(out, nullptr);
  trailer_->SetXrefOffset(xref_->GetXrefOffset());
  trailer_->SetSize(xref_->GetCount());
  trailer_->WriteToStream(out);
}

void PdfDoc::WriteToFile(const char* path) {
  if (!hasDoc_) throw PdfException(kPdfErrInvalid, "ERROR: PdfDoc::WriteToStream no document to save.");
  if (path == nullptr || path[0] == '\0')
    throw PdfException(kPdfErrFile, "ERROR: cannot write to stream(%d).", ENOENT);
  // The file is written beside the target and moved into place only when complete; a device such as
  // /dev/full is written in place and never replaced.
  win::SafeOutputFile file;
  // errno is cleared first so that a stale value is not reported. When the call leaves it at 0,
  // the error reported is EIO.
  errno = 0;
  if (!file.Open(path)) {
    throw PdfException(kPdfErrFile, "ERROR: cannot write to stream(%d).", errno != 0 ? errno : EIO);
  }
  {
    // The stream does not own the file, which stays with SafeOutputFile. The inner scope ends the
    // stream before Commit.
    PdfFileStream stream(file.stream(), false);
    WriteToStream(stream);
    stream.Close();  // flushes, so a full disk shows here
  }
  errno = 0;
  if (!file.Commit()) {
    throw PdfException(kPdfErrFile, "ERROR: cannot write to stream(%d).", errno != 0 ? errno : EIO);
  }
}

PdfPage* PdfDoc::AddPage() {
  if (currentPages_ == nullptr) return nullptr;
  return currentPages_->AddPage(-1);
}

PdfInfo* PdfDoc::GetInfo() {
  // The info dictionary is made on first use and linked from the trailer. Without a document it
  // stays null.
  if (info_ == nullptr && xref_ != nullptr) {
    auto* info = new PdfInfo(xref_.get());
    info->Init();
    info_ = info;
    trailer_->SetInfo(info_);
  }
  return info_;
}

PdfOutlineRoot* PdfDoc::GetOutlines() { return catalog_ != nullptr ? catalog_->GetOutlines() : nullptr; }

void PdfDoc::RegisterObject(PdfAutoPtrObject* object) {
  if (object == nullptr) {
    throw PdfException(kPdfErrInvalid,
                       "ERROR:PdfAutoPtrMgr::RegisterObject this object owned by other object.");
  }
  // The manager is made on first registration, and it owns each registered object.
  if (!autoPtrMgr_) autoPtrMgr_ = std::make_unique<PdfAutoPtrMgr>();
  autoPtrMgr_->RegisterObject(object);
}

void PdfDoc::AddXObject(PdfXObject* xobject, const char* name) {
  if (xobject == nullptr)
    throw PdfException(kPdfErrInvalid, "ERROR: PdfXObjectMgr::RegisterXObject --Invalid XObject.");
  if (xref_ == nullptr || xobject->GetXref() != xref_.get()) {
    throw PdfException(
        kPdfErrInvalid,
        "PdfDoc::AddXObject:: cannot add xobject. this object is owned by other PdfDoc object.");
  }
  char made[16];
  if (name == nullptr) {
    // Names come from a per-document counter, so the same document gives the same file every time.
    do {
      ++xobjectCounter_;
      PdfFormat(made, sizeof made, "%s%X", "XOBJ", static_cast<unsigned>(xobjectCounter_));
    } while (xobjectMgr_->FindXObject(made) != nullptr);
    name = made;
  }
  xobjectMgr_->RegisterXObject(xobject, name);
}

// Both setters always throw, so no encryption setting is ever stored.
void PdfDoc::SetEncryption(const char*, const char*) {
  throw PdfException(kPdfErrEncryption, "ERROR: encryption is not supported.");
}

void PdfDoc::SetEncryptionOptions(int, int) {
  throw PdfException(kPdfErrEncryption, "ERROR: encryption is not supported.");
}
