// CPageImage red-ink detection: the red-channel binarisation, the red-dominant mask, seal-sized components
// found with CNCRec, the small red marks put back as ink, and the seal picture alone on white.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "PageInternal.h"
#include "images/CNCRec.h"
#include "images/CPageImage.h"

namespace kvsdk {
namespace {

// The rows of a 24-bit packed DIB in a locked block, and a working-layout block of its size.
struct RedInkInput {
  DibRows rows;
  size_t rowBytes = 0;
};

bool View24(const LockedBlock& block, RedInkInput* in) {
  if (!block || !ViewDibRows(block.data(), block.size(), &in->rows) || in->rows.bitCount != 24) return false;
  in->rowBytes = (static_cast<size_t>(in->rows.width) + 7) / 8;
  return true;
}

// Makes *block a working-layout block of `bytes` (allocated zero-filled when null). False when it is
// too small or cannot be had.
bool PrepareOutput(win::HGLOBAL* block, size_t bytes) {
  if (*block == nullptr) {
    *block = win::GlobalAlloc(win::GHND, bytes);
    return *block != nullptr;
  }
  return win::GlobalSize(*block) >= bytes;
}

// Writes every pixel of a working-layout image from a per-pixel test (padding bits 0).
template <typename Black>
void WriteBits(uint8_t* out, const RedInkInput& in, Black black) {
  for (int y = 0; y < in.rows.height; ++y) {
    const uint8_t* p = in.rows.Row(y);
    uint8_t* line = out + in.rowBytes * y;
    std::memset(line, 0, in.rowBytes);
    for (int x = 0; x < in.rows.width; ++x, p += 3) {
      if (black(p[0], p[1], p[2])) line[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
}

uint8_t LastByteMask(int width) { return width % 8 ? static_cast<uint8_t>(0xFF00 >> (width % 8)) : 0xFF; }

// The horizontal step of the morphology for one row: each pixel with its left and right neighbours,
// OR-ed (dilate) or AND-ed (erode); for erosion pixels beyond the row count as set.
void HorizontalPass(uint8_t* out, const uint8_t* row, int width, bool dilate) {
  const int bytes = (width + 7) / 8;
  const uint8_t pad = static_cast<uint8_t>(~LastByteMask(width));
  auto at = [&](int i) -> unsigned {
    if (i < 0 || i >= bytes) return dilate ? 0u : 0xFFu;
    return i == bytes - 1 ? (dilate ? row[i] & ~pad : row[i] | pad) : row[i];
  };
  for (int i = 0; i < bytes; ++i) {
    const unsigned b = at(i);
    const unsigned left = ((b >> 1) | ((at(i - 1) & 1u) << 7)) & 0xFF;  // each pixel's left neighbour
    const unsigned right = ((b << 1) | (at(i + 1) >> 7)) & 0xFF;        // each pixel's right neighbour
    out[i] = static_cast<uint8_t>(dilate ? (b | left | right) : (b & left & right));
  }
  out[bytes - 1] &= LastByteMask(width);
}

void Morphology(uint8_t* dst, const uint8_t* src, int width, int height, bool dilate) {
  if (dst == nullptr || src == nullptr || width <= 0 || height <= 0) return;
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  std::vector<uint8_t> temp(rowBytes * height);
  for (int y = 0; y < height; ++y)
    HorizontalPass(temp.data() + rowBytes * y, src + rowBytes * y, width, dilate);
  std::memset(dst, 0, rowBytes);
  std::memset(dst + rowBytes * (height - 1), 0, rowBytes);
  for (int y = 1; y + 1 < height; ++y) {
    const uint8_t* a = temp.data() + rowBytes * (y - 1);
    const uint8_t* b = a + rowBytes;
    const uint8_t* c = b + rowBytes;
    uint8_t* d = dst + rowBytes * y;
    for (size_t i = 0; i < rowBytes; ++i)
      d[i] = static_cast<uint8_t>(dilate ? (a[i] | b[i] | c[i]) : (a[i] & b[i] & c[i]));
  }
}

}  // namespace

int CPageImage::RedInkDpi(int32_t xPelsPerMeter) {
  const int dpi = static_cast<int>(xPelsPerMeter * 2.54 / 100);
  // A resolution beyond any scanner's is a damaged header: it is held at 9600 dpi, so that the sizes
  // derived from it (up to a thousand times the resolution) stay within an int.
  return dpi <= 72 ? 300 : std::min(dpi, 9600);
}

void CPageImage::Dilate3x3(uint8_t* dst, const uint8_t* src, int width, int height) {
  Morphology(dst, src, width, height, true);
}

void CPageImage::Erode3x3(uint8_t* dst, const uint8_t* src, int width, int height) {
  Morphology(dst, src, width, height, false);
}

void CPageImage::WidenMask(uint8_t* dst, const uint8_t* src, int width, int height) {
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  for (int i = 4; i <= height - 5; ++i) {
    const uint8_t* row = src + rowBytes * i;
    for (size_t j = 0; j < rowBytes; ++j) {
      if (row[j] == 0) continue;
      for (int k = i - 3; k <= i + 2; ++k) dst[rowBytes * k + j] = 0xFF;
    }
  }
  // Whole bytes may reach past the width: the padding bits stay clear.
  if (width % 8 != 0) {
    for (int y = 0; y < height; ++y) dst[rowBytes * y + rowBytes - 1] &= LastByteMask(width);
  }
}

int CPageImage::BinarizeRedChannel(win::HGLOBAL dib, win::HGLOBAL* bits) {
  if (depth_ != 24 || bits == nullptr) return 0;
  LockedBlock source(dib);
  RedInkInput in;
  if (!View24(source, &in) || !PrepareOutput(bits, in.rowBytes * in.rows.height)) return 0;
  LockedBlock out(*bits);
  if (!out) return 0;
  uint32_t hist[256] = {};
  for (int y = 0; y < in.rows.height; ++y) {
    const uint8_t* p = in.rows.Row(y);
    for (int x = 0; x < in.rows.width; ++x, p += 3) ++hist[p[2]];
  }
  int threshold = ClippedOtsu(hist);
  if (threshold > 196) threshold = 144;
  uint64_t dark = 0, light = 0;
  for (int v = 0; v < 256; ++v) (v <= threshold ? dark : light) += hist[v];
  // Ink is the class at or below the threshold, or above it when the dark class is the majority.
  const bool invert = dark > light;
  WriteBits(out.data(), in, [&](uint8_t, uint8_t, uint8_t red) { return (red <= threshold) != invert; });
  return 1;
}

int CPageImage::BuildRedMask(win::HGLOBAL dib, win::HGLOBAL* mask) {
  if (depth_ != 24 || mask == nullptr) return 0;
  LockedBlock source(dib);
  RedInkInput in;
  if (!View24(source, &in) || !PrepareOutput(mask, in.rowBytes * in.rows.height)) return 0;
  LockedBlock out(*mask);
  if (!out) return 0;
  uint32_t differences[256] = {}, reds[256] = {};
  for (int y = 0; y < in.rows.height; ++y) {
    const uint8_t* p = in.rows.Row(y);
    for (int x = 0; x < in.rows.width; ++x, p += 3) {
      const int d = p[2] - std::max(p[0], p[1]);
      ++differences[d > 0 ? d : 0];
      ++reds[p[2]];
    }
  }
  int t1 = ClippedOtsu(differences);
  if (t1 <= 10) t1 = 64;
  int t2 = ClippedOtsu(reds);
  if (t2 > 224) t2 = 144;
  const int low = std::max(t1, 32), high = std::max(t1, 64);
  // Darker red pixels need the larger margin over green and blue.
  WriteBits(out.data(), in, [&](uint8_t blue, uint8_t green, uint8_t red) {
    const int d = red - std::max(blue, green);
    return red > t2 ? d > low : d > high;
  });
  return 1;
}

int CPageImage::FindLargeComponents(const uint8_t* image, PageRect* out, int dpi, uint8_t* clear,
                                    int mergeFlag) const {
  if (image == nullptr || out == nullptr) return 0;
  CNCRec extractor;
  if (!extractor.Setup(image, width_, height_, dpi) || !extractor.Run()) return 0;
  *out = {0, 0, 0, 0};
  const int min = dpi * 300 / 300;
  extractor.MergeBoxes(mergeFlag);
  const size_t rowBytes = RowBytes();
  for (int i = 0; i < extractor.Count(); ++i) {
    const NCBox& box = extractor.Boxes()[i];
    const int h = box.bottom - box.top + 1, w = box.right - box.left + 1;
    const int extra = box.top < height_ / 3 ? dpi * 80 / 300 : 0;
    if (h <= min + extra || w <= min + extra) continue;
    if (out->left == 0 && out->right == 0) {
      *out = {box.left, box.top, box.right, box.bottom};
    } else {
      out->left = std::min(out->left, box.left);
      out->top = std::min(out->top, box.top);
      out->right = std::max(out->right, box.right);
      out->bottom = std::max(out->bottom, box.bottom);
    }
    if (clear != nullptr) {
      for (int y = box.top; y <= box.bottom; ++y) {
        std::memset(clear + rowBytes * y + box.left / 8, 0,
                    static_cast<size_t>(box.right / 8 - box.left / 8 + 1));
      }
    }
  }
  return 1;
}

int CPageImage::FindRedInk(PageRect* redInk) {
  if (redInk == nullptr) return 0;
  *redInk = {0, 0, 0, 0};
  if (depth_ != 24 || !EnsureBits()) return 0;
  BringSourceBack();
  int dpi = 300;
  {
    LockedBlock source(source_);
    RedInkInput in;
    if (!View24(source, &in) || in.rows.width != width_ || in.rows.height != height_) return 0;
    dpi = RedInkDpi(reinterpret_cast<const DibInfoHeader*>(in.rows.header)->biXPelsPerMeter);
  }
  win::HGLOBAL bits = bits_;
  win::HGLOBAL mask = nullptr;
  if (!BinarizeRedChannel(source_, &bits) || !BuildRedMask(source_, &mask)) {
    if (mask != nullptr) win::GlobalFree(mask);
    return 0;
  }
  const size_t size = static_cast<size_t>(RowBytes()) * height_;
  int result = 0;
  {
    LockedBlock working(bits_);
    LockedBlock maskBytes(mask);
    PageRect scratch{};
    std::vector<uint8_t> marks, widened;
    if (working && maskBytes && working.size() >= size && maskBytes.size() >= size &&
        // Large dark objects (photographs, thick frames) hold no red ink of their own.
        FindLargeComponents(working.data(), &scratch, dpi, maskBytes.data(), 1)) {
      marks.assign(maskBytes.data(), maskBytes.data() + size);
      widened.assign(size, 0);
      WidenMask(widened.data(), marks.data(), width_, height_);
      // The seals: the large components of the widened mask.
      if (FindLargeComponents(widened.data(), redInk, dpi, marks.data(), 0)) {
        for (size_t i = 0; i < size; ++i) working.data()[i] |= marks[i];
        result = 1;
      }
    }
  }
  win::GlobalFree(mask);
  return result;
}

int CPageImage::BinarizeFindRedInk(PageRect* redInk) {
  if (depth_ == 8) BinarizeGrey();
  if (depth_ == 24) FindRedInk(redInk);
  return 1;
}

int CPageImage::BinarizeRectFindRedInk(int left, int top, int right, int bottom, PageRect* redInk) {
  if (depth_ == 8) BinarizeGreyRect(left, top, right, bottom);
  if (depth_ == 24) FindRedInk(redInk);
  return 1;
}

int CPageImage::IsolateRedInk(win::HGLOBAL dib) {
  if (depth_ != 24) return 0;
  win::HGLOBAL bin = nullptr, mask = nullptr;
  if (!BinarizeRedChannel(dib, &bin) || !BuildRedMask(dib, &mask)) {
    if (bin != nullptr) win::GlobalFree(bin);
    if (mask != nullptr) win::GlobalFree(mask);
    return 0;
  }
  int result = 0;
  {
    LockedBlock source(dib);
    LockedBlock binBytes(bin);
    LockedBlock maskBytes(mask);
    RedInkInput in;
    if (View24(source, &in) && binBytes && maskBytes) {
      const int w = in.rows.width, h = in.rows.height;
      const size_t rowBytes = in.rowBytes;
      // Close the mask: three dilations, then three erosions.
      std::vector<uint8_t> a(maskBytes.data(), maskBytes.data() + rowBytes * h), b(rowBytes * h, 0);
      for (int i = 0; i < 3; ++i) {
        Dilate3x3(b.data(), a.data(), w, h);
        std::swap(a, b);
      }
      for (int i = 0; i < 3; ++i) {
        Erode3x3(b.data(), a.data(), w, h);
        std::swap(a, b);
      }
      const std::vector<uint8_t>& closed = a;
      auto bit = [&](const uint8_t* image, int x, int y) {
        return (image[rowBytes * y + (x >> 3)] >> (7 - (x & 7))) & 1;
      };
      struct Remembered {
        int rgb[3] = {255, 255, 255};
        int lastRow = -1;
      };
      std::vector<Remembered> columns(w);
      for (int y = 0; y < h; ++y) {
        uint8_t* p = in.rows.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
          Remembered& col = columns[x];
          const bool inClosed = bit(closed.data(), x, y), inMask = bit(maskBytes.data(), x, y);
          if (!inClosed) {
            p[0] = p[1] = p[2] = 255;
          } else if (bit(binBytes.data(), x, y) && !inMask) {
            // A dark stroke over the seal takes the seal's colour.
            p[0] = static_cast<uint8_t>(col.rgb[2]);
            p[1] = static_cast<uint8_t>(col.rgb[1]);
            p[2] = static_cast<uint8_t>(col.rgb[0]);
          } else if (inMask) {
            const int pixel[3] = {p[2], p[1], p[0]};
            const int weight = col.lastRow >= 0 && y - col.lastRow < 6 ? 80 : 0;
            for (int k = 0; k < 3; ++k) {
              col.rgb[k] =
                  col.lastRow < 0 ? pixel[k] : (col.rgb[k] * weight + pixel[k] * (100 - weight)) / 100;
            }
            col.lastRow = y;
          }
        }
        // Smooth the remembered colours over seven columns of recent mask pixels.
        for (int x = 3; x <= w - 4; ++x) {
          int sum[3] = {0, 0, 0}, n = 0;
          for (int k = x - 3; k <= x + 3; ++k) {
            if (columns[k].lastRow < 0 || columns[k].lastRow < y - 4) continue;
            for (int c = 0; c < 3; ++c) sum[c] += columns[k].rgb[c];
            ++n;
          }
          if (n > 0) {
            for (int c = 0; c < 3; ++c) columns[x].rgb[c] = sum[c] / n;
          }
        }
      }
      result = 1;
    }
  }
  win::GlobalFree(bin);
  win::GlobalFree(mask);
  return result;
}

}  // namespace kvsdk
