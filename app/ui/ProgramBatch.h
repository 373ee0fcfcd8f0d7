// The batch worker inside the program: the bridge and foliosplice reached through the application's
// outside tools, the main window closed on the GUI thread, and the busy mark of the application.
#pragma once

#include "BatchWorker.h"

namespace vtlocr {

class CVTLOCRApp;
struct BatchStart;

class ProgramBatch : public BatchHosts {
 public:
  // Takes over the application's batch start; `app` must outlive this object.
  explicit ProgramBatch(CVTLOCRApp& app);
  ~ProgramBatch() override { Finish(); }

  // Waits until a running job has ended, running the GUI thread's pending calls meanwhile so that the
  // worker's calls to the windows still return once the message loop has ended. GUI thread only.
  void Finish();

  int32_t ImageOcr(const std::u16string& output, const std::u16string& input, int32_t engine,
                   int32_t languageIndex, const char16_t* languageCode, const uint8_t* options,
                   int32_t inputNumber, int32_t inputTotal) override;
  bool PdfMergeSplit(const std::u16string& a, const std::u16string& b, int32_t& count, int mode) override;
  void CloseMainWindow() override;
  void SetBusy(bool busy) override;

 private:
  void Start(const BatchStart& start);

  CVTLOCRApp& app_;
  BatchWorker worker_;
};

}  // namespace vtlocr
