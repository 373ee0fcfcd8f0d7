// Whether a PDF is locked against opening, so that a refusal can say so instead of blaming its content.
#pragma once

#include <string>

namespace vtlocr {

// True when `path` is a PDF that cannot be opened without a user password. False for every other file
// (a PDF with only a permission password opens without one; a damaged or missing file is not locked).
bool PdfNeedsPassword(const std::string& path);

}  // namespace vtlocr
