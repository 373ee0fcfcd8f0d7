// CPageImage operations that no engine step calls: block allocation, scaling, cropping, unpacking, plain
// copies, whitening and erasing, densities, quarter turns, a margin and a diagnostic dump.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "PageInternal.h"
#include "images/CPageImage.h"
#include "images/CTIFFImageFile.h"
#include "images/DibConvert.h"
#include "images/DibStore.h"

namespace kvsdk {
namespace {

// Accepts only a rectangle whose inclusive corners lie wholly on the page and are not inverted, so
// callers can take right - left + 1 as a positive width; on a page 100 wide, right may be at most
// 99.
bool InsidePage(const PageRect& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right < width &&
         r.bottom < height;
}

// Reads one pixel of a packed 1-bit row, most significant bit first: x = 10 reads byte 1 with mask
// 0x20. It does no bounds check, so callers must keep x and y on the page.
bool Pixel(const uint8_t* bits, size_t rowBytes, int x, int y) {
  return (bits[rowBytes * y + (x >> 3)] >> (7 - (x & 7))) & 1;
}

// Uses the same bit addressing as Pixel; black sets the bit and white clears it, and the other
// seven pixels of the byte are left as they were.
void SetPixel(uint8_t* bits, size_t rowBytes, int x, int y, bool black) {
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  uint8_t& byte = bits[rowBytes * y + (x >> 3)];
  byte = static_cast<uint8_t>(black ? byte | bit : byte & ~bit);
}

// Squared distance from (x, y) to the segment (x1, y1)-(x2, y2).
double DistanceSquared(double x, double y, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1, length = dx * dx + dy * dy;
  // t is the point's projection onto the segment as a fraction of its length; a zero-length
  // segment uses t = 0, so the distance is to that single point.
  double t = length > 0 ? ((x - x1) * dx + (y - y1) * dy) / length : 0;
  // Clamping t to 0..1 makes the band's ends round rather than extending the line past its
  // endpoints.
  t = std::clamp(t, 0.0, 1.0);
  const double px = x1 + t * dx - x, py = y1 + t * dy - y;
  return px * px + py * py;
}

// Calls fn(x, y) for every pixel of the page within thickness / 2 of the segment.
template <typename Fn>
void ForEachBandPixel(int width, int height, int x1, int y1, int x2, int y2, int thickness, Fn fn) {
  // A thickness below 1 counts as 1. The loops test only the segment's bounding box, grown by half
  // and clipped to the page. For thickness 3 on (10,5)-(20,5), half is 1.5: (9,6) lies at squared
  // distance 2 and is included, while (10,7) lies at 4 and is not.
  const double half = std::max(thickness, 1) / 2.0;
  const int left = std::max(0, static_cast<int>(std::floor(std::min(x1, x2) - half)));
  const int right = std::min(width - 1, static_cast<int>(std::ceil(std::max(x1, x2) + half)));
  const int top = std::max(0, static_cast<int>(std::floor(std::min(y1, y2) - half)));
  const int bottom = std::min(height - 1, static_cast<int>(std::ceil(std::max(y1, y2) + half)));
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (DistanceSquared(x, y, x1, y1, x2, y2) <= half * half) fn(x, y);
}

}  // namespace

// The old block is released before the size check, so a negative size leaves no block and returns
// 0. GHND gives a zero-filled block, which is all white in this 1-bit layout.
int CPageImage::AllocBits(int bytes) {
  Release(bits_);
  if (bytes < 0) return 0;
  bits_ = win::GlobalAlloc(win::GHND, static_cast<size_t>(bytes));
  return bits_ != nullptr ? 1 : 0;
}

int CPageImage::ScaleRect(CPageImage* dst, const PageRect& rect, int scale) const {
  if (dst == nullptr || dst == this || scale <= 0 || !InsidePage(rect, width_, height_)) return 0;
  const int64_t w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
  // scale is in 256ths: 256 keeps the size and 128 halves it, so a 1000-pixel-wide rect becomes
  // 500. Results under 8 pixels in either direction are refused.
  const int64_t sw = w * scale / 256, sh = h * scale / 256;
  if (sw < 8 || sh < 8 || sw > INT32_MAX || sh > INT32_MAX) return 0;
  // For depths other than 1, only the destination's size is set.
  if (depth_ != 1) {
    dst->SetSize(static_cast<int>(sw), static_cast<int>(sh));
    return 1;
  }
  LockedBlock bits(bits_);
  const size_t rowBytes = RowBytes();
  if (!bits || bits.size() < rowBytes * height_) return 0;
  const size_t outRow = (static_cast<size_t>(sw) + 7) / 8;
  win::HGLOBAL out = win::GlobalAlloc(win::GHND, outRow * static_cast<size_t>(sh));
  if (out == nullptr) return 0;
  {
    LockedBlock scaled(out);
    for (int64_t y = 0; y < sh; ++y) {
      // Nearest-neighbour sampling: destination row y reads rect row y * 256 / scale, held to the
      // rect's last row. At scale 128, row 3 reads rect row 6. The new block starts white, so only
      // black pixels are written.
      const int sy = rect.top + static_cast<int>(std::min<int64_t>(y * 256 / scale, h - 1));
      for (int64_t x = 0; x < sw; ++x) {
        const int sx = rect.left + static_cast<int>(std::min<int64_t>(x * 256 / scale, w - 1));
        if (Pixel(bits.data(), rowBytes, sx, sy))
          SetPixel(scaled.data(), outRow, static_cast<int>(x), static_cast<int>(y), true);
      }
    }
  }
  dst->AttachBits(out, static_cast<int>(sw), static_cast<int>(sh));
  return 1;
}

// Packs the rect into rows of ceil(w / 8) bytes, writes them over the start of the block, then
// shrinks the block and takes the rect's size as the page size.
int CPageImage::CropBits(const PageRect& rect) {
  if (!InsidePage(rect, width_, height_)) return 0;
  const int w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
  const size_t outRow = (static_cast<size_t>(w) + 7) / 8;
  std::vector<uint8_t> crop(outRow * h);
  if (!CopyRectBits(rect, crop.data(), 0)) return 0;
  // The block is rewritten and resized below, so a block already locked elsewhere is refused.
  if (win::GlobalLockCount(bits_) > 0) return 0;
  {
    LockedBlock bits(bits_);
    if (!bits) return 0;
    std::memcpy(bits.data(), crop.data(), crop.size());
  }
  win::GlobalReAlloc(bits_, crop.size(), 0);  // shrinking keeps the block where it is on failure
  width_ = w;
  height_ = h;
  return 1;
}

// Writes one byte per pixel, 1 for black and 0 for white, row after row. out must hold (right -
// left + 1) * (bottom - top + 1) bytes.
int CPageImage::UnpackRect(const PageRect& rect, uint8_t* out) const {
  if (out == nullptr || !InsidePage(rect, width_, height_)) return 0;
  LockedBlock bits(bits_);
  const size_t rowBytes = RowBytes();
  if (!bits || bits.size() < rowBytes * height_) return 0;
  for (int y = rect.top; y <= rect.bottom; ++y)
    for (int x = rect.left; x <= rect.right; ++x) *out++ = Pixel(bits.data(), rowBytes, x, y) ? 1 : 0;
  return 1;
}

int CPageImage::CopyRectBitsPlain(const PageRect& rect, uint8_t* out) const {
  if (out == nullptr || !InsidePage(rect, width_, height_)) return 0;
  LockedBlock bits(bits_);
  const size_t rowBytes = RowBytes();
  if (!bits || bits.size() < rowBytes * height_) return 0;
  // (right - left + 8) / 8 equals ceil(width / 8), since width is right - left + 1: a width of 9
  // gives 2 bytes. rect.left lands on bit 7 of each output row, whatever its alignment in the
  // page.
  const size_t outRow = (static_cast<size_t>(rect.right - rect.left) + 8) / 8;
  std::memset(out, 0, outRow * (rect.bottom - rect.top + 1));
  for (int y = rect.top; y <= rect.bottom; ++y)
    for (int x = rect.left; x <= rect.right; ++x)
      if (Pixel(bits.data(), rowBytes, x, y)) SetPixel(out, outRow, x - rect.left, y - rect.top, true);
  return 1;
}

void CPageImage::WhitenRect(int x1, int y1, int x2, int y2) {
  // The source changes: it no longer stands for its file.
  BringSourceBack();
  ForgetSourceFile();
  // The corners may come in either order and are clipped to the page. A rect wholly off the page
  // changes no pixels, but the source has already been brought back and detached from its file.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1);
  y2 = std::min(y2, height_ - 1);
  if (x1 > x2 || y1 > y2) return;
  // Colour pages whiten the source DIB (255 in every byte of each pixel, b being 1 or 3 bytes)
  // instead of the working bits. Nothing changes if the DIB's size differs from the page.
  if (depth_ == 8 || depth_ == 24) {
    LockedBlock source(source_);
    DibRows rows;
    if (!source || !ViewDibRows(source.data(), source.size(), &rows) || rows.width != width_ ||
        rows.height != height_)
      return;
    const int b = depth_ / 8;
    for (int y = y1; y <= y2; ++y)
      std::memset(rows.Row(y) + static_cast<size_t>(x1) * b, 255, static_cast<size_t>(x2 - x1 + 1) * b);
    return;
  }
  LockedBlock bits(bits_);
  const size_t rowBytes = RowBytes();
  if (!bits || bits.size() < rowBytes * height_) return;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) SetPixel(bits.data(), rowBytes, x, y, false);
}

// The band is cleared in the working bits first. For 8- and 24-bit pages it is then also whitened
// in the colour source, so both views lose the line.
void CPageImage::EraseLine(int x1, int y1, int x2, int y2, int thickness) {
  {
    LockedBlock bits(bits_);
    const size_t rowBytes = RowBytes();
    if (bits && bits.size() >= rowBytes * height_) {
      ForEachBandPixel(width_, height_, x1, y1, x2, y2, thickness,
                       [&](int x, int y) { SetPixel(bits.data(), rowBytes, x, y, false); });
    }
  }
  if (depth_ == 8 || depth_ == 24) EraseColorLine(x1, y1, x2, y2, thickness);
}

void CPageImage::EraseColorLine(int x1, int y1, int x2, int y2, int thickness) {
  if (depth_ != 8 && depth_ != 24) return;
  BringSourceBack();
  ForgetSourceFile();
  LockedBlock source(source_);
  DibRows rows;
  if (!source || !ViewDibRows(source.data(), source.size(), &rows) || rows.width != width_ ||
      rows.height != height_) {
    return;
  }
  const int b = depth_ / 8;
  ForEachBandPixel(width_, height_, x1, y1, x2, y2, thickness,
                   [&](int x, int y) { std::memset(rows.Row(y) + static_cast<size_t>(x) * b, 255, b); });
}

// For each row it counts the black pixels inside left..right, divides by the number of non-zero
// bytes and scales by 3/2: 12 black pixels over 4 bytes give 4. out gets one entry per requested
// row, and rows off the page stay 0.
int CPageImage::RowDensity(int left, int top, int right, int bottom, int* out) const {
  if (out == nullptr || right < left || bottom < top) return 0;
  std::fill(out, out + (bottom - top + 1), 0);
  LockedBlock bits(bits_);
  const size_t rowBytes = RowBytes();
  if (!bits || bits.size() < rowBytes * height_) return 0;
  const int x0 = std::max(left, 0), x1 = std::min(right, width_ - 1);
  for (int y = std::max(top, 0); y <= std::min(bottom, height_ - 1) && x0 <= x1; ++y) {
    int black = 0, bytes = 0;
    for (int b = x0 / 8; b <= x1 / 8; ++b) {
      uint8_t v = bits.data()[rowBytes * y + b];
      // These masks trim the end bytes to the span: x0 = 3 keeps 0x1F (pixels 3..7), and x1 = 10
      // keeps 0xE0 in byte 1 (pixels 8..10).
      if (b == x0 / 8) v &= static_cast<uint8_t>(0xFF >> (x0 % 8));
      if (b == x1 / 8) v &= static_cast<uint8_t>(0xFF << (7 - x1 % 8));
      black += std::popcount(v);
      bytes += v != 0;
    }
    out[y - top] = bytes > 0 ? black * 3 / 2 / bytes : 0;
  }
  // Results come back only through out; the return value is 0 on every path.
  return 0;
}

// For each column it divides the black pixel count by the number of 8-row bands, counted from top,
// that hold any black: 10 black pixels over 3 bands give 3. The last band may be shorter than 8
// rows.
int CPageImage::ColumnDensity(int left, int top, int right, int bottom, int* out) const {
  if (out == nullptr || right < left || bottom < top) return 0;
  std::fill(out, out + (right - left + 1), 0);
  LockedBlock bits(bits_);
  const size_t rowBytes = RowBytes();
  if (!bits || bits.size() < rowBytes * height_) return 0;
  const int y0 = std::max(top, 0), y1 = std::min(bottom, height_ - 1);
  for (int x = std::max(left, 0); x <= std::min(right, width_ - 1); ++x) {
    int black = 0, bands = 0;
    for (int band = y0; band <= y1; band += 8) {
      bool any = false;
      for (int y = band; y < std::min(band + 8, y1 + 1); ++y) {
        if (Pixel(bits.data(), rowBytes, x, y)) ++black, any = true;
      }
      bands += any;
    }
    out[x - left] = bands > 0 ? black / bands : 0;
  }
  return 0;
}

// Colour pages are turned in their source DIB. 1-bit pages get a new block of width_ rows, each
// ceil(height_ / 8) bytes, into which the black pixels are moved.
int CPageImage::TurnQuarter(bool clockwise) {
  if (depth_ == 0 || width_ <= 0 || height_ <= 0) return 0;
  if (depth_ == 8 || depth_ == 24) return clockwise ? TurnColorQuarterRight() : TurnColorQuarterLeft();
  const size_t rowBytes = RowBytes();
  const size_t outRow = (static_cast<size_t>(height_) + 7) / 8;
  win::HGLOBAL out = win::GlobalAlloc(win::GHND, outRow * width_);
  if (out == nullptr) return 0;
  {
    LockedBlock bits(bits_);
    LockedBlock turned(out);
    if (!bits || bits.size() < rowBytes * height_) {
      // When the working bits cannot be read, the new block is freed and the page is left
      // unchanged.
      win::GlobalFree(out);
      return 0;
    }
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (Pixel(bits.data(), rowBytes, x, y)) {
          // Clockwise: (x, y) goes to (height - 1 - y, x); anticlockwise to (y, width - 1 - x).
          SetPixel(turned.data(), outRow, clockwise ? height_ - 1 - y : y, clockwise ? x : width_ - 1 - x,
                   true);
        }
  }
  // The old block is released only after the copy succeeds, and only then are width and height
  // swapped.
  Release(bits_);
  bits_ = out;
  std::swap(width_, height_);
  return 1;
}

int CPageImage::TurnQuarterRight() { return TurnQuarter(true); }
int CPageImage::TurnQuarterLeft() { return TurnQuarter(false); }

// Direction 0 turns clockwise, as DibRotate90 reads it. The source handle is wrapped as an image,
// rotated into a new image, and the new image's block is taken back out.
int CPageImage::TurnColorQuarter(int direction) {
  BringSourceBack();
  ForgetSourceFile();
  DibImage* image = DibAttachHandle(source_);
  if (image == nullptr) return 0;
  DibImage* turned = DibRotate90(image, direction);
  win::HGLOBAL block = turned != nullptr ? DibDetachHandle(turned) : nullptr;
  // The source block goes back to the page either way.
  source_ = DibDetachHandle(image);
  if (block == nullptr) {
    DibFree(turned);
    return 0;
  }
  // Only on success is the old source released and replaced. The working bits are then dropped and
  // rebuilt from the turned source by Binarize.
  Release(source_);
  source_ = block;
  std::swap(width_, height_);
  Release(bits_);
  Binarize();
  return 1;
}

int CPageImage::TurnColorQuarterRight() { return TurnColorQuarter(0); }
int CPageImage::TurnColorQuarterLeft() { return TurnColorQuarter(1); }

// Frames the 1-bit page with 40 white pixels on each side, so a 100 x 50 page becomes 180 x 130.
// The zero-filled block supplies the white margin, and each row is copied to bit offset 40 of row
// y + 40.
int CPageImage::AddMargin() {
  constexpr int kMargin = 40;
  if (bits_ == nullptr || width_ <= 0 || height_ <= 0) return 0;
  const int w = width_ + 2 * kMargin, h = height_ + 2 * kMargin;
  const size_t outRow = (static_cast<size_t>(w) + 7) / 8;
  win::HGLOBAL out = win::GlobalAlloc(win::GHND, outRow * h);
  if (out == nullptr) return 0;
  {
    LockedBlock bits(bits_);
    LockedBlock framed(out);
    const size_t rowBytes = RowBytes();
    if (!bits || bits.size() < rowBytes * height_) {
      win::GlobalFree(out);
      return 0;
    }
    for (int y = 0; y < height_; ++y)
      BlitBits(framed.data() + outRow * (y + kMargin), kMargin, bits.data() + rowBytes * y, width_, false);
  }
  Release(bits_);
  bits_ = out;
  width_ = w;
  height_ = h;
  return 1;
}

// Copies the working bits into a fresh block owned by a temporary page and saves that as TIFF; the
// result is Save's return value.
int CPageImage::DumpBits() const {
  if (depth_ == 0) return 0;
  // The diagnostic file goes to the temp folder ("C:\erzhi.tif" is a Windows drive path).
  const std::string path = (std::filesystem::temp_directory_path() / "erzhi.tif").string();
  CPageImage copy;
  // The copy succeeds only when ReadGlobalBytes returns the full RowBytes * height count.
  const size_t size = static_cast<size_t>(RowBytes()) * height_;
  win::HGLOBAL bits = win::GlobalAlloc(win::GMEM_MOVEABLE, size);
  if (bits == nullptr ||
      ReadGlobalBytes(bits_, 0, win::GlobalLock(bits), static_cast<int>(size)) != static_cast<int>(size)) {
    if (bits != nullptr) win::GlobalFree(bits);
    return 0;
  }
  // The block is unlocked before the temporary page takes it.
  win::GlobalUnlock(bits);
  copy.AttachBits(bits, width_, height_);
  return CTIFFImageFile(path.c_str()).Save(&copy, 0);
}

}  // namespace kvsdk
