// The skew and the orientation of a page, measured exactly as the OCR bridge measures them before
// recognition, for the libraries that show them to the user (pageprobe).
#pragma once

#include <string>

#include "imaging/Image.h"

namespace ocrbridge {

// The clockwise turn in degrees that straightens the text lines of `page`, or 0 when the skew finder is
// not confident.
double MeasurePageSkew(const imaging::Image& page);

// The quarter turns clockwise (0, 90, 180 or 270) that make `page` upright, found with the orientation
// data of `engineFolder` (empty: Tesseract's own data folder); 0 when the data is missing or the page
// shows too little text to tell.
int MeasurePageOrientation(const imaging::Image& page, const std::string& engineFolder);

}  // namespace ocrbridge
