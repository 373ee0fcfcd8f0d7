#include "CVTLOCRApp.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "CommandIds.h"
#include "EngineSetup.h"
#include "FileChecks.h"
#include "GuiThread.h"
#include "InstanceServer.h"
#include "JobEngineCheck.h"
#include "LogScope.h"
#include "LogSystem.h"
#include "ProgramMessages.h"
#include "UiLanguageChoice.h"
#include "win/codepage.h"
#include "win/paths.h"
#include "win/profile.h"
#include "win/shellfolders.h"
#include "win/userinfo.h"

namespace vtlocr {
namespace {

std::string Utf8(std::u16string_view text) { return win::Utf16ToUtf8(text); }

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && win::EqualsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Passes boxes on and remembers the text of the last one, which says why a start was refused.
class LastBoxText : public MessageBoxHost {
 public:
  // Without a visible window the text becomes the run's failure line, so it is not written twice.
  explicit LastBoxText(ProgramBoxes& boxes) : boxes_(boxes) {}
  int ShowMessageBox(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                     uint32_t style) override {
    text_ = text;
    if (boxes_.unattended()) return (style & 0xF) == kMbYesNo ? kIdYes : kIdOk;
    return boxes_.ShowMessageBox(owner, text, caption, style);
  }
  const std::u16string& text() const { return text_; }

 private:
  ProgramBoxes& boxes_;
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

CVTLOCRApp::CVTLOCRApp(AppOptions options) : options_(std::move(options)), tools_(options_.programFolder) {
  // Windows need Qt's widgets: a program run on Qt's core alone (a job nothing could show) has none.
  const QCoreApplication* qt = QCoreApplication::instance();
  if (options_.windows != nullptr && qt != nullptr && qt->inherits("QApplication")) {
    windows_.reset(options_.windows(this));
    boxes_.SetWindowBoxes(&windows_->boxes());
  }
}

CVTLOCRApp::~CVTLOCRApp() {
  // The workers end first, then the windows go before the document and the texts they show.
  if (windows_) windows_->EndWorkers();
  server_.reset();
  boxes_.SetWindowBoxes(nullptr);
  windows_.reset();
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
    windows_->Build(hidden_, showMaximized_);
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
  timingLog_.Create(paths_.timingLogPath);
  if (windows_) windows_->Start(combo, hasCommandLine());

  if (hasCommandLine()) {
    if (VtlMessageTarget* view = windows_ ? windows_->PageViewTarget() : nullptr) {
      tools_.BridgeSetHwnd(view);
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
  } else if (windows_) {
    windows_->NameApplication();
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
    windows_->CloseMainWindow();
  else if (!BuildsWindows())
    QCoreApplication::quit();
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

void CVTLOCRApp::ListenForOtherStarts() {
  server_ =
      std::make_unique<InstanceServer>([this](const InstanceMessage& m) { return OnInstanceRequest(m); });
  if (!InstanceSocketPath().empty() && !server_->Listen(InstanceSocketPath())) {
    // The instance this start closed may not have ended yet.
    LogWriteA(kLogWarning, "another instance answers on the instance socket; listening once it has ended");
    server_->ListenWhenFree(InstanceSocketPath(), 60000);
  }
}

void CVTLOCRApp::ExitInstance() {
  // A start that ended before it had a window leaves the temp folder to the instance that uses it.
  if (!endedAtStartup_) PurgeFolder(paths_.tempFolder);
  timingLog_.Close();
}

void CVTLOCRApp::RegisterCommand(uint32_t id, std::function<void()> handler) {
  handlers_[id] = std::move(handler);
}

int32_t CVTLOCRApp::OnInstanceRequest(const InstanceMessage& message) {
  LogWriteA(kLogInfo, "instance request %u", message.request);
  switch (message.request) {
    case kRequestMaximize:
      if (frame_) windows_->Maximize();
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

std::optional<std::u16string> CVTLOCRApp::AskOpenFileName(std::u16string_view filter) {
  return windows_ ? windows_->AskOpenFileName(filter) : std::nullopt;
}

std::optional<std::u16string> CVTLOCRApp::AskSaveImageName(std::u16string_view defaultExtension,
                                                           std::u16string_view initialName,
                                                           std::u16string_view filter) {
  return windows_ ? windows_->AskSaveImageName(defaultExtension, initialName, filter) : std::nullopt;
}

void CVTLOCRApp::ShowLoadingNotice(std::u16string_view title, std::u16string_view text) {
  if (windows_) windows_->ShowLoadingNotice(title, text);
}

void CVTLOCRApp::HideLoadingNotice() {
  if (windows_) windows_->HideLoadingNotice();
}

void CVTLOCRApp::ResetSliders() {
  if (windows_) windows_->ResetSliders();
}

void CVTLOCRApp::SetSlider(bool brightness, int value) {
  if (windows_) windows_->SetSlider(brightness, value);
}

void CVTLOCRApp::ClearTextPane() {
  if (windows_) windows_->ClearTextPane();
}

void CVTLOCRApp::ShowTextPageStart(int page) {
  if (windows_) windows_->ShowTextPageStart(page);
}

void CVTLOCRApp::RepaintView() {
  if (windows_) windows_->RepaintView();
}

void CVTLOCRApp::ViewClientSize(int& width, int& height) {
  width = 0;
  height = 0;
  if (windows_) windows_->ViewClientSize(width, height);
}

}  // namespace vtlocr
