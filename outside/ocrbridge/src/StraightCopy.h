// The SDK's line finder takes a page's lines to run straight across: on a page turned a degree or two the
// lines run into one another and whole lines are lost. A page the job did not straighten (its deskew
// turned off) is read from a copy turned by the page's measured skew, and the places of the characters
// read on that copy are turned back onto the page, so that the text layer lies on the page as it is.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "PageText.h"
#include "imaging/Image.h"

namespace ocrbridge {

class StraightCopy {
 public:
  // A copy of `page` turned by its skew (PagePreparer::MeasureSkew) when the skew is one a deskew turns;
  // nothing for a page that lies straight, or when the copy cannot be made (the page is then read as it is).
  static std::optional<StraightCopy> Of(const imaging::Image& page);
  // A copy of `page` turned clockwise by `angle` degrees; nothing when it cannot be made.
  static std::optional<StraightCopy> Turned(const imaging::Image& page, double angle);

  const imaging::Image& image() const { return copy_; }
  double angle() const { return angle_; }
  // Lets the copy's pixels go once they are read or written elsewhere; the places are still mapped.
  void DropImage() { copy_.Destroy(); }

  // The point of the page that point (x, y) of the copy shows, in pixels.
  std::pair<double, double> PagePoint(double x, double y) const;
  // Moves the glyphs of `lines`, placed on the copy, to where they lie on the page: each box to the box
  // around its turned corners, cut to the page, its baseline to where its middle meets it.
  void PlaceOnPage(std::vector<TextLine>& lines) const;

 private:
  StraightCopy(imaging::Image copy, double angle, int pageWidth, int pageHeight)
      : copy_(std::move(copy)),
        angle_(angle),
        copyWidth_(copy_.Width()),
        copyHeight_(copy_.Height()),
        pageWidth_(pageWidth),
        pageHeight_(pageHeight) {}

  imaging::Image copy_;
  double angle_;
  int copyWidth_, copyHeight_;
  int pageWidth_, pageHeight_;
};

}  // namespace ocrbridge
