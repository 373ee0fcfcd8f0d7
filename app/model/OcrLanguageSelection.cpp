/*
 * Maps the combo's numeric language ids to language codes, and codes to the engine number and
 * language index handed to the bridge, through one fixed table. SelectOcrLanguage turns a combo
 * position into an id through the list, writes that id to the settings file, then goes id → code →
 * engine and index. The stored code therefore comes from the table, or from the "eng" fallback,
 * never from the list itself.
 */
#include "OcrLanguageSelection.h"

#include "win/codepage.h"
#include "win/profile.h"

namespace vtlocr {
namespace {

struct CodeRow {
  int32_t id;
  const char16_t* code;
  int32_t engine;
  int32_t index;
};

// Ids and codes are each unique in the table, so the first match found by either lookup is the
// only one; for example id 2003 gives "ita", which gives engine 0 and index 3.
constexpr CodeRow kRows[] = {
    {1000, u"English", 11, 0}, {1001, u"GB", 11, 1},      {1002, u"BIG5", 11, 2}, {1003, u"JPN", 11, 3},
    {1004, u"KOREA", 11, 4},   {2000, u"eng", 0, 0},      {2001, u"fra", 0, 1},   {2002, u"nld", 0, 2},
    {2003, u"ita", 0, 3},      {2004, u"deu", 0, 4},      {2005, u"vie", 0, 5},   {2006, u"por", 0, 6},
    {2007, u"spa", 0, 7},      {3001, u"hebrew", 33, 33},
};

}  // namespace

std::u16string LanguageCodeForId(int32_t id) {
  for (const CodeRow& row : kRows)
    if (row.id == id) return row.code;
  return u"eng";
}

// Engine and index are reset first, so an unmatched code leaves 0, 0; languageCode keeps the
// caller's spelling even when the match ignored case.
void SetEngineFromCode(std::u16string_view code, OcrEngineSelection& selection) {
  selection.languageCode = std::u16string(code);
  selection.engine = 0;
  selection.languageIndex = 0;
  for (const CodeRow& row : kRows) {
    if (win::EqualsIgnoreAsciiCase(code, row.code)) {
      selection.engine = row.engine;
      selection.languageIndex = row.index;
      return;
    }
  }
}

bool SelectOcrLanguage(int position, const OcrLanguageList& list, const std::string& settingsPath,
                       OcrEngineSelection& selection) {
  // The negative check comes first so the cast to size_t cannot wrap a negative position into a
  // large index.
  if (position < 0 || static_cast<size_t>(position) >= list.ids().size()) return false;
  const int32_t id = list.ids()[static_cast<size_t>(position)];
  win::WritePrivateProfileString(u"Setting", u"OCRLanguage", win::Utf8ToUtf16(std::to_string(id)),
                                 settingsPath);
  // An id in the list but absent from the table ends up as "eng" with engine 0 and index 0.
  SetEngineFromCode(LanguageCodeForId(id), selection);
  return true;
}

}  // namespace vtlocr
