// A page whose pixels are not square (a fax at 204 x 98 or 200 x 100 dpi) shows its letters squeezed to
// half their height: recognisers, which take the pixels for square, read it far worse than the same page
// at 200 x 200 dpi, and put its lines and words out of their order. Such a page is recognised on a copy
// stretched to square pixels at the larger of its two resolutions, and the places read on the copy are
// mapped back onto the page, which every output keeps as it is (its own image and size).
#pragma once

#include <optional>
#include <vector>

#include "OcrEngine.h"
#include "PageText.h"
#include "imaging/Image.h"

namespace ocrbridge {

class SquareCopy {
 public:
  // A copy of `page` stretched along its coarser axis to square pixels; nothing for a page whose pixels
  // are square already, or when the copy cannot be made.
  static std::optional<SquareCopy> Of(const imaging::Image& page);

  const imaging::Image& image() const { return copy_; }

  // Lets the copy's pixels go once the engine has taken them; its places still map onto the page.
  void DropImage() { copy_.Destroy(); }

  // Moves the glyphs of `lines`, placed on the copy, to where they lie on the page.
  void PlaceOnPage(std::vector<TextLine>& lines) const;

 private:
  SquareCopy(imaging::Image copy, int pageWidth, int pageHeight)
      : copy_(std::move(copy)),
        copyWidth_(copy_.Width()),
        copyHeight_(copy_.Height()),
        pageWidth_(pageWidth),
        pageHeight_(pageHeight) {}

  imaging::Image copy_;
  int copyWidth_, copyHeight_;
  int pageWidth_, pageHeight_;
};

// Recognises `page` with `engine` as OcrEngine::Recognise does, on a copy with square pixels when the
// page's are not (SquareCopy); the text's places are the page's.
bool RecogniseOnSquarePixels(OcrEngine& engine, const imaging::Image& page, PageText& text);

}  // namespace ocrbridge
