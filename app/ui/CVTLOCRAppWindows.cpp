// The part of the application that touches windows, with the windows it owns: the window library's half of
// CVTLOCRApp (its start-up, command and UI language functions that build or change windows) and the
// library's two functions.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <memory>

#include "CDlgShowInfo.h"
#include "CExportView.h"
#include "CLoadMultiDlg.h"
#include "CMainFrame.h"
#include "CMainFrameScan.h"
#include "CProcessingDlg.h"
#include "CVTLOCRApp.h"
#include "CVTLOCRView.h"
#include "CommandIds.h"
#include "GuiThread.h"
#include "ImageProcessingCommands.h"
#include "LogSystem.h"
#include "OcrCommands.h"
#include "OcrInfo.h"
#include "PageAnalysisCommands.h"
#include "ProgramMessages.h"
#include "QtClipboard.h"
#include "QtFileDialogs.h"
#include "QtMessageBoxHost.h"
#include "TextSavePrompt.h"
#include "UiLanguageChoice.h"
#include "UiTextTables.h"
#include "win/codepage.h"
#include "win/paths.h"
#include "win/profile.h"
#include "win/userinfo.h"

namespace vtlocr {
namespace {

// Copies the view into a std::u16string because QString::fromStdU16String takes a whole string,
// and the view need not end in a null.
QString Q(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }
std::string Utf8(std::u16string_view text) { return win::Utf16ToUtf8(text); }

}  // namespace

// Owns the windows and command sets of one application and sets the application's pointers to them.
class WindowsOfTheProgram : public ProgramWindows {
 public:
  // Builds nothing yet. The windows come from Build, and the command sets come from
  // MakeCommandSets when the application registers its handlers.
  explicit WindowsOfTheProgram(CVTLOCRApp& app) : app_(app) {}
  // Ends the command sets first, so their workers and the scanner stop while the windows still
  // exist. Then it drops the notices and the frame. Deleting the frame also deletes the state
  // timer, which is its Qt child. The application's pointers are nulled last, so its null checks
  // (UpdateCommandStates, ShowReport, the DocumentHosts forwards) see no window afterwards.
  ~WindowsOfTheProgram() override {
    EndWorkers();
    info_.reset();
    processing_.reset();
    loading_.reset();
    frame_.reset();
    app_.info_ = nullptr;
    app_.processing_ = nullptr;
    app_.loading_ = nullptr;
    app_.frame_ = nullptr;
    app_.view_ = nullptr;
    app_.pane_ = nullptr;
    app_.stateTimer_ = nullptr;
  }
  WindowsOfTheProgram(const WindowsOfTheProgram&) = delete;
  WindowsOfTheProgram& operator=(const WindowsOfTheProgram&) = delete;

  MessageBoxHost& boxes() override { return boxes_; }
  void Build(bool hidden, bool maximized) override;
  void Start(const OcrLanguageCombo& combo, bool commandLine) override;
  // Null until CreateWindows has made the view.
  VtlMessageTarget* PageViewTarget() override { return app_.view_ ? app_.view_->MessageTarget() : nullptr; }
  // Needs Build to have run: it dereferences the frame without a check.
  void NameApplication() override {
    app_.ApplyAppCaption();
    QGuiApplication::setApplicationDisplayName(app_.frame_->windowTitle());
  }
  void CloseMainWindow() override { app_.frame_->close(); }
  void Maximize() override {
    app_.frame_->showMaximized();
    app_.frame_->raise();
    app_.frame_->activateWindow();
  }
  // Runs from the destructor and may run earlier as well. A second call finds the owners empty;
  // the resets do nothing, and the pointers are already null.
  void EndWorkers() override {
    scan_.reset();
    ocr_.reset();
    image_.reset();
    analysis_.reset();
    app_.scan_ = nullptr;
    app_.ocr_ = nullptr;
    app_.image_ = nullptr;
    app_.analysis_ = nullptr;
  }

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

  // The command sets, made when the handlers are registered.
  void MakeCommandSets() {
    ocr_ = std::make_unique<OcrCommands>(app_);
    app_.ocr_ = ocr_.get();
    ocr_->Register();
    scan_ = std::make_unique<CMainFrameScan>(app_);
    app_.scan_ = scan_.get();
    scan_->Register();
    image_ = std::make_unique<ImageProcessingCommands>(app_);
    app_.image_ = image_.get();
    image_->Register();
    analysis_ = std::make_unique<PageAnalysisCommands>(app_);
    app_.analysis_ = analysis_.get();
    analysis_->Register();
  }

 private:
  void CreateWindows();
  void CreateNotices();

  CVTLOCRApp& app_;
  QtMessageBoxHost boxes_;
  QtSaveFileDialog textSaveDialog_;
  QtClipboard clipboard_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<CDlgShowInfo> info_;
  std::unique_ptr<CProcessingDlg> processing_;
  std::unique_ptr<CLoadMultiDlg> loading_;
  std::unique_ptr<OcrCommands> ocr_;
  std::unique_ptr<CMainFrameScan> scan_;
  std::unique_ptr<ImageProcessingCommands> image_;
  std::unique_ptr<PageAnalysisCommands> analysis_;
};

// Always builds the windows, so a hidden start has a frame, view and pane, but never shows them.
void WindowsOfTheProgram::Build(bool hidden, bool maximized) {
  CreateWindows();
  if (hidden) return;
  if (maximized)
    app_.frame_->showMaximized();
  else
    app_.frame_->show();
}

// Takes part in start-up, and the order matters. The pane needs the view, and the frame takes
// both. DocumentCommands needs the pane and this object as its hosts. RegisterHandlers needs
// commands_ and casts windows_ back to this class, so windows_ must already hold this object
// before Build runs.
void WindowsOfTheProgram::CreateWindows() {
  CVTLOCRApp& a = app_;
  a.view_ = new CVTLOCRView(a.viewModel_, *a.texts_, clipboard_);
  // The pane asks for the page count on each call, taking the document's lock every time, instead
  // of keeping a copy.
  a.pane_ = new CExportView(*a.texts_, [&a] { return a.doc_.Lock()->pageCount; });
  a.pane_->SetPageView(a.view_);
  frame_ = std::make_unique<CMainFrame>(*a.texts_, a.view_, a.pane_);
  a.frame_ = frame_.get();
  // Windows without an owner (a message box of a worker, say) show the program's icon too.
  QGuiApplication::setWindowIcon(frame_->windowIcon());
  boxes_.SetMainWindow(frame_.get());
  // The temp folder is set before DocumentCommands is made.
  a.viewModel_.SetTempFolder(a.paths_.tempFolder);
  a.commands_ = std::make_unique<DocumentCommands>(a.doc_, a.viewModel_, a.paths_, *a.texts_, a.boxes_,
                                                   textSaveDialog_, *a.pane_, *this, a.tools_);
  a.RegisterHandlers();
  // Every menu and toolbar action arrives here as an id, so RunCommand is the only way a click
  // reaches a handler.
  QObject::connect(frame_.get(), &CMainFrame::commandTriggered, frame_.get(),
                   [&a](uint32_t id) { a.RunCommand(id); });
  QObject::connect(frame_.get(), &CMainFrame::ocrLanguageChosen, frame_.get(),
                   [&a](int) { a.OnOcrLanguageSelEndOk(); });
  // Closing the window (File > Exit, its close button, another start) throws the text pane's recognised
  // or edited text away: the user may save it first, as the open commands offer.
  QObject::connect(frame_.get(), &CMainFrame::closing, frame_.get(), [this, &a] {
    if (!a.hidden_)
      AskSaveText(Utf8(a.doc_.Lock()->openPath), *a.pane_, a.boxes_, textSaveDialog_, *a.texts_);
  });
  QObject::connect(frame_.get(), &CMainFrame::closing, frame_.get(), [] { QCoreApplication::quit(); });
  QObject::connect(frame_.get(), &CMainFrame::helpRequested, frame_.get(), [&a] { a.OnHelp(); });
  // Polls the command states every 200 ms. The timer is parented to the frame, so it stops and
  // goes with the frame.
  a.stateTimer_ = new QTimer(frame_.get());
  QObject::connect(a.stateTimer_, &QTimer::timeout, frame_.get(), [&a] { a.UpdateCommandStates(); });
  a.stateTimer_->start(200);
  // Runs once at once, so the actions have their states before the first tick.
  a.UpdateCommandStates();
  // Only a start that builds windows reaches this listener from here.
  a.ListenForOtherStarts();
}

// Guards frame_, since the frame may not exist. The notices are made only alongside a frame;
// ApplyDialogTexts returns early on a null dialog.
void WindowsOfTheProgram::Start(const OcrLanguageCombo& combo, bool commandLine) {
  if (frame_) {
    frame_->SetComboEntries(combo.entries, combo.selection);
    frame_->ApplyMenuTexts();
  }
  // A command-line start skips applying the combo's current entry as the OCR language in force.
  if (!commandLine) app_.OnOcrLanguageSelEndOk();
  if (frame_) CreateNotices();
  // SwitchUiLanguage uses the same two template ids for these two windows, so the ids must be
  // changed in both places together.
  app_.ApplyDialogTexts(info_.get(), 136);
  app_.ApplyDialogTexts(processing_.get(), 168);
  app_.ApplyAppCaption();
  if (frame_) {
    frame_->setFocus();
    app_.view_->Repaint();
  }
}

// Places the info window 40 px right of the screen's centre and 300 px above its bottom edge. On a
// 1920x1080 screen that is (1000, 780). The loading notice's caption and text are placeholders
// that ShowLoadingNotice replaces.
void WindowsOfTheProgram::CreateNotices() {
  info_ = std::make_unique<CDlgShowInfo>();
  processing_ = std::make_unique<CProcessingDlg>();
  loading_ = std::make_unique<CLoadMultiDlg>();
  app_.info_ = info_.get();
  app_.processing_ = processing_.get();
  app_.loading_ = loading_.get();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    info_->move(area.width() / 2 + 40, area.height() - 300);
  }
  loading_->move(50, 100);
  loading_->setWindowTitle(QStringLiteral("Loading"));
  loading_->SetText(QStringLiteral("Loading"));
}

// The lambdas hold references to *commands_ and to this application, both of which outlive the
// handler map's use on the GUI thread.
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
  // Adding a text box also repaints the view, so the new box shows at once.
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
  // The toggles only flip here. Their check marks follow at the UpdateCommandStates that
  // RunCommand calls after every handler.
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
  // Exit goes through the frame's closing signal, like the close button: first the save prompt,
  // then quit.
  RegisterCommand(kCmdExit, [this] { frame_->close(); });
  // Requires windows_ to hold a WindowsOfTheProgram; the command sets are created and registered
  // only after the handlers above.
  static_cast<WindowsOfTheProgram&>(*windows_).MakeCommandSets();
}

CommandStateInputs CVTLOCRApp::StateInputs() const {
  CommandStateInputs in = ReadStateInputs(doc_, viewModel_);
  in.engine = engine_.engine;
  in.toggles = toggles_;
  // False while the image commands do not exist, both before MakeCommandSets and after EndWorkers.
  in.thresholdDialog = image_ && image_->commands().thresholdOpen();
  return in;
}

// Does nothing without a frame, as in a start that builds no windows.
void CVTLOCRApp::UpdateCommandStates() {
  if (!frame_) return;
  // The rule of Clear all images clears the ready flag while no file is open; every other rule then sees it.
  if (QueryCommandState(kCmdClearAllImages, StateInputs()).clearsReady) doc_.SetReady(false);
  // Read again after the step above, so every rule sees a ready flag the Clear all images rule may
  // just have cleared.
  const CommandStateInputs in = StateInputs();
  for (const auto& [id, action] : frame_->Actions()) {
    const CommandState state = QueryCommandState(id, in);
    // The sliders move and show their value by themselves; every other command needs its handler.
    const bool own = id == kCmdBrightnessSlider || id == kCmdContrastSlider;
    // A rule's enabled state is not enough. An action with no registered handler stays disabled,
    // except for the two sliders.
    action->setEnabled(state.enabled && (own || HasHandler(id)));
    // Only rules that report a checked state touch the check mark; the others leave it as it is.
    if (state.checked) action->setChecked(*state.checked);
  }
}

// Checks the rule again at run time, because an action's enabled state can be up to one timer tick
// old. An unknown id runs nothing, but the states are refreshed either way.
void CVTLOCRApp::RunCommand(uint32_t id) {
  auto handler = handlers_.find(id);
  if (handler != handlers_.end() && QueryCommandState(id, StateInputs()).enabled) handler->second();
  UpdateCommandStates();
}

void CVTLOCRApp::OnOcrLanguageSelEndOk() {
  if (!frame_) return;
  const int position = frame_->OcrLanguageCombo()->currentIndex();
  // A failed selection is only logged; the user sees no message.
  if (!SelectOcrLanguage(position, languages_, paths_.settingsPath, engine_))
    LogWriteA(kLogWarning, "no OCR language at combo position %d", position);
}

// Needs the frame. The cursor is moved onto the combo before its list opens. For a 200x24 combo at
// (100, 50), QRect gives right 299 and bottom 73. The cursor goes to ((100+299)/2, (50+73+36)/2) =
// (199, 79).
void CVTLOCRApp::OnOcrLanguage() {
  QComboBox* combo = frame_->OcrLanguageCombo();
  const QRect rect(combo->mapToGlobal(QPoint(0, 0)), combo->size());
  QCursor::setPos((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom() + 36) / 2);
  combo->showPopup();
}

// The ids 1002 and 1012 go to a dedicated SetText only on a dialog of the matching class. Any
// other id is looked up by object name, button before label. An item that matches nothing is
// skipped without a message.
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

// Without a frame this does nothing.
void CVTLOCRApp::ApplyAppCaption() {
  if (frame_) frame_->setWindowTitle(Q(GetAppCaption(paths_.programFolder, *texts_)));
}

// Saves the language first, because every step below reads the texts. Needs the frame and view.
// The combo is refilled, but the OCR language in force is not reapplied here.
void CVTLOCRApp::SwitchUiLanguage(const std::u16string& name) {
  texts_->SaveUiLanguage(name);
  frame_->ApplyMenuTexts();
  OcrLanguageCombo combo;
  FillOcrLanguageCombo(*texts_, languages_, win::kLangIdEnglishUs, combo);
  frame_->SetComboEntries(combo.entries, combo.selection);
  ApplyDialogTexts(info_, 136);
  ApplyDialogTexts(processing_, 168);
  ApplyAppCaption();
  frame_->update();
  view_->Repaint();
}

// Reads the bridge's info file afresh at each call.
void CVTLOCRApp::FormatResultInfo(std::u16string_view kindWord, int pageCount) {
  ShowReport(FormatResultText(ReadOcrInfo(paths_.bridgeInfoPath), kindWord, pageCount, *texts_));
}

// Sets visibility from the info toggle at every report, so turning the toggle off hides the window
// at the next report.
void CVTLOCRApp::ShowReport(const std::u16string& text) {
  GuiThread::Call([&] {
    if (!info_) return;
    info_->setVisible(toggles_.info);  // the toggles belong to the GUI thread
    info_->SetText(Q(text));
    info_->update();
  });
}

// Reads the UI language from the settings file at each call, defaulting to English. A name that
// matches none of the four below, ignoring ASCII case, opens the English page.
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
  // Plain concatenation, so programFolder must end with a separator.
  const std::string path = paths_.programFolder + "Help/" + file;
  std::error_code ec;
  // Uses the error_code overload, so a folder that cannot be read counts as a missing file instead
  // of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    LogWriteA(kLogError, "help file missing: %s", path.c_str());
    boxes_.ShowMessageBox(MessageBoxOwner::kNone, u"help file is not find!", u" ", kMbOk);
  } else if (!(urlOpener_ ? urlOpener_ : OcrCommands::XdgOpen)(path)) {
    LogWriteA(kLogError, "no viewer for the help file: %s", path.c_str());
    boxes_.ShowMessageBox(MessageBoxOwner::kNone,
                          LoadProgramMessage(*texts_, ProgramMessage::kNoHelpViewer, win::Utf8ToUtf16(path)),
                          u" ", kMbOk);
  }
}

// The opener's result is ignored, so a failure shows no message. engineFolder must end with a
// separator.
void CVTLOCRApp::OnOcrLanguageFolder() {
  // The Tesseract data folder of the work folder (the path is case-sensitive here).
  (urlOpener_ ? urlOpener_ : OcrCommands::XdgOpen)(paths_.engineFolder + "tessdata");
}

// Modal over the frame; needs the frame to exist.
void CVTLOCRApp::OnAbout() {
  const QString caption = Q(GetAppCaption(paths_.programFolder, *texts_));
  QMessageBox box(frame_);
  box.setWindowTitle(caption);
  box.setText(QStringLiteral("%1 Build 2012.0224").arg(caption));
  box.setInformativeText(QStringLiteral("Optical character recognition for scanned pages."));
  box.exec();
}

// Uses the frame as the dialog's parent; a null frame leaves the dialog without an owner.
std::optional<std::u16string> WindowsOfTheProgram::AskOpenFileName(std::u16string_view filter) {
  return AskOpenFile(app_.frame_, filter);
}

std::optional<std::u16string> WindowsOfTheProgram::AskSaveImageName(std::u16string_view defaultExtension,
                                                                    std::u16string_view initialName,
                                                                    std::u16string_view filter) {
  return AskSaveFile(app_.frame_, defaultExtension, initialName, filter);
}

// Does nothing in a start without notices.
void WindowsOfTheProgram::ShowLoadingNotice(std::u16string_view title, std::u16string_view text) {
  if (!app_.loading_) return;
  app_.loading_->setWindowTitle(Q(title));
  app_.loading_->SetText(Q(text));
  app_.loading_->show();
  app_.loading_->repaint();
}

void WindowsOfTheProgram::HideLoadingNotice() {
  if (app_.loading_) app_.loading_->hide();
}

void WindowsOfTheProgram::ResetSliders() {
  if (app_.frame_) app_.frame_->ResetSliders();
}

void WindowsOfTheProgram::SetSlider(bool brightness, int value) {
  if (app_.frame_) app_.frame_->SetSlider(brightness, value);
}

void WindowsOfTheProgram::ClearTextPane() {
  if (app_.pane_) app_.pane_->ClearAll();
}

void WindowsOfTheProgram::ShowTextPageStart(int page) {
  if (app_.pane_) app_.pane_->ShowPageStart(page);
}

void WindowsOfTheProgram::RepaintView() {
  if (app_.view_) app_.view_->Repaint();
}

// Reports 0x0 while no view exists.
void WindowsOfTheProgram::ViewClientSize(int& width, int& height) {
  width = app_.view_ ? app_.view_->viewport()->width() : 0;
  height = app_.view_ ? app_.view_->viewport()->height() : 0;
}

}  // namespace vtlocr

// QApplication keeps a reference to *argc, so the int it points to must outlive the application.
QCoreApplication* vtlocrwindows_NewApplication(int* argc, char** argv) {
  return new QApplication(*argc, argv);
}

// The window object holds the application by reference, so the application must outlive it.
vtlocr::ProgramWindows* vtlocrwindows_NewWindows(vtlocr::CVTLOCRApp* app) {
  return new vtlocr::WindowsOfTheProgram(*app);
}
