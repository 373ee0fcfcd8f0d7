// The OCR and export commands.
#include "OcrCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QThread>

#include <thread>

#include "CCheckFileDialog.h"
#include "CExportView.h"
#include "CVTLOCRApp.h"
#include "CVTLOCRView.h"
#include "CommandIds.h"
#include "CommandStates.h"
#include "GuiThread.h"
#include "LogSystem.h"
#include "win/codepage.h"
#include "win/process.h"

namespace vtlocr {

// The default save dialog turns CCheckFileDialog's answer into a SaveChoice; SetSaveDialog can
// replace it.
OcrCommands::OcrCommands(CVTLOCRApp& app) : app_(app) {
  saveDialog_ = [this](ExportKind kind, PdfSecuritySettings& security) -> std::optional<SaveChoice> {
    auto chosen = CCheckFileDialog::Ask(kind, security, app_.texts(), app_.boxes());
    if (!chosen) return std::nullopt;
    return SaveChoice{chosen->path, chosen->openAfterSave};
  };
}

// Workers hold this object as their OcrWorkerHosts (Road sets hosts to this), so destruction
// blocks until each started worker is joined.
OcrCommands::~OcrCommands() { WaitForWorkers(); }

void OcrCommands::Register() {
  app_.RegisterCommand(kCmdOcr, [this] { OnOcr(); });
  app_.RegisterCommand(kCmdOcrMenu, [this] { OnOcr(); });
  app_.RegisterCommand(kCmdAutoOcr, [this] { OnAutoOcr(); });
  app_.RegisterCommand(kCmdExportText, [this] { OnExport(ExportKind::kText); });
  app_.RegisterCommand(kCmdExportRtf, [this] { OnExport(ExportKind::kRtf); });
  app_.RegisterCommand(kCmdExportPdf, [this] { OnExport(ExportKind::kPdf); });
  app_.RegisterCommand(kCmdExportXls, [this] { OnExport(ExportKind::kSpreadsheet); });
  app_.RegisterCommand(kCmdCopyAllText, [this] { OnCopyAllText(); });
}

// The road is built on the GUI thread when a command runs and handed to the worker by value; its
// window is null when there is no view.
OcrRoad OcrCommands::Road() {
  OcrRoad road;
  road.doc = &app_.document();
  road.tools = &app_.tools();
  road.paths = &app_.paths();
  road.texts = &app_.texts();
  road.boxes = &app_.boxes();
  road.hosts = this;
  road.window = app_.view() ? app_.view()->MessageTarget() : nullptr;
  road.engine = app_.engineSelection();
  road.flags = GetOcrFlags(app_.toggles());
  road.timing = &app_.timingLog();
  return road;
}

void OcrCommands::Start(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(threadsMutex_);
  // Workers that have ended are joined here, so finished threads do not pile up over a session.
  std::erase_if(threads_, [](Worker& worker) {
    // The ended flag is the worker's last step, so joining a flagged worker returns at once;
    // unflagged ones stay in the list.
    if (!worker.ended->load()) return false;
    worker.thread.join();
    return true;
  });
  // running_ rises before the thread exists and falls only after work() returns, so WaitForWorkers
  // counts a worker that has not started yet.
  ++running_;
  auto ended = std::make_shared<std::atomic<bool>>(false);
  threads_.push_back(Worker{std::thread([this, ended, work = std::move(work)] {
                              work();
                              --running_;
                              ended->store(true);
                            }),
                            ended});
}

void OcrCommands::WaitForWorkers() {
  std::vector<Worker> running;
  {
    std::lock_guard<std::mutex> lock(threadsMutex_);
    // The list is taken out under the lock, so the joins below do not hold threadsMutex_.
    running.swap(threads_);
  }
  // The workers call into the GUI thread, so its events keep running until they have ended.
  while (running_.load() > 0 && GuiThread::IsGuiThread()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  for (Worker& worker : running)
    if (worker.thread.joinable()) worker.thread.join();
}

void OcrCommands::OnOcr() {
  if (!app_.document().HasPage()) return;
  app_.document().SetReady(false);  // no second recognition while this one runs
  const OcrRoad road = Road();
  Start([road] { OcrThreadProc(road, false); });
}

void OcrCommands::OnAutoOcr() {
  if (!app_.document().HasPage()) return;
  app_.document().SetReady(false);
  const OcrRoad road = Road();
  Start([road] { OcrThreadProc(road, true); });
}

void OcrCommands::OnExport(ExportKind kind) {
  if (!app_.document().HasPage()) return;
  app_.document().SetReady(false);
  // The document is marked not ready before the dialog, so it stays unready while the dialog is
  // open; Cancel makes it ready again.
  std::optional<SaveChoice> choice = saveDialog_(kind, security_);
  if (!choice) {
    app_.document().SetReady(true);
    return;
  }
  const OcrRoad road = Road();
  // The PDF security settings serve this one export; the worker gets its own copy.
  PdfSecuritySettings security;
  // Swapping leaves security_ default-constructed, so the next PDF export starts from fresh
  // settings; for other kinds the worker gets default settings and security_ is kept.
  if (kind == ExportKind::kPdf) std::swap(security, security_);
  // mutable lets the PDF worker pass a pointer to its own copy of the settings.
  Start([road, kind, choice = *choice, security]() mutable {
    switch (kind) {
      case ExportKind::kText:
        ExportTxtThreadProc(road, choice.path, choice.openAfterSave);
        break;
      case ExportKind::kRtf:
        ExportRtfThreadProc(road, choice.path, choice.openAfterSave);
        break;
      case ExportKind::kPdf:
        ExportPdfThreadProc(road, choice.path, choice.openAfterSave, &security);
        break;
      case ExportKind::kSpreadsheet:
        ExportXlsThreadProc(road, choice.path, choice.openAfterSave);
        break;
    }
  });
}

void OcrCommands::OnCopyAllText() {
  if (CExportView* pane = app_.pane()) {
    // The clipboard gets toPlainText, which is the pane's whole text whatever the selection.
    pane->selectAll();
    QApplication::clipboard()->setText(pane->toPlainText());
  }
}

bool OcrCommands::XdgOpen(const std::string& path) {
  // The path goes to xdg-open byte for byte: Qt would re-encode a name that is not UTF-8 and open another
  // file. xdg-open hands the file on and ends; a thread of its own waits for it, so no finished child is
  // left behind.
  win::ChildProcess child = win::StartProgram({"xdg-open", path});
  if (!child.started()) return false;
  // The ChildProcess is captured by value into the detached thread, whose only job is to wait for
  // it to end.
  std::thread([child]() mutable { child.Wait(); }).detach();
  return true;
}

void OcrCommands::SetPaneText(const std::u16string& text) {
  GuiThread::Call([&] {
    if (app_.pane()) app_.pane()->SetWholeText(text);
  });
}

void OcrCommands::PostSkew(int32_t skewMilliDegrees, int32_t orientation) {
  GuiThread::Call([&] {
    if (app_.view())
      app_.view()->OnMessage(kWmOcrSkew, static_cast<uintptr_t>(skewMilliDegrees), orientation);
  });
}

void OcrCommands::ResultInfo(std::u16string_view kindWord, int pageCount) {
  app_.FormatResultInfo(kindWord, pageCount);
}

void OcrCommands::TurnPage(double degrees, bool turnOverlay) {
  GuiThread::Call([&] {
    {
      // The recursive document mutex is held only for the turn, not for the overlay and repaint
      // steps that follow.
      std::lock_guard<std::recursive_mutex> lock(app_.document().mutex());
      app_.document().Lock()->page.Rotate(degrees);
    }
    // The overlay is made again from the turned page, or switched off.
    if (turnOverlay && app_.viewModel().overlayActive())
      app_.viewModel().SetOverlayStale(true);
    else
      app_.viewModel().SetOverlayActive(false);
    if (app_.view()) app_.view()->Repaint();
  });
}

void OcrCommands::RepaintView() {
  GuiThread::Call([&] {
    if (app_.view()) app_.view()->Repaint();
  });
}

int OcrCommands::OpenAfterSave(const std::u16string& path) {
  const std::string file = win::Utf16ToUtf8(path);
  // A missing or empty file gets -3 before the launcher is tried at all.
  if (!FileHasContent(file)) {
    app_.boxes().ShowMessageBox(MessageBoxOwner::kNone, app_.texts().LoadUiString(u"MSG_ERROR_OCRNORESULT"),
                                u" ", kMbOk | kMbTopmost);
    return -3;
  }
  // launcher_ defaults to XdgOpen; when it returns false, the path is logged and a box is shown
  // before -4 is returned.
  if (!launcher_(file)) {
    LogWriteA(kLogError, "open ocr result file error;file:%s", file.c_str());
    app_.boxes().ShowMessageBox(MessageBoxOwner::kNone, app_.texts().LoadUiString(u"MSG_ERROR_OPENAFTERSAVE"),
                                u" ", kMbOk | kMbTopmost);
    return -4;
  }
  return 0;
}

}  // namespace vtlocr
