// Page rendering through poppler-cpp, shared by the outside tools that turn PDF pages into bitmaps
// (foliosplice's page files, pdfraster's page DIBs): a quiet Poppler, documents opened from a path, and a
// page rendered into an imaging-kit image; the program asks it whether a PDF needs a password to open.
#pragma once

#include <memory>
#include <string>

#include "imaging/Image.h"

namespace poppler {
class document;
class page;
}  // namespace poppler

namespace pdfcommon {

// Keeps Poppler from reporting damaged files on standard error (libraries never print).
void SilencePoppler();

// Opens a PDF with Poppler; null when it cannot be read or is locked by a password. Never throws.
std::unique_ptr<poppler::document> OpenPopplerDocument(const std::string& path);

// True when `path` is a PDF that cannot be opened without a user password; false for every other file (a PDF
// with only a permission password opens without one; a damaged or missing file is not locked). Never throws.
bool PdfNeedsPassword(const std::string& path);

// Renders `page` at xDpi x yDpi into `out`: 8-bit grey when `grey`, else 24-bit, on white paper with
// anti-aliasing, rows from the bottom as the kit keeps them. Returns false (out emptied) on failure.
bool RenderPopplerPage(const poppler::page& page, int xDpi, int yDpi, bool grey, imaging::Image& out);

}  // namespace pdfcommon
