// Progress of one bridge call, delivered synchronously to the caller's progress target in place of the
// window message: start, page count, current page, percent steps, exporting, and an end that is always sent
// once the start was.
#pragma once

#include <cstdint>

#include "ocrbridge.h"

namespace ocrbridge {

class ProgressReporter {
 public:
  // Sends OCR_PROGRESS_START to target (which may be null: nothing is sent then). The target is borrowed.
  explicit ProgressReporter(const OcrProgressTarget* target);
  // Sends OCR_PROGRESS_END.
  ~ProgressReporter();
  ProgressReporter(const ProgressReporter&) = delete;
  ProgressReporter& operator=(const ProgressReporter&) = delete;

  void PageCount(int count) { Send(OCR_PROGRESS_PAGE_COUNT, count); }
  void CurrentPage(int page) { Send(OCR_PROGRESS_CURRENT_PAGE, page); }
  void Percent(int percent) { Send(OCR_PROGRESS_PERCENT, percent); }
  void Exporting() { Send(OCR_PROGRESS_EXPORTING, 0); }

 private:
  void Send(uintptr_t code, intptr_t value);
  const OcrProgressTarget* target_;
};

}  // namespace ocrbridge
