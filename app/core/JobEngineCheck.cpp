/*
 * Decides whether a command-line job may run by returning either an empty message or the refusal
 * to show. MissingEngineMessage checks the bridge first and then lets image-only jobs pass. Only
 * after that does it derive the job's language id and look it up in the offered OcrLanguageList.
 */
#include "JobEngineCheck.h"

#include "win/codepage.h"
#include "win/paths.h"

namespace vtlocr {

bool BatchWritesImage(std::string_view outputPath) {
  const std::string extension = win::ExtensionOf(std::string(outputPath));
  for (std::string_view image : {".bmp", ".jpg", ".jpeg", ".png", ".tif", ".tiff"})
    if (win::EqualsIgnoreAsciiCase(extension, image)) return true;
  return false;
}

std::u16string MissingEngineMessage(const BatchJobSettings& job, std::u16string_view languageWord,
                                    std::u16string_view outputPath, const OcrLanguageList& languages,
                                    bool bridgePresent) {
  if (!bridgePresent) return u"The OCR bridge libocrbridge.so is missing beside the program.";
  if (BatchWritesImage(win::Utf16ToUtf8(outputPath))) return {};
  const bool sdk = job.engine == 11;
  // Engine 11 counts languageIndex from kOcrKvEnglish and any other engine from kOcrEnglish; index
  // 2 with engine 11 gives kOcrKvEnglish + 2.
  const int32_t id = (sdk ? kOcrKvEnglish : kOcrEnglish) + job.languageIndex;
  if (languages.Contains(id)) return {};
  const std::u16string language =
      u"No OCR engine for the language \"" + std::u16string(languageWord) + u"\": ";
  if (sdk) return language + u"the OCR SDK libkvsdk.so is not installed beside the program.";
  return language + u"the Tesseract language data " + job.languageCode +
         u".traineddata is not installed (engine package General." + job.languageCode + u").";
}

}  // namespace vtlocr
