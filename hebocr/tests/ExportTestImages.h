// Page image files for the export tests, written through the imaging kit, and the rendering of Hebrew
// text with Tesseract's text2image and the culmus fonts (where they are installed).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "imaging/Image.h"

namespace textmill::testing {

// A page of letter-like blocks (a roof and a right stem: read as resh) in `ink` on `paper`, three lines,
// 8-bit grey.
imaging::Image BlockPage(uint8_t paper, uint8_t ink);

// Renders `utf8` with text2image in the named font (e.g. "David CLM Medium") as a clean page (no
// degradation, no rotation) and returns the TIFF path written under `folder`, or nothing when text2image or
// the font is missing or the rendering fails.
std::optional<std::string> RenderHebrew(const std::string& folder, const std::string& utf8,
                                        const std::string& font, int points, int dpi);

// Character error rate of `read` against `truth`: edit distance over code points divided by the length of
// the truth, both with runs of white space folded to one space and trimmed.
double CharacterErrorRate(const std::u16string& truth, const std::u16string& read);

}  // namespace textmill::testing
