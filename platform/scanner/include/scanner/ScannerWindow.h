// What the data source manager needs of the program's window, the stand-in for the window handle that
// MSG_OPENDSM and MSG_ENABLEDS carry: the device list dialog (MSG_USERSELECT), the source dialog of
// MSG_ENABLEDS with its user interface, and a way to wake the window's event loop when the source has an
// event for the program. The program implements it with its widgets; tests with a scripted fake.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace scanner {

// One scanner as SANE lists it.
struct DeviceEntry {
  std::string name;    // SANE's device name ("test:0")
  std::string vendor;  // maker
  std::string model;   // model name
  std::string type;    // kind of device ("flatbed scanner")
};

// The settings of the source dialog: each list holds what the device offers (empty: the device has no
// such option), and the current choice.
struct ScanSettings {
  std::vector<std::string> modes;
  std::string mode;
  std::vector<int> resolutionList;  // the device's fixed resolutions, or empty for a range
  int resolutionMin = 0;
  int resolutionMax = 0;
  int resolutionStep = 1;
  int resolution = 0;  // 0: the device has no resolution option
  std::vector<std::string> sources;
  std::string source;
};

class ScannerWindow {
 public:
  virtual ~ScannerWindow() = default;

  // Shows the device list with `current` selected (when there is one) and returns the index the user
  // chose, or std::nullopt when the user cancelled (or the list was empty). GUI thread.
  virtual std::optional<size_t> ChooseDevice(const std::vector<DeviceEntry>& devices, size_t current) = 0;

  // Shows the source dialog for `device`; true when the user asked to scan with the (changed) settings,
  // false when the user cancelled. GUI thread.
  virtual bool AskScanSettings(const DeviceEntry& device, ScanSettings& settings) = 0;

  // The source has an event for the program: wake the window's event loop so that the program passes its
  // next message to MSG_PROCESSEVENT. Any thread.
  virtual void PostSourceEvent() = 0;

  // Runs `work` (SANE looking for devices, which may take seconds with network backends) and returns when
  // it is done; a window keeps drawing itself meanwhile. The default runs it at once. GUI thread.
  virtual void RunWhileDrawn(const std::function<void()>& work) { work(); }
};

}  // namespace scanner
