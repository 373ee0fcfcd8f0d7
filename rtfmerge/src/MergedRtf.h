// The merge's output step: the loaded page files and their parsed layouts become one document.
#pragma once

#include <string>
#include <vector>

#include "RtfPage.h"

namespace flowstitch {

// A loaded page file: its bytes followed by one NUL.
using PageBuffer = std::vector<char>;

// Writes the merged document from the loaded page files and their layouts (same order, same count).
// Returns false when the lists differ in length or are empty, or the output cannot be written.
bool WriteMergedRtf(const char* outPath, const std::vector<PageBuffer>& buffers,
                    const std::vector<RtfPage>& pages, int languageType);

}  // namespace flowstitch
