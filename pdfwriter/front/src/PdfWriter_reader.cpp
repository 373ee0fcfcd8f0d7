// PdfWriter: the PDF reader's process-wide settings object.
//
// The reader is Poppler, which grew from the xpdf core. Poppler has no reader for xpdfrc-style settings
// files: its settings object is built from its own defaults and the installed poppler-data. The settings
// file named by the caller is therefore not read; the object is rebuilt and its error messages switched off,
// which is all the exports rely on (a library never prints).
#include <GlobalParams.h>

#include <memory>

#include "PdfWriter.h"

void PdfWriter::LoadReaderSettings(const char* path) {
  (void)path;
  globalParams.reset();
  globalParams = std::make_unique<GlobalParams>();
  globalParams->setErrQuiet(true);
}
