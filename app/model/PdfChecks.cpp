#include "PdfChecks.h"

#include <mutex>

#include "LogSystem.h"
#include "vtlocrpdf.h"
#include "win/module.h"

namespace vtlocr {
namespace {

// The library's functions, loaded once for the life of the process from beside the suite's own libraries
// (the folder of libvtlwin.so: the program's folder once installed, the build's library folder for the
// tests); null when it cannot be loaded.
struct PdfFunctions {
  win::Module* library = nullptr;  // kept loaded until the process ends: its libraries unload with the rest
  decltype(&vtlocrpdf_ShowsText) showsText = nullptr;
  decltype(&vtlocrpdf_NeedsPassword) needsPassword = nullptr;
};

const PdfFunctions& Functions() {
  static PdfFunctions functions;
  static std::once_flag once;
  std::call_once(once, [] {
    auto* library = new win::Module();
    if (!library->LoadBeside("vtlocrpdf.dll", reinterpret_cast<const void*>(&win::FolderOfCode))) {
      LogWriteA(kLogError, "load vtlocrpdf.dll failed: %s", library->error().c_str());
      delete library;
      return;
    }
    functions.library = library;
    functions.showsText = library->As<decltype(&vtlocrpdf_ShowsText)>("vtlocrpdf_ShowsText");
    functions.needsPassword = library->As<decltype(&vtlocrpdf_NeedsPassword)>("vtlocrpdf_NeedsPassword");
  });
  return functions;
}

}  // namespace

std::optional<bool> PdfShowsText(const std::string& path) {
  const auto showsText = Functions().showsText;
  if (showsText == nullptr) return std::nullopt;
  const int answer = showsText(path.c_str());
  if (answer < 0) return std::nullopt;
  return answer != 0;
}

bool PdfNeedsPassword(const std::string& path) {
  const auto needsPassword = Functions().needsPassword;
  return needsPassword != nullptr && needsPassword(path.c_str()) != 0;
}

}  // namespace vtlocr
