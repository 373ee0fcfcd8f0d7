// kvsdk's arguments for each of the program's SDK language indices (0 English, 1 GB, 2 BIG5, 3 JPN,
// 4 KOREA): the output code and language that KVOCRInit takes, and the code page of the SDK's text.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

#include "win/codepage.h"
#include "win/module.h"

namespace kvlanguages {

struct KvLanguage {
  int outputCode;
  int language;
  uint32_t codePage;
};

inline constexpr KvLanguage kKvLanguages[] = {
    {3, 2, win::kCodePageWestern},   // English: output 'E', language 'E'
    {1, 0, win::kCodePageGbk},       // GB: 'G', 'G'
    {2, 1, win::kCodePageBig5},      // BIG5: 'B', 'B'
    {4, 3, win::kCodePageShiftJis},  // JPN: 'J', 'J'
    {5, 4, win::kCodePageKorean},    // KOREA: 'H', 'K'
};
inline constexpr int kKvLanguageCount = static_cast<int>(std::size(kKvLanguages));

// KVOCRInit's language of English pages ('E'), read in the Latin script.
inline constexpr int kKvLanguageEnglish = 2;

// The text encoding 'T' of KVOCRInit: UTF-16 with a byte-order mark.
inline constexpr int kKvTextUtf16 = 2;

// The folder KVOCRInit takes: the SDK's data lies beside the library, which holds `kvsdkCode` (any of its
// functions). Without a trailing '/'.
inline std::string KvsdkFolderOf(const void* kvsdkCode) {
  std::string folder = win::FolderOfCode(kvsdkCode);
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace kvlanguages
