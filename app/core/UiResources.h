// The program's embedded resources of type "LANGUAGE": the five UI text files and the default per-user
// settings file, each the exact bytes the program writes to disk (UTF-16LE with a byte-order mark).
#pragma once

#include <optional>
#include <string_view>

namespace vtlocr {

enum UiResourceId : int {
  kResourceEnglish = 184,
  kResourceJapanese = 185,
  kResourceKorean = 186,
  kResourceSChinese = 188,
  kResourceTChinese = 189,
  kResourceDefaultSettings = 190,
};

// Returns the bytes of resource `id`, or std::nullopt when there is no such resource. The bytes live for
// the whole run.
std::optional<std::string_view> FindLanguageResource(int id);

}  // namespace vtlocr
