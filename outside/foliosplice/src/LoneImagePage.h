// Renders a page that is nothing but one image laid over the whole page (what scanners and image-to-PDF
// converters write) by decoding the image and resampling it as Poppler's full render would, without the
// full render's per-pixel drawing machinery: the same pixels at a fraction of the processor time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "imaging/Image.h"

namespace foliosplice {

// Renders page `pageNumber` (1-based) of the PDF at `path` at xDpi x yDpi into `out` (8-bit grey when
// `grey`, else 24-bit), with exactly the pixels poppler-cpp's page renderer draws, when the page paints
// one opaque grey or RGB image that covers the whole page and is placed on it pixel for pixel (at most
// one device pixel larger, as Poppler places it) and draws nothing else. With `bilevelAbove` (grey pages
// only) the page comes back 1-bit instead, each pixel white where that grey level is above it, as
// imaging::Image::Threshold cuts the grey page, without the grey page ever being held. Returns false, with
// `out` emptied, for any other page (the caller then renders it in full) and on any failure. Needs a
// poppler-cpp document open meanwhile (it keeps Poppler's global settings alive). Never throws.
bool RenderLoneImagePage(const std::string& path, int pageNumber, int xDpi, int yDpi, bool grey,
                         imaging::Image& out, std::optional<uint8_t> bilevelAbove = std::nullopt);

}  // namespace foliosplice
