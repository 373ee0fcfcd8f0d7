#include "TintpeelRemover.h"

#include <filesystem>
#include <system_error>

#include "LogSystem.h"
#include "tintpeel.h"
#include "win/codepage.h"
#include "win/module.h"

namespace vtlocr {

namespace {

constexpr int kPeelStrength = 20;

bool PeelThroughFile(const std::string& programFolder, const std::string& file, const imaging::Image& page,
                     imaging::Image& result) {
  win::Module library;
  if (!library.Load("tintpeel.dll", programFolder)) return false;
  auto peel = library.As<decltype(&TransFormatCMYK_K)>("TransFormatCMYK_K");
  if (peel == nullptr) return false;
  if (!page.Save(file, imaging::ImageFormat::Bmp)) return false;
  const std::u16string path = win::Utf8ToUtf16(file);
  const int status = peel(path.c_str(), path.c_str(), kPeelStrength);
  library.Unload();
  if (status != 0) {
    LogWriteA(kLogError, "TransFormatCMYK_K failed: %d", status);
    return false;
  }
  return result.Load(file, imaging::ImageFormat::Bmp);
}

}  // namespace

BackgroundRemover MakeTintpeelRemover(std::string programFolder, std::string tempFolder) {
  return [programFolder = std::move(programFolder), tempFolder = std::move(tempFolder)](
             const imaging::Image& page, imaging::Image& result) {
    const std::string file = tempFolder + "~~cmykout.bmp";
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    const bool done = PeelThroughFile(programFolder, file, page, result);
    std::filesystem::remove(file, ignored);
    return done;
  };
}

}  // namespace vtlocr
