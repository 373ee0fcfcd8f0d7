// Writes a rendered page as a Windows bitmap file: 8-bit with a grey palette or 24-bit, bottom-up rows
// padded to four bytes, the resolution in pixels per metre.
#pragma once

#include <string>

#include "PageBitmap.h"

namespace foliosplice {

// Writes `bitmap` to `path` through a new file renamed over `path` when complete. Returns false, leaving
// `path` as it was, when the bitmap is empty or malformed or the file cannot be written. Never throws.
bool SaveBmp(const PageBitmap& bitmap, const std::string& path);

}  // namespace foliosplice
