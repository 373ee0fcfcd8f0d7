// Quiet Tesseract engines and their data folders.
#include "tesskit/Tesskit.h"

#include <omp.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "leptpix/LeptonicaPix.h"

namespace tesskit {

namespace {

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::unique_ptr<tesseract::TessBaseAPI> NewEngine(const std::string& dataFolder,
                                                  const std::string& language) {
  leptpix::SilenceLeptonica();
  auto api = std::make_unique<tesseract::TessBaseAPI>();
  // Tesseract's diagnostics go to its debug file; a library prints nothing.
  const std::vector<std::string> names = {"debug_file"};
  const std::vector<std::string> values = {"/dev/null"};
  const char* path = dataFolder.empty() ? nullptr : dataFolder.c_str();
  if (api->Init(path, language.c_str(), tesseract::OEM_DEFAULT, nullptr, 0, &names, &values, false) != 0)
    return nullptr;
  return api;
}

std::optional<std::string> DataFolderFor(const std::string& engineFolder, const std::string& language) {
  if (engineFolder.empty()) return std::string();
  std::string base = engineFolder;
  if (base.back() != '/') base += '/';
  const std::string first = language.substr(0, language.find('+'));
  for (const std::string& folder : {base + "tessdata/", base}) {
    if (FileExists(folder + first + ".traineddata")) return folder;
  }
  return std::nullopt;
}

void KeepOnThisThread() { omp_set_max_active_levels(0); }

}  // namespace tesskit
