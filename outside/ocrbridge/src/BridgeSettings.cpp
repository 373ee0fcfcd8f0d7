// The bridge's process-wide settings.
#include "BridgeSettings.h"

#include <filesystem>
#include <system_error>

#include "win/paths.h"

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

}  // namespace ocrbridge
