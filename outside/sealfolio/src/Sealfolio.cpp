// The exports: argument checks and string conversion; no exception leaves them.
#include <optional>
#include <string>
#include <string_view>

#include "SealJobs.h"
#include "pdfcommon/QpdfFiles.h"
#include "sealfolio.h"
#include "win/codepage.h"

namespace {

// A password argument as UTF-8: null is empty; text that is not valid UTF-16 is refused.
std::optional<std::string> PasswordArgument(const char16_t* password) {
  if (password == nullptr) return std::string();
  return win::FromUtf16(std::u16string_view(password), win::kCodePageUtf8, win::OnInvalid::kFail);
}

}  // namespace

extern "C" int ts_IsImagePdf(const char16_t* path, int pages) {
  try {
    if (pages != -1) return 0;
    std::optional<std::string> file = pdfcommon::PathArgument(path);
    if (!file) return 0;
    return sealfolio::IsImageOnlyPdf(*file) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

extern "C" int fnSealfolio(const char16_t* inPath, const char16_t* outPath, const char16_t* openPassword,
                           const char16_t* permissionPassword, int keyBits, int permissions,
                           int /*reserved*/) {
  try {
    std::optional<std::string> in = pdfcommon::PathArgument(inPath);
    std::optional<std::string> out = pdfcommon::PathArgument(outPath);
    std::optional<std::string> user = PasswordArgument(openPassword);
    std::optional<std::string> owner = PasswordArgument(permissionPassword);
    if (!in || !out || !user || !owner) return SEALFOLIO_BAD_ARGUMENT;
    return sealfolio::EncryptPdf(*in, *out, *user, *owner, keyBits, permissions);
  } catch (...) {
    return SEALFOLIO_WRITE_FAILED;
  }
}
