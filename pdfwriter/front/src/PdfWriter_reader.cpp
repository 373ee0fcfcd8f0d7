// PdfWriter: the PDF reader's settings, the size of a page of an existing PDF and the replay of existing
// pages into the facade (the page importer), all through the suite's reader core (platform/pdfcore).
#include <PDFDoc.h>

#include <memory>

#include "PdfImportOutputDev.h"
#include "PdfWriter.h"
#include "pdfcore/DocumentOpener.h"
#include "pdfcore/ReaderSettings.h"

void PdfWriter::LoadReaderSettings(const char* path) {
  readerSettings_.reset();  // puts back the settings from before the facade's last call
  readerSettings_ = std::make_unique<pdfcore::ReaderSettingsGuard>(path);
}

bool PdfWriter::PageSizeOfExisting(const char* path, int page, int* width, int* height) {
  if (path == nullptr || width == nullptr || height == nullptr) return false;
  pdfcore::OpenedDocument opened = pdfcore::OpenDocument(path, nullptr);
  if (!opened.doc || page < 1 || page > opened.doc->getNumPages()) return false;
  *width = static_cast<int>(opened.doc->getPageCropWidth(page));
  *height = static_cast<int>(opened.doc->getPageCropHeight(page));
  return true;
}

bool PdfWriter::ImportPage(const char* path, int page) {
  if (path == nullptr) return false;
  pdfcore::OpenedDocument opened = pdfcore::OpenDocument(path, nullptr);
  if (!opened.doc || page < 1 || page > opened.doc->getNumPages()) return false;
  PdfImportOutputDev device(this);
  opened.doc->displayPage(&device, page, 72.0, 72.0, 0, false, false, false, PdfImportOutputDev::AbortCheck,
                          &device);
  return !device.Failed();
}

bool PdfWriter::ImportPages(const char* path, int first, int last) {
  if (path == nullptr) return false;
  pdfcore::OpenedDocument opened = pdfcore::OpenDocument(path, nullptr);
  if (!opened.doc) return false;
  const int count = opened.doc->getNumPages();
  if (first < 1) first = 1;
  if (last < 1 || last > count) last = count;
  PdfImportOutputDev device(this);
  for (int page = first; page <= last && !device.Failed(); ++page) {
    opened.doc->displayPage(&device, page, 72.0, 72.0, 0, false, false, false, PdfImportOutputDev::AbortCheck,
                            &device);
  }
  return !device.Failed();
}
