/*
 * Scanning for the main window: StartScan asks once for a source, then acquires, and CTwain hands
 * each page to CopyImage and the end of the transfer to OnTransferDone. The first page is written
 * as the scan file and starts an appender on it; each later page is written to a side file and
 * appended. OnTransferDone closes the appender and opens the scan file as the document. The
 * manager's worker wakes the GUI thread by posting kSourceEvent, and event() handles it there.
 */
#include "CMainFrameScan.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "CMainFrame.h"
#include "CTiffPageAppender.h"
#include "CVTLOCRApp.h"
#include "CommandIds.h"
#include "LogScope.h"
#include "LogSystem.h"
#include "ScannerDialogs.h"
#include "win/codepage.h"

namespace vtlocr {
namespace {

// The event by which the source's worker wakes the GUI thread.
const QEvent::Type kSourceEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// $TMPDIR counts only when it is set, non-empty and an existing directory; otherwise programTemp
// is returned unchanged.
std::string ScanTempFolder(const std::string& programTemp) {
  const char* tmp = std::getenv("TMPDIR");
  std::error_code ec;
  if (tmp != nullptr && *tmp != '\0' && std::filesystem::is_directory(tmp, ec)) {
    std::string folder = tmp;
    // A trailing slash is added so the file name can be appended directly, e.g. "/var/tmp" becomes
    // "/var/tmp/".
    if (folder.back() != '/') folder += '/';
    return folder;
  }
  return programTemp;
}

}  // namespace

CMainFrameScan::CMainFrameScan(CVTLOCRApp& app, TwainDriver driver) : CTwain(std::move(driver)), app_(app) {
  if (CMainFrame* frame = app_.frame())
    QObject::connect(frame, &CMainFrame::closing, this, [this] { closing_ = true; });
  // Without a frame, no window host is given to the manager.
  if (!InitTwain(app_.frame() != nullptr ? this : nullptr)) LogWriteA(kLogError, "init TWAIN error.");
  // Set so that the first Scan command asks for a source before acquiring.
  firstScan_ = true;
  scanPath_ = ScanTempFolder(app_.paths().tempFolder) + "smpt.tif";
}

CMainFrameScan::~CMainFrameScan() {
  // The manager goes first: its worker must not post to this object once it is gone.
  ReleaseTwain();
  // An appender still open here belongs to a scan whose transfer never finished.
  if (appender_) appender_->End();
}

void CMainFrameScan::Register() {
  app_.RegisterCommand(kCmdScan, [this] {
    CLogScope scope(u"CVTLOCRApp::OnScan");
    StartScan();
  });
  app_.RegisterCommand(kCmdSelectScanner, [this] { SelectScanner(); });
}

void CMainFrameScan::StartScan() {
  if (firstScan_) {
    // If the choice is cancelled, firstScan_ stays true: no acquire runs and the next Scan asks
    // again.
    if (SelectSource()) firstScan_ = false;
    QThread::msleep(100);
  }
  if (!firstScan_) Acquire(-1);
}

void CMainFrameScan::SelectScanner() { SelectSource(); }

void CMainFrameScan::CopyImage(const imaging::Image& image, const TW_IMAGEINFO&) {
  CLogScope scope(u"CMainFrame::CopyImage");
  if (!image.IsValid()) return;
  {
    DocumentState& doc = app_.document();
    // The document mutex covers both writes and is released before the repaint.
    std::lock_guard lock(doc.mutex());
    doc.Lock()->page = image;
    doc.Lock()->openPath = u"scaned file";
  }
  app_.RepaintView();
  // Saving and appending report their own failures in the log; the scan goes on.
  if (appender_) {
    // Every later page overwrites the same side file before it is appended, e.g. "/tmp/smpt.tif"
    // gives "/tmp/smpt.tif.tif".
    const std::string pagePath = scanPath_ + ".tif";
    if (!image.Save(pagePath, imaging::ImageFormat::Tiff))
      LogWriteA(kLogError, "the scanned page cannot be saved to %s: %s", pagePath.c_str(),
                image.LastError().c_str());
    appender_->AddPage(win::Utf8ToUtf16(pagePath));
  } else {
    if (!image.Save(scanPath_, imaging::ImageFormat::Tiff))
      LogWriteA(kLogError, "the scanned page cannot be saved to %s: %s", scanPath_.c_str(),
                image.LastError().c_str());
    // The appender's existence is what marks the pages after the first; it begins on the scan file
    // that was just written.
    appender_ = std::make_unique<CTiffPageAppender>();
    appender_->Begin(win::Utf8ToUtf16(scanPath_));
  }
}

bool CMainFrameScan::OnTransferDone() {
  EnableWindow(true);
  // With no appender, no page arrived, so nothing is opened.
  if (!appender_) return true;
  appender_->End();
  // Reset so that the next scan again treats its first page as the scan file.
  appender_.reset();
  app_.commands().OpenPath(win::Utf8ToUtf16(scanPath_));
  app_.UpdateCommandStates();
  return true;
}

std::optional<size_t> CMainFrameScan::ChooseDevice(const std::vector<scanner::DeviceEntry>& devices,
                                                   size_t current) {
  DeviceListDialog dialog(devices, current, app_.frame());
  if (dialog.exec() != QDialog::Accepted || dialog.Chosen() < 0) return std::nullopt;
  return static_cast<size_t>(dialog.Chosen());
}

bool CMainFrameScan::AskScanSettings(const scanner::DeviceEntry& device, scanner::ScanSettings& settings) {
  SourceDialog dialog(device, settings, app_.frame());
  if (dialog.exec() != QDialog::Accepted) return false;
  settings = dialog.Settings();
  return true;
}

void CMainFrameScan::PostSourceEvent() { QCoreApplication::postEvent(this, new QEvent(kSourceEvent)); }

void CMainFrameScan::RunWhileDrawn(const std::function<void()>& work) {
  // Atomic because the worker writes it while the GUI thread polls it.
  std::atomic<bool> done{false};
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  std::thread worker([&] {
    work();
    done = true;
  });
  // The worker posts nothing to the GUI thread: the loop draws what is pending and looks at the flag again
  // a few milliseconds later, so no event made on the worker is ever freed here.
  while (!done) {
    // Painting and other non-input events are handled; clicks and keys stay queued until the work
    // ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The worker captures done and work by reference, so it must be joined before they go out of
  // scope.
  worker.join();
  QGuiApplication::restoreOverrideCursor();
}

bool CMainFrameScan::event(QEvent* event) {
  if (event->type() != kSourceEvent) return QObject::event(event);
  // Without the callback the source's events come through the frame's message filter.
  if (IsSourceEnabled() && !InCallbackMode()) ProcessSourceMessage(event);
  return true;
}

void CMainFrameScan::EnableWindow(bool enable) {
  if (CMainFrame* frame = app_.frame()) frame->setEnabled(enable);
}

bool CMainFrameScan::NextMessage(void*& message) {
  // A second check after the wait catches a close that arrived while events were being processed.
  if (closing_) return false;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  message = this;
  return !closing_;
}

}  // namespace vtlocr
