// The offered OCR languages and the Tesseract data enumeration.
#include "OcrLanguageList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "win/paths.h"

namespace vtlocr {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Only ASCII capitals change; other bytes, UTF-8 included, pass through.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

int32_t TesseractId(std::string_view baseName) {
  static constexpr std::pair<std::string_view, int32_t> kCodes[] = {
      {"eng", kOcrEnglish}, {"fra", kOcrFrench},     {"nld", kOcrDutch},      {"ita", kOcrItalian},
      {"deu", kOcrGerman},  {"vie", kOcrVietnamese}, {"por", kOcrPortuguese}, {"spa", kOcrSpanish},
  };
  std::string lower = Lower(baseName);
  for (const auto& [code, id] : kCodes) {
    if (lower == code) return id;
  }
  // An unknown code gives 0, which Append refuses, so such a file is counted but not offered.
  return 0;
}

}  // namespace

bool OcrLanguageList::Append(int32_t id) {
  // Duplicates are not checked, so an id appended twice appears twice; a refused id leaves the
  // list as it was.
  if (id == 0 || ids_.size() >= kMaxIds) return false;
  ids_.push_back(id);
  return true;
}

bool OcrLanguageList::Contains(int32_t id) const { return IndexOf(id) >= 0; }

int OcrLanguageList::IndexOf(int32_t id) const {
  auto it = std::find(ids_.begin(), ids_.end(), id);
  return it == ids_.end() ? -1 : static_cast<int>(it - ids_.begin());
}

int EnumTessdataLanguages(const std::string& pattern, OcrLanguageList* list) {
  // Returns -100 for an empty pattern, 0 when the folder cannot be listed, and otherwise the
  // number of matching files.
  if (pattern.empty()) return -100;
  const std::string folder = win::FolderOf(pattern);
  // Only the pattern's folder and extension are used; any file with that extension matches,
  // whatever its stem.
  const std::string extension = Lower(win::ExtensionOf(pattern));
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
  if (ec) return 0;
  std::vector<std::string> names;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // An error while advancing ends the listing with the names found so far.
    if (ec) break;
    std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    if (Lower(win::ExtensionOf(name)) != extension) continue;
    names.push_back(std::move(name));
  }
  // A Linux folder lists its entries in no useful order: the languages are offered by file name.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  // With a null list only the count is returned. Because of the case-blind sort, deu, Eng and fra
  // data files are appended as German, English, French in that order.
  if (list != nullptr) {
    for (const std::string& name : names) {
      if (int32_t id = TesseractId(win::SplitPath(name).stem)) list->Append(id);
    }
  }
  return static_cast<int>(names.size());
}

}  // namespace vtlocr
