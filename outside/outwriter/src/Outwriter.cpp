// The export call.
#include "outwriter.h"
#include "PageModel.h"
#include "Writers.h"

// Returns 1 when the chosen writer succeeds and 0 otherwise. The catch-all keeps exceptions from
// crossing this C entry point.
extern "C" int ExportToFile(SPage* page, const char* path, int type, int pdfImageType, float ratio) {
  try {
    if (page == nullptr || path == nullptr || *path == '\0') return 0;
    const std::optional<outwriter::ExportType> exportType = outwriter::ExportTypeOf(type);
    if (!exportType) return 0;
    // Only an export type flagged big5Possible has its code page chosen from the pages' own bytes,
    // as 936 or 950. Every other type uses its fixed code page.
    const uint32_t codePage =
        exportType->big5Possible ? outwriter::ChineseCodePageOf(page) : exportType->codePage;
    const std::optional<std::vector<outwriter::Page>> pages = outwriter::ReadPages(page, codePage);
    // An unreadable chain, or one with no pages, returns 0 without calling any writer.
    if (!pages || pages->empty()) return 0;
    bool written = false;
    switch (exportType->format) {
      case outwriter::Format::kPdf:
        written = outwriter::WritePdf(*pages, path, pdfImageType, ratio);
        break;
      case outwriter::Format::kHtml:
        written = outwriter::WriteHtml(*pages, path);
        break;
      case outwriter::Format::kRtf:
        written = outwriter::WriteRtf(*pages, path, exportType->codePage);
        break;
      case outwriter::Format::kSpreadsheet:
        written = outwriter::WriteSpreadsheet(*pages, path);
        break;
    }
    return written ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
