// Image: depth and colour operations (24-bit, grey test, grey scale, threshold, mean grey, channel splits,
// red/blue swap, look-up tables). Every grey decision uses GreyOf.
#include <algorithm>
#include <cmath>

#include "PixelAccess.h"
#include "imaging/Image.h"

namespace imaging {

namespace {

using detail::GetIndex;

// The grey level of each palette entry.
std::vector<uint8_t> PaletteGreys(const Image& image) {
  std::vector<uint8_t> greys(static_cast<size_t>(image.PaletteSize()));
  for (int i = 0; i < image.PaletteSize(); ++i)
    greys[static_cast<size_t>(i)] = GreyOf(image.GetPaletteColor(i));
  return greys;
}

// Fills out with an 8-bit grey-ramp image of the source's size whose pixels are pick(colour) of each pixel.
template <typename Pick>
bool ChannelImage(const Image& source, Image& out, Pick pick) {
  // The result is built locally and moved into out only at the end, so a failed Create leaves out
  // unchanged; the dpi is set first and Create leaves it as set.
  Image result;
  result.SetXDpi(source.XDpi());
  result.SetYDpi(source.YDpi());
  if (!result.Create(source.Width(), source.Height(), 8)) return false;
  const int bpp = source.BitsPerPixel();
  std::vector<uint8_t> by_index;
  // Indexed sources are mapped through one pick per palette entry, so pick runs at most 256 times
  // rather than once per pixel.
  for (int i = 0; i < source.PaletteSize(); ++i) by_index.push_back(pick(source.GetPaletteColor(i)));
  for (int y = 0; y < source.Height(); ++y) {
    const uint8_t* in = source.Row(y);
    uint8_t* dst = result.Row(y);
    if (bpp >= 24) {
      const int step = bpp / 8;
      // Colour pixels are passed with alpha 0 and bytes in stored order; the fourth byte of a
      // 32-bit pixel is skipped.
      for (int x = 0; x < source.Width(); ++x, in += step) dst[x] = pick(Rgb{in[0], in[1], in[2], 0});
    } else {
      for (int x = 0; x < source.Width(); ++x) dst[x] = by_index[GetIndex(in, x, bpp)];
    }
  }
  out = std::move(result);
  return true;
}

}  // namespace

bool Image::ConvertTo24() {
  if (!IsValid()) return false;
  if (bpp_ == 24) return true;
  Image out;
  out.SetXDpi(xdpi_);
  out.SetYDpi(ydpi_);
  out.SetJpegQuality(jpeg_quality_);
  out.SetTiffCodec(tiff_codec_);
  if (!out.Create(width_, height_, 24)) return false;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* in = Row(y);
    uint8_t* dst = out.Row(y);
    // 32-bit pixels keep their first three bytes; indexed pixels are expanded from the palette in
    // blue, green, red byte order.
    for (int x = 0; x < width_; ++x, dst += 3) {
      if (bpp_ == 32) {
        dst[0] = in[x * 4];
        dst[1] = in[x * 4 + 1];
        dst[2] = in[x * 4 + 2];
      } else {
        Rgb c = palette_[GetIndex(in, x, bpp_)];
        dst[0] = c.blue;
        dst[1] = c.green;
        dst[2] = c.red;
      }
    }
  }
  out.frame_ = frame_;
  out.frame_count_ = frame_count_;
  *this = std::move(out);
  return true;
}

bool Image::IsAllGrey() const {
  if (!IsValid()) return false;
  // For indexed depths only the palette is tested, so a non-grey entry makes the answer false even
  // when no pixel uses it.
  if (bpp_ < 24) return HasGreyPalette();
  const int step = bpp_ / 8;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* in = Row(y);
    for (int x = 0; x < width_; ++x, in += step) {
      if (in[0] != in[1] || in[1] != in[2]) return false;
    }
  }
  return true;
}

bool Image::GrayScale() {
  if (!IsValid()) return false;
  // An 8-bit image with the exact grey ramp is already grey scale; any other depth or palette is
  // rebuilt as 8-bit greys.
  if (bpp_ == 8 && IsGreyRamp()) return true;
  Image out;
  if (!ChannelImage(*this, out, [](Rgb c) { return GreyOf(c); })) return false;
  out.SetJpegQuality(jpeg_quality_);
  out.SetTiffCodec(tiff_codec_);
  out.frame_ = frame_;
  out.frame_count_ = frame_count_;
  *this = std::move(out);
  return true;
}

bool Image::Threshold(uint8_t level) {
  if (!IsValid()) return false;
  if (bpp_ == 1) return true;
  Image out;
  out.SetXDpi(xdpi_);
  out.SetYDpi(ydpi_);
  out.SetJpegQuality(jpeg_quality_);
  out.SetTiffCodec(tiff_codec_);
  if (!out.Create(width_, height_, 1)) return false;  // grey ramp of 2: entry 0 black, 1 white
  std::vector<uint8_t> white_index;
  // Each palette entry is decided once: white when its grey is strictly above level, so level 128
  // sends grey 128 to black.
  for (uint8_t g : PaletteGreys(*this)) white_index.push_back(g > level ? 1 : 0);
  const int step = bpp_ / 8;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* in = Row(y);
    uint8_t* dst = out.Row(y);
    uint8_t byte = 0;
    for (int x = 0; x < width_; ++x) {
      uint8_t white;
      if (bpp_ >= 24) {
        white = GreyOf(in[2], in[1], in[0]) > level;
        in += step;
      } else {
        white = white_index[GetIndex(in, x, bpp_)];
      }
      // Bits enter from the right, and each full byte is stored at every eighth pixel, so the
      // first pixel lands in the high bit.
      byte = static_cast<uint8_t>(byte << 1 | white);
      if ((x & 7) == 7) {
        dst[x >> 3] = byte;
        byte = 0;
      }
    }
    // A partial last byte is shifted up to the high bits: for width 10, the two bits of pixels 8
    // and 9 move left by 6.
    if (width_ & 7) dst[width_ >> 3] = static_cast<uint8_t>(byte << (8 - (width_ & 7)));
  }
  out.frame_ = frame_;
  out.frame_count_ = frame_count_;
  *this = std::move(out);
  return true;
}

double Image::MeanGrey() const {
  if (!IsValid()) return 0.0;
  uint64_t sum = 0;
  if (bpp_ >= 24) {
    const int step = bpp_ / 8;
    for (int y = 0; y < height_; ++y) {
      const uint8_t* in = Row(y);
      uint64_t row_sum = 0;
      // Colour pixels pass red, green, blue to GreyOf, since the bytes are stored blue first.
      for (int x = 0; x < width_; ++x, in += step) row_sum += GreyOf(in[2], in[1], in[0]);
      sum += row_sum;
    }
  } else {
    // Indexed images are counted per palette entry, then weighted by each entry's grey; a 2x1
    // image of greys 0 and 255 gives 127.5.
    std::vector<uint64_t> counts(palette_.size(), 0);
    for (int y = 0; y < height_; ++y) {
      const uint8_t* in = Row(y);
      for (int x = 0; x < width_; ++x) ++counts[GetIndex(in, x, bpp_)];
    }
    const std::vector<uint8_t> greys = PaletteGreys(*this);
    for (size_t i = 0; i < counts.size(); ++i) sum += counts[i] * greys[i];
  }
  return static_cast<double>(sum) / (static_cast<double>(width_) * height_);
}

bool Image::SplitRgb(Image* red, Image* green, Image* blue) const {
  if (!IsValid()) return false;
  // Each null pointer skips its channel; a failure stops at that channel, leaving any earlier ones
  // already written.
  if (red && !ChannelImage(*this, *red, [](Rgb c) { return c.red; })) return false;
  if (green && !ChannelImage(*this, *green, [](Rgb c) { return c.green; })) return false;
  if (blue && !ChannelImage(*this, *blue, [](Rgb c) { return c.blue; })) return false;
  return true;
}

bool Image::SplitK(Image* k) const {
  if (!IsValid() || !k) return false;
  return ChannelImage(*this, *k, [](Rgb c) { return GreyOf(c); });
}

void Image::SwapRedBlue() {
  if (bpp_ <= 8) {
    for (Rgb& c : palette_) std::swap(c.red, c.blue);
    return;
  }
  const int step = bpp_ / 8;
  for (int y = 0; y < height_; ++y) {
    uint8_t* p = Row(y);
    for (int x = 0; x < width_; ++x, p += step) std::swap(p[0], p[2]);
  }
}

void Image::ApplyLut(const uint8_t (&lut)[256]) {
  if (bpp_ <= 8) {
    // The table maps each colour channel of every palette entry or pixel; alpha, in the palette or
    // in a 32-bit pixel's fourth byte, is left alone.
    for (Rgb& c : palette_) c = Rgb{lut[c.blue], lut[c.green], lut[c.red], c.alpha};
    return;
  }
  const int step = bpp_ / 8;
  for (int y = 0; y < height_; ++y) {
    uint8_t* p = Row(y);
    for (int x = 0; x < width_; ++x, p += step) {
      p[0] = lut[p[0]];
      p[1] = lut[p[1]];
      p[2] = lut[p[2]];
    }
  }
}

void Image::BrightnessContrastLut(int brightness, int contrast, uint8_t (&lut)[256]) {
  // The step is the float 0.01 widened, slightly below 0.01. With brightness and contrast 0, v = 0
  // gives 0.5000003 and v = 255 gives 255.4999997, so the table is the identity; contrast 100
  // doubles the slope, so 192 gives about 256.5, clamped to 255.
  const double step = static_cast<double>(0.01f);
  for (int v = 0; v < 256; ++v) {
    const double value = (v - 128) * (100.0 + contrast) * step + brightness + 128 + 0.5;
    const double cut = std::trunc(value);
    lut[v] = static_cast<uint8_t>(std::clamp(cut, 0.0, 255.0));
  }
}

}  // namespace imaging
