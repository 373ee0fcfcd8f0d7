/*
 * Binds the Deskew, Orientation and two text box commands to handlers that run PageAnalysis on the
 * application's document. On success, each handler shows a text report, repaints the view and
 * refreshes the command states. Deskew and the two layout analyses run synchronously on the GUI
 * thread between showing and hiding the processing notice. Orientation runs instead through
 * OcrCommands::Start, so OcrCommands::WaitForWorkers also waits for it, and it returns to the GUI
 * thread for the notice, the turn and the report. Each handler does nothing when the document has
 * no page.
 */
#include "PageAnalysisCommands.h"

#include "CProcessingDlg.h"
#include "CVTLOCRApp.h"
#include "CommandIds.h"
#include "GuiThread.h"
#include "OcrCommands.h"

namespace vtlocr {

PageAnalysisCommands::PageAnalysisCommands(CVTLOCRApp& app)
    : app_(app),
      analysis_(std::make_unique<PageAnalysis>(app.document(), app.viewModel(), app.tools(),
                                               app.paths().tempFolder)) {}

void PageAnalysisCommands::Register() {
  app_.RegisterCommand(kCmdDeskew, [this] { OnDeskew(); });
  app_.RegisterCommand(kCmdOrientation, [this] { OnOrientation(); });
  app_.RegisterCommand(kCmdNeAsiaTextBox, [this] { OnFastLayoutAnalysis(); });
  app_.RegisterCommand(kCmdLatinTextBox, [this] { OnOcrLayoutanalysis(); });
}

void PageAnalysisCommands::ShowNotice(bool shown) {
  CProcessingDlg* notice = app_.processingNotice();
  if (notice == nullptr) return;
  notice->setVisible(shown);
  // repaint paints the notice at once, before the long synchronous call that follows keeps the
  // event loop from painting it.
  notice->repaint();
}

void PageAnalysisCommands::Finish(const std::u16string& report) {
  app_.ShowReport(report);
  app_.RepaintView();
  app_.UpdateCommandStates();
}

void PageAnalysisCommands::OnDeskew() {
  if (!app_.document().HasPage()) return;
  ShowNotice(true);
  const std::optional<AngleReport> report = analysis_->OnDeskew();
  ShowNotice(false);
  if (!report) return;
  UiTexts& texts = app_.texts();
  Finish(DeskewReportText(texts.LoadUiString(u"IDS_LEFT_DESKEW"), report->skew,
                          texts.LoadUiString(u"IDS_DLG_TIME"), report->durationMs));
}

void PageAnalysisCommands::OnOrientation() {
  if (!app_.document().HasPage()) return;
  // The overlay is switched off and the language code copied on the GUI thread, before the worker
  // starts.
  app_.viewModel().SetOverlayActive(false);
  const std::u16string languageCode = app_.engineSelection().languageCode;
  app_.ocrCommands().Start([this, languageCode] { OrientationThreadProc(languageCode); });
}

void PageAnalysisCommands::OrientationThreadProc(const std::u16string& languageCode) {
  GuiThread::Call([&] { ShowNotice(true); });
  // Only the analysis runs on the worker thread; the notice, FinishOrientation and the report go
  // through GuiThread::Call.
  const std::optional<AngleReport> report = analysis_->AnalyseOrientation(languageCode);
  GuiThread::Call([&] {
    ShowNotice(false);
    if (!report) return;
    // The result is applied to the document on the GUI thread before the report text is built from
    // it.
    analysis_->FinishOrientation(*report);
    UiTexts& texts = app_.texts();
    Finish(OrientationReportText(texts.LoadUiString(u"IDS_LEFT_DESKEW"), report->skew,
                                 texts.LoadUiString(u"IDS_LEFT_ORIENTATION"), report->orientation,
                                 texts.LoadUiString(u"IDS_DLG_TIME"), report->durationMs));
  });
}

void PageAnalysisCommands::OnFastLayoutAnalysis() {
  if (!app_.document().HasPage()) return;
  ShowNotice(true);
  const std::optional<LayoutReport> report =
      analysis_->OnFastLayoutAnalysis(app_.engineSelection().languageIndex);
  // A report with zero blocks still finishes normally: the box comes first, then the notice is
  // hidden and the report is shown.
  if (report && report->blocks == 0) {
    app_.boxes().ShowMessageBox(MessageBoxOwner::kMainWindow,
                                app_.texts().LoadUiString(u"MSG_ERROR_OCRNORESULT"), u" ", kMbOk);
  }
  ShowNotice(false);
  if (!report) return;
  UiTexts& texts = app_.texts();
  Finish(LayoutReportText(texts.LoadUiString(u"IDS_LEFT_FASTLAYOUTANALYSIS"),
                          texts.LoadUiString(u"IDS_DLG_TIME"), report->durationMs));
}

void PageAnalysisCommands::OnOcrLayoutanalysis() {
  if (!app_.document().HasPage()) return;
  ShowNotice(true);
  const std::optional<LayoutReport> report = analysis_->OnOcrLayoutanalysis(app_.timingLog());
  ShowNotice(false);
  if (!report) return;
  UiTexts& texts = app_.texts();
  Finish(LayoutReportText(texts.LoadUiString(u"IDS_LEFT_FINELAYOUTANALYSIS"),
                          texts.LoadUiString(u"IDS_DLG_TIME"), report->durationMs));
}

}  // namespace vtlocr
