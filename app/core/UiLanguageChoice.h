// The choice of UI language and OCR language: at start-up from the system language and the per-user
// settings file, and the content and selection of the OCR-language combo box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OcrLanguageList.h"
#include "UiTexts.h"

namespace vtlocr {

// The UI language name for a system language id: 2052 "S-Chinese"; 1028, 3076, 4100, 5124 "T-Chinese";
// 1041 "Japanese"; 1042 "Korean"; every other id "English".
std::u16string UiLanguageForSystem(uint16_t langId);

// The default combo entry for a system language id when the ids 1000-1004 are offered: 1 S-Chinese,
// 2 T-Chinese, 3 Japanese, 4 Korean, 0 (English (KV)) for every other id.
int DefaultComboEntry(uint16_t langId);

// The UI text key that names an OcrLanguageId in the combo box, or an empty string for an unknown id.
std::u16string OcrLanguageKey(int32_t id);

// What the OCR-language combo box shows: one text per offered id, in list order, and the selected
// position (-1 for none).
struct OcrLanguageCombo {
  std::vector<std::u16string> entries;
  int selection = -1;
};

// Fills `combo` from `list` and selects the stored OCRLanguage (default 1000) of the settings file: for a
// list that starts with 1000 the five SDK entries come first and a stored value from 1000 to 1004 selects
// entry value - 1000; any other stored id selects its own entry. A selection that names no entry falls back
// to the default position, which is DefaultComboEntry(langId) for a list that starts with 1000 and 0
// otherwise. Returns the default position.
int FillOcrLanguageCombo(const UiTexts& texts, const OcrLanguageList& list, uint16_t langId,
                         OcrLanguageCombo& combo);

// The start-up choice. With a settings file and no command line: the stored UI language is made current,
// the combo filled, and the stored OCRLanguage (default 0) selected when the list offers it, else the
// default position. Otherwise (first run, or any start with a command line): the settings file is written
// anew from resource 190, the UI language follows the system language, and the combo selects the
// default position. Returns the filled combo.
OcrLanguageCombo InitUiLanguage(UiTexts& texts, const OcrLanguageList& list, uint16_t langId,
                                bool hasCommandLine);

}  // namespace vtlocr
