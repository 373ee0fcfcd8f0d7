// Engine packages and the offered OCR languages at start-up.
#include "EngineSetup.h"

#include <filesystem>
#include <system_error>

#include "CPacketFileList.h"
#include "FileChecks.h"
#include "win/module.h"
#include "win/paths.h"
#include "win/profile.h"

namespace vtlocr {

// Packages are tried one by one in kEnginePackages order; only those for which UnpackPacketFile
// reports success are counted.
int UnpackEnginePackages(const std::string& programFolder, const std::string& workFolder) {
  int unpacked = 0;
  for (const char* package : kEnginePackages) {
    if (CPacketFileList::UnpackPacketFile(win::JoinPath(programFolder, package), workFolder)) ++unpacked;
  }
  return unpacked;
}

OcrLanguageList BuildOcrLanguageList(const std::string& programFolder, const std::string& workFolder) {
  OcrLanguageList list;
  if (FileExists(win::JoinPath(programFolder, win::SharedLibraryName("kvsdk.dll")))) {
    // The SDK ids go in as the whole ascending range from kOcrKvEnglish to kOcrKvKorean, ahead of
    // any Tesseract or Hebrew id.
    for (int32_t id = kOcrKvEnglish; id <= kOcrKvKorean; ++id) list.Append(id);
  }
  const std::string engineFolder = win::JoinPath(workFolder, "tocr");
  const std::string dataFolder = win::JoinPath(engineFolder, "tessdata");
  if (FileExists(win::JoinPath(engineFolder, "dlltest.exe"))) {
    EnumTessdataLanguages(win::JoinPath(dataFolder, "*.traineddata"), &list);
  } else {
    // Errors of create_directories and of each copy_file land in ec and are not acted on, so a
    // failed copy neither stops the next one nor changes the list.
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    for (const char* stamp : kEngineStampFiles) {
      std::filesystem::copy_file(win::JoinPath(programFolder, stamp), win::JoinPath(engineFolder, stamp),
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
  }
  // A missing ini file, section or key reads as the default 0, so Hebrew is offered only for an
  // explicit value of 1.
  if (FileExists(win::JoinPath(programFolder, win::SharedLibraryName("textmill.dll"))) &&
      win::GetPrivateProfileInt(u"heocr", u"add", 0, win::JoinPath(programFolder, "LanguageSetting.ini")) ==
          1) {
    list.Append(kOcrHebrew);
  }
  return list;
}

}  // namespace vtlocr
