// One SANE device opened as a source: its settings (mode, resolution, source) and the scan, which a
// worker thread reads page by page into a short queue so the program's window stays live.
#pragma once

#include <sane/sane.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ScannedPage.h"
#include "scanner/ScannerWindow.h"

namespace scanner {

// True for a SANE source name of a document feeder ("Automatic Document Feeder", "ADF Duplex", ...).
bool IsFeederSource(const std::string& source);

class SaneSource {
 public:
  // Opens the device `name`; null when SANE refuses (its status in `status`).
  static std::unique_ptr<SaneSource> Open(const std::string& name, SANE_Status& status);
  ~SaneSource();
  SaneSource(const SaneSource&) = delete;
  SaneSource& operator=(const SaneSource&) = delete;

  // The device's mode, resolution and source options with their current values.
  ScanSettings ReadSettings();
  // Sets the options the settings hold (an option the device lacks or refuses keeps its value).
  void ApplySettings(const ScanSettings& settings);

  // Starts the scan of at most `maxPages` pages (0: all the feeder holds; a flatbed gives one); `changed`
  // is called on the worker thread whenever a page is ready or the scan ends.
  void Start(std::function<void()> changed, int maxPages = 0);
  // Stops the scan and drops every page read and not yet taken.
  void Cancel();

  // The first page waiting, or null.
  const ScannedPage* FrontPage();
  size_t PagesWaiting();
  // Drops the first page (its transfer ended).
  void PopPage();
  // True once the scan ended (no more pages will come).
  bool Finished();
  // Why the scan ended early, or empty.
  std::string Error();

 private:
  explicit SaneSource(SANE_Handle handle) : handle_(handle) {}
  int FindOption(const char* name, const SANE_Option_Descriptor** descriptor);
  void Run();
  bool ReadPage(ScannedPage& page, std::string& error);
  double ResolutionValue(const char* name);

  SANE_Handle handle_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable room_;
  std::deque<ScannedPage> pages_;
  std::function<void()> changed_;
  bool running_ = false;
  bool finished_ = false;
  bool cancel_ = false;
  std::string error_;
};

}  // namespace scanner
