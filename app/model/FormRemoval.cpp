#include "FormRemoval.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "LogSystem.h"
#include "imgframe.h"
#include "win/codepage.h"
#include "win/module.h"

namespace vtlocr {

namespace {

// ImageGetFrame's result, or std::nullopt when the library or its function is missing.
std::optional<int32_t> CallImageGetFrame(const std::string& programFolder, const std::string& in,
                                         const std::string& out) {
  win::Module library;
  if (!library.Load("imgframe.dll", programFolder)) {
    LogWriteA(kLogError, "load imgframe.dll failed: %s", library.error().c_str());
    return std::nullopt;
  }
  auto getFrame = library.As<decltype(&ImageGetFrame)>("ImageGetFrame");
  if (getFrame == nullptr) return std::nullopt;
  return getFrame(win::Utf8ToUtf16(in).c_str(), win::Utf8ToUtf16(out).c_str(), 255, 255, 255, 0, 0);
}

}  // namespace

bool RemoveFormOfPage(DocumentState& doc, const std::string& programFolder,
                      const std::string& systemTempFolder, MessageBoxHost& boxes) {
  const std::string in = systemTempFolder + "in_frame.bmp";
  const std::string out = systemTempFolder + "out_frame.bmp";
  bool saved = false;
  {
    std::lock_guard<std::recursive_mutex> lock(doc.mutex());
    if (!doc.HasPage()) return false;
    saved = doc.Lock()->page.Save(in, imaging::ImageFormat::Bmp);
  }
  std::error_code ignored;
  const std::optional<int32_t> result =
      saved ? CallImageGetFrame(programFolder, in, out) : std::optional<int32_t>();
  imaging::Image cleaned;
  const bool done = result == 0 && cleaned.Load(out);
  std::filesystem::remove(in, ignored);
  std::filesystem::remove(out, ignored);
  if (!done) {
    boxes.ShowMessageBox(MessageBoxOwner::kNone, u"remove failed", u" ", kMbOk);
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(doc.mutex());
  doc.Lock()->page = std::move(cleaned);
  return true;
}

}  // namespace vtlocr
