// The main window's scanning part: the Scan and Select Scanner Model commands over CTwain, the page sink
// that shows each scanned page as it arrives and collects the scan into one multi-page TIFF (the scan
// file), and the end of a scan, which opens that file as the document. It is also the window the data
// source manager sees: its dialogs, the wake-up of the event loop, and the loop that pumps the window's
// events while a scanner is enabled. GUI thread.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "CPageAppender.h"
#include "CTwain.h"

namespace vtlocr {

class CVTLOCRApp;

class CMainFrameScan : public QObject, public CTwain, public TwainWindowHost {
 public:
  // Starts TWAIN on the application's main frame; a manager that cannot be loaded is logged
  // ("init TWAIN error.") and scanning then fails quietly.
  explicit CMainFrameScan(CVTLOCRApp& app, TwainDriver driver = SaneTwainDriver());
  ~CMainFrameScan() override;

  // Registers the Scan and Select Scanner Model commands with the application.
  void Register();
  // The Scan command: the first time the source choice, then the scan.
  void StartScan();
  void SelectScanner();

  // The scan file: the temp folder ($TMPDIR, else the program's temp folder) + "smpt.tif".
  const std::string& ScanFilePath() const { return scanPath_; }
  bool FirstScan() const { return firstScan_; }

  // CTwain.
  void CopyImage(const imaging::Image& image, const TW_IMAGEINFO& info) override;
  bool OnTransferDone() override;

  // TwainWindowHost.
  std::optional<size_t> ChooseDevice(const std::vector<scanner::DeviceEntry>& devices,
                                     size_t current) override;
  bool AskScanSettings(const scanner::DeviceEntry& device, scanner::ScanSettings& settings) override;
  void PostSourceEvent() override;
  // The work runs on a worker thread while the GUI thread goes on painting (user input waits).
  void RunWhileDrawn(const std::function<void()>& work) override;
  void EnableWindow(bool enable) override;
  bool NextMessage(void*& message) override;

 protected:
  bool event(QEvent* event) override;

 private:
  CVTLOCRApp& app_;
  std::unique_ptr<CPageAppender> appender_;
  std::string scanPath_;
  bool firstScan_ = false;
  std::atomic<bool> closing_{false};
};

}  // namespace vtlocr
