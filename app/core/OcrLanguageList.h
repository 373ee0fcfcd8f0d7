// The list of OCR languages the program offers (OcrLanguageId values), built once at start-up from the
// engines present, and the enumeration of the Tesseract language data files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vtlocr {

// OcrLanguageId values.
enum OcrLanguageId : int32_t {
  kOcrKvEnglish = 1000,
  kOcrKvSChinese = 1001,
  kOcrKvTChinese = 1002,
  kOcrKvJapanese = 1003,
  kOcrKvKorean = 1004,
  kOcrEnglish = 2000,
  kOcrFrench = 2001,
  kOcrDutch = 2002,
  kOcrItalian = 2003,
  kOcrGerman = 2004,
  kOcrVietnamese = 2005,
  kOcrPortuguese = 2006,
  kOcrSpanish = 2007,
  kOcrHebrew = 3001,
};

// The offered ids in order. The list has 200 slots ended by 0, so at most 199 ids fit.
class OcrLanguageList {
 public:
  static constexpr size_t kMaxIds = 199;

  // Appends `id`; returns false (and appends nothing) when the list is full or `id` is 0.
  bool Append(int32_t id);
  bool Contains(int32_t id) const;
  // The position of `id`, or -1.
  int IndexOf(int32_t id) const;
  const std::vector<int32_t>& ids() const { return ids_; }
  bool empty() const { return ids_.empty(); }

 private:
  std::vector<int32_t> ids_;
};

// Lists the files that match `pattern` (a folder, '/', '*' and an extension, e.g.
// "<engine>/tessdata/*.traineddata"; the extension is compared without case), skipping names that begin
// with '.', and appends to `list` (when given) the Tesseract id of each whose base name is eng, fra, nld,
// ita, deu, vie, por or spa (without case), in the order of their file names (without case). Returns the
// number of matching entries, 0 when none or the folder is missing, -100 for an empty pattern.
int EnumTessdataLanguages(const std::string& pattern, OcrLanguageList* list);

}  // namespace vtlocr
