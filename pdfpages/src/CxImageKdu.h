// The JPEG 2000 format class (format code 5, extension "j2k"): JP2 files, that is the JP2 boxes around one
// code-stream, written with the irreversible 9/7 wavelet in one quality layer without a byte limit and no
// resolution box, and read back with the JP2 structure checked. Any failure is reported by the text
// "kakadu error.", the message the suite's callers know.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/Image.h"

namespace pagesift {

class CxImageKdu {
 public:
  explicit CxImageKdu(imaging::Image image = {});

  // Codes the image (1, 4, 8 or 24 bits) as a JP2 file into out. A grey image gives one component and the
  // colour space sLUM, every other image three components and sRGB. Returns false with LastError() set for
  // an empty image, another depth or a failure of the coder.
  bool Encode(std::vector<uint8_t>& out);

  // Reads a JP2 file: signature box first, a file type box listing JP2 before the header box, then the
  // code-stream box; a bare code-stream is refused. The image gets three components (24 bits) when the
  // first three channels share size and signedness, else the first (8-bit grey), and the kit's default
  // resolution. Returns false with LastError() set.
  bool Decode(std::span<const uint8_t> data);

  const imaging::Image& image() const { return image_; }

  // "kakadu error." after a failure, empty after a success.
  const std::string& LastError() const { return error_; }

 private:
  imaging::Image image_;
  std::string error_;
};

}  // namespace pagesift
