// CPageImage: life, loading, the bit-level rectangle operations, profiles, polarity and colour crops.
#include "images/CPageImage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include <malloc.h>

#include "PageInternal.h"
#include "images/CImageFile.h"
#include "images/DibConvert.h"
#include "images/DibStore.h"

namespace kvsdk {
namespace {

// Process-wide polarity setting, shared by every CPageImage and read only by ApplyColorInvert: -1
// inverts every 1-bit page, 0 lets the page's own byte counts decide, and any other value leaves
// the pixels as they are.
int g_colorInvert = 0;

// The mask of the pixels of a working row's last byte (all 8 when the width is a multiple of 8).
uint8_t LastByteMask(int width) { return width % 8 ? static_cast<uint8_t>(0xFF00 >> (width % 8)) : 0xFF; }

// Dots per inch from pixels per metre, rounded.
int DpiOf(int32_t pixelsPerMetre) { return static_cast<int>(pixelsPerMetre * 254.0 / 10000 + 0.5); }

}  // namespace

void SetImageColorInvert(int setting) { g_colorInvert = setting; }
int GetImageColorInvert() { return g_colorInvert; }

// Views a packed DIB in place without copying it: the rows point into `data`, so the block must
// outlive `rows`, and `rows` is left untouched on failure. The header is copied first so that its
// fields can be read from an unaligned block.
bool ViewDibRows(uint8_t* data, size_t size, DibRows* rows) {
  DibInfoHeader h;
  if (data == nullptr || size < sizeof h) return false;
  std::memcpy(&h, data, sizeof h);
  if (h.biSize < sizeof h || h.biSize > size || h.biCompression != kDibRgb || h.biWidth <= 0 ||
      h.biHeight == 0 || h.biHeight == INT32_MIN) {
    return false;
  }
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 &&
      h.biBitCount != 32 && h.biBitCount != 16) {
    return false;
  }
  const uint64_t colours = DibColorCount(&h);
  // Sizes are worked out in 64 bits, so a huge biSize, palette or height cannot wrap around and
  // slip past the size check below.
  const uint64_t headerSize = uint64_t{h.biSize} + 4 * colours;
  const uint64_t stride = DibStride(h.biBitCount, static_cast<uint32_t>(h.biWidth));
  const int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
  if (headerSize + stride * static_cast<uint64_t>(height) > size) return false;
  rows->header = data;
  rows->bits = data + headerSize;
  rows->stride = stride;
  rows->width = h.biWidth;
  rows->height = static_cast<int>(height);
  rows->bitCount = h.biBitCount;
  rows->topDown = h.biHeight < 0;
  rows->headerSize = static_cast<uint32_t>(headerSize);
  return true;
}

// Writes `count` bits of `src`, taken most significant bit first from bit 0, into `dst` starting
// at bit `dstBit`. Every other bit of `dst` keeps its value, except with clearTail, where the last
// byte's bits after the run are cleared. Reads past the last source byte give 0, so the source is
// never over-read. Example: dstBit 3 and count 4 give the single mask 0x1E, and src bits 0..3 land
// in dst bits 3..6; with clearTail the mask becomes 0x1F, so bit 7 is cleared as well.
void BlitBits(uint8_t* dst, uint64_t dstBit, const uint8_t* src, uint64_t count, bool clearTail) {
  if (count == 0) return;
  const uint64_t last = dstBit + count - 1;
  const uint64_t srcBytes = (count + 7) / 8;
  // Eight source bits aligned with destination byte d (source bit offset may start below 0).
  auto aligned = [&](uint64_t d) {
    const int64_t offset = static_cast<int64_t>(d * 8) - static_cast<int64_t>(dstBit);
    // Integer division truncates toward zero, so negative offsets take the (offset - 7) / 8 form
    // to round down. Example: offset -3 gives byte -1 and shift 5, so the result is src[0] >> 3.
    const int64_t byte = offset >= 0 ? offset / 8 : (offset - 7) / 8;
    const int shift = static_cast<int>(offset - byte * 8);
    auto at = [&](int64_t i) -> unsigned {
      return i >= 0 && static_cast<uint64_t>(i) < srcBytes ? src[i] : 0;
    };
    return static_cast<uint8_t>(((at(byte) << shift) | (at(byte + 1) >> (8 - shift))) & 0xFF);
  };
  for (uint64_t d = dstBit / 8; d <= last / 8; ++d) {
    const uint64_t from = std::max(dstBit, d * 8), to = std::min(last, d * 8 + 7);
    uint8_t mask = static_cast<uint8_t>((0xFF >> (from - d * 8)) & (0xFF << (7 - (to - d * 8))));
    if (clearTail && d == last / 8) mask = static_cast<uint8_t>(0xFF >> (from - d * 8));
    dst[d] = static_cast<uint8_t>((dst[d] & ~mask) | (aligned(d) & mask));
  }
}

CPageImage::~CPageImage() { Free(); }

// Nulls the handle after freeing it, so calling Release or Free a second time does nothing.
void CPageImage::Release(win::HGLOBAL& handle) {
  if (handle != nullptr) win::GlobalFree(handle);
  handle = nullptr;
}

void CPageImage::Free() {
  ForgetSourceFile();
  Release(bits_);
  Release(source_);
  Release(extra_);
  // depth_ 0 marks the object as holding no image, and Deskew refuses to work on it. The width,
  // height and resolution keep their old values.
  depth_ = 0;
}

// The path and stamp are recorded only while a source block exists; BringSourceBack needs them to
// reread a source that SetSourceAside has freed.
void CPageImage::SetSourceFile(std::string path, const FileStamp& stamp) {
  // The source itself stays what it was, and so does what was made from it.
  sourceFile_.reset();
  sourceAside_ = false;
  if (source_ != nullptr) sourceFile_.emplace(std::move(path), stamp);
}

void CPageImage::ForgetSourceFile() {
  sourceFile_.reset();
  sourceAside_ = false;
  // Also drops the digest cached by the last whole-page grey binarisation, so the next
  // BinarizeGrey runs again instead of returning early.
  wholeGreyBinarisation_.reset();
}

// Frees the 8- or 24-bit source block when it can be reread from its recorded file. A second call
// returns true without doing anything.
bool CPageImage::SetSourceAside() {
  if (sourceAside_) return true;
  if (!sourceFile_ || source_ == nullptr) return false;
  Release(source_);
  sourceAside_ = true;
  // The allocator would keep a block of this size for the process, where the next steps' allocations take
  // it in turn.
  malloc_trim(0);
  return true;
}

// Although the method is const, it changes sourceAside_, sourceFile_ and source_. The aside flag
// is cleared first, so a failed reread is never tried again. On failure the file record is dropped
// and source_ stays null, and callers then see this through their own checks on the locked source.
bool CPageImage::BringSourceBack() const {
  if (!sourceAside_) return true;
  sourceAside_ = false;
  std::optional<PlainBmp> plain = ReadPlainBmp(sourceFile_->first.c_str(), &sourceFile_->second);
  if (!plain) {
    sourceFile_.reset();
    return false;
  }
  // The block comes back as it was loaded (LoadDIB keeps the one it was handed): the store normalises it
  // again the same way; it must be the page it was.
  win::HGLOBAL block = NormalizeDibBlock(plain->dib);
  // Attaching normalises the block and exposes its header for the check against the page;
  // detaching takes the handle back, so the image wrapper does not free it.
  DibImage* image = block != nullptr ? DibAttachHandle(block) : nullptr;
  const bool same = image != nullptr && DibHeader(image)->biWidth == width_ &&
                    DibHeader(image)->biHeight == height_ && DibHeader(image)->biBitCount == depth_;
  if (image != nullptr) {
    block = DibDetachHandle(image);
    if (block == nullptr) DibFree(image);
  }
  if (!same || block == nullptr) {
    if (block != nullptr) win::GlobalFree(block);
    sourceFile_.reset();
    return false;
  }
  source_ = block;
  return true;
}

// GHND allocates zeroed memory, so a newly created 1-bit plane is all white.
bool CPageImage::EnsureBits() {
  if (bits_ != nullptr) return true;
  if (width_ <= 0 || height_ <= 0) return false;
  bits_ = win::GlobalAlloc(win::GHND, static_cast<size_t>(RowBytes()) * height_);
  return bits_ != nullptr;
}

// Takes ownership of `dib`: it is either freed on a failure path or kept as source_. Returns 0 on
// success and 1 on failure. A 1-bit page is copied straight into the bit plane, while an 8- or
// 24-bit page is kept as source_ and binarised at the end.
int CPageImage::LoadDIB(win::HGLOBAL dib) {
  ForgetSourceFile();
  Release(bits_);
  Release(source_);
  depth_ = 0;
  // Attaching checks the header against the block and turns top-down rows bottom-up.
  DibImage* image = DibAttachHandle(dib);
  if (image == nullptr) {
    win::GlobalFree(dib);
    return 1;
  }
  if (DibHeader(image)->biCompression != kDibRgb) {
    DibFree(image);
    return 1;
  }
  // A palette that starts with black: invert the pixels so that set bits mean black.
  if (image->type == kDibTypeMono && DibPalette(image)[0] == 0) {
    DibImage* inverted = DibInvert(image, 1);
    DibFree(image);
    if (inverted == nullptr) return 1;
    image = inverted;
  }
  const DibInfoHeader* h = DibHeader(image);
  const int bitCount = h->biBitCount;
  if (bitCount != 1 && bitCount != 8 && bitCount != 24) {
    DibFree(image);
    return 1;
  }
  const int xDpi = DpiOf(h->biXPelsPerMeter), yDpi = DpiOf(h->biYPelsPerMeter);
  const int width = h->biWidth, height = h->biHeight;
  // Rows of the bit plane are packed with no 4-byte padding, unlike DIB rows. Example: a width of
  // 1001 gives 126 bytes per row.
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  win::HGLOBAL bits = win::GlobalAlloc(win::GHND, rowBytes * height);
  if (bits == nullptr) {
    DibFree(image);
    return 1;
  }
  if (bitCount == 1) {
    auto* out = static_cast<uint8_t*>(win::GlobalLock(bits));
    const uint8_t mask = LastByteMask(width);
    for (int y = 0; y < height; ++y) {
      uint8_t* row = out + rowBytes * y;
      // Rows are read top first, so row 0 of the bit plane is the top of the page.
      std::memcpy(row, DibRowTop(image, y), rowBytes);
      // Clears the padding bits past the width. Example: for a width of 1001, 1001 % 8 is 1 and
      // the mask is 0x80, so only the byte's first pixel is kept.
      row[rowBytes - 1] &= mask;
    }
    win::GlobalUnlock(bits);
    DibFree(image);
  } else {
    // For 8- and 24-bit pages the plane stays zeroed (all white) until Binarize fills it at the
    // end of this method.
    source_ = DibDetachHandle(image);
    if (source_ == nullptr) {
      DibFree(image);
      win::GlobalFree(bits);
      return 1;
    }
  }
  bits_ = bits;
  width_ = width;
  height_ = height;
  depth_ = bitCount;
  // The resolution is set before binarising, and SetSourceFile can only take effect after this
  // call, because it needs source_.
  SetResolution(xDpi, yDpi);
  if (depth_ != 1) Binarize();
  return 0;
}

// Takes ownership of `bits` without checking its size against the width and height.
void CPageImage::AttachBits(win::HGLOBAL bits, int width, int height) {
  ForgetSourceFile();
  Release(bits_);
  Release(source_);
  bits_ = bits;
  depth_ = 1;
  width_ = width;
  height_ = height;
  SetResolution(0, 0);
}

// Example: (0, 200) becomes 200×200, while (72, 72) is no more than 75 and falls back to 300×300.
// dpi_ is the larger of the two axes.
void CPageImage::SetResolution(int xDpi, int yDpi) {
  // One axis without a resolution takes the other's.
  if (xDpi <= 0) xDpi = yDpi;
  if (yDpi <= 0) yDpi = xDpi;
  if (std::max(xDpi, yDpi) > 75) {
    xDpi_ = xDpi;
    yDpi_ = yDpi;
  } else {
    xDpi_ = yDpi_ = 300;
  }
  dpi_ = std::max(xDpi_, yDpi_);
}

void CPageImage::SetExtraBlock(win::HGLOBAL block) {
  Release(extra_);
  extra_ = block;
}

void CPageImage::FreeExtraBlock() {
  if (extra_ == nullptr) return;
  // Undoes one lock before the block is freed.
  win::GlobalUnlock(extra_);
  Release(extra_);
}

// `r` is inclusive, and its right and bottom may equal the width and height. Returns 1 on success
// and 0 on a bad argument. In the transposed mode, source column x goes to output row r.right - x
// and source row k to output bit k. Bits are only ever set there, so `out` must already be cleared
// and hold n rows of (m + 7) / 8 bytes.
int CPageImage::CopyRectBits(const PageRect& r, uint8_t* out, int flags) const {
  if (out == nullptr || r.left < 0 || r.top < 0 || r.left > r.right || r.top > r.bottom || r.right > width_ ||
      r.bottom > height_) {
    return 0;
  }
  LockedBlock bits(bits_);
  const size_t rowBytes = RowBytes();
  if (!bits || bits.size() < rowBytes * height_) return 0;
  const int n = r.right - r.left + 1, m = r.bottom - r.top + 1;
  // Pixels in column `width` or row `height` read as white.
  const int inside = std::min(r.right, width_ - 1) - r.left + 1;
  if (flags & kTransposed) {
    const size_t outRow = (static_cast<size_t>(m) + 7) / 8;
    for (int y = r.top; y <= std::min(r.bottom, height_ - 1); ++y) {
      const uint8_t* row = bits.data() + rowBytes * y;
      const int k = y - r.top;
      for (int x = r.left; x < r.left + inside; ++x) {
        if (row[x >> 3] & (0x80 >> (x & 7)))
          out[outRow * (r.right - x) + (k >> 3)] |= static_cast<uint8_t>(0x80 >> (k & 7));
      }
    }
    return 1;
  }
  const size_t outRow = (static_cast<size_t>(n) + 7) / 8;
  for (int y = r.top; y <= r.bottom; ++y) {
    uint8_t* o = out + outRow * (y - r.top);
    std::memset(o, 0, outRow);
    if (y < height_ && inside > 0) ShiftRowBits(o, bits.data() + rowBytes * y, rowBytes, r.left, inside);
  }
  return 1;
}

// `r` must lie wholly inside the page. Each source row holds (n + 7) / 8 bytes; for example n = 9
// gives 2. Pixels outside the rectangle are left untouched.
int CPageImage::PutRectBits(const PageRect& r, const uint8_t* src) {
  if (src == nullptr || r.left < 0 || r.top < 0 || r.left > r.right || r.top > r.bottom ||
      r.right >= width_ || r.bottom >= height_) {
    return 0;
  }
  LockedBlock bits(bits_);
  const size_t rowBytes = RowBytes();
  if (!bits || bits.size() < rowBytes * height_) return 0;
  const size_t srcRow = (static_cast<size_t>(r.right - r.left) + 8) / 8;
  for (int y = r.top; y <= r.bottom; ++y) {
    BlitBits(bits.data() + rowBytes * y, r.left, src + srcRow * (y - r.top), r.right - r.left + 1, false);
  }
  return 1;
}

int CPageImage::CopyRectCentered(const PageRect& r, uint8_t* dst, int dstX, int dstStride,
                                 int dstHeight) const {
  if (dst == nullptr || r.left < 0 || r.top < 0 || r.left > r.right || r.top > r.bottom ||
      r.right >= width_ || r.bottom >= height_ || dstX < 0 || dstStride <= 0 || dstHeight <= 0) {
    return 0;
  }
  const int n = r.right - r.left + 1, m = r.bottom - r.top + 1;
  // Centres the rows vertically. Example: dstHeight 32 and m 10 give start (32 - 9) / 2 = 11, so
  // rows 11..20 are written and the rows of `dst` outside them are left as they are.
  const int start = (dstHeight - (r.bottom - r.top)) / 2;
  if (static_cast<int64_t>(dstX) + n > int64_t{dstStride} * 8 || start < 0 || start + m > dstHeight) return 0;
  LockedBlock bits(bits_);
  const size_t rowBytes = RowBytes();
  if (!bits || bits.size() < rowBytes * height_) return 0;
  std::vector<uint8_t> scratch((static_cast<size_t>(n) + 7) / 8);
  for (int i = 0; i < m; ++i) {
    ShiftRowBits(scratch.data(), bits.data() + rowBytes * (r.top + i), rowBytes, r.left, n);
    // clearTail clears the bits after dstX + n up to the end of that byte.
    BlitBits(dst + static_cast<size_t>(dstStride) * (start + i), dstX, scratch.data(), n, true);
  }
  return 1;
}

// out[y - top] counts the black pixels of row y within the columns clipped to the page; entries
// for rows outside the page stay 0. The method returns 0 on every path. Example of the masks: x0 =
// 3 gives 0x1F and x1 = 10 gives 0xE0.
int CPageImage::RowProfile(int left, int top, int right, int bottom, uint16_t* out) const {
  if (out == nullptr) return 0;
  if (bottom - top + 1 > 0) std::fill(out, out + (bottom - top + 1), 0);
  if (right < left || bottom < top) return 0;
  LockedBlock bits(bits_);
  const size_t rowBytes = RowBytes();
  if (!bits || bits.size() < rowBytes * height_) return 0;
  const int x0 = std::max(left, 0), x1 = std::min(right, width_ - 1);
  if (x0 > x1) return 0;
  const uint8_t firstMask = static_cast<uint8_t>(0xFF >> (x0 % 8));
  const uint8_t lastMask = static_cast<uint8_t>(0xFF << (7 - x1 % 8));
  for (int y = std::max(top, 0); y <= std::min(bottom, height_ - 1); ++y) {
    const uint8_t* row = bits.data() + rowBytes * y;
    int count = 0;
    for (int b = x0 / 8; b <= x1 / 8; ++b) {
      uint8_t v = row[b];
      if (b == x0 / 8) v &= firstMask;
      if (b == x1 / 8) v &= lastMask;
      count += std::popcount(v);
    }
    out[y - top] = static_cast<uint16_t>(count);
  }
  return 0;
}

// Indexed from `left`, so columns before 0 or past the width stay at zero. Returns 0 on every
// path.
int CPageImage::ColumnProfile(int left, int top, int right, int bottom, uint16_t* out) const {
  if (out == nullptr) return 0;
  if (right - left + 1 > 0) std::fill(out, out + (right - left + 1), 0);
  if (right < left || bottom < top) return 0;
  LockedBlock bits(bits_);
  const size_t rowBytes = RowBytes();
  if (!bits || bits.size() < rowBytes * height_) return 0;
  const int x0 = std::max(left, 0), x1 = std::min(right, width_ - 1);
  for (int y = std::max(top, 0); y <= std::min(bottom, height_ - 1); ++y) {
    const uint8_t* row = bits.data() + rowBytes * y;
    for (int x = x0; x <= x1; ++x) {
      if (row[x >> 3] & (0x80 >> (x & 7))) ++out[x - left];
    }
  }
  return 0;
}

void CPageImage::InvertBits() {
  LockedBlock bits(bits_);
  const size_t rowBytes = RowBytes();
  if (!bits || rowBytes == 0 || bits.size() < rowBytes * height_) return;
  const uint8_t mask = LastByteMask(width_);
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = bits.data() + rowBytes * y;
    for (size_t i = 0; i + 1 < rowBytes; ++i) row[i] = static_cast<uint8_t>(~row[i]);
    // XOR with the width mask flips only the real pixels of the last byte, so the padding bits
    // stay 0.
    row[rowBytes - 1] ^= mask;
  }
}

void CPageImage::ApplyColorInvert() {
  if (depth_ != 1) return;
  const int setting = GetImageColorInvert();
  if (setting == -1) {
    InvertBits();
    return;
  }
  if (setting != 0) return;
  uint64_t full = 0, empty = 0, other = 0;
  {
    LockedBlock bits(bits_);
    const size_t total = static_cast<size_t>(RowBytes()) * height_;
    if (!bits || bits.size() < total) return;
    for (size_t i = 0; i < total; ++i) {
      const uint8_t v = bits.data()[i];
      if (v == 0xFF) {
        ++full;
      } else if (v == 0) {
        ++empty;
      } else {
        ++other;
      }
    }
  }
  // Inverts when all-black bytes number more than a ninth of all other bytes and more than twice
  // the all-white ones. Example: 600 full, 250 empty and 150 other gives 600 > 44 and 600 > 500,
  // so the page is inverted.
  if (full > (empty + other) / 9 && full > 2 * empty) InvertBits();
}

// Builds a packed, bottom-up DIB of the inclusive rectangle from the 8- or 24-bit source, or
// returns an empty vector on failure. The result of BringSourceBack is not checked here; a failed
// reread shows up as the locked source being empty.
std::vector<uint8_t> CPageImage::CropColorDIB(int left, int top, int right, int bottom) const {
  BringSourceBack();
  if ((depth_ != 8 && depth_ != 24) || left < 0 || top < 0 || left > right || top > bottom ||
      right >= width_ || bottom >= height_) {
    return {};
  }
  LockedBlock source(source_);
  DibRows src;
  if (!source || !ViewDibRows(source.data(), source.size(), &src) || src.width != width_ ||
      src.height != height_) {
    return {};
  }
  const int w = right - left + 1, h = bottom - top + 1, b = depth_ / 8;
  // Rows are padded to 4 bytes. Example: w 5 at 3 bytes per pixel gives 15 bytes, padded to 16.
  const size_t rowSize = (static_cast<size_t>(w) * b + 3) / 4 * 4;
  // `palette` is the colour table's size, so any header fields beyond DibInfoHeader are dropped
  // from the copy.
  const size_t palette = src.headerSize - reinterpret_cast<const DibInfoHeader*>(src.header)->biSize;
  std::vector<uint8_t> out(sizeof(DibInfoHeader) + palette + rowSize * h, 0);
  DibInfoHeader header;
  std::memcpy(&header, src.header, sizeof header);
  header.biSize = sizeof header;
  header.biWidth = w;
  header.biHeight = h;
  header.biSizeImage = static_cast<uint32_t>(rowSize * h);
  std::memcpy(out.data(), &header, sizeof header);
  std::memcpy(out.data() + sizeof header, src.header + src.headerSize - palette, palette);
  uint8_t* rows = out.data() + sizeof header + palette;
  for (int i = 0; i < h; ++i)
    std::memcpy(rows + rowSize * i, src.Row(bottom - i) + static_cast<size_t>(left) * b,
                static_cast<size_t>(w) * b);
  return out;
}

int ReadGlobalBytes(win::HGLOBAL block, int offset, void* dst, int count) {
  LockedBlock locked(block);
  // The bounds are added in size_t, so offset + count cannot overflow. A count of 0 returns 0, the
  // same value as a failure.
  if (!locked || dst == nullptr || offset < 0 || count < 0 ||
      static_cast<size_t>(offset) + static_cast<size_t>(count) > locked.size()) {
    return 0;
  }
  std::memcpy(dst, locked.data() + offset, static_cast<size_t>(count));
  return count;
}

int WriteGlobalBytes(win::HGLOBAL block, int offset, const void* src, int count) {
  LockedBlock locked(block);
  if (!locked || src == nullptr || offset < 0 || count < 0 ||
      static_cast<size_t>(offset) + static_cast<size_t>(count) > locked.size()) {
    return 0;
  }
  std::memcpy(locked.data() + offset, src, static_cast<size_t>(count));
  return count;
}

}  // namespace kvsdk
