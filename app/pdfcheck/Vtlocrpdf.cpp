/*
 * Exports the two C entry points, mapping the pdfcommon answers to ints; a null path gives -1 from
 * ShowsText and 0 from NeedsPassword.
 */
#include "vtlocrpdf.h"

#include <optional>
#include <string>

#include "pdfcommon/DocumentText.h"
#include "pdfcommon/PopplerPages.h"

int vtlocrpdf_ShowsText(const char* path) {
  if (path == nullptr) return -1;
  const std::optional<bool> shows = pdfcommon::PdfShowsText(path);
  return shows ? (*shows ? 1 : 0) : -1;
}

int vtlocrpdf_NeedsPassword(const char* path) {
  return path != nullptr && pdfcommon::PdfNeedsPassword(path) ? 1 : 0;
}
