// Recognition on square pixels.
#include "SquarePixels.h"

#include <algorithm>
#include <cmath>

namespace ocrbridge {

std::optional<SquareCopy> SquareCopy::Of(const imaging::Image& page) {
  const int xDpi = page.XDpi(), yDpi = page.YDpi();
  if (!page.IsValid() || xDpi == yDpi || xDpi <= 0 || yDpi <= 0) return std::nullopt;
  // The coarser axis takes as many pixels as the finer resolution gives it.
  const double width =
      xDpi < yDpi ? std::round(static_cast<double>(page.Width()) * yDpi / xDpi) : page.Width();
  const double height =
      yDpi < xDpi ? std::round(static_cast<double>(page.Height()) * xDpi / yDpi) : page.Height();
  // A copy too large to hold in pixels is no copy: the page is then read as it is.
  constexpr double kLargestSide = 1 << 20;
  if (width > kLargestSide || height > kLargestSide) return std::nullopt;
  imaging::Image copy = page;
  if (!copy.Resample(static_cast<int>(width), static_cast<int>(height))) return std::nullopt;
  const int dpi = std::max(xDpi, yDpi);
  copy.SetXDpi(dpi);
  copy.SetYDpi(dpi);
  return SquareCopy(std::move(copy), page.Width(), page.Height());
}

void SquareCopy::PlaceOnPage(std::vector<TextLine>& lines) const {
  // A place on the copy, scaled to the page along one axis; edges one past the last pixel scale as
  // edges do, so that a glyph keeps a width of at least one pixel.
  auto scale = [](int value, int copySide, int pageSide) {
    const long long scaled =
        (static_cast<long long>(value) * pageSide + copySide / 2) / std::max(copySide, 1);
    return static_cast<int>(std::clamp<long long>(scaled, 0, pageSide));
  };
  const int copyWidth = copyWidth_, copyHeight = copyHeight_;
  for (TextLine& line : lines) {
    for (Glyph& glyph : line.glyphs) {
      glyph.left = scale(glyph.left, copyWidth, pageWidth_);
      glyph.right = std::max(glyph.left + 1, scale(glyph.right, copyWidth, pageWidth_));
      glyph.top = scale(glyph.top, copyHeight, pageHeight_);
      glyph.bottom = std::max(glyph.top + 1, scale(glyph.bottom, copyHeight, pageHeight_));
      // The baseline is a row, or in vertical writing a column.
      glyph.baseline = glyph.vertical ? scale(glyph.baseline, copyWidth, pageWidth_)
                                      : scale(glyph.baseline, copyHeight, pageHeight_);
    }
  }
}

bool RecogniseOnSquarePixels(OcrEngine& engine, const imaging::Image& page, PageText& text) {
  const std::optional<SquareCopy> square = SquareCopy::Of(page);
  if (!square) return engine.Recognise(page, text);
  const bool recognised = engine.Recognise(square->image(), text);
  if (recognised) square->PlaceOnPage(text.lines);
  return recognised;
}

}  // namespace ocrbridge
