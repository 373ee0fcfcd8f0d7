// The OCR language in force: the language code, engine number and language index handed to the bridge,
// set from the entry chosen in the OCR-language combo box and stored in the per-user settings file.
#pragma once

#include <cstdint>
#include <string>

#include "OcrLanguageList.h"

namespace vtlocr {

struct OcrEngineSelection {
  int32_t engine = 0;  // 11 kvsdk, 0 Tesseract, 33 textmill
  int32_t languageIndex = 0;
  std::u16string languageCode = u"eng";
};

// The language code of an OcrLanguageId ("eng" for an unknown id).
std::u16string LanguageCodeForId(int32_t id);

// Sets the engine and index from a language code, compared without case; an unknown code gives 0, 0.
void SetEngineFromCode(std::u16string_view code, OcrEngineSelection& selection);

// The combo's entry `position` chosen: stores its id as OCRLanguage of section Setting in `settingsPath`
// and sets `selection` from it. A position outside the list (no entry selected, or an empty list) changes
// nothing and returns false.
bool SelectOcrLanguage(int position, const OcrLanguageList& list, const std::string& settingsPath,
                       OcrEngineSelection& selection);

}  // namespace vtlocr
