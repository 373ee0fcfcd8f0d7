// A page as the source hands it to the program, and its assembly from SANE's frames: whole rows, top row
// first, in the protocol's pixel forms (1-bit with 0 black, 8-bit grey, 24-bit red-green-blue).
#pragma once

#include <sane/sane.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scanner {

// The largest page the manager takes: a page beyond it is refused rather than exhausting memory.
inline constexpr size_t kMaxPageBytes = size_t{1} << 30;

struct ScannedPage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;   // 1, 8 or 24
  int16_t pixelType = 0;  // TWPT_BW, TWPT_GRAY or TWPT_RGB
  size_t bytesPerRow = 0;
  double xResolution = 0;
  double yResolution = 0;
  std::vector<uint8_t> rows;  // height x bytesPerRow
};

// The page as a packed DIB (BITMAPINFOHEADER, a grey-ramp palette for 1- and 8-bit pages, rows bottom-up,
// colour in blue-green-red order, the resolution in pixels per metre) in a new moveable global-memory
// block, the handle a native transfer hands over. Null when the memory cannot be had.
void* NewPackedDib(const ScannedPage& page);

// Builds one page from the frames of one scan: one frame (grey or interleaved colour) or three (red,
// green and blue of a three-pass scanner). SANE's 1-bit grey data has 1 for black and is turned over;
// 16-bit samples (in the machine's byte order) keep their high 8 bits; a frame of unknown height (-1)
// takes the rows that come. Bytes may arrive in any portions; only whole rows are kept.
class PageAssembler {
 public:
  // Starts a frame; false with `error` set when SANE's parameters cannot be taken.
  bool BeginFrame(const SANE_Parameters& parameters, std::string& error);
  // Takes bytes as sane_read gave them; false with `error` set when the page grows beyond kMaxPageBytes.
  bool Feed(const uint8_t* data, size_t length, std::string& error);
  // Ends the current frame (a partial last row is dropped).
  void EndFrame();
  // The finished page; its height is the rows that came (no more than a frame announced).
  ScannedPage Finish();

  bool started() const { return frames_ > 0; }

 private:
  void StoreRow();

  ScannedPage page_;
  SANE_Parameters frame_{};
  int channel_ = -1;  // 0, 1, 2 for a single-colour frame, -1 for a whole frame
  int frames_ = 0;
  int rowsInFrame_ = 0;
  std::vector<uint8_t> line_;
  size_t lineFill_ = 0;
};

}  // namespace scanner
