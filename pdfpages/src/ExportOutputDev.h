// The page-rendering output device: Poppler's rasteriser draws each page into a bitmap (RGB, rows padded to
// 4 bytes, top row first), and at the end of the page the bitmap is saved as one file.
#pragma once

#include <SplashOutputDev.h>

#include <cstdint>
#include <string>

#include "OutputFileNamer.h"

namespace pagesift {

// The four integers of ts_pdf_export's options, with the defaults applied by ExportOutputDev.
struct ExportOptions {
  int32_t firstPage = 0;
  int32_t lastPage = 0;
  int32_t format = 0;
  int32_t quality = 0;

  // Reads four integers; null gives four zeros.
  static ExportOptions From(const int32_t* options);
};

// Tells the debugger output that a page gave no file, and why.
void ReportSkippedPage(int page, const std::string& reason);

class ExportOutputDev : public SplashOutputDev {
 public:
  // paper is 0xRRGGBB; dpi is the resolution pages are drawn at (already within 7..3600).
  ExportOutputDev(uint32_t paper, const std::string& prefix, const std::string& folder, int dpi,
                  const ExportOptions& options);

  // Notes the page's size at the resolution, so that endPage can tell a bitmap the rasteriser could not
  // make at that size.
  void startPage(int pageNum, GfxState* state, XRef* xref) override;

  // Saves the page: a 24-bit image at the call's resolution, in the options' format (BMP straight from the
  // bitmap, the other formats through an image of the imaging kit). A bitmap that is not the page's size
  // (the rasteriser falls back to 1 x 1 when it cannot allocate one) is not saved; the page is reported to
  // the debugger output and uses no file number.
  void endPage() override;

  const ExportOptions& options() const { return options_; }
  int FilesNamed() const { return namer_.Counter(); }

 private:
  OutputFileNamer namer_;
  ExportOptions options_;
  int dpi_;
  int pageNumber_ = 0;
  long long expectedWidth_ = 0;
  long long expectedHeight_ = 0;
};

}  // namespace pagesift
