// The export workers: text, RTF, searchable PDF (optionally encrypted through sealfolio) and spreadsheet.
// Each runs recognition again through the OCR bridge with the chosen file as output, turns the page by the
// angle the bridge found and opens the written file when asked. A failed export leaves the user's existing
// file as it was and opens nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "OcrWorker.h"

namespace vtlocr {

enum class ExportKind { kText, kRtf, kPdf, kSpreadsheet };

// The PDF security settings the security dialog edits and the PDF export uses once, then resets.
struct PdfSecuritySettings {
  bool useSecurity = false;
  std::u16string openPassword;
  std::u16string permissionPassword;
  int32_t keyBits = 40;        // 40 or 128
  uint32_t permissions = 255;  // bits 0x01 print, 0x02 copy, 0x04 modify, 0x08 comments, 0x10 low-resolution
                               // print, 0x20 screen readers, 0x40 form fields, 0x80 assembly; set = allowed
  friend bool operator==(const PdfSecuritySettings&, const PdfSecuritySettings&) = default;
};

// The file of the first page of a spreadsheet export of `pageCount` pages to `target`: the target itself
// for one page, else the name with "_" and 1 zero-padded to the digits of the page count before the
// extension (out.xls of 12 pages: out_01.xls). Built directly, so any character of the name is kept.
std::u16string SpreadsheetFirstPageName(const std::u16string& target, int32_t pageCount);

// The k-th value (from 1) of the bridge's comma-separated angle list, 0 when there is none.
double AngleListValue(std::u16string_view list, int k);

// Runs the export of `kind` to `target` (chosen in the save dialog, UTF-16). `openAfterSave` opens the
// written file through the hosts. For PDF, `security` (may be null) is used and then reset to the
// defaults; when it asks for encryption and the file cannot be encrypted, nothing is written. The ready
// flag is clear while it runs, and set once the bridge's output has been read. Returns true when the
// target was written now.
bool ExportThreadProc(const OcrRoad& road, ExportKind kind, const std::u16string& target, bool openAfterSave,
                      PdfSecuritySettings* security);

// The export workers of the four export commands, one per kind: each runs ExportThreadProc of its kind.
bool ExportTxtThreadProc(const OcrRoad& road, const std::u16string& target, bool openAfterSave);
bool ExportRtfThreadProc(const OcrRoad& road, const std::u16string& target, bool openAfterSave);
bool ExportPdfThreadProc(const OcrRoad& road, const std::u16string& target, bool openAfterSave,
                         PdfSecuritySettings* security);
bool ExportXlsThreadProc(const OcrRoad& road, const std::u16string& target, bool openAfterSave);

// Probes that `path` (UTF-8) can be written, as the save dialog does before it accepts a name, without
// truncating an existing file; a file the probe had to create is removed again. Returns false when the
// file cannot be opened for writing.
bool ProbeWritable(const std::string& path);

}  // namespace vtlocr
