#include "CVTLOCRApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "CDlgShowInfo.h"
#include "CExportView.h"
#include "CLoadMultiDlg.h"
#include "CMainFrame.h"
#include "CMainFrameScan.h"
#include "CProcessingDlg.h"
#include "CVTLOCRView.h"
#include "CommandIds.h"
#include "EngineSetup.h"
#include "FileChecks.h"
#include "GuiThread.h"
#include "ImageProcessingCommands.h"
#include "InstanceServer.h"
#include "JobEngineCheck.h"
#include "LogScope.h"
#include "LogSystem.h"
#include "OcrCommands.h"
#include "OcrInfo.h"
#include "PageAnalysisCommands.h"
#include "ProgramMessages.h"
#include "TextSavePrompt.h"
#include "UiLanguageChoice.h"
#include "UiTextTables.h"
#include "win/codepage.h"
#include "win/paths.h"
#include "win/profile.h"
#include "win/shellfolders.h"
#include "win/userinfo.h"

namespace vtlocr {
namespace {

QString Q(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }
std::string Utf8(std::u16string_view text) { return win::Utf16ToUtf8(text); }

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && win::EqualsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Passes boxes on and remembers the text of the last one, which says why a start was refused.
class LastBoxText : public MessageBoxHost {
 public:
  // Without a visible window the text becomes the run's failure line, so it is not written twice.
  explicit LastBoxText(QtMessageBoxHost& boxes) : boxes_(boxes) {}
  int ShowMessageBox(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                     uint32_t style) override {
    text_ = text;
    if (boxes_.unattended()) return (style & 0xF) == kMbYesNo ? kIdYes : kIdOk;
    return boxes_.ShowMessageBox(owner, text, caption, style);
  }
  const std::u16string& text() const { return text_; }

 private:
  QtMessageBoxHost& boxes_;
  std::u16string text_;
};

// Why a file named on the command line cannot be read, or empty when it opens.
std::string UnreadableReason(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  return std::string("cannot be read: ") + std::strerror(errno);
}

// How long a start waits for an idle instance to answer its close request: the instance may first ask its
// user whether to save the text pane.
constexpr int kCloseAnswerMs = 10 * 60 * 1000;

bool crashReporterMissing = false;
// The reporter was installed at start-up, so it is pointed at the work folder once that is known.
bool crashReporterInstalled = false;

}  // namespace

CVTLOCRApp::CVTLOCRApp(AppOptions options)
    : options_(std::move(options)), tools_(options_.programFolder), urlOpener_(OcrCommands::XdgOpen) {}

CVTLOCRApp::~CVTLOCRApp() {
  // The workers end first, then the windows go before the document and the texts they show.
  scan_.reset();
  ocr_.reset();
  image_.reset();
  analysis_.reset();
  server_.reset();
  info_.reset();
  processing_.reset();
  loading_.reset();
  frame_.reset();
}

void CVTLOCRApp::InstallCrashReporter(const std::string& programFolder) {
  // The log does not exist yet, so a missing reporter is logged once start-up has set it.
  crashReporterInstalled = OutsideTools::InstallCrashReporter(programFolder, nullptr).has_value();
  crashReporterMissing = !crashReporterInstalled;
}

bool CVTLOCRApp::InitInstance(int argc, const char* const* argv) {
  GuiThread::Init();
  // A documents folder that cannot be made is still the one named when the work folder fails below.
  const std::string common =
      win::GetSpecialFolderPath(win::kCsidlCommonDocuments, true)
          .value_or(win::GetSpecialFolderPath(win::kCsidlCommonDocuments, false).value_or("."));
  paths_ = MakeAppPaths(common, options_.programFolder);
  const std::string workFolderProblem = WorkFolderProblem(paths_);
  LogSetFileA(paths_.logPath, "");
  if (crashReporterMissing) LogWriteA(kLogError, "crash reporter not installed: crashrpt.dll is missing");
  // Until now a crash was reported in the system's temp folder; from here on it lands beside the log.
  if (crashReporterInstalled && OutsideTools::InstallCrashReporter(
                                    paths_.programFolder, win::Utf8ToUtf16(paths_.workFolder).c_str()) != 0)
    LogWriteA(kLogWarning, "crash reports go to the temp folder: the work folder cannot take them");
  {
    // The bridge, with Tesseract, loads while the engine packages are unpacked.
    const std::jthread bridgeLoader([this] { tools_.LoadBridge(); });
    UnpackEnginePackages(paths_.programFolder, paths_.workFolder);
    languages_ = BuildOcrLanguageList(paths_.programFolder, paths_.workFolder);
  }
  bridgePresent_ = tools_.BridgeSetInfoIniFilePath(win::Utf8ToUtf16(paths_.bridgeInfoPath), nullptr);
  tools_.BridgeSetInfoIniFilePath(win::Utf8ToUtf16(paths_.settingsPath), u"lang");
  tools_.BridgeSetFileTmpPath(win::Utf8ToUtf16(paths_.tempFolder));
  tools_.BridgeSetTocrPath(win::Utf8ToUtf16(paths_.engineFolder));
  texts_ = std::make_unique<UiTexts>(paths_.workFolder, paths_.settingsPath);

  if (InstanceLockPath().empty()) {
    LogWriteA(kLogWarning, "single instance off: /tmp/vtlocr-%u is not a private folder of this user",
              static_cast<unsigned>(::getuid()));
  }
  lock_.Acquire(InstanceLockPath());
  commandLine_ = BuildCommandLine(argc, argv);
  // A start without a visible window has nobody to answer its boxes.
  boxes_.SetUnattended(!CommandLineShowsWindow(commandLine_));
  if (!workFolderProblem.empty() && commandLine_ != u"-h" && commandLine_ != u"--help" &&
      !StartsWithNoCase(commandLine_, u"-exit")) {
    // Every session and job keeps its files there: without it nothing could be unpacked, logged or written.
    LogWriteA(kLogError, "work folder unusable: %s", workFolderProblem.c_str());
    LastBoxText(boxes_).ShowMessageBox(MessageBoxOwner::kNone, win::Utf8ToUtf16(workFolderProblem), u" ",
                                       kMbOk);
    outcome_.Fail(kExitStartFailed, paths_.commonDocuments, workFolderProblem);
    endedAtStartup_ = true;
    return false;
  }
  InstanceClient client;
  const bool found = client.Connect(InstanceSocketPath());
  if (!DecideInstance(client, found)) {
    endedAtStartup_ = true;
    return false;
  }

  if (BuildsWindows()) {
    CreateWindows();
    if (!hidden_) {
      if (showMaximized_)
        frame_->showMaximized();
      else
        frame_->show();
    }
    LogWriteA(kLogInfo, "main window %s", hidden_ ? "hidden" : showMaximized_ ? "shown maximized" : "shown");
  } else {
    ListenForOtherStarts();
    LogWriteA(kLogInfo, "main window hidden: none built, as nothing could show it");
  }
  LastBoxText diskBox(boxes_);
  if (CheckDiskSpace(paths_.commonDocuments, diskBox, *texts_) == 0) {
    outcome_.Fail(kExitStartFailed, paths_.commonDocuments, Utf8(diskBox.text()));
    return false;
  }

  const OcrLanguageCombo combo =
      InitUiLanguage(*texts_, languages_, win::GetSystemDefaultLangID(), hasCommandLine());
  if (frame_) {
    frame_->SetComboEntries(combo.entries, combo.selection);
    frame_->ApplyMenuTexts();
  }
  if (!hasCommandLine()) OnOcrLanguageSelEndOk();

  if (frame_) CreateNotices();
  timingLog_.Create(paths_.timingLogPath);
  ApplyDialogTexts(info_.get(), 136);
  ApplyDialogTexts(processing_.get(), 168);
  ApplyAppCaption();
  if (frame_) {
    frame_->setFocus();
    view_->Repaint();
  }

  if (hasCommandLine()) {
    if (view_ != nullptr) {
      tools_.BridgeSetHwnd(view_->MessageTarget());
    } else {
      jobTarget_.deliver = &CVTLOCRApp::DeliverWithoutWindows;
      jobTarget_.context = this;
      tools_.BridgeSetHwnd(&jobTarget_);
    }
    std::u16string input = batch_.values.input;
    std::vector<std::u16string> missing;
    ReadListFile(batch_.values.input, true, input, batchQueue_, &missing);
    for (const std::u16string& path : missing) {
      LogWriteA(kLogError, "listed in %s but missing: %s", Utf8(batch_.values.input).c_str(),
                Utf8(path).c_str());
      outcome_.Note(Utf8(path),
                    "listed in " + Utf8(batch_.values.input) + " but missing; left out of the job");
    }
    batch_.values.input = input;
    batch_.quality = static_cast<int>(LeadingNumber(batch_.values.quality));
    if (batchStarter_) {
      batchStarter_(batch_);
    } else {
      // The batch worker takes the job from here; until it runs, the instance counts as busy so that a
      // second start hands its input over instead of closing this one.
      SetBusy(true);
      LogWriteA(kLogInfo, "batch job waiting: %s", Utf8(batch_.values.input).c_str());
    }
  } else {
    ApplyAppCaption();
    QGuiApplication::setApplicationDisplayName(frame_->windowTitle());
  }
  started_ = true;
  return true;
}

bool CVTLOCRApp::DecideInstance(InstanceClient& client, bool found) {
  if (!hasCommandLine()) {
    if (lock_.alreadyExisted() || found) {
      texts_->SaveUiLanguage(u"");
      if (found) client.Send({kRequestMaximize, 0, {}});
      LogWriteA(kLogInfo, "another instance runs%s; this start ends", found ? ": maximized it" : "");
      return false;
    }
    return true;
  }
  if (commandLine_ == u"-h" || commandLine_ == u"--help") {
    std::fputs(BatchUsage().c_str(), stdout);
    std::fflush(stdout);
    return false;
  }
  LogWriteA(kLogDebug, "==>cmd:%s", Utf8(commandLine_).c_str());
  texts_->SaveUiLanguage(u"");
  LastBoxText parseBox(boxes_);
  if (ParseBatchCommandLine(commandLine_, batch_.values, batch_.job, parseBox, *texts_,
                            win::GetSystemDefaultLangID()) == 0) {
    if (found && StartsWithNoCase(batch_.values.input, u"-exit")) {
      client.Send({kRequestClose, 0, {}}, kCloseAnswerMs);
      LogWriteA(kLogInfo, "-exit: asked the running instance to close");
    }
    // -exit asks for no job; any other line that does not parse is refused.
    if (StartsWithNoCase(commandLine_, u"-exit")) return false;
    return RefuseCommandLine(parseBox.text());
  }
  const std::u16string missing = MissingEngineMessage(batch_.job, batch_.values.language,
                                                      batch_.values.output, languages_, bridgePresent_);
  if (!missing.empty()) {
    LastBoxText(boxes_).ShowMessageBox(MessageBoxOwner::kNone, missing, u"", kMbOk);
    LogWriteA(kLogError, "job refused: %s", Utf8(missing).c_str());
    outcome_.Fail(kExitEngineMissing, Utf8(batch_.values.input), Utf8(missing));
    return false;
  }
  if (!IsLanguageWord(batch_.values.language)) {
    // The job still runs, in English: the script that asked for another language learns it.
    LogWriteA(kLogWarning, "unknown OCR language %s; english is used", Utf8(batch_.values.language).c_str());
    outcome_.Note("-l" + Utf8(batch_.values.language),
                  "unknown OCR language; english is used (the languages: " + LanguageWordList() + ")");
  }
  batch_.timingSummary = StartsWithNoCase(batch_.values.logWord, u"log");
  if (!TakeTurn(client, found, CommandLineNamesOutput(commandLine_))) return false;
  if (StartsWithNoCase(batch_.values.showMode, u"hide")) hidden_ = true;
  return true;
}

bool CVTLOCRApp::TakeTurn(InstanceClient& firstClient, bool found, bool ownOutput) {
  InstanceClient* client = &firstClient;
  std::unique_ptr<InstanceClient> later;
  bool waiting = false;
  bool refused = false;
  while (true) {
    const std::optional<int32_t> idle =
        found ? client->Send({kRequestQueryIdle, 0, {}}) : std::optional<int32_t>();
    if (idle && *idle != 0) {
      // An idle window (a session of the user's) closes, offering to save its text, and this start runs.
      client->Send({kRequestClose, 0, {}}, kCloseAnswerMs);
      if (!client->WaitForClose(200)) LogWriteA(kLogWarning, "the running instance has not ended yet");
      lock_.TryAgain();
      return true;
    }
    if (idle && !ownOutput && !refused) {
      // A start without an output of its own (a file dropped on the program) joins the running job.
      const std::optional<int32_t> taken =
          client->Send({kRequestCopyData, 0, EncodeHandOverPath(batch_.values.input)});
      if (taken && *taken == 1) {
        LogWriteA(kLogInfo, "handed over to the busy instance: %s", Utf8(batch_.values.input).c_str());
        return false;
      }
      LogWriteA(kLogInfo, "the busy instance refused the hand-over; this start runs the job after it");
      refused = true;  // a job that takes no more inputs does not take them again
    }
    // Another job runs (or an instance is starting): it writes its own output and then empties the temp
    // folder this job would use, so this job waits until that instance has ended.
    if (lock_.TryAgain() || !lock_.alreadyExisted()) {
      if (waiting) LogWriteA(kLogInfo, "the running instance has ended; this start runs its job");
      return true;
    }
    if (!waiting) LogWriteA(kLogInfo, "another instance runs a job; this start waits for it to end");
    waiting = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    later = std::make_unique<InstanceClient>();
    client = later.get();
    found = client->Connect(InstanceSocketPath());
  }
}

bool CVTLOCRApp::RefuseCommandLine(const std::u16string& box) {
  // The parser has said why in its box, except for a line without input and an output path too long; an
  // input that is missing or may not be read is told as such, not as a file of the wrong kind.
  std::string reason = Utf8(box);
  const std::string unreadable = UnreadableReason(Utf8(batch_.values.input));
  if (batch_.values.input.empty())
    reason = "no input image given (-i<file>, with no blank after -i)";
  else if (!unreadable.empty())
    reason = unreadable;
  else if (reason.empty())
    reason = "the output path is too long";
  LogWriteA(kLogError, "command line refused: %s", reason.c_str());
  outcome_.Fail(kExitRefused, Utf8(batch_.values.input), reason);
  return false;
}

void CVTLOCRApp::CloseForAnotherStart() {
  CloseMainWindow();  // which offers to save the text pane's edited text first
}

void CVTLOCRApp::CloseMainWindow() {
  if (frame_)
    frame_->close();
  else if (!BuildsWindows())
    QCoreApplication::quit();
}

bool CVTLOCRApp::BuildsWindows() const {
  // A job nothing could show builds none; so does a program run without a QApplication, which has none.
  return options_.windows && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

intptr_t CVTLOCRApp::DeliverWithoutWindows(void* context, uint32_t message, uintptr_t wParam,
                                           intptr_t lParam) {
  auto* self = static_cast<CVTLOCRApp*>(context);
  if (message == kWmOcrSkew) {
    const auto skew = static_cast<int32_t>(static_cast<intptr_t>(wParam));
    GuiThread::Call([&] { self->viewModel_.ApplySkew(skew, static_cast<int32_t>(lParam)); });
  }
  return message == kWmOcrSkew || message == kWmOcrProgress ? 1 : 0;
}

void CVTLOCRApp::CreateWindows() {
  view_ = new CVTLOCRView(viewModel_, *texts_, clipboard_);
  pane_ = new CExportView(*texts_, [this] { return doc_.Lock()->pageCount; });
  pane_->SetPageView(view_);
  frame_ = std::make_unique<CMainFrame>(*texts_, view_, pane_);
  // Windows without an owner (a message box of a worker, say) show the program's icon too.
  QGuiApplication::setWindowIcon(frame_->windowIcon());
  boxes_.SetMainWindow(frame_.get());
  viewModel_.SetTempFolder(paths_.tempFolder);
  commands_ = std::make_unique<DocumentCommands>(doc_, viewModel_, paths_, *texts_, boxes_, textSaveDialog_,
                                                 *pane_, *this, tools_);
  RegisterHandlers();
  QObject::connect(frame_.get(), &CMainFrame::commandTriggered, frame_.get(),
                   [this](uint32_t id) { RunCommand(id); });
  QObject::connect(frame_.get(), &CMainFrame::ocrLanguageChosen, frame_.get(),
                   [this](int) { OnOcrLanguageSelEndOk(); });
  // Closing the window (File > Exit, its close button, another start) throws the text pane's recognised
  // or edited text away: the user may save it first, as the open commands offer.
  QObject::connect(frame_.get(), &CMainFrame::closing, frame_.get(), [this] {
    if (!hidden_) AskSaveText(Utf8(doc_.Lock()->openPath), *pane_, boxes_, textSaveDialog_, *texts_);
  });
  QObject::connect(frame_.get(), &CMainFrame::closing, frame_.get(), [] { QCoreApplication::quit(); });
  QObject::connect(frame_.get(), &CMainFrame::helpRequested, frame_.get(), [this] { OnHelp(); });
  stateTimer_ = new QTimer(frame_.get());
  QObject::connect(stateTimer_, &QTimer::timeout, frame_.get(), [this] { UpdateCommandStates(); });
  stateTimer_->start(200);
  UpdateCommandStates();
  ListenForOtherStarts();
}

void CVTLOCRApp::ListenForOtherStarts() {
  server_ =
      std::make_unique<InstanceServer>([this](const InstanceMessage& m) { return OnInstanceRequest(m); });
  if (!InstanceSocketPath().empty() && !server_->Listen(InstanceSocketPath())) {
    // The instance this start closed may not have ended yet.
    LogWriteA(kLogWarning, "another instance answers on the instance socket; listening once it has ended");
    server_->ListenWhenFree(InstanceSocketPath(), 60000);
  }
}

void CVTLOCRApp::CreateNotices() {
  info_ = std::make_unique<CDlgShowInfo>();
  processing_ = std::make_unique<CProcessingDlg>();
  loading_ = std::make_unique<CLoadMultiDlg>();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    info_->move(area.width() / 2 + 40, area.height() - 300);
  }
  loading_->move(50, 100);
  loading_->setWindowTitle(QStringLiteral("Loading"));
  loading_->SetText(QStringLiteral("Loading"));
}

void CVTLOCRApp::ExitInstance() {
  // A start that ended before it had a window leaves the temp folder to the instance that uses it.
  if (!endedAtStartup_) PurgeFolder(paths_.tempFolder);
  timingLog_.Close();
}

void CVTLOCRApp::RegisterCommand(uint32_t id, std::function<void()> handler) {
  handlers_[id] = std::move(handler);
}

void CVTLOCRApp::RegisterHandlers() {
  DocumentCommands& c = *commands_;
  auto repaint = [this] { view_->Repaint(); };
  RegisterCommand(kCmdOpen, [&c] { c.OnFileOpen(); });
  RegisterCommand(kCmdOpenPdf, [&c] { c.OnFileOpenPdf(); });
  RegisterCommand(kCmdPrevPage, [&c] { c.OnPrevPage(); });
  RegisterCommand(kCmdNextPage, [&c] { c.OnNextPage(); });
  RegisterCommand(kCmdZoomIn, [&c] { c.OnZoomIn(); });
  RegisterCommand(kCmdZoomOut, [&c] { c.OnZoomOut(); });
  RegisterCommand(kCmdZoomAll, [&c] { c.OnZoomAll(); });
  RegisterCommand(kCmdMove, [&c] { c.OnMove(); });
  RegisterCommand(kCmdAddTextBox, [&c, repaint] {
    c.OnAddTextBox();
    repaint();
  });
  RegisterCommand(kCmdClearAllImages, [&c] { c.OnClearAllImages(); });
  RegisterCommand(kCmdClearAllText, [&c] { c.OnClearAllText(); });
  RegisterCommand(kCmdSave, [&c] { c.OnFileSave(); });
  RegisterCommand(kCmdSaveAs, [&c] { c.SaveImageAs(); });
  RegisterCommand(kCmdUndo, [&c] { c.OnUndo(); });
  RegisterCommand(kCmdRedo, [&c] { c.OnRedo(); });
  RegisterCommand(kCmdEditCrop, [this] { view_->OnCrop(); });
  RegisterCommand(kCmdEditClearSelection, [this] { view_->OnClearSelection(); });
  RegisterCommand(kCmdEditCut, [this] { view_->OnCut(); });
  RegisterCommand(kCmdEditCopy, [this] { view_->OnCopy(); });
  RegisterCommand(kCmdEditPaste, [this] { view_->OnPaste(); });
  RegisterCommand(kCmdShowInfo, [this] { toggles_.info = !toggles_.info; });
  RegisterCommand(kCmdOrientationToggle, [this] { toggles_.orientation = !toggles_.orientation; });
  RegisterCommand(kCmdFormRemoveToggle, [this] { toggles_.formRemove = !toggles_.formRemove; });
  RegisterCommand(kCmdDeskewToggle, [this] { toggles_.deskew = !toggles_.deskew; });
  RegisterCommand(kCmdUiEnglish, [this] { SwitchUiLanguage(u"English"); });
  RegisterCommand(kCmdUiSChinese, [this] { SwitchUiLanguage(u"S-Chinese"); });
  RegisterCommand(kCmdUiTChinese, [this] { SwitchUiLanguage(u"T-Chinese"); });
  RegisterCommand(kCmdUiJapanese, [this] { SwitchUiLanguage(u"Japanese"); });
  RegisterCommand(kCmdUiKorean, [this] { SwitchUiLanguage(u"Korean"); });
  RegisterCommand(kCmdHelp, [this] { OnHelp(); });
  RegisterCommand(kCmdOcrLanguageFolder, [this] { OnOcrLanguageFolder(); });
  RegisterCommand(kCmdOcrLanguage, [this] { OnOcrLanguage(); });
  RegisterCommand(kCmdOcrLanguageCombo, [this] { OnOcrLanguageSelEndOk(); });
  RegisterCommand(kCmdAbout, [this] { OnAbout(); });
  RegisterCommand(kCmdExit, [this] { frame_->close(); });
  ocr_ = std::make_unique<OcrCommands>(*this);
  ocr_->Register();
  scan_ = std::make_unique<CMainFrameScan>(*this);
  scan_->Register();
  image_ = std::make_unique<ImageProcessingCommands>(*this);
  image_->Register();
  analysis_ = std::make_unique<PageAnalysisCommands>(*this);
  analysis_->Register();
}

CommandStateInputs CVTLOCRApp::StateInputs() const {
  CommandStateInputs in = ReadStateInputs(doc_, viewModel_);
  in.engine = engine_.engine;
  in.toggles = toggles_;
  in.thresholdDialog = image_ && image_->commands().thresholdOpen();
  return in;
}

void CVTLOCRApp::UpdateCommandStates() {
  if (!frame_) return;
  // The rule of Clear all images clears the ready flag while no file is open; every other rule then sees it.
  if (QueryCommandState(kCmdClearAllImages, StateInputs()).clearsReady) doc_.SetReady(false);
  const CommandStateInputs in = StateInputs();
  for (const auto& [id, action] : frame_->Actions()) {
    const CommandState state = QueryCommandState(id, in);
    // The sliders move and show their value by themselves; every other command needs its handler.
    const bool own = id == kCmdBrightnessSlider || id == kCmdContrastSlider;
    action->setEnabled(state.enabled && (own || HasHandler(id)));
    if (state.checked) action->setChecked(*state.checked);
  }
}

void CVTLOCRApp::RunCommand(uint32_t id) {
  auto handler = handlers_.find(id);
  if (handler != handlers_.end() && QueryCommandState(id, StateInputs()).enabled) handler->second();
  UpdateCommandStates();
}

int32_t CVTLOCRApp::OnInstanceRequest(const InstanceMessage& message) {
  LogWriteA(kLogInfo, "instance request %u", message.request);
  switch (message.request) {
    case kRequestMaximize:
      if (frame_) {
        frame_->showMaximized();
        frame_->raise();
        frame_->activateWindow();
      }
      return 1;
    case kRequestClose:
      CloseForAnotherStart();
      return 1;
    case kRequestCopyData: {
      if (message.data != 0) return 0;
      const std::optional<std::u16string> path = DecodeHandOverPath(message.payload);
      if (!path) {
        LogWriteA(kLogWarning, "hand-over refused: a path without its terminator or over 259 characters");
        return 0;
      }
      // Only a running batch drains the queue: an idle instance refuses, and the other start runs the job.
      // A batch whose worker no longer takes inputs refuses too.
      if (IsIdle()) return 0;
      return OnCopyDataOpen(*path) ? 1 : 0;
    }
    case kRequestQueryIdle:
      return IsIdle() ? 1 : 0;
    default:
      return 0;
  }
}

bool CVTLOCRApp::OnCopyDataOpen(const std::u16string& path) {
  LogWriteA(kLogInfo, "hand-over: %s", Utf8(path).c_str());
  const std::string extension = win::ExtensionOf(Utf8(path));
  bool taken = false;
  if (win::EqualsIgnoreAsciiCase(extension, ".txt")) {
    std::u16string unused;
    BatchQueue listed;
    std::vector<std::u16string> missing;
    ReadListFile(path, false, unused, listed, &missing);
    for (const std::u16string& gone : missing)
      LogWriteA(kLogError, "listed in %s but missing: %s", Utf8(path).c_str(), Utf8(gone).c_str());
    taken = batchQueue_.AppendAll(listed.TakeAll());
  } else {
    taken = batchQueue_.Append(path);
  }
  if (!taken) LogWriteA(kLogInfo, "hand-over refused: the batch takes no more inputs");
  return taken;
}

void CVTLOCRApp::OnOcrLanguageSelEndOk() {
  if (!frame_) return;
  const int position = frame_->OcrLanguageCombo()->currentIndex();
  if (!SelectOcrLanguage(position, languages_, paths_.settingsPath, engine_))
    LogWriteA(kLogWarning, "no OCR language at combo position %d", position);
}

void CVTLOCRApp::OnOcrLanguage() {
  QComboBox* combo = frame_->OcrLanguageCombo();
  const QRect rect(combo->mapToGlobal(QPoint(0, 0)), combo->size());
  QCursor::setPos((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom() + 36) / 2);
  combo->showPopup();
}

void CVTLOCRApp::ApplyDialogTexts(QWidget* dialog, int dialogId) {
  if (dialog == nullptr) return;
  for (const DialogTextItem& item : DialogTexts(*texts_, dialogId)) {
    if (item.controlId == kDialogCaption) {
      dialog->setWindowTitle(Q(item.text));
    } else if (item.controlId == 1002) {
      if (auto* info = dynamic_cast<CDlgShowInfo*>(dialog)) info->SetText(Q(item.text));
    } else if (item.controlId == 1012) {
      if (auto* notice = dynamic_cast<CProcessingDlg*>(dialog)) notice->SetText(Q(item.text));
    } else if (auto* button = dialog->findChild<QAbstractButton*>(QString::number(item.controlId))) {
      button->setText(Q(item.text));
    } else if (auto* label = dialog->findChild<QLabel*>(QString::number(item.controlId))) {
      label->setText(Q(item.text));
    }
  }
}

void CVTLOCRApp::ApplyAppCaption() {
  if (frame_) frame_->setWindowTitle(Q(GetAppCaption(paths_.programFolder, *texts_)));
}

void CVTLOCRApp::SwitchUiLanguage(const std::u16string& name) {
  texts_->SaveUiLanguage(name);
  frame_->ApplyMenuTexts();
  OcrLanguageCombo combo;
  FillOcrLanguageCombo(*texts_, languages_, win::kLangIdEnglishUs, combo);
  frame_->SetComboEntries(combo.entries, combo.selection);
  ApplyDialogTexts(info_.get(), 136);
  ApplyDialogTexts(processing_.get(), 168);
  ApplyAppCaption();
  frame_->update();
  view_->Repaint();
}

void CVTLOCRApp::FormatResultInfo(std::u16string_view kindWord, int pageCount) {
  ShowReport(FormatResultText(ReadOcrInfo(paths_.bridgeInfoPath), kindWord, pageCount, *texts_));
}

void CVTLOCRApp::ShowReport(const std::u16string& text) {
  GuiThread::Call([&] {
    if (!info_) return;
    info_->setVisible(toggles_.info);  // the toggles belong to the GUI thread
    info_->SetText(Q(text));
    info_->update();
  });
}

void CVTLOCRApp::OnHelp() {
  const std::u16string language =
      win::GetPrivateProfileString(u"Setting", u"Language", u"English", 1000, paths_.settingsPath);
  // The help documents are HTML pages, opened in the desktop's browser.
  const char* file = "OCR_GB.html";
  if (win::EqualsIgnoreAsciiCase(language, u"S-Chinese"))
    file = "OCR_SC.html";
  else if (win::EqualsIgnoreAsciiCase(language, u"T-Chinese"))
    file = "OCR_TC.html";
  else if (win::EqualsIgnoreAsciiCase(language, u"Japanese"))
    file = "OCR_JP.html";
  else if (win::EqualsIgnoreAsciiCase(language, u"korean"))
    file = "OCR_KR.html";
  const std::string path = paths_.programFolder + "Help/" + file;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    LogWriteA(kLogError, "help file missing: %s", path.c_str());
    boxes_.ShowMessageBox(MessageBoxOwner::kNone, u"help file is not find!", u" ", kMbOk);
  } else if (!urlOpener_(path)) {
    LogWriteA(kLogError, "no viewer for the help file: %s", path.c_str());
    boxes_.ShowMessageBox(MessageBoxOwner::kNone,
                          LoadProgramMessage(*texts_, ProgramMessage::kNoHelpViewer, win::Utf8ToUtf16(path)),
                          u" ", kMbOk);
  }
}

void CVTLOCRApp::OnOcrLanguageFolder() {
  // The Tesseract data folder of the work folder (the path is case-sensitive here).
  urlOpener_(paths_.engineFolder + "tessdata");
}

void CVTLOCRApp::OnAbout() {
  const QString caption = Q(GetAppCaption(paths_.programFolder, *texts_));
  QMessageBox box(frame_.get());
  box.setWindowTitle(caption);
  box.setText(QStringLiteral("%1 Build 2012.0224").arg(caption));
  box.setInformativeText(QStringLiteral("Optical character recognition for scanned pages."));
  box.exec();
}

std::optional<std::u16string> CVTLOCRApp::AskOpenFileName(std::u16string_view filter) {
  return AskOpenFile(frame_.get(), filter);
}

std::optional<std::u16string> CVTLOCRApp::AskSaveImageName(std::u16string_view defaultExtension,
                                                           std::u16string_view initialName,
                                                           std::u16string_view filter) {
  return AskSaveFile(frame_.get(), defaultExtension, initialName, filter);
}

void CVTLOCRApp::ShowLoadingNotice(std::u16string_view title, std::u16string_view text) {
  if (!loading_) return;
  loading_->setWindowTitle(Q(title));
  loading_->SetText(Q(text));
  loading_->show();
  loading_->repaint();
}

void CVTLOCRApp::HideLoadingNotice() {
  if (loading_) loading_->hide();
}

void CVTLOCRApp::ResetSliders() {
  if (frame_) frame_->ResetSliders();
}

void CVTLOCRApp::SetSlider(bool brightness, int value) {
  if (frame_) frame_->SetSlider(brightness, value);
}

void CVTLOCRApp::ClearTextPane() {
  if (pane_) pane_->ClearAll();
}

void CVTLOCRApp::ShowTextPageStart(int page) {
  if (pane_) pane_->ShowPageStart(page);
}

void CVTLOCRApp::RepaintView() {
  if (view_) view_->Repaint();
}

void CVTLOCRApp::ViewClientSize(int& width, int& height) {
  width = view_ ? view_->viewport()->width() : 0;
  height = view_ ? view_->viewport()->height() : 0;
}

}  // namespace vtlocr
