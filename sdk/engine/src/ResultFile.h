// The result file (".PST") that keeps a page's layout and recognition result beside its image, and the
// info file through which the result queries read one back.
//
// Layout, little-endian and unpadded: a 3-byte tag (the image path's last three characters, or "BKI"
// when the turned page was stored beside it), the page rectangle as left, right, top, bottom, the region
// count N (the red-ink record included), N records of left, right, top, bottom and layout kind, a table
// record followed by its grid (rows R, and when R > 0 the columns, R cell counts and the 72-byte cells),
// and, when there is a result, the text length L, L bytes of escaped text and the 43-byte records.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "CImageBound.h"
#include "COCREditor.h"
#include "kvsdk.h"

namespace kvsdk {

// The image path with its extension (from the file name's last '.') replaced by `.extension`; appended
// when the file name has none.
std::string ReplaceExtension(const std::string& path, const char* extension);

// The bytes of a result file: tag, the root's layout, and `result`'s text and records when it holds one.
std::vector<uint8_t> EncodeResult(const char tag[3], const CImageBound& root, const COCREditor& result);
// The bytes of a layout-only file for a page of width x height and the caller's regions (no clamping).
std::vector<uint8_t> EncodeLayout(const std::string& imagePath, int width, int height, int count,
                                  const KVOCR_REGION* regions);
// Writes `bytes` to `path`, replacing the file only when all of it was written.
bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes);

// The last three characters of a path (padded with NULs when shorter).
void TagOf(const std::string& path, char tag[3]);

// The open result file of the queries. Reads are checked: a read past the end, or a value no file can
// hold, throws std::runtime_error (the exported queries answer 11), except where a query has an answer
// of its own for it.
class InfoFile {
 public:
  ~InfoFile() { Close(); }
  // Opens the file and finds its text part. 3 when it cannot be opened; a layout that cannot be walked
  // throws (nothing stays open then).
  int Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // At most `max` regions into `regions` (interface kinds; an unknown kind leaves the caller's field).
  void GetLayout(int max, int& count, KVOCR_REGION* regions);
  // The character at text element `position`: 0, 8 (no recognised character), 9 (past the text) or 10
  // (no readable text part).
  int GetCharInfo(int position, KVOCR_CHARINFO& info);
  // The file's tag.
  std::string Tag();

 private:
  // Reads exactly `size` bytes at `offset`; false on a short read.
  bool ReadAt(uint64_t offset, void* out, size_t size) const;
  int32_t ReadInt(uint64_t offset) const;
  // The offset after the region record at `offset` (and its table block).
  uint64_t SkipRegion(uint64_t offset) const;

  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t textPosition_ = 0;
  std::string path_;
};

// The queries' info file (one per process).
InfoFile& Info();

}  // namespace kvsdk
