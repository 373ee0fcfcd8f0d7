// The bridge's process-wide settings: the files and folders the set-up calls name and the progress target
// of SetHWND. The library serves one call at a time, as the program makes them, so the settings are plain
// values without a lock.
#pragma once

#include <string>

#include "ocrbridge.h"

namespace ocrbridge {

struct BridgeSettings {
  std::string infoFile;      // the bridge info file; empty: none is written
  std::string settingsFile;  // the caller's settings file and section (kept; no setting is read yet)
  std::u16string settingsSection;
  std::string tempFolder;                       // with a trailing '/'; empty: the system's temp folder
  std::string engineFolder;                     // with a trailing '/'; empty: Tesseract's own data folder
  const OcrProgressTarget* progress = nullptr;  // borrowed from the caller of SetHWND
};

// The one settings record of the process.
BridgeSettings& Settings();

// The memory the system has available for new work without swapping, in MiB: MemAvailable of
// /proc/meminfo; kUnknownAvailableMiB when it cannot be read.
long long AvailableMemoryMiB();
inline constexpr long long kUnknownAvailableMiB = 2048;

// The memory budget of a call's page workers, in MiB: half the memory the system has available for new
// work (`availableMiB`, MemAvailable), so that the pool leaves the other half to the rest of the desktop
// and the page cache, and no more than the bridge info file at `infoFile` sets with key "pool_memory_mb"
// of section "ocrbridge-info" (a positive value).
long long PoolBudgetMiB(const std::string& infoFile, long long availableMiB = AvailableMemoryMiB());

// The longest an engine worker may take for a page, in seconds: `defaultSeconds`, or less where the bridge
// info file at `infoFile` sets key "page_time_limit" of section "ocrbridge-info" to a smaller positive
// value.
long long PageTimeLimitSeconds(const std::string& infoFile, long long defaultSeconds);

// The temp folder to use now: the one set, else the system's (with a trailing '/').
std::string EffectiveTempFolder();

}  // namespace ocrbridge
