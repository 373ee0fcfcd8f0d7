// COCREditor: the recognition result of the open page. The result is one escaped text (EscapedText.h)
// and one array of 43-byte character records (CharRecord.h); each recognised character stands in the
// text as an escape naming its record. The editor builds the result from the recognisers' lists and
// answers the queries of recognition, export and the interface.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CharRecord.h"
#include "EscapedText.h"
#include "kvexchange.h"
#include "win/globalmem.h"

namespace kvsdk {

struct CRect;
struct PageBits;

// One character of the result as GetCharInfoList gives it.
struct CharInfoEntry {
  uint16_t code;  // best candidate, as the record holds it
  CharBox box;
  bool sure;                          // class 'A'
  char type;                          // type letter
  std::array<uint16_t, 4> moreCodes;  // the next four candidates
};

// The answers of the save-changes prompt.
enum class SaveAnswer { kYes, kNo, kCancel };

// A character's pixels scaled for display: 32 rows of 4 bytes, most significant bit leftmost, set black.
inline constexpr int kCharImageSize = 32;
using CharImage = std::array<uint8_t, kCharImageSize * kCharImageSize / 8>;

// The 1-bit pixels of a text line for display: rows of (width + 7) / 8 bytes, top row first.
struct LineImage {
  int32_t left = 0;  // the page pixel of the image's top-left corner
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bits;
};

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

  // Reads the exchange files "atemp000.idx" (24-byte index entries), "atemp000.txt" (the text) and
  // "atemp000.c&e" (candidates and classes) of `folder` into the result. A missing file sets `lastError`
  // to 3; a file that is cut short or inconsistent with the others is refused as well. Returns true, or
  // false leaving the result as it was.
  bool LoadExchangeFiles(const std::string& folder, int& lastError);
  // The same over the three files' bytes.
  bool LoadExchangeData(std::span<const uint8_t> index, std::span<const uint8_t> text,
                        std::span<const uint8_t> classes);

  // Editing. Offsets are byte offsets into the escaped text; an offset inside an escape, inside a
  // two-byte character or between a CR and its LF is refused, and so is any change of the final CR LF.
  // Every change sets the modified flag, keeps the line count and renumbers the records of the lines
  // (line number within the region, characters in the line, index within the line) from the text; a
  // record whose escape was deleted belongs to no region (-1) from then on.
  //
  // Inserts well-formed text (no escape mark, whole two-byte characters, CR only before LF) at `offset`
  // when the capacity allows; the cursor ends after it. In replace mode `bytes` is one character (one
  // byte below 0x80, or a lead byte above 0x80 and its trail byte; in a Latin result any one byte but
  // 0x80) that takes the place of the character of the escape at `offset`: its record becomes sure ('A')
  // with the new code first.
  bool InsertText(size_t offset, std::span<const uint8_t> bytes, bool replace = false);
  // Removes `count` bytes at `from`. A deletion reaching the end keeps the final CR LF (it shrinks by 2);
  // one that would remove nothing else is refused. The cursor ends at `from`.
  bool DeleteText(size_t from, size_t count);
  // Inserts pasted text at the cursor: control bytes other than line ends, 0x80, 0xFF and a lead byte
  // without its trail become spaces; a lone CR or LF becomes CR LF. A line break, a control byte or 0xFF
  // is never taken as a lead byte's trail.
  bool PasteText(std::string_view pasted);
  // The expanded text of the elements starting in [from, to), NUL-terminated, in a new moveable global
  // block that the caller frees; null when the range is empty or outside the text.
  win::HGLOBAL CopyRange(size_t from, size_t to) const;
  // Moves the cursor by whole lines, then by display columns within the line (never past its end or
  // before its start). Returns the new cursor offset.
  size_t MoveCursor(int lines, int columns);
  // The expanded text of line `line` without its line end, empty beyond the last line. With `classes`,
  // one byte per text byte: the class of a recognised character ('A', 'D', 'E'), else ' '.
  std::string GetLineText(int line, std::string* classes = nullptr) const;
  // Moves the cursor to the next (after the cursor) or previous (before it) character whose class is not
  // 'A' and returns its offset; nothing when there is none.
  std::optional<size_t> FindDoubtful(bool forward);
  // The text line of the first character whose record carries `lineNumber` and whose box contains
  // (x, y), with its display column in `column`; -1 when there is none.
  int FindCharAt(int lineNumber, int32_t x, int32_t y, int& column) const;
  // The codes of the characters before and at the cursor (lead byte * 256 + trail byte, or the single
  // byte; 0 for none).
  void GetCursorNeighbours(uint16_t& before, uint16_t& at) const;
  // When the text was modified, asks `prompt` whether to save it under `path` with the extension
  // replaced by ".TXT": Yes saves (false when the file cannot be written), No keeps it unsaved, Cancel
  // answers false. True when nothing is left to do.
  bool SaveModified(const std::string& path, const std::function<SaveAnswer(const std::string&)>& prompt);
  // Writes the expanded text to `path`, whole or not at all; clears the modified flag on success.
  bool SaveText(const std::string& path);
  // One entry per recognised character, in text order.
  std::vector<CharInfoEntry> GetCharInfoList() const;
  // GetRegionText, and in `classes` the number of characters of each type class (S F Y H K X W L B)
  // in the lines taken.
  std::string GetRegionTextAndClasses(size_t& cursor, int region, int& length, int& lineCount,
                                      char outputCode, std::array<int, kTypeClassCount>& classes) const;
  // Whether text[from, to) holds a character with the lead byte 0xA9.
  bool HasTableMark(size_t from, size_t to) const;
  // The page pixels of text line `line`: the box around its characters' boxes, cut to the page; empty
  // when the line has no character.
  LineImage RenderLine(const PageBits& page, int line) const;
  // The pixels of character record `index` scaled to 32 x 32; white when the record is missing.
  CharImage RenderCharImage(const PageBits& page, uint16_t index) const;

  size_t cursor() const { return cursor_; }
  int cursorLine() const { return cursorLine_; }
  int cursorColumn() const { return cursorColumn_; }
  // Puts the cursor at an element boundary at or before `offset`.
  void SetCursor(size_t offset);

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
  // Renumbers every record named by the text from the lines it stands in; records no escape names go to
  // region -1.
  void RenumberRecords();
  // Whether an edit may begin or end at `offset`: an element starts there and it does not split CR LF.
  bool IsEditBoundary(size_t offset) const;
  // Updates the cursor line and column from the cursor offset.
  void UpdateCursorPosition();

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
