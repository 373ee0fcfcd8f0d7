// Output kinds by extension and the names of per-page output files.
#pragma once

#include <string>

namespace ocrbridge {

enum class OutputKind { kUnknown, kText, kRtf, kPdf, kSpreadsheet, kImage };

// The kind that the extension of `path` names (compared without regard to case).
OutputKind OutputKindOf(const std::string& path);

// The file of page `page` (1-based) of a `count`-page output to `path`: `path` itself for a one-page
// output, else the path with "_" and the page number, zero-padded to the digits of `count`, before the
// extension ("out.xls", page 3 of 12: "out_03.xls"). Built directly, never through a format string.
std::string PerPagePath(const std::string& path, int page, int count);

}  // namespace ocrbridge
