// The bridge's process-wide settings.
#include "BridgeSettings.h"

#include <filesystem>
#include <system_error>

#include "win/paths.h"
#include "win/profile.h"

namespace ocrbridge {

BridgeSettings& Settings() {
  static BridgeSettings settings;
  return settings;
}

std::string EffectiveTempFolder() {
  if (!Settings().tempFolder.empty()) return Settings().tempFolder;
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return win::WithTrailingSeparator(error ? std::string("/tmp") : folder.string());
}

long long PoolBudgetMiB(const std::string& infoFile) {
  constexpr int kDefaultBudgetMiB = 1024;
  if (infoFile.empty()) return kDefaultBudgetMiB;
  const int set =
      win::GetPrivateProfileInt(u"ocrbridge-info", u"pool_memory_mb", kDefaultBudgetMiB, infoFile);
  return set > 0 && set < kDefaultBudgetMiB ? set : kDefaultBudgetMiB;
}

long long PageTimeLimitSeconds(const std::string& infoFile, long long defaultSeconds) {
  if (infoFile.empty()) return defaultSeconds;
  const long long set = win::GetPrivateProfileInt(u"ocrbridge-info", u"page_time_limit", 0, infoFile);
  return set > 0 && set < defaultSeconds ? set : defaultSeconds;
}

}  // namespace ocrbridge
