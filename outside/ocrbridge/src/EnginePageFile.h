// The image file of a page that an engine of the suite's libraries reads (LibraryEngine): the page written
// as the imaging kit writes a BMP, and, once the page's own pixels have gone, its ink (InkOf) read back from
// that file a band of rows at a time: the ink alone, where loading the file through the kit held the file's
// bytes and the decoded page beside it (some 9 MB each for a grey A4 page at 300 dpi).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/Image.h"
#include "pagerules/InkPicture.h"

namespace ocrbridge {

class EnginePageFile {
 public:
  // Writes `page` to `path` as a BMP and keeps what its pixels need besides their rows (the file's headers,
  // the size, depth and palette). False when it cannot be written.
  bool Write(const imaging::Image& page, const std::string& path);

  // The ink of the page written (InkOf), read back from its file into `ink`. False (ink left as it was)
  // when nothing was written, or the file no longer holds the headers written or is no longer their size,
  // or cannot be read.
  bool ReadInk(pagerules::InkPicture& ink) const;

 private:
  std::string path_;
  std::vector<uint8_t> head_;  // the file's bytes before its rows, as written
  int width_ = 0;
  int height_ = 0;
  int bitsPerPixel_ = 0;
  std::vector<imaging::Rgb> palette_;
};

}  // namespace ocrbridge
