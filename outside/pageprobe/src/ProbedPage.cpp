/*
 * Loads one page image and measures it: its upright quarter turns and text skew through the OCR
 * bridge, and its text and picture boxes through the layout analysis of a grey copy. FindSkew
 * measures a turned copy, so the loaded page itself never turns. CalculateLayout empties both
 * block lists before filling them, so each call replaces the last call's results.
 */
#include "ProbedPage.h"

#include "leptpix/LeptonicaPix.h"
#include "ocrbridge/PageMeasures.h"
#include "tesslayout/LayoutBlocks.h"

namespace pageprobe {

std::optional<int> ParseOption(const char16_t* option) {
  // A missing option counts as script 0, not as a bad option.
  if (option == nullptr) return 0;
  // Only a dash and one digit from 0 to 4 pass: "-3" gives 3, while "-5", "4", "-12" and "--" are
  // rejected.
  if (option[0] != u'-' || option[1] < u'0' || option[1] > u'4' || option[2] != 0) return std::nullopt;
  return option[1] - u'0';
}

int ProbedPage::FindOrientation() const {
  // An empty engine folder: Tesseract's own data folder, which holds the orientation data.
  return ocrbridge::MeasurePageOrientation(page_, std::string());
}

double ProbedPage::FindSkew(int quarterTurns) const {
  if (quarterTurns == 0) return ocrbridge::MeasurePageSkew(page_);
  imaging::Image turned = page_;
  // Any other turn count gives false, and the skew is then reported as 0.
  const bool done = quarterTurns == 90    ? turned.RotateRight()
                    : quarterTurns == 180 ? turned.Rotate180()
                    : quarterTurns == 270 ? turned.RotateLeft()
                                          : false;
  return done ? ocrbridge::MeasurePageSkew(turned) : 0;
}

void ProbedPage::CalculateLayout() {
  text_.clear();
  pictures_.clear();
  leptpix::PixPtr grey = leptpix::GreyPixOf(page_);
  // Without a grey copy both lists stay empty.
  if (!grey) return;
  leptpix::SilenceLeptonica();
  for (const tesslayout::LayoutBlock& block : tesslayout::AnalyseLayout(grey.get(), page_.XDpi())) {
    const VtlBlock found{block.left, block.top, block.right, block.bottom};
    if (PTIsTextType(block.type)) {
      text_.push_back(found);
    } else if (PTIsImageType(block.type)) {
      pictures_.push_back(found);
    }
  }
}

}  // namespace pageprobe
