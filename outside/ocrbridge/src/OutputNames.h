// Output kinds by extension and the names of per-page output files.
#pragma once

#include <string>

namespace ocrbridge {

enum class OutputKind { kUnknown, kText, kRtf, kPdf, kSpreadsheet, kImage };

// The kind that the extension of `path` names (compared without regard to case).
OutputKind OutputKindOf(const std::string& path);

// Whether an output of `kind` is written from every page's text once all pages are read (the text and RTF
// documents, the spreadsheets), so that a job keeps each page's text until its end. A PDF's pages are
// written as they are read and an image output holds no text: a job to them keeps no page's text, and
// what it holds does not grow with its pages.
bool WrittenFromAllTexts(OutputKind kind);

// The file of page `page` (1-based) of a `count`-page output to `path`: `path` itself for a one-page
// output, else the path with "_" and the page number, zero-padded to the digits of `count`, before the
// extension ("out.xls", page 3 of 12: "out_03.xls"). Built directly, never through a format string.
std::string PerPagePath(const std::string& path, int page, int count);

}  // namespace ocrbridge
