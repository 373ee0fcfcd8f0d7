// Page images of the imaging kit as Qt images for painting.
#pragma once

#include <QImage>
#include <QRect>

#include "imaging/Image.h"

namespace vtlocr {

// The part `source` (rows counted from the top, clipped to the image) of `image` as a 32-bit RGB image.
// A null image when nothing of it lies on the image.
QImage ToQImage(const imaging::Image& image, QRect source);

}  // namespace vtlocr
