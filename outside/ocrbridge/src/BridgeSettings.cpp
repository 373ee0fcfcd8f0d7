// The bridge's process-wide settings.
#include "BridgeSettings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "win/paths.h"
#include "win/profile.h"

namespace ocrbridge {

BridgeSettings& Settings() {
  // A function-local static, built on the first call and shared by every later one; its
  // construction is thread-safe, but its fields are not guarded.
  static BridgeSettings settings;
  return settings;
}

std::string EffectiveTempFolder() {
  if (!Settings().tempFolder.empty()) return Settings().tempFolder;
  std::error_code error;
  // The error_code form does not throw, so a failure falls back to /tmp instead.
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return win::WithTrailingSeparator(error ? std::string("/tmp") : folder.string());
}

long long PoolBudgetMiB(const std::string& infoFile, long long availableMiB) {
  // The share of the available memory the pool may take.
  constexpr long long kAvailableShareDivisor = 2;
  // Never below 1 MiB: 3000 available gives 1500, while 1 available gives 0, which is raised to 1.
  const long long budget = std::max(1LL, availableMiB / kAvailableShareDivisor);
  if (infoFile.empty()) return budget;
  const int set = win::GetPrivateProfileInt(u"ocrbridge-info", u"pool_memory_mb", 0, infoFile);
  // The file can only lower the budget: 4000 against 1500 gives 1500, and an absent, zero or
  // negative value keeps 1500.
  return set > 0 ? std::min<long long>(set, budget) : budget;
}

long long AvailableMemoryMiB() {
  // Lines such as "MemAvailable:   23336724 kB".
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    std::istringstream fields(line);
    std::string key;
    long long kib = 0;
    // Lines that do not parse are skipped; 23336724 kB gives 22789 MiB, truncated.
    if (fields >> key >> kib && key == "MemAvailable:" && kib > 0) return kib / 1024;
  }
  return kUnknownAvailableMiB;
}

long long PageTimeLimitSeconds(const std::string& infoFile, long long defaultSeconds) {
  if (infoFile.empty()) return defaultSeconds;
  const long long set = win::GetPrivateProfileInt(u"ocrbridge-info", u"page_time_limit", 0, infoFile);
  // Only a shorter positive value wins: with a default of 300, 120 gives 120 and 600 gives 300.
  return set > 0 && set < defaultSeconds ? set : defaultSeconds;
}

}  // namespace ocrbridge
