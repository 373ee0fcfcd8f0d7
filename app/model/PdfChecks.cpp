#include "PdfChecks.h"

#include <dlfcn.h>

#include <mutex>

#include "LogSystem.h"
#include "vtlocrpdf.h"

namespace vtlocr {
namespace {

// The library's functions, loaded once for the life of the process (found through the program's run path,
// beside it); null when it cannot be loaded.
struct PdfFunctions {
  decltype(&vtlocrpdf_ShowsText) showsText = nullptr;
  decltype(&vtlocrpdf_NeedsPassword) needsPassword = nullptr;
};

const PdfFunctions& Functions() {
  static PdfFunctions functions;
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = dlopen("libvtlocrpdf.so", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* why = dlerror();
      LogWriteA(kLogError, "load libvtlocrpdf.so failed: %s", why != nullptr ? why : "");
      return;
    }
    functions.showsText =
        reinterpret_cast<decltype(&vtlocrpdf_ShowsText)>(dlsym(library, "vtlocrpdf_ShowsText"));
    functions.needsPassword =
        reinterpret_cast<decltype(&vtlocrpdf_NeedsPassword)>(dlsym(library, "vtlocrpdf_NeedsPassword"));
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
