/*
 * Turns SANE frames into one ScannedPage, and converts a page into a packed DIB in a movable
 * global memory block. PageAssembler is driven, for each frame, by BeginFrame, then any number of
 * Feed calls, then EndFrame, and finally by Finish. It collects bytes in line_ until a full SANE
 * line is there, then converts that line into the page's row format. Gray frames give 1-bit or
 * 8-bit rows; RGB frames and separate red, green and blue frames give 24-bit rows, with separate
 * channel frames written into the same rows one channel at a time.
 */
#include "ScannedPage.h"

#include <algorithm>
#include <cstring>

#include "imaging/Image.h"
#include "scanner/twain.h"
#include "win/globalmem.h"

namespace scanner {
namespace {

// Sample `index` of a SANE line at `depth` bits, as 8 bits (for depth 1: 1 is full intensity).
uint8_t Sample(const uint8_t* line, size_t index, int depth) {
  // At depth 1, index 10 is byte 1, bit 5 counted from the low end. At depth 16, the native-order
  // sample keeps its high byte, so 0xABCD becomes 0xAB.
  switch (depth) {
    case 1:
      return (line[index / 8] >> (7 - index % 8)) & 1 ? 255 : 0;
    case 8:
      return line[index];
    default: {
      uint16_t value;
      std::memcpy(&value, line + 2 * index, 2);
      return static_cast<uint8_t>(value >> 8);
    }
  }
}

}  // namespace

bool PageAssembler::BeginFrame(const SANE_Parameters& p, std::string& error) {
  if (p.pixels_per_line <= 0 || p.bytes_per_line <= 0 || (p.depth != 1 && p.depth != 8 && p.depth != 16)) {
    error = "the scanner sent a frame of an unsupported form";
    return false;
  }
  const bool single =
      p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
  if (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB && !single) {
    error = "the scanner sent a frame of an unknown format";
    return false;
  }
  // For example, an RGB line of 100 pixels at depth 16 has 300 samples and needs at least 600
  // bytes.
  const size_t samples = static_cast<size_t>(p.pixels_per_line) * (p.format == SANE_FRAME_RGB ? 3 : 1);
  if (static_cast<size_t>(p.bytes_per_line) < (samples * p.depth + 7) / 8 ||
      static_cast<size_t>(p.bytes_per_line) > kMaxPageBytes) {
    error = "the scanner's line length does not hold its pixels";
    return false;
  }
  // A channel of -1 marks a gray or interleaved RGB frame; 0 to 2 selects the colour a
  // single-channel frame fills.
  channel_ = p.format == SANE_FRAME_RED     ? 0
             : p.format == SANE_FRAME_GREEN ? 1
             : p.format == SANE_FRAME_BLUE  ? 2
                                            : -1;
  // The first frame sets the page's shape. A later frame must be a single colour channel of the
  // same width on an RGB page.
  if (frames_ == 0) {
    page_ = ScannedPage{};
    page_.width = p.pixels_per_line;
    if (p.format == SANE_FRAME_GRAY) {
      page_.bitsPerPixel = p.depth == 1 ? 1 : 8;
      page_.pixelType = p.depth == 1 ? TWPT_BW : TWPT_GRAY;
    } else {
      page_.bitsPerPixel = 24;
      page_.pixelType = TWPT_RGB;
    }
    page_.bytesPerRow = (static_cast<size_t>(page_.width) * page_.bitsPerPixel + 7) / 8;
    // Memory is reserved only when the announced line count fits within kMaxPageBytes.
    if (p.lines > 0 && static_cast<size_t>(p.lines) <= kMaxPageBytes / page_.bytesPerRow)
      page_.rows.reserve(static_cast<size_t>(p.lines) * page_.bytesPerRow);
  } else if (channel_ < 0 || page_.pixelType != TWPT_RGB || p.pixels_per_line != page_.width) {
    error = "the scanner's frames do not belong to one page";
    return false;
  }
  frame_ = p;
  ++frames_;
  rowsInFrame_ = 0;
  // The line buffer takes the frame's bytes_per_line, which may include padding beyond the pixels.
  line_.assign(static_cast<size_t>(p.bytes_per_line), 0);
  lineFill_ = 0;
  return true;
}

bool PageAssembler::Feed(const uint8_t* data, size_t length, std::string& error) {
  while (length > 0) {
    // Copies only up to the end of the current line. A partial line stays in line_ for the next
    // Feed call.
    const size_t take = std::min(length, line_.size() - lineFill_);
    std::memcpy(line_.data() + lineFill_, data, take);
    lineFill_ += take;
    data += take;
    length -= take;
    if (lineFill_ < line_.size()) break;
    lineFill_ = 0;
    // Rows beyond the height the frame announced are dropped.
    if (frame_.lines > 0 && rowsInFrame_ >= frame_.lines) continue;
    // Stops the page before its rows would exceed kMaxPageBytes.
    if (static_cast<size_t>(rowsInFrame_ + 1) > kMaxPageBytes / page_.bytesPerRow) {
      error = "the scanned page is too large";
      return false;
    }
    StoreRow();
  }
  return true;
}

void PageAssembler::StoreRow() {
  const size_t bpr = page_.bytesPerRow;
  const size_t offset = static_cast<size_t>(rowsInFrame_) * bpr;
  // A later channel frame finds its rows already allocated and fills its own bytes within them.
  if (page_.rows.size() < offset + bpr) page_.rows.resize(offset + bpr, 0);
  uint8_t* out = page_.rows.data() + offset;
  const uint8_t* in = line_.data();
  const size_t width = static_cast<size_t>(page_.width);
  if (page_.pixelType == TWPT_BW) {
    // In SANE a set bit is black; in the protocol's black-and-white rows 0 is black.
    for (size_t i = 0; i < bpr; ++i) out[i] = static_cast<uint8_t>(~in[i]);
  } else if (page_.pixelType == TWPT_GRAY) {
    for (size_t x = 0; x < width; ++x) out[x] = Sample(in, x, frame_.depth);
  } else if (channel_ < 0) {
    for (size_t i = 0; i < 3 * width; ++i) out[i] = Sample(in, i, frame_.depth);
  } else {
    for (size_t x = 0; x < width; ++x)
      out[3 * x + static_cast<size_t>(channel_)] = Sample(in, x, frame_.depth);
  }
  ++rowsInFrame_;
  // The page height is the largest row count of any of its frames.
  page_.height = std::max(page_.height, rowsInFrame_);
}

// A partial line left at the end of a frame is discarded.
void PageAssembler::EndFrame() { lineFill_ = 0; }

ScannedPage PageAssembler::Finish() {
  // Trims the rows to the final height, and resets frames_ so the next BeginFrame starts a new
  // page.
  page_.rows.resize(static_cast<size_t>(page_.height) * page_.bytesPerRow);
  frames_ = 0;
  return std::move(page_);
}

// DIB rows run bottom-up and 24-bit DIB pixels are stored blue first, hence the row flip and the
// red-blue swap. The caller gets the global block; on failure it is freed and null is returned.
void* NewPackedDib(const ScannedPage& page) {
  imaging::Image image;
  if (!image.Create(page.width, page.height, page.bitsPerPixel)) return nullptr;
  if (page.bitsPerPixel <= 8) image.SetGreyPalette();
  const size_t copy =
      std::min(page.bytesPerRow, (static_cast<size_t>(page.width) * page.bitsPerPixel + 7) / 8);
  for (int y = 0; y < page.height; ++y)  // the page's top row is the image's last
    std::memcpy(image.Row(page.height - 1 - y), page.rows.data() + static_cast<size_t>(y) * page.bytesPerRow,
                copy);
  if (page.pixelType == TWPT_RGB) image.SwapRedBlue();
  image.SetXDpi(static_cast<int>(page.xResolution));
  image.SetYDpi(static_cast<int>(page.yResolution));
  const size_t size = image.PackedDibSize();
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, size);
  auto* bytes = static_cast<uint8_t*>(win::GlobalLock(block));
  const bool written = bytes != nullptr && image.WritePackedDib({bytes, size});
  win::GlobalUnlock(block);
  if (!written) {
    win::GlobalFree(block);
    return nullptr;
  }
  return block;
}

}  // namespace scanner
