// Whether a PDF file shows text, for callers that must not include qpdf's headers (code built as C++20
// under clang, where they do not compile).
#pragma once

#include <optional>
#include <string>

namespace pdfcommon {

// True when some page of the PDF at `path` shows text, or has content the page scanner could not read in
// full (which may show text); false when every page was read and none shows text. std::nullopt when the
// file cannot be opened as a PDF (missing, damaged beyond repair, or protected by a password). Never throws.
std::optional<bool> PdfShowsText(const std::string& path);

}  // namespace pdfcommon
