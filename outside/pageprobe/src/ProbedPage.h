// One page analysis: the loaded page, its skew and orientation, and its text and picture blocks. The skew
// and orientation are found as the OCR bridge finds them before recognition (its PagePreparer), the blocks
// by Tesseract's layout analysis (tesslayout).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "imaging/Image.h"
#include "pageprobe.h"

namespace pageprobe {

// The script digit of an option text (NULL: 0), or std::nullopt for a text that is not "-0" to "-4".
std::optional<int> ParseOption(const char16_t* option);

class ProbedPage {
 public:
  bool Load(const std::string& path) { return page_.Load(path); }
  bool loaded() const { return page_.IsValid(); }

  // The clockwise quarter turns that set the page upright (0 when unsure), found with Tesseract's
  // orientation data.
  int FindOrientation() const;
  // The clockwise turn (degrees) that straightens the text lines of the page after `quarterTurns` (0, 90,
  // 180 or 270 degrees clockwise); 0 when the skew finder is unsure.
  double FindSkew(int quarterTurns) const;

  void CalculateLayout();
  const std::vector<VtlBlock>& textBlocks() const { return text_; }
  const std::vector<VtlBlock>& pictureBlocks() const { return pictures_; }

 private:
  imaging::Image page_;
  std::vector<VtlBlock> text_;
  std::vector<VtlBlock> pictures_;
};

}  // namespace pageprobe
