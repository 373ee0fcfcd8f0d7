// Image: crop, free rotation, quarter and half turns, resampling.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "PixelAccess.h"
#include "imaging/Image.h"

namespace imaging {

namespace {

using detail::GetIndex;
using detail::SetIndex;

// The palette index nearest to white.
uint8_t WhiteIndex(const Image& image) {
  int best = 0, best_distance = INT32_MAX;
  for (int i = 0; i < image.PaletteSize(); ++i) {
    Rgb c = image.GetPaletteColor(i);
    int d = (255 - c.red) * (255 - c.red) + (255 - c.green) * (255 - c.green) + (255 - c.blue) * (255 - c.blue);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

// True when the image is rotated and resampled by interpolating its samples.
bool Interpolates(const Image& image) {
  return image.BitsPerPixel() >= 24 || (image.BitsPerPixel() == 8 && image.IsGreyRamp());
}

// A blank image of the same depth, palette, resolution and options, of the given size.
bool MakeLike(const Image& source, int width, int height, Image& out) {
  out = Image();
  out.SetXDpi(source.XDpi());
  out.SetYDpi(source.YDpi());
  out.SetJpegQuality(source.JpegQuality());
  out.SetTiffCodec(source.TiffCodecOption());
  if (!out.Create(width, height, source.BitsPerPixel())) return false;
  for (int i = 0; i < source.PaletteSize(); ++i) {
    Rgb c = source.GetPaletteColor(i);
    out.SetPaletteColor(i, c.red, c.green, c.blue);
  }
  return true;
}

// dest(X, Y) = source(map(X, Y)) for an exact turn; coordinates count rows from the bottom.
template <typename Map>
void Remap(const Image& source, Image& dest, Map map) {
  const int bpp = source.BitsPerPixel();
  const int bytes = bpp / 8;
  for (int y = 0; y < dest.Height(); ++y) {
    uint8_t* out = dest.Row(y);
    for (int x = 0; x < dest.Width(); ++x) {
      auto [sx, sy] = map(x, y);
      const uint8_t* in = source.Row(sy);
      if (bpp >= 8)
        std::memcpy(out + static_cast<size_t>(x) * bytes, in + static_cast<size_t>(sx) * bytes, bytes);
      else
        SetIndex(out, x, bpp, GetIndex(in, sx, bpp));
    }
  }
}

struct Pair {
  int x, y;
};

}  // namespace

bool Image::Crop(int left, int top, int right, int bottom) {
  if (!IsValid()) return false;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  if (left >= right || top >= bottom) return false;
  Image out;
  if (!MakeLike(*this, right - left, bottom - top, out)) return false;
  for (int y = 0; y < out.Height(); ++y) {
    // Row y of the result (from the bottom) is row bottom - 1 - y from the top of this image.
    const uint8_t* in = Row(height_ - bottom + y);
    uint8_t* dst = out.Row(y);
    if (bpp_ >= 8) {
      const size_t bytes = static_cast<size_t>(bpp_ / 8);
      std::memcpy(dst, in + static_cast<size_t>(left) * bytes, static_cast<size_t>(out.Width()) * bytes);
    } else {
      for (int x = 0; x < out.Width(); ++x) SetIndex(dst, x, bpp_, GetIndex(in, left + x, bpp_));
    }
  }
  out.frame_ = frame_;
  out.frame_count_ = frame_count_;
  *this = std::move(out);
  return true;
}

bool Image::RotateRight() {
  if (!IsValid()) return false;
  Image out;
  if (!MakeLike(*this, height_, width_, out)) return false;
  const int w = width_;
  Remap(*this, out, [w](int x, int y) { return Pair{w - 1 - y, x}; });
  out.SetXDpi(ydpi_);
  out.SetYDpi(xdpi_);
  out.frame_ = frame_;
  out.frame_count_ = frame_count_;
  *this = std::move(out);
  return true;
}

bool Image::RotateLeft() {
  if (!IsValid()) return false;
  Image out;
  if (!MakeLike(*this, height_, width_, out)) return false;
  const int h = height_;
  Remap(*this, out, [h](int x, int y) { return Pair{y, h - 1 - x}; });
  out.SetXDpi(ydpi_);
  out.SetYDpi(xdpi_);
  out.frame_ = frame_;
  out.frame_count_ = frame_count_;
  *this = std::move(out);
  return true;
}

bool Image::Rotate180() {
  if (!IsValid()) return false;
  Image out;
  if (!MakeLike(*this, width_, height_, out)) return false;
  const int w = width_, h = height_;
  Remap(*this, out, [w, h](int x, int y) { return Pair{w - 1 - x, h - 1 - y}; });
  out.frame_ = frame_;
  out.frame_count_ = frame_count_;
  *this = std::move(out);
  return true;
}

bool Image::Rotate(double angle) {
  if (!IsValid() || !std::isfinite(angle)) return false;
  angle = std::fmod(angle, 360.0);
  const double quarters = std::round(angle / 90.0);
  const double off = (angle - quarters * 90.0) * M_PI / 180.0;
  // How far a corner lands from where the nearest exact turn would put it.
  const double half_diagonal = std::hypot(width_, height_) / 2.0;
  if (2.0 * half_diagonal * std::sin(std::fabs(off) / 2.0) <= 0.25) {
    switch ((static_cast<int>(quarters) % 4 + 4) % 4) {
      case 1: return RotateRight();
      case 2: return Rotate180();
      case 3: return RotateLeft();
      default: return true;
    }
  }
  const double radians = angle * M_PI / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  const double new_w = std::fabs(width_ * c) + std::fabs(height_ * s);
  const double new_h = std::fabs(width_ * s) + std::fabs(height_ * c);
  const int out_w = std::max(1, static_cast<int>(std::ceil(new_w - 1e-6)));
  const int out_h = std::max(1, static_cast<int>(std::ceil(new_h - 1e-6)));
  Image out;
  if (!MakeLike(*this, out_w, out_h, out)) return false;

  // Coordinates count rows from the bottom (y up). A clockwise turn by the angle sends the source point at
  // (u, v) from the source centre to (u c + v s, -u s + v c); each result pixel looks back through the inverse.
  const double scx = width_ / 2.0, scy = height_ / 2.0, dcx = out_w / 2.0, dcy = out_h / 2.0;
  constexpr double kOne = 65536.0;
  constexpr int64_t kOneInt = 65536;
  const auto du = static_cast<int64_t>(std::llround(c * kOne));
  const auto dv = static_cast<int64_t>(std::llround(s * kOne));
  const int w = width_, h = height_;

  if (Interpolates(*this)) {
    const int channels = bpp_ / 8;
    const uint8_t fill[4] = {255, 255, 255, 255};
    for (int y = 0; y < out_h; ++y) {
      const double dx0 = 0.5 - dcx, dy = y + 0.5 - dcy;
      int64_t u = std::llround((dx0 * c - dy * s + scx - 0.5) * kOne);
      int64_t v = std::llround((dx0 * s + dy * c + scy - 0.5) * kOne);
      uint8_t* dst = out.Row(y);
      for (int x = 0; x < out_w; ++x, u += du, v += dv, dst += channels) {
        const int64_t x0 = u >> 16, y0 = v >> 16;
        if (x0 < -1 || y0 < -1 || x0 >= w || y0 >= h) {
          std::memcpy(dst, fill, static_cast<size_t>(channels));
          continue;
        }
        const auto fx = static_cast<uint32_t>((u >> 8) & 0xFF), fy = static_cast<uint32_t>((v >> 8) & 0xFF);
        const auto ix = static_cast<int>(x0), iy = static_cast<int>(y0);
        const uint8_t *p00, *p01, *p10, *p11;
        if (ix >= 0 && iy >= 0 && ix + 1 < w && iy + 1 < h) {
          p00 = pixels_.data() + static_cast<size_t>(iy) * stride_ + static_cast<size_t>(ix) * channels;
          p01 = p00 + channels;
          p10 = p00 + stride_;
          p11 = p10 + channels;
        } else {
          auto at = [&](int px, int py) -> const uint8_t* {
            if (px < 0 || py < 0 || px >= w || py >= h) return fill;
            return pixels_.data() + static_cast<size_t>(py) * stride_ + static_cast<size_t>(px) * channels;
          };
          p00 = at(ix, iy);
          p01 = at(ix + 1, iy);
          p10 = at(ix, iy + 1);
          p11 = at(ix + 1, iy + 1);
        }
        for (int k = 0; k < channels; ++k) {
          const uint32_t low = p00[k] * (256 - fx) + p01[k] * fx;
          const uint32_t high = p10[k] * (256 - fx) + p11[k] * fx;
          dst[k] = static_cast<uint8_t>((low * (256 - fy) + high * fy + 32768) >> 16);
        }
      }
    }
  } else {
    const uint8_t white = WhiteIndex(*this);
    out.Clear(white);
    // Nearest-pixel sampling, done in runs: along a result row the sampled source row and the column
    // offset stay constant for many pixels at small angles, so each run is one copy of a span of pixels.
    const int64_t half = 1 << 15;
    const size_t src_row_bytes = (static_cast<size_t>(w) * bpp_ + 7) / 8;
    const auto dv_abs = static_cast<uint64_t>(dv < 0 ? -dv : dv);
    const uint64_t dv_reciprocal = dv_abs ? ((uint64_t{1} << 40) + dv_abs - 1) / dv_abs : 0;
    for (int y = 0; y < out_h; ++y) {
      const double dx0 = 0.5 - dcx, dy = y + 0.5 - dcy;
      int64_t u = std::llround((dx0 * c - dy * s + scx - 0.5) * kOne) + half;
      int64_t v = std::llround((dx0 * s + dy * c + scy - 0.5) * kOne) + half;
      uint8_t* dst = out.Row(y);
      int64_t next_u_change = -1;  // result column where the column offset next changes
      for (int x = 0; x < out_w;) {
        const int64_t sy = v >> 16;
        // Steps until the source row changes: estimated with the reciprocal, then made exact.
        int64_t run_v = INT64_MAX;
        if (dv != 0) {
          const int64_t rest = dv > 0 ? ((sy + 1) << 16) - v : v - (sy << 16) + 1;
          // ceil(rest / |dv|) by multiplying with a 2^40-scaled reciprocal, exact for these ranges.
          run_v = static_cast<int64_t>(((static_cast<uint64_t>(rest) + dv_abs - 1) * dv_reciprocal) >> 40);
        }
        // Steps until the column offset (source column minus result column) changes; rare at small angles.
        if (next_u_change <= x) {
          const int64_t rel = u - (static_cast<int64_t>(x) << 16);
          const int64_t drift = kOneInt - du;  // how much the offset's fraction falls per step
          int64_t run = INT64_MAX / 2;
          if (drift > 0) run = (rel - ((rel >> 16) << 16)) / drift + 1;
          if (drift < 0) run = ((((rel >> 16) + 1) << 16) - rel + (-drift) - 1) / (-drift);
          next_u_change = x + run;
        }
        const int64_t run_u = next_u_change - x;
        const int run = static_cast<int>(std::min<int64_t>({run_v, run_u, out_w - x}));
        const int64_t sx = u >> 16;
        if (sy >= 0 && sy < h) {
          // The part of [sx, sx + run) inside the source row.
          const int64_t from = std::max<int64_t>(sx, 0), to = std::min<int64_t>(sx + run, w);
          if (from < to) {
            const uint8_t* in = pixels_.data() + static_cast<size_t>(sy) * stride_;
            const int dx = x + static_cast<int>(from - sx);
            const int n = static_cast<int>(to - from);
            if (bpp_ == 1)
              detail::CopyBits(in, src_row_bytes, from, dst, out.stride_, dx, n);
            else if (bpp_ == 8)
              std::memcpy(dst + dx, in + from, static_cast<size_t>(n));
            else
              for (int k = 0; k < n; ++k) SetIndex(dst, dx + k, bpp_, GetIndex(in, static_cast<int>(from) + k, bpp_));
          }
        }
        x += run;
        u += run * du;
        v += run * dv;
      }
    }
  }
  out.frame_ = frame_;
  out.frame_count_ = frame_count_;
  *this = std::move(out);
  return true;
}

bool Image::Resample(int width, int height) {
  if (!IsValid() || width < 1 || height < 1) return false;
  Image out;
  if (!MakeLike(*this, width, height, out)) return false;
  const double sx = static_cast<double>(width_) / width, sy = static_cast<double>(height_) / height;
  if (Interpolates(*this)) {
    const int channels = bpp_ / 8;
    std::vector<int> x0(static_cast<size_t>(width)), fx(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
      double u = std::clamp((x + 0.5) * sx - 0.5, 0.0, static_cast<double>(width_ - 1));
      x0[static_cast<size_t>(x)] = std::min(static_cast<int>(u), width_ - 1);
      fx[static_cast<size_t>(x)] = static_cast<int>((u - x0[static_cast<size_t>(x)]) * 256);
    }
    for (int y = 0; y < height; ++y) {
      double v = std::clamp((y + 0.5) * sy - 0.5, 0.0, static_cast<double>(height_ - 1));
      const int iy = std::min(static_cast<int>(v), height_ - 1);
      const int fy = static_cast<int>((v - iy) * 256);
      const uint8_t* r0 = Row(iy);
      const uint8_t* r1 = Row(std::min(iy + 1, height_ - 1));
      uint8_t* dst = out.Row(y);
      for (int x = 0; x < width; ++x) {
        const int ix = x0[static_cast<size_t>(x)], f = fx[static_cast<size_t>(x)];
        const int ix1 = std::min(ix + 1, width_ - 1);
        for (int k = 0; k < channels; ++k) {
          const int low = r0[ix * channels + k] * (256 - f) + r0[ix1 * channels + k] * f;
          const int high = r1[ix * channels + k] * (256 - f) + r1[ix1 * channels + k] * f;
          dst[x * channels + k] = static_cast<uint8_t>((low * (256 - fy) + high * fy + 32768) >> 16);
        }
      }
    }
  } else {
    for (int y = 0; y < height; ++y) {
      const int iy = std::min(static_cast<int>((y + 0.5) * sy), height_ - 1);
      const uint8_t* in = Row(iy);
      uint8_t* dst = out.Row(y);
      for (int x = 0; x < width; ++x)
        SetIndex(dst, x, bpp_, GetIndex(in, std::min(static_cast<int>((x + 0.5) * sx), width_ - 1), bpp_));
    }
  }
  out.SetXDpi(static_cast<int>(std::lround(xdpi_ / sx)));
  out.SetYDpi(static_cast<int>(std::lround(ydpi_ / sy)));
  out.frame_ = frame_;
  out.frame_count_ = frame_count_;
  *this = std::move(out);
  return true;
}

}  // namespace imaging
