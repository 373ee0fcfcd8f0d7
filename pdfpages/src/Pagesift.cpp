// The exports: open the document with the reader's settings installed for the call, run the page range
// through the output device, and clean up on every path. No exception leaves an export.
#include "pagesift.h"

#include <PDFDoc.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "ExportOutputDev.h"
#include "ExtractOutputDev.h"
#include "OutputPaths.h"
#include "pdfcore/DocumentOpener.h"
#include "pdfcore/ReaderSettings.h"

namespace pagesift {
namespace {

// These are the numbers the exports return. The C wrappers also return kResultNotOpened when any
// exception escapes.
constexpr int kResultOk = 0;
constexpr int kResultNotOpened = 1;
constexpr int kResultPassword = 2;
constexpr int kResultNoFolder = 3;

// The largest page bitmap rendered, in pixels: a Letter page at the highest resolution (30600 x 39600)
// still fits; a larger page is skipped rather than left to an allocation that cannot succeed.
constexpr double kMaxPagePixels = 2147483648.0;

// Only kErrorEncrypted maps to kResultPassword; every other open error reads as not opened.
int OpenFailure(int error) { return error == pdfcore::kErrorEncrypted ? kResultPassword : kResultNotOpened; }

bool IsFolder(const std::string& folder) {
  std::error_code ec;
  // The error_code overload reports a missing or unreadable path as false instead of throwing, so
  // it becomes kResultNoFolder.
  return std::filesystem::is_directory(folder, ec);
}

struct PageRange {
  int first;
  int last;
};

// A first page below 1 means page 1, and a last page below 1 or past the end means the last page.
// first is not capped: (3, 2) on three pages gives an empty loop, and (2, 99) gives pages 2 to 3.
PageRange RangeOf(int32_t first, int32_t last, int pages) {
  return {first < 1 ? 1 : first, last < 1 || last > pages ? pages : last};
}

int Extract(const char* pdfPath, const char* password, const int32_t* options, const char* outDir,
            const char* prefix, ProgressCallback progress) {
  // The guard is made before the first return, so it is destroyed on every exit path, including
  // the early ones.
  pdfcore::ReaderSettingsGuard settings(nullptr);
  if (pdfPath == nullptr) return kResultNotOpened;
  pdfcore::OpenedDocument opened = pdfcore::OpenDocument(pdfPath, password);
  if (!opened.doc) return OpenFailure(opened.error);
  PDFDoc& doc = *opened.doc;
  // The folder is checked only after the open, so a document that does not open is still reported
  // as such when the folder is missing too.
  const std::string folder = MakeOutputFolder(outDir, pdfPath);
  if (!IsFolder(folder)) return kResultNoFolder;
  ExtractOutputDev device(MakeOutputPrefix(prefix, pdfPath), folder, ExtractOptions::From(options));
  const PageRange range = RangeOf(device.options().firstPage, device.options().lastPage, doc.getNumPages());
  for (int page = range.first; page <= range.last; ++page) {
    // The page is drawn at 72 dpi with no rotation, using the crop box rather than the media box,
    // and not as printing.
    doc.displayPage(&device, page, 72, 72, 0, false, true, false);
    // Progress fires once per page in the range, after that page is drawn.
    if (progress != nullptr) progress();
  }
  return kResultOk;
}

int Export(const char* pdfPath, const char* password, const char* cfgPath, uint32_t dpi,
           const int32_t* options, const char* outDir, const char* prefix, ProgressCallback progress) {
  const std::string config = MakeConfigPath(cfgPath);
  // An empty config (a path too long) installs no settings file rather than a truncated path.
  pdfcore::ReaderSettingsGuard settings(config.empty() ? nullptr : config.c_str());
  if (pdfPath == nullptr) return kResultNotOpened;
  pdfcore::OpenedDocument opened = pdfcore::OpenDocument(pdfPath, password);
  if (!opened.doc) return OpenFailure(opened.error);
  PDFDoc& doc = *opened.doc;
  // dpi is clamped to 7..3600 before the cast: 0 gives 7, and 5000 or 0xFFFFFFFF gives 3600, so
  // the int is always in range.
  const int resolution = static_cast<int>(std::clamp<uint32_t>(dpi, 7, 3600));
  const std::string folder = MakeOutputFolder(outDir, pdfPath);
  if (!IsFolder(folder)) return kResultNoFolder;
  ExportOutputDev device(0xFFFFFF, MakeOutputPrefix(prefix, pdfPath), folder, resolution,
                         ExportOptions::From(options));
  // The device receives the document before the first page is drawn.
  device.startDoc(&doc);
  const ExportOptions& o = device.options();
  const PageRange range = RangeOf(o.firstPage, o.lastPage, doc.getNumPages());
  for (int page = range.first; page <= range.last; ++page) {
    // The pixel size comes from the crop box in points. Letter (612 x 792) at 150 dpi gives 1275 x
    // 1650. A 14400-point square at 3600 dpi is 720000 pixels a side; the product is computed in
    // double, so it exceeds the limit instead of overflowing.
    const double width = doc.getPageCropWidth(page) * resolution / 72.0;
    const double height = doc.getPageCropHeight(page) * resolution / 72.0;
    if (width * height <= kMaxPagePixels) {
      doc.displayPage(&device, page, resolution, resolution, 0, false, true, false);
    } else {
      ReportSkippedPage(page, "too large to be held in memory");
    }
    // Skipped pages still count toward progress.
    if (progress != nullptr) progress();
  }
  return kResultOk;
}

}  // namespace
}  // namespace pagesift

extern "C" int ts_pdf_extract(const char* pdfPath, const char* password, const int32_t* options,
                              const char* outDir, const char* prefix, ProgressCallback progress) {
  // Every exception is caught so none crosses the C boundary; any of them yields kResultNotOpened.
  try {
    return pagesift::Extract(pdfPath, password, options, outDir, prefix, progress);
  } catch (...) {
    return pagesift::kResultNotOpened;
  }
}

extern "C" int ts_pdf_export(const char* pdfPath, const char* password, const char* cfgPath, uint32_t dpi,
                             const int32_t* options, const char* outDir, const char* prefix,
                             ProgressCallback progress) {
  try {
    return pagesift::Export(pdfPath, password, cfgPath, dpi, options, outDir, prefix, progress);
  } catch (...) {
    return pagesift::kResultNotOpened;
  }
}
