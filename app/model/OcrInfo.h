// The timing and angle values the OCR bridge leaves in its info file, and the result text that recognition
// and export write into the Opens-information window.
#pragma once

#include <cstdint>
#include <string>

#include "UiTexts.h"

namespace vtlocr {

struct OcrInfo {
  int64_t totalAngleTime = 0;   // sum of get_angle_time
  int64_t deskewTime = 0;       // skew of section kvocr-4-ocr-time
  int64_t orientationTime = 0;  // first get_angle_time value minus the deskew time
  int64_t totalOcrTime = 0;     // sum of ocr_time
  int64_t bridgeTime = 0;       // fnimageocr_time
  std::u16string skewAngle = u"0.00";
  std::u16string orientationAngle = u"0.00";
};

// Reads the values from the bridge info file; a missing file gives every default.
OcrInfo ReadOcrInfo(const std::string& infoPath);

// The result text for an output kind word ("txt", "pdf", "rtf", "xls", any case) and page count. The
// pages-per-minute figure is 0.00 when the bridge time is 0.
std::u16string FormatResultText(const OcrInfo& info, std::u16string_view kindWord, int pageCount,
                                const UiTexts& texts);

}  // namespace vtlocr
