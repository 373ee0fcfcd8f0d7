// The application: start-up (folders, log, engine packages, OCR languages, the bridge's set-up, the
// single-instance decision), the windows, the command handlers and their states, the UI language, and
// shut-down. It owns the open document and every window; the windows only forward the user's actions.
// The functions that build or change windows are defined in CVTLOCRAppWindows.cpp, which is part of the
// window library; the program reaches them only through ProgramWindows.
// GUI thread only, except where a function says otherwise.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "AppPaths.h"
#include "BatchCommandLine.h"
#include "BatchQueue.h"
#include "CommandStates.h"
#include "DocumentCommands.h"
#include "DocumentHosts.h"
#include "DocumentState.h"
#include "InstanceChannel.h"
#include "MessageTarget.h"
#include "OcrLanguageList.h"
#include "OcrLanguageSelection.h"
#include "OutsideTools.h"
#include "PageViewModel.h"
#include "ProgramBoxes.h"
#include "ProgramWindows.h"
#include "RunOutcome.h"
#include "TimingLog.h"
#include "UiTexts.h"

class QTimer;
class QWidget;

namespace vtlocr {

class CMainFrame;
class CMainFrameScan;
class CVTLOCRView;
class CExportView;
class CDlgShowInfo;
class CProcessingDlg;
class CLoadMultiDlg;
class InstanceServer;
class OcrCommands;
class ImageProcessingCommands;
class PageAnalysisCommands;

// What start-up was given by the program (tests give their own program folder).
struct AppOptions {
  std::string programFolder;  // where the outside libraries, engine packages and vtlocr.ini lie
  // Makes the windows (the window library's vtlocrwindows_NewWindows). Null for a job nothing could show
  // (no display, hidden): it builds no window, notice or progress window, and needs no QApplication. A
  // start that shows its window always builds them.
  decltype(&vtlocrwindows_NewWindows) windows = nullptr;
};

// A batch job as start-up hands it over: the parsed values, the job's settings, the quality and whether
// the timing summary is on. The batch worker takes it from here.
struct BatchStart {
  BatchCommandValues values;
  BatchJobSettings job;
  int quality = 0;
  bool timingSummary = false;
};

class CVTLOCRApp : public DocumentHosts {
 public:
  explicit CVTLOCRApp(AppOptions options);
  ~CVTLOCRApp() override;
  CVTLOCRApp(const CVTLOCRApp&) = delete;
  CVTLOCRApp& operator=(const CVTLOCRApp&) = delete;

  // Installs the crash reporter of the program folder (the first step of a start, before the log exists).
  static void InstallCrashReporter(const std::string& programFolder);

  // Runs start-up with the program's arguments. Returns false when the process is to end at once (another
  // instance took over the request, a command line that does not parse, not enough disk space).
  bool InitInstance(int argc, const char* const* argv);
  // Shut-down: empties the temp folder unless start-up ended the process before it had a window.
  void ExitInstance();

  // Commands: the handler of an id (the later command sets add theirs here), running one (only while its
  // rule enables it), and refreshing the enabled and checked states of every action.
  void RegisterCommand(uint32_t id, std::function<void()> handler);
  bool HasHandler(uint32_t id) const { return handlers_.count(id) != 0; }
  void RunCommand(uint32_t id);
  CommandStateInputs StateInputs() const;
  void UpdateCommandStates();

  // Closes the main window as its close button does, which ends the message loop; without windows the loop
  // ends at once.
  void CloseMainWindow();
  // The instance requests, as the running instance answers them.
  int32_t OnInstanceRequest(const InstanceMessage& message);
  // A path handed over by another start: a .txt image list joins the batch queue line by line, any other
  // path as it stands. Returns false when the batch no longer takes inputs (its queue is closed).
  bool OnCopyDataOpen(const std::u16string& path);
  // True while no batch job runs. Any thread.
  bool IsIdle() const { return !busy_.load(); }
  void SetBusy(bool busy) { busy_.store(busy); }
  // The batch job start-up was given; the default keeps it and marks the instance busy until the batch
  // worker of the program takes it over (SetBatchStarter).
  void SetBatchStarter(std::function<void(const BatchStart&)> starter) { batchStarter_ = std::move(starter); }

  // The OCR language chosen in the combo box becomes the one in force; the OCR Language command opens the
  // combo's list.
  void OnOcrLanguageSelEndOk();
  void OnOcrLanguage();
  // The five UI-language commands.
  void SwitchUiLanguage(const std::u16string& name);
  // The result text of a recognition or export into the Opens-information window, shown by the info
  // toggle. Any thread: the window is written on the GUI thread.
  void FormatResultInfo(std::u16string_view kindWord, int pageCount);
  // Shows `text` in the Opens-information window, shown or hidden as the info toggle says (any thread).
  void ShowReport(const std::u16string& text);
  // Help (also F1): the help document of the UI language, handed to the URL opener.
  void OnHelp();
  // Opens a document in the desktop's browser (xdg-open); false when nothing could open it. Tests give
  // their own.
  using UrlOpener = std::function<bool(const std::string& path)>;
  void SetUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }
  void OnOcrLanguageFolder();
  void OnAbout();

  // DocumentHosts.
  std::optional<std::u16string> AskOpenFileName(std::u16string_view filter) override;
  std::optional<std::u16string> AskSaveImageName(std::u16string_view defaultExtension,
                                                 std::u16string_view initialName,
                                                 std::u16string_view filter) override;
  void ShowLoadingNotice(std::u16string_view title, std::u16string_view text) override;
  void HideLoadingNotice() override;
  void ResetSliders() override;
  void SetSlider(bool brightness, int value) override;
  void ClearTextPane() override;
  void ShowTextPageStart(int page) override;
  void RepaintView() override;
  void ViewClientSize(int& width, int& height) override;

  // The application's components, for the command sets built on it and for tests.
  const AppPaths& paths() const { return paths_; }
  UiTexts& texts() { return *texts_; }
  OutsideTools& tools() { return tools_; }
  DocumentState& document() { return doc_; }
  PageViewModel& viewModel() { return viewModel_; }
  DocumentCommands& commands() { return *commands_; }
  MessageBoxHost& boxes() { return boxes_; }
  const OcrLanguageList& languages() const { return languages_; }
  const OcrEngineSelection& engineSelection() const { return engine_; }
  OptionToggles& toggles() { return toggles_; }
  BatchQueue& batchQueue() { return batchQueue_; }
  CTimingLog& timingLog() { return timingLog_; }
  CMainFrame* frame() const { return frame_; }
  CVTLOCRView* view() const { return view_; }
  CExportView* pane() const { return pane_; }
  CDlgShowInfo* infoWindow() const { return info_; }
  CProcessingDlg* processingNotice() const { return processing_; }
  CLoadMultiDlg* loadingNotice() const { return loading_; }
  OcrCommands& ocrCommands() const { return *ocr_; }
  CMainFrameScan& scanning() const { return *scan_; }
  bool hasCommandLine() const { return !commandLine_.empty(); }
  // How this run ends for the script that started it (the batch worker's result is merged in). Any thread.
  RunOutcome& outcome() { return outcome_; }
  bool startMaximized() const { return showMaximized_; }
  // The texts of the UI language on a dialog made from template `dialogId`: its caption and the controls
  // whose object names are their ids.
  void ApplyDialogTexts(QWidget* dialog, int dialogId);
  ImageProcessingCommands& imageCommands() const { return *image_; }
  PageAnalysisCommands& analysisCommands() const { return *analysis_; }

 private:
  bool DecideInstance(InstanceClient& client, bool found);
  // Settles this job start against a running instance: an idle window is closed; a busy one takes this
  // start's input when the start names no output of its own (false: handed over); otherwise this start
  // waits until that instance has ended. True when this start runs its job.
  bool TakeTurn(InstanceClient& client, bool found, bool ownOutput);
  bool RefuseCommandLine(const std::u16string& box);
  void CloseForAnotherStart();
  bool BuildsWindows() const { return windows_ != nullptr; }
  // Answers the instance requests of later starts.
  void ListenForOtherStarts();
  // The OCR road's messages of a job without windows: the skew reaches the page view model, as the page
  // view passes it on; progress has no window to show it in.
  static intptr_t DeliverWithoutWindows(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);
  void RegisterHandlers();
  void ApplyAppCaption();

  AppOptions options_;
  AppPaths paths_;
  std::unique_ptr<UiTexts> texts_;
  OutsideTools tools_;
  DocumentState doc_;
  PageViewModel viewModel_{doc_};
  OcrLanguageList languages_;
  OcrEngineSelection engine_;
  OptionToggles toggles_;
  ProgramBoxes boxes_;
  std::unique_ptr<DocumentCommands> commands_;
  InstanceLock lock_;
  std::unique_ptr<InstanceServer> server_;
  VtlMessageTarget jobTarget_{};  // the bridge's target of a job without windows
  CTimingLog timingLog_;
  BatchQueue batchQueue_;
  std::atomic<bool> busy_{false};
  std::function<void(const BatchStart&)> batchStarter_;
  std::map<uint32_t, std::function<void()>> handlers_;
  UrlOpener urlOpener_;
  std::u16string commandLine_;
  RunOutcome outcome_;
  bool bridgePresent_ = false;
  BatchStart batch_;
  bool showMaximized_ = true;
  bool hidden_ = false;
  bool endedAtStartup_ = false;
  bool started_ = false;

  // The windows, made only for a start that may show them; they own the window parts below, which they set
  // when they build them.
  friend class WindowsOfTheProgram;
  std::unique_ptr<ProgramWindows> windows_;
  CMainFrame* frame_ = nullptr;
  CVTLOCRView* view_ = nullptr;
  CExportView* pane_ = nullptr;
  CDlgShowInfo* info_ = nullptr;
  CProcessingDlg* processing_ = nullptr;
  CLoadMultiDlg* loading_ = nullptr;
  QTimer* stateTimer_ = nullptr;
  OcrCommands* ocr_ = nullptr;  // the OCR and export commands; their workers end before the windows go
  // Scan and Select Scanner Model; the scanner closes before the windows go.
  CMainFrameScan* scan_ = nullptr;
  ImageProcessingCommands* image_ = nullptr;  // the Image menu's page commands
  PageAnalysisCommands* analysis_ = nullptr;  // Deskew, Orientation and the two text boxes
};

}  // namespace vtlocr
