/*
 * Builds the Background Remove step that passes the page to tintpeel through a temporary BMP: the
 * returned lambda saves the page under the temp folder, has the tool rewrite that file, loads it
 * into `result`, and then deletes it.
 */
#include "TintpeelRemover.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "LogSystem.h"
#include "win/codepage.h"

namespace vtlocr {

namespace {

constexpr int kPeelStrength = 20;

bool PeelThroughFile(OutsideTools& tools, const std::string& file, const imaging::Image& page,
                     imaging::Image& result) {
  if (!page.Save(file, imaging::ImageFormat::Bmp)) return false;
  const std::optional<int> status = tools.PeelBackground(win::Utf8ToUtf16(file), kPeelStrength);
  if (!status) return false;
  if (*status != 0) {
    LogWriteA(kLogError, "TransFormatCMYK_K failed: %d", *status);
    return false;
  }
  return result.Load(file, imaging::ImageFormat::Bmp);
}

}  // namespace

BackgroundRemover MakeTintpeelRemover(OutsideTools& tools, std::string tempFolder) {
  return [&tools, tempFolder = std::move(tempFolder)](const imaging::Image& page, imaging::Image& result) {
    const std::string file = tempFolder + "~~cmykout.bmp";
    std::error_code ignored;
    // Removing the file first keeps a leftover from an earlier run from being read back as the
    // result. The error_code overload keeps a missing file from throwing.
    std::filesystem::remove(file, ignored);
    const bool done = PeelThroughFile(tools, file, page, result);
    std::filesystem::remove(file, ignored);
    return done;
  };
}

}  // namespace vtlocr
