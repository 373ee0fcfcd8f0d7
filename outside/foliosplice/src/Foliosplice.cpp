// The exports: both take the same arguments, in UTF-8 or UTF-16, and choose the job from the mode and,
// in mode 2, from the count: a count below 1 asks for a split (the batch merger passes 0), a page number
// asks for that page rendered (the document viewer passes the page it shows).
#include <optional>
#include <string>

#include "RenderProcess.h"
#include "SpliceJobs.h"
#include "foliosplice.h"
#include "pdfcommon/QpdfFiles.h"

namespace {

int Run(const std::optional<std::string>& a, const std::optional<std::string>& b, int* count, int mode) {
  if (count == nullptr) return FOLIOSPLICE_BAD_ARGUMENT;
  if (mode == FOLIOSPLICE_MERGE) {
    if (!a || !b) return FOLIOSPLICE_BAD_ARGUMENT;
    return foliosplice::MergePdfs(*a, *b, *count);
  }
  if (mode != FOLIOSPLICE_SPLIT_OR_RENDER) return FOLIOSPLICE_BAD_ARGUMENT;
  if (!a || !b) {
    *count = 0;
    return FOLIOSPLICE_BAD_ARGUMENT;
  }
  if (*count < 1) return foliosplice::SplitPdf(*b, *a, *count);
  return foliosplice::RenderPageToBitmap(*a, *b, *count);
}

}  // namespace

extern "C" int fnPdfMergeSplite(const char* a, const char* b, int* count, int mode, int /*reserved*/) {
  try {
    return Run(pdfcommon::PathArgument(a), pdfcommon::PathArgument(b), count, mode);
  } catch (...) {
    return FOLIOSPLICE_WRITE_FAILED;
  }
}

extern "C" int fnPdfMergeSpliteX(const char16_t* a, const char16_t* b, int* count, int mode,
                                 int /*reserved*/) {
  try {
    return Run(pdfcommon::PathArgument(a), pdfcommon::PathArgument(b), count, mode);
  } catch (...) {
    return FOLIOSPLICE_WRITE_FAILED;
  }
}
