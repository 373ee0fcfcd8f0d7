// COCREditor: the recognition result of the open page. The result is one escaped text (EscapedText.h)
// and one array of 43-byte character records (CharRecord.h); each recognised character stands in the
// text as an escape naming its record. The editor builds the result from the recognisers' lists and
// answers the queries of recognition, export and the interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "CharRecord.h"
#include "EscapedText.h"
#include "kvexchange.h"

namespace kvsdk {

struct CRect;

// Distance limits of the confidence classes: at most sureMax 'A', at most doubtfulMax 'D', else 'E'.
struct LatinThresholds {
  uint32_t sureMax;
  uint32_t doubtfulMax;
};
// Those of a Latin page, and those of the Chinese recognisers that Latin regions of a CJK page take.
inline constexpr LatinThresholds kLatinPageThresholds{100, 126};
inline constexpr LatinThresholds kCjkThresholds{80, 150};

class COCREditor {
 public:
  // At most this many characters get a record: record indices are 16-bit, and the record after the
  // last one is the spare record of every build.
  static constexpr size_t kMaxCharacters = 65535;

  COCREditor() = default;
  virtual ~COCREditor() = default;
  COCREditor(const COCREditor&) = delete;
  COCREditor& operator=(const COCREditor&) = delete;
  COCREditor(COCREditor&&) = default;
  COCREditor& operator=(COCREditor&&) = default;

  // Clears the cursor, length, line count and flags, and the selection. Keeps the buffers.
  void Reset();

  // Replace the result with the result list of a CJK recogniser or of the Latin recogniser. The lists
  // stay the caller's; the Latin build writes '~' back into character nodes whose codes it replaces.
  // Return false, leaving no result, when the buffers cannot be allocated.
  bool BuildFromRegionInfo(const kvx::_regioninfo* first);
  bool BuildFromRegionInfoEng(kvx::_regioninfoeng* first);

  // Takes a given text and record array as the result (capacity at least 256 000 bytes).
  void SetContent(std::span<const uint8_t> text, std::span<const uint8_t> records);

  // Number of LF bytes in text[from..to], both inclusive.
  int CountLines(size_t from, size_t to) const;

  // Region number of the first character whose box lies inside (l, t, r, b), its top and bottom allowed
  // 3 pixels beyond; -1 when none.
  int FindRegionInRect(int32_t l, int32_t t, int32_t r, int32_t b) const;

  // Region number of the characters whose boxes overlap `rect`: the first sizeable character (more
  // than 10 pixels across) covered by more than 60 percent answers at once, else the last overlapping
  // character; -1 when none.
  int FindRegionOverlapping(const CRect& rect) const;

  // Style of a region's characters: average height (32 when none), the index of the dominant type
  // class (S F Y H K X W L B; 0 when none) and gaps = line gap * 65536 + (character gap & 0xFFFF).
  void GetRegionStyle(int region, int& height, int& classIndex, int& gaps) const;

  // Expands the lines from `cursor` on that belong to `region` (a line of another region, or a table
  // line starting with a frame character of `outputCode`'s set, ends them); each line keeps its CR and
  // gets an LF. Advances `cursor` past the lines taken; `length` and `lineCount` describe the result.
  std::string GetRegionText(size_t& cursor, int region, int& length, int& lineCount, char outputCode) const;

  // Counts the recognised characters and the doubtful ones (class other than 'A'); table frame
  // characters, spaces and line ends count nothing. Returns KVOCR_OK, or KVOCR_ERR_NOTEXT without a
  // result or text (both counts 0 then).
  int CountChars(int& characters, int& doubtful) const;

  // Whether Latin results keep codes above 128 (0 here: they become '~').
  virtual int AllowsExtendedCodes() const { return 0; }

  // The record an escape names. An index whose record lies beyond the array reads record 0; nothing when
  // the array holds no record at all.
  std::optional<CharRecord> RecordFor(uint16_t index) const;

  TextBytes text() const { return TextBytes(text_.data(), textLength_); }
  size_t textLength() const { return textLength_; }
  size_t textCapacity() const { return textCapacity_; }
  std::span<const uint8_t> records() const { return records_; }
  int lineCount() const { return lineCount_; }
  bool hasResult() const { return hasResult_; }
  bool modified() const { return modified_; }
  void setModified(bool modified) { modified_ = modified; }

 protected:
  // Starts a build of `characters` records and `textBytes` bytes of text: the old result goes, the
  // buffers are allocated. Returns false, leaving no result, when they cannot be.
  bool AllocateBuild(size_t characters, size_t textBytes);
  // Frees the buffers and leaves no result.
  void DropResult();
  // Builds the Latin text and records of a result list (at most maxCharacters records, indices and region
  // numbers from 0, the spare record after them) into `text` and `records`; returns the record count.
  // Codes above 128 become '~' in the list unless AllowsExtendedCodes.
  size_t BuildLatinParts(kvx::_regioninfoeng* first, LatinThresholds thresholds, size_t maxCharacters,
                         std::vector<uint8_t>& text, std::vector<uint8_t>& records) const;
  // Finishes a build: an empty text becomes CR LF; counts lines; marks the result new.
  void FinishBuild();

  std::vector<uint8_t> records_;
  std::vector<uint8_t> text_;  // textLength_ bytes used
  size_t textCapacity_ = 0;
  size_t cursor_ = 0;
  size_t textLength_ = 0;
  int cursorLine_ = 0;
  int cursorColumn_ = 0;
  int lineCount_ = 0;
  bool built_ = false;
  bool modified_ = false;
  int selectionStart_ = -1;
  int selectionEnd_ = -1;
  bool hasResult_ = false;
};

}  // namespace kvsdk
