// The page analysis commands in the program: Deskew, Orientation (on a worker thread), Northeast Asia
// Text Box and Latin Text Box, with the processing notice, the "no pages" box and the report in the
// Opens-information window. The document work is PageAnalysis'.
#pragma once

#include <memory>
#include <string>

#include "PageAnalysis.h"

namespace vtlocr {

class CVTLOCRApp;

class PageAnalysisCommands {
 public:
  explicit PageAnalysisCommands(CVTLOCRApp& app);

  // Registers the handlers with the application.
  void Register();

  PageAnalysis& analysis() { return *analysis_; }

  void OnDeskew();
  void OnOrientation();
  void OnFastLayoutAnalysis();
  void OnOcrLayoutanalysis();

 private:
  // The orientation worker: the analysis off the GUI thread, then the turn and the report on it.
  void OrientationThreadProc(const std::u16string& languageCode);
  // The processing notice shown (and painted at once) or hidden; GUI thread.
  void ShowNotice(bool shown);
  // The end of every command: the report shown, the view repainted and the commands' states updated.
  void Finish(const std::u16string& report);

  CVTLOCRApp& app_;
  std::unique_ptr<PageAnalysis> analysis_;
};

}  // namespace vtlocr
