/*
 * Connects the application to a batch worker. The constructor registers Start as the application's
 * batch starter, Start copies a BatchStart into a BatchJob for the worker, and Finish waits for
 * the worker and merges its outcome. The remaining methods are the worker's calls back into the
 * application: recognition and PDF merge-split through the application's tools, closing the main
 * window on the GUI thread, and setting the busy state.
 */
#include "ProgramBatch.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

#include "CVTLOCRApp.h"
#include "GuiThread.h"
#include "LogSystem.h"
#include "ocrbridge.h"

namespace vtlocr {

ProgramBatch::ProgramBatch(CVTLOCRApp& app) : app_(app), worker_(app.paths(), app.batchQueue(), *this) {
  app_.SetBatchStarter([this](const BatchStart& start) { Start(start); });
}

void ProgramBatch::Start(const BatchStart& start) {
  BatchJob job;
  job.output = start.values.output;
  job.input = start.values.input;
  job.requestedName = start.job.requestedOutputName;
  job.firstName = start.job.firstOutputName;
  job.engine = start.job.engine;
  job.languageIndex = start.job.languageIndex;
  job.languageCode = start.job.languageCode;
  job.flags = start.job.flags;
  job.quality = start.quality;
  job.timingSummary = start.timingSummary;
  worker_.StartBatch(std::move(job));
}

void ProgramBatch::Finish() {
  // Polled often: a job's last steps after its window closed are a few milliseconds of the program's time.
  while (!app_.IsIdle() && worker_.running()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The running state is read before Join, so the outcome is merged only when the worker was still
  // running after the wait.
  const bool ran = worker_.running();
  worker_.Join();
  if (ran) app_.outcome().Merge(worker_.outcome());
}

int32_t ProgramBatch::ImageOcr(const std::u16string& output, const std::u16string& input, int32_t engine,
                               int32_t languageIndex, const char16_t* languageCode, const uint8_t* options,
                               int32_t inputNumber, int32_t inputTotal) {
  OcrOptions block{};
  // The four option bytes are copied into a block only when given; a null options pointer is
  // passed on as null.
  if (options != nullptr) block = OcrOptions{options[0], options[1], options[2], options[3]};
  const std::optional<int32_t> result =
      app_.tools().ImageOcr(output, input, engine, languageIndex, languageCode,
                            options != nullptr ? &block : nullptr, inputNumber, inputTotal);
  if (!result) {
    LogWriteA(kLogError, "the OCR bridge is missing: no recognition");
    return OCRBRIDGE_HELPER_MISSING;
  }
  return *result;
}

bool ProgramBatch::PdfMergeSplit(const std::u16string& a, const std::u16string& b, int32_t& count, int mode) {
  const std::optional<int> result = app_.tools().PdfMergeSplit(a, b, count, mode);
  if (!result)
    LogWriteA(kLogError, "foliosplice is missing");
  else if (*result != 0)
    LogWriteA(kLogError, "fnPdfMergeSplite mode %d: result %d", mode, *result);
  // Comparing the optional with 0 gives false both for a missing tool (nullopt) and for any
  // nonzero result.
  return result == 0;
}

void ProgramBatch::CloseMainWindow() {
  GuiThread::Call([this] { app_.CloseMainWindow(); });
}

void ProgramBatch::SetBusy(bool busy) { app_.SetBusy(busy); }

}  // namespace vtlocr
