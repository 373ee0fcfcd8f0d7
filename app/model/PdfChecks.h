// The program's questions about a PDF's content, answered by the library vtlocrpdf, which is loaded at the
// first question and kept: Poppler and qpdf load with it, so a job that meets no PDF never loads them.
#pragma once

#include <optional>
#include <string>

namespace vtlocr {

// Whether some page of the PDF at `path` shows text (or may: content not read in full); std::nullopt when
// it cannot be opened as a PDF, or the library cannot be loaded.
std::optional<bool> PdfShowsText(const std::string& path);

// Whether `path` is a PDF that cannot be opened without a user password; false also when the library
// cannot be loaded.
bool PdfNeedsPassword(const std::string& path);

}  // namespace vtlocr
