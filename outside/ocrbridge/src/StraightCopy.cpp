// A page read from a straightened copy.
#include "StraightCopy.h"

#include <algorithm>
#include <cmath>

#include "PagePreparer.h"

namespace ocrbridge {

// A skew smaller in size than kMinSkewToTurn, either way, gives no copy, so the page is read as it
// is.
std::optional<StraightCopy> StraightCopy::Of(const imaging::Image& page) {
  const double angle = PagePreparer::MeasureSkew(page);
  if (std::fabs(angle) < PagePreparer::kMinSkewToTurn) return std::nullopt;
  return Turned(page, angle);
}

std::optional<StraightCopy> StraightCopy::Turned(const imaging::Image& page, double angle) {
  imaging::Image copy = page;
  if (!copy.Rotate(angle, imaging::Image::RotateFill::kNearestEdge)) return std::nullopt;
  // The page's own width and height are kept, since PagePoint maps from the copy's middle to the
  // page's.
  return StraightCopy(std::move(copy), angle, page.Width(), page.Height());
}

std::pair<double, double> StraightCopy::PagePoint(double x, double y) const {
  // Image::Rotate turns about the middle of the page into a larger copy: a point of the copy, taken from
  // the copy's middle, is the page's point, from the page's middle, turned by the angle.
  const double radians = angle_ * M_PI / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  // Offsets are taken from pixel centres: on a copy 100 pixels wide, pixel 49 lies at dx = -0.5;
  // the -0.5 in the result turns a centre back into a pixel index.
  const double dx = x + 0.5 - copyWidth_ / 2.0, dy = y + 0.5 - copyHeight_ / 2.0;
  return {dx * c + dy * s + pageWidth_ / 2.0 - 0.5, -dx * s + dy * c + pageHeight_ / 2.0 - 0.5};
}

void StraightCopy::PlaceOnPage(std::vector<TextLine>& lines) const {
  auto clamp = [](double value, int last) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0, static_cast<double>(std::max(last, 0)))));
  };
  for (TextLine& line : lines) {
    for (Glyph& glyph : line.glyphs) {
      // A turned box is no longer upright, so all four corners are mapped and the glyph takes the
      // box that holds them.
      double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
      for (const auto& [x, y] : {std::pair{glyph.left, glyph.top}, std::pair{glyph.right, glyph.top},
                                 std::pair{glyph.left, glyph.bottom}, std::pair{glyph.right, glyph.bottom}}) {
        const auto [px, py] = PagePoint(x, y);
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
      }
      const double middle = (glyph.left + glyph.right) / 2.0;
      // The baseline is mapped at the glyph's middle along its row, and only the mapped row is
      // kept.
      const double baseline = PagePoint(middle, glyph.baseline).second;
      // Edges turned off the page are clamped to its first and last pixels.
      glyph.left = clamp(left, pageWidth_ - 1);
      glyph.right = clamp(right, pageWidth_ - 1);
      glyph.top = clamp(top, pageHeight_ - 1);
      glyph.bottom = clamp(bottom, pageHeight_ - 1);
      glyph.baseline = clamp(baseline, pageHeight_ - 1);
    }
  }
}

}  // namespace ocrbridge
