// CPageImage binarisation: one Otsu threshold per call, on the grey value or, for colour pages, on the
// channel in which the page separates best into a small ink class and a large paper class.
#include <algorithm>
#include <array>
#include <cstring>

#include "PageInternal.h"
#include "images/CPageImage.h"

namespace kvsdk {
namespace {

using Histogram = std::array<uint32_t, 256>;

// Between-class variance of every split t of the bins low..high (lower class low..t, upper t+1..high);
// splits that are not evaluated keep 0. Returns the first t with the largest variance (low when none).
int OtsuSearch(const uint32_t* hist, int low, int high, std::array<double, 256>& variance) {
  variance.fill(0);
  // Counts and sums of the bins low..high, accumulated as t moves up.
  double totalCount = 0, totalSum = 0;
  for (int v = low; v <= high; ++v) {
    totalCount += static_cast<double>(hist[v]);
    totalSum += static_cast<double>(hist[v]) * v;
  }
  int best = low;
  double bestVariance = -1, w0 = 0, s0 = 0;
  for (int t = low; t < high; ++t) {
    w0 += static_cast<double>(hist[t]);
    s0 += static_cast<double>(hist[t]) * t;
    const double w1 = totalCount - w0, s1 = totalSum - s0;
    const double m0 = w0 > 0 ? s0 / w0 : 0, m1 = w1 > 0 ? s1 / w1 : 0;
    const double var = std::max(0.0, w0 * w1 * (m0 - m1) * (m0 - m1));
    variance[t] = var;
    if (var > bestVariance) {
      bestVariance = var;
      best = t;
    }
  }
  return best;
}

// The ends of a histogram clipped by half a per cent of its samples.
void ClipEnds(const uint32_t* hist, int* low, int* high) {
  uint64_t total = 0;
  for (int v = 0; v < 256; ++v) total += hist[v];
  const uint64_t limit = total / 200;
  uint64_t acc = 1;
  int v = 0;
  for (; v < 255; ++v) {
    acc += hist[v];
    if (acc > limit) break;
  }
  *low = v > 0 && hist[v] > limit ? v - 1 : v;
  acc = 1;
  v = 255;
  for (; v > 0; --v) {
    acc += hist[v];
    if (acc > limit) break;
  }
  *high = v < 255 && hist[v] > limit ? v + 1 : v;
}

// The threshold of the rectangle variant: Otsu over the clipped range with the upper end included, and
// a threshold of 0 moved to the middle of the leading run of zero-variance splits.
int RectThreshold(const uint32_t* hist) {
  int low = 0, high = 0;
  ClipEnds(hist, &low, &high);
  std::array<double, 256> variance;
  variance.fill(0);
  // The split t = high leaves the upper class empty (variance 0), which never wins a strict comparison,
  // so the search over low..high-1 with the upper class reaching `high` gives the same threshold.
  int t = low < high ? OtsuSearch(hist, low, high, variance) : low;
  if (t == 0) {
    int last = 0;
    for (int s = 0; s <= 254 && variance[s] == 0; ++s) last = s;
    t = last / 2 < 1 ? 0 : last / 2;
  }
  return t;
}

// A rectangle is taken for light print on a dark ground only when its dark class fills more than this
// share of it. The tight box of a line of bold print is about half ink (a heading in Noto Sans CJK TC Bold
// 16.5 pt: 54 %), and turned to light print on a dark ground it was read white on black, its first
// characters lost; a ground fills the most of its box.
constexpr int kLeastDarkGroundPercent = 75;
// The whole page is light print on a dark ground when its dark class is the majority.
constexpr int kLeastDarkPagePercent = 50;

struct ChannelChoice {
  int channel = 0;
  int threshold = 0;
  bool invert = false;
  bool qualified = false;
};

// Picks the channel whose minority class (pixels <= threshold against > threshold) is smallest within
// (0.02, 0.2], else the smallest of all, and whether the dark class holds more than `groundPercent` of
// the pixels (the light class is then the ink).
ChannelChoice ChooseChannel(const Histogram hist[3], const int threshold[3], int groundPercent) {
  double ratio[3];
  uint64_t dark[3], light[3];
  for (int c = 0; c < 3; ++c) {
    dark[c] = light[c] = 0;
    for (int v = 0; v < 256; ++v) (v <= threshold[c] ? dark[c] : light[c]) += hist[c][v];
    const double below = 1.0 + dark[c], above = 1.0 + light[c];
    ratio[c] = std::min(below, above) / (below + above);
  }
  ChannelChoice choice;
  int best = -1;
  for (int c = 0; c < 3; ++c) {
    if (ratio[c] > 0.02 && ratio[c] <= 0.2 && (best < 0 || ratio[c] < ratio[best])) best = c;
  }
  choice.qualified = best >= 0;
  if (best < 0) {
    best = 0;
    for (int c = 1; c < 3; ++c) {
      if (ratio[c] < ratio[best]) best = c;
    }
  }
  choice.channel = best;
  choice.threshold = threshold[best];
  choice.invert = dark[best] * 100 > (dark[best] + light[best]) * static_cast<uint64_t>(groundPercent);
  return choice;
}

// Clips a rectangle to the page; false when nothing is left.
bool ClipToPage(int width, int height, int* left, int* top, int* right, int* bottom) {
  *left = std::max(*left, 0);
  *top = std::max(*top, 0);
  *right = std::min(*right, width - 1);
  *bottom = std::min(*bottom, height - 1);
  return *left <= *right && *top <= *bottom;
}

}  // namespace

int CPageImage::ClippedOtsu(const uint32_t hist[256]) {
  int low = 0, high = 0;
  ClipEnds(hist, &low, &high);
  if (low >= high) return low;
  std::array<double, 256> variance;
  // Lower class low..t, upper class t+1..high-1: the bin `high`, one past the last full bin, belongs to
  // neither. When the last full bin is 255 itself (white paper) there is no bin past it, and 255 stays in
  // the upper class; leaving it out would leave no upper class and make every page of ink on pure white
  // come out blank.
  Histogram clipped{};
  std::copy(hist, hist + 256, clipped.begin());
  const uint64_t limit = [&] {
    uint64_t total = 0;
    for (int v = 0; v < 256; ++v) total += hist[v];
    return total / 200;
  }();
  if (!(high == 255 && hist[255] > limit)) clipped[high] = 0;
  return OtsuSearch(clipped.data(), low, high, variance);
}

int CPageImage::Binarize() {
  if (depth_ == 8) BinarizeGrey();
  if (depth_ == 24) BinarizeColor();
  return 1;
}

int CPageImage::BinarizeRect(int left, int top, int right, int bottom) {
  if (depth_ == 8) BinarizeGreyRect(left, top, right, bottom);
  if (depth_ == 24) BinarizeColorRect(left, top, right, bottom);
  return 1;
}

int CPageImage::BinarizeGrey() { return BinarizeGreyRect(0, 0, width_ - 1, height_ - 1); }

int CPageImage::BinarizeGreyRect(int left, int top, int right, int bottom) {
  if (depth_ != 8 || !ClipToPage(width_, height_, &left, &top, &right, &bottom) || !EnsureBits()) return 0;
  const bool wholePage = left == 0 && top == 0 && right == width_ - 1 && bottom == height_ - 1;
  if (wholePage && wholeGreyBinarisation_ && *wholeGreyBinarisation_ == LockedBlock(bits_).Digest()) return 1;
  wholeGreyBinarisation_.reset();
  BringSourceBack();
  LockedBlock source(source_);
  LockedBlock bits(bits_);
  DibRows src;
  const size_t rowBytes = RowBytes();
  if (!source || !bits || !ViewDibRows(source.data(), source.size(), &src) || src.bitCount != 8 ||
      src.width != width_ || src.height != height_ || bits.size() < rowBytes * height_) {
    return 0;
  }
  Histogram hist{};
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* row = src.Row(y);
    for (int x = left; x <= right; ++x) ++hist[row[x]];
  }
  std::array<double, 256> variance;
  const int threshold = OtsuSearch(hist.data(), 0, 255, variance);
  // Whole bytes are written; pixels beyond the width stay white.
  const int x0 = left / 8 * 8, x1 = std::min(right / 8 * 8 + 8, width_);
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* row = src.Row(y);
    uint8_t* out = bits.data() + rowBytes * y;
    for (int x = x0; x < x1; x += 8) {
      uint8_t v = 0;
      for (int k = 0; k < 8 && x + k < x1; ++k)
        v |= static_cast<uint8_t>((row[x + k] <= threshold) << (7 - k));
      out[x / 8] = v;
    }
  }
  if (wholePage) wholeGreyBinarisation_ = bits.Digest();
  return 1;
}

int CPageImage::BinarizeColorArea(int left, int top, int right, int bottom, bool wholePage) {
  if (!EnsureBits()) return -1;
  BringSourceBack();
  LockedBlock source(source_);
  LockedBlock bits(bits_);
  DibRows src;
  const size_t rowBytes = RowBytes();
  if (!source || !bits || !ViewDibRows(source.data(), source.size(), &src) || src.bitCount != 24 ||
      src.width != width_ || src.height != height_ || bits.size() < rowBytes * height_) {
    return -1;
  }
  Histogram hist[3] = {};
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* p = src.Row(y) + 3 * left;
    for (int x = left; x <= right; ++x, p += 3) {
      ++hist[0][p[0]];
      ++hist[1][p[1]];
      ++hist[2][p[2]];
    }
  }
  // The whole page takes the clipped threshold, a rectangle its inclusive variant.
  int threshold[3];
  for (int c = 0; c < 3; ++c)
    threshold[c] = wholePage ? ClippedOtsu(hist[c].data()) : RectThreshold(hist[c].data());
  const ChannelChoice choice =
      ChooseChannel(hist, threshold, wholePage ? kLeastDarkPagePercent : kLeastDarkGroundPercent);
  // Ink is the class <= threshold, or > threshold on a dark ground. Only the
  // rectangle's pixels are written.
  uint8_t black[256];
  for (int v = 0; v < 256; ++v) black[v] = (v <= choice.threshold) != choice.invert;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* p = src.Row(y) + 3 * left + choice.channel;
    uint8_t* out = bits.data() + rowBytes * y;
    for (int x = left; x <= right; ++x, p += 3) {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      out[x >> 3] = static_cast<uint8_t>(black[*p] ? out[x >> 3] | bit : out[x >> 3] & ~bit);
    }
  }
  return choice.qualified ? 1 : 0;
}

int CPageImage::BinarizeColor() {
  if (depth_ != 24) return 0;
  return BinarizeColorArea(0, 0, width_ - 1, height_ - 1, true) == 1 ? 1 : 0;
}

void CPageImage::BinarizeColorRect(int left, int top, int right, int bottom) {
  if (depth_ != 24 || left > right - 10 || top > bottom - 10) return;
  if (!ClipToPage(width_, height_, &left, &top, &right, &bottom) || left > right - 10 || top > bottom - 10)
    return;
  BinarizeColorArea(left, top, right, bottom, false);
}

}  // namespace kvsdk
