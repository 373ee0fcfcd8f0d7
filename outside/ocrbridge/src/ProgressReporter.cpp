// Progress delivery to the caller's target.
#include "ProgressReporter.h"

namespace ocrbridge {

ProgressReporter::ProgressReporter(const OcrProgressTarget* target) : target_(target) {
  Send(OCR_PROGRESS_START, 0);
}

ProgressReporter::~ProgressReporter() { Send(OCR_PROGRESS_END, 0); }

// Every report funnels here: without a target or its deliver callback nothing is sent, so callers
// never check; delivery runs before Send returns.
void ProgressReporter::Send(uintptr_t code, intptr_t value) {
  if (target_ == nullptr || target_->deliver == nullptr) return;
  target_->deliver(target_->context, OCR_WM_OCR_PROGRESS, code, value);
}

}  // namespace ocrbridge
