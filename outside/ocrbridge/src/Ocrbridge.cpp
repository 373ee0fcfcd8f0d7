// The bridge's exports: argument checks, UTF-16 to file-system paths, and no exception past the boundary.
#include <new>
#include <string>

#include "BridgeSettings.h"
#include "OcrJob.h"
#include "ocrbridge.h"
#include "win/codepage.h"
#include "win/paths.h"

namespace {

// A null pointer gives an empty view, so the helpers below need no null checks of their own.
std::u16string_view View(const char16_t* text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

// The UTF-16 text becomes UTF-8 before its separators are made native; null gives an empty path.
std::string PathOf(const char16_t* text) { return win::ToNativeSeparators(win::Utf16ToUtf8(View(text))); }

// Null or empty gives an empty string rather than a bare separator; any other folder ends with a
// separator.
std::string FolderOf(const char16_t* text) {
  if (text == nullptr || *text == 0) return std::string();
  return win::WithTrailingSeparator(PathOf(text));
}

}  // namespace

extern "C" {

// Without a section, `path` sets the info file (null clears it); with one, it names the settings
// file and section, and a null path fails.
int32_t OcrbridgeSetInfoIniFilePath(const char16_t* path, const char16_t* section) {
  try {
    auto& settings = ocrbridge::Settings();
    if (section == nullptr) {
      settings.infoFile = path == nullptr ? std::string() : PathOf(path);
      return 1;
    }
    if (path == nullptr) return 0;
    settings.settingsFile = PathOf(path);
    settings.settingsSection = std::u16string(View(section));
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t OcrbridgeSetFileTmpPath(const char16_t* folder, int32_t /*reserved*/) {
  try {
    ocrbridge::Settings().tempFolder = FolderOf(folder);
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t OcrbridgeSetTocrPath(const char16_t* folder, int32_t /*reserved*/) {
  try {
    ocrbridge::Settings().engineFolder = FolderOf(folder);
    return 1;
  } catch (...) {
    return 0;
  }
}

// The pointer is kept in the settings as the progress target each later job reports to.
void SetHWND(void* window) { ocrbridge::Settings().progress = static_cast<const OcrProgressTarget*>(window); }

int32_t fnImageOcr(const char16_t* outputPath, const char16_t* inputPath, int32_t engine,
                   int32_t languageIndex, const char16_t* languageCode, const OcrOptions* options,
                   int32_t /*inputNumber*/, int32_t /*inputTotal*/) {
  try {
    // Null and empty paths are refused before any conversion or settings are touched.
    if (outputPath == nullptr || inputPath == nullptr || *outputPath == 0 || *inputPath == 0) {
      return OCRBRIDGE_BAD_ARGUMENT;
    }
    ocrbridge::JobRequest request;
    request.outputPath = PathOf(outputPath);
    request.inputPath = PathOf(inputPath);
    request.engine = engine;
    request.languageIndex = languageIndex;
    // A null language code falls back to "eng".
    request.languageCode =
        languageCode == nullptr ? std::string("eng") : win::Utf16ToUtf8(View(languageCode));
    // Only the orientation and deskew bits pass; null options means no cleaning flags.
    request.flags = options == nullptr ? 0 : options->flags & (OCR_FLAG_ORIENTATION | OCR_FLAG_DESKEW);
    return ocrbridge::RunOcrJob(request);
  } catch (...) {
    // Any exception, std::bad_alloc from RunOcrJob among them, ends as an engine failure.
    return OCRBRIDGE_ENGINE_FAILED;
  }
}

}  // extern "C"
