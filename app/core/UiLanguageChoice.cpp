// UI-language and OCR-language choice.
#include "UiLanguageChoice.h"

#include <filesystem>
#include <system_error>

#include "UiResources.h"
#include "win/profile.h"
#include "win/userinfo.h"

namespace vtlocr {

// Positions match the SDK block as FillOcrLanguageCombo adds it from 1000 to 1004: 0 English, 1
// S-Chinese, 2 T-Chinese, 3 Japanese, 4 Korean.
int DefaultComboEntry(uint16_t langId) {
  switch (langId) {
    case win::kLangIdChineseSimplified:
      return 1;
    case win::kLangIdChineseTaiwan:
    case win::kLangIdChineseHongKong:
    case win::kLangIdChineseSingapore:
    case win::kLangIdChineseMacao:
      return 2;
    case win::kLangIdJapanese:
      return 3;
    case win::kLangIdKorean:
      return 4;
    default:
      return 0;
  }
}

std::u16string UiLanguageForSystem(uint16_t langId) {
  // Indexed by DefaultComboEntry, so this order must follow its return values.
  static constexpr std::u16string_view kNames[] = {u"English", u"S-Chinese", u"T-Chinese", u"Japanese",
                                                   u"Korean"};
  return std::u16string(kNames[DefaultComboEntry(langId)]);
}

std::u16string OcrLanguageKey(int32_t id) {
  switch (id) {
    case kOcrKvEnglish:
      return u"IDS_LANGUAGE_KVENGLISH";
    case kOcrKvSChinese:
      return u"IDS_LANGUAGE_SCHINESE";
    case kOcrKvTChinese:
      return u"IDS_LANGUAGE_TCHINESE";
    case kOcrKvJapanese:
      return u"IDS_LANGUAGE_JAPANESE";
    case kOcrKvKorean:
      return u"IDS_LANGUAGE_KOREA";
    case kOcrEnglish:
      return u"IDS_LANGUAGE_ENGLISH";
    case kOcrFrench:
      return u"IDS_LANGUAGE_FRENCH";
    case kOcrDutch:
      return u"IDS_LANGUAGE_DUTCH";
    case kOcrItalian:
      return u"IDS_LANGUAGE_ITALIAN";
    case kOcrGerman:
      return u"IDS_LANGUAGE_GERMAN";
    case kOcrVietnamese:
      return u"IDS_LANGUAGE_VIETNAM";
    case kOcrPortuguese:
      return u"IDS_LANGUAGE_PORTUGUESE";
    case kOcrSpanish:
      return u"IDS_LANGUAGE_SPANISH";
    case kOcrHebrew:
      return u"IDS_LANGUAGE_HEBREW";
    default:
      return std::u16string();
  }
}

int FillOcrLanguageCombo(const UiTexts& texts, const OcrLanguageList& list, uint16_t langId,
                         OcrLanguageCombo& combo) {
  combo = OcrLanguageCombo();
  int stored = win::GetPrivateProfileInt(u"Setting", u"OCRLanguage", kOcrKvEnglish, texts.settingsPath());
  int selection = -1;
  int defaultPos = 0;
  const std::vector<int32_t>& ids = list.ids();
  size_t next = 0;
  // The SDK block is added only when the list starts with 1000. The loop relies on 1000 to 1004
  // being consecutive enum values.
  if (!ids.empty() && ids.front() == kOcrKvEnglish) {
    for (int32_t id = kOcrKvEnglish; id <= kOcrKvKorean; ++id)
      combo.entries.push_back(texts.LoadUiString(OcrLanguageKey(id)));
    // Starting the list loop at 5 skips the first five list ids, so every later entry keeps the
    // same position in the combo as in the list.
    next = 5;
    // Only the five SDK ids select by their offset: 1005 to 1999 name no entry (1005 would otherwise land
    // on the first Tesseract language).
    if (stored >= kOcrKvEnglish && stored <= kOcrKvKorean) selection = stored - kOcrKvEnglish;
    defaultPos = DefaultComboEntry(langId);
  }
  for (size_t p = next; p < ids.size(); ++p) {
    combo.entries.push_back(texts.LoadUiString(OcrLanguageKey(ids[p])));
    // For example, with the list 1000 to 1004, 2000, 2001 and a stored 2001, the selection is 6.
    if (ids[p] == stored) selection = static_cast<int>(p);
  }
  // A stored value that names no entry (the settings file is the user's to edit) selects the default.
  if (selection < 0 || selection >= static_cast<int>(combo.entries.size())) selection = -1;
  // With no entries the selection stays -1.
  if (selection < 0 && !combo.entries.empty()) selection = defaultPos;
  combo.selection = selection;
  return defaultPos;
}

OcrLanguageCombo InitUiLanguage(UiTexts& texts, const OcrLanguageList& list, uint16_t langId,
                                bool hasCommandLine) {
  OcrLanguageCombo combo;
  std::error_code ec;
  // The error_code overload does not throw; an error counts as no settings file.
  if (std::filesystem::exists(texts.settingsPath(), ec) && !hasCommandLine) {
    texts.SaveUiLanguage(u"");
    int defaultPos = FillOcrLanguageCombo(texts, list, langId, combo);
    // OCRLanguage is read again with default 0 and looked up in the list. Append never stores 0,
    // so a missing key gives index -1 and the default position.
    int stored = win::GetPrivateProfileInt(u"Setting", u"OCRLanguage", 0, texts.settingsPath());
    int index = list.IndexOf(stored);
    combo.selection = index >= 0 ? index : defaultPos;
  } else {
    // The defaults from resource 190 overwrite any existing settings file before the UI language
    // is saved into it and before the combo reads OCRLanguage from it.
    UiTexts::ExtractLanguageFile(kResourceDefaultSettings, texts.settingsPath());
    texts.SaveUiLanguage(UiLanguageForSystem(langId));
    combo.selection = FillOcrLanguageCombo(texts, list, langId, combo);
  }
  // An empty list clears the selection, even though FillOcrLanguageCombo may have returned 0.
  if (combo.entries.empty()) combo.selection = -1;
  return combo;
}

}  // namespace vtlocr
