/*
 * Gives outside callers the page preparer's skew measure and its orientation detection, with a
 * failed detection reported as 0 degrees.
 */
#include "ocrbridge/PageMeasures.h"

#include "PagePreparer.h"

namespace ocrbridge {

double MeasurePageSkew(const imaging::Image& page) { return PagePreparer::MeasureSkew(page); }

int MeasurePageOrientation(const imaging::Image& page, const std::string& engineFolder) {
  int clockwise = 0;
  return PagePreparer::DetectOrientation(page, engineFolder, clockwise) ? clockwise : 0;
}

}  // namespace ocrbridge
