// The multi-page TIFF appender: every directory of each page file is appended to the target TIFF with its
// tags and its compressed strips or tiles copied unchanged (no pixel is decoded), through libtiff.
#pragma once

#include <string>

#include "CPageAppender.h"

typedef struct tiff TIFF;

namespace vtlocr {

class CTiffPageAppender : public CPageAppender {
 public:
  CTiffPageAppender() = default;
  // The owner ends the appender first; an output still open is closed here rather than left open.
  ~CTiffPageAppender() override;

 protected:
  // The target's size in bytes (0 or more) when it is open for appending (the open flag set); -2 when it
  // cannot be read (or its path is 260 bytes or longer), -5 when libtiff cannot open it for appending.
  int Open(const std::u16string& targetPath) override;
  // The page file's size + 1024 when all its directories were appended; -2 when it cannot be read, -3 when
  // libtiff cannot open it, -4 when a directory could not be copied or written (those before it stay).
  int Append(const std::u16string& pagePath) override;
  // Closes the output (none open is fine); 0.
  int Close() override;

 private:
  TIFF* output_ = nullptr;
  std::string message_;  // libtiff's first complaint about the output
};

// Copies the current directory of `input` to `output`: the tags the appender carries, then the raw strips
// or tiles. False when the image data cannot be read or written. `sizeLimit` bounds any one strip or tile
// (the size of the input file).
bool CopyTiffDirectory(TIFF* input, TIFF* output, uint64_t sizeLimit);

}  // namespace vtlocr
