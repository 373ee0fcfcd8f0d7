// Image: crop, free rotation, quarter and half turns, resampling.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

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
    int d =
        (255 - c.red) * (255 - c.red) + (255 - c.green) * (255 - c.green) + (255 - c.blue) * (255 - c.blue);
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

// A 1-bit plane stored as 64-bit words, the leftmost pixel of each word in its top bit. Every word is
// written before it is read, so the words are not cleared first.
struct WordPlane {
  size_t words_per_row = 0;
  size_t rows = 0;
  std::unique_ptr<uint64_t[]> words;

  bool Allocate(size_t per_row, size_t row_count) {
    words_per_row = per_row;
    rows = row_count;
    words.reset(new (std::nothrow) uint64_t[per_row * row_count]);
    return words != nullptr;
  }
  uint64_t* Row(size_t y) { return words.get() + y * words_per_row; }
};

// Ones in bits lo .. hi - 1 of a word counted from the top (0 <= lo < hi <= 64).
inline uint64_t BitRange(int64_t lo, int64_t hi) {
  return (~uint64_t{0} >> lo) & (hi == 64 ? ~uint64_t{0} : ~(~uint64_t{0} >> hi));
}

// Writes `count` words of a row whose bit j comes from source bit j + shift. Source bits exist from 0 to
// source_bits - 1; missing ones, and result bits from `end` on, are fill. fetch(p) reads the 64 source bits
// from p (any p > -64); fast(p) does the same for p >= 0 with p + 64 <= fast_bits, without checks.
template <typename Fetch, typename Fast, typename Put>
void ShiftRow(Fetch fetch, Fast fast, int64_t fast_bits, int64_t shift, int64_t source_bits, int64_t end,
              int64_t count, uint64_t fill, Put put) {
  // Words q_lo .. q_hi - 1 lie wholly inside the source, below `end` and in fast reach.
  const int64_t q_lo = std::clamp<int64_t>(-(shift >> 6), 0, count);
  const int64_t q_hi =
      std::clamp<int64_t>(std::min((std::min(source_bits, fast_bits) - shift) >> 6, end >> 6), q_lo, count);
  auto edge = [&](int64_t q) {
    const int64_t k = q * 64, p = k + shift;
    const int64_t lo = std::max<int64_t>(0, -p), hi = std::min<int64_t>({64, source_bits - p, end - k});
    if (lo >= hi) return fill;
    const uint64_t mask = BitRange(lo, hi);
    return (fetch(p) & mask) | (fill & ~mask);
  };
  for (int64_t q = 0; q < q_lo; ++q) put(edge(q));
  for (int64_t q = q_lo; q < q_hi; ++q) put(fast(q * 64 + shift));
  for (int64_t q = q_hi; q < count; ++q) put(edge(q));
}

// The layout of a three-shear turn (see ShearRotateBits): how far each pass shifts, and the planes between
// the passes. Column c of the middle planes sits at X2 = c - margin + 0.5 - out_w / 2, and the column pass
// moves it by lift[c] rows; the first plane has `reach` more rows than the result at the top and bottom.
struct ShearPlan {
  double t = 0;  // tan(radians / 2): the row passes' slope
  double s = 0;  // sin(radians): the column pass's slope
  int64_t margin = 0;
  int64_t mid_bits = 0;  // the middle planes' columns: `margin` more than the result's on each side
  size_t words_per_row = 0;
  int64_t all_bits = 0;  // words_per_row * 64
  int64_t reach = 0;
  // Within each word the columns fall into stretches of equal lift; every word gets the same number of
  // stretches (padded with empty ones) so that the column pass runs without unpredictable branches.
  struct Stretch {
    uint64_t mask;
    size_t rows_up;  // lift + reach
  };
  std::vector<Stretch> stretches;
  size_t per_word = 1;
};

int64_t ShiftOf(double amount) { return static_cast<int64_t>(std::llround(amount)); }

// The plan of turning by `radians` into a result of out_w x out_h. False on memory exhaustion.
bool PlanShears(double radians, int out_w, int out_h, ShearPlan& plan) {
  plan.t = std::tan(radians / 2);
  plan.s = std::sin(radians);
  for (int y = 0; y < out_h; ++y)
    plan.margin = std::max(plan.margin, std::abs(ShiftOf(plan.t * (y + 0.5 - out_h / 2.0))));
  plan.mid_bits = out_w + 2 * plan.margin;
  plan.words_per_row = static_cast<size_t>((plan.mid_bits + 63) / 64);
  plan.all_bits = static_cast<int64_t>(plan.words_per_row * 64);
  try {
    std::vector<int64_t> lift(static_cast<size_t>(plan.all_bits));
    for (size_t c = 0; c < lift.size(); ++c) {
      lift[c] =
          ShiftOf(plan.s * (static_cast<double>(static_cast<int64_t>(c) - plan.margin) + 0.5 - out_w / 2.0));
      plan.reach = std::max(plan.reach, std::abs(lift[c]));
    }
    std::vector<std::vector<ShearPlan::Stretch>> words(plan.words_per_row);
    for (size_t q = 0; q < plan.words_per_row; ++q) {
      const int64_t* word_lift = lift.data() + q * 64;
      for (int64_t k = 0; k < 64;) {
        const int64_t l = word_lift[k];
        int64_t end = k + 1;
        while (end < 64 && word_lift[end] == l) ++end;
        words[q].push_back({BitRange(k, end), static_cast<size_t>(l + plan.reach)});
        k = end;
      }
      plan.per_word = std::max(plan.per_word, words[q].size());
    }
    plan.stretches.reserve(plan.per_word * plan.words_per_row);
    for (auto& one : words) {
      one.resize(plan.per_word, ShearPlan::Stretch{0, 0});
      plan.stretches.insert(plan.stretches.end(), one.begin(), one.end());
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The first pass, rows: first-plane row r holds Y1 = r - reach + 0.5 - out_h / 2, from source row
// floor(Y1 + h / 2) shifted by X0 - X2 (a point's source column is floor(X0 + w / 2)).
void ShearSourceRows(const Image& source, const ShearPlan& plan, int out_w, int out_h, uint64_t fill,
                     WordPlane& first) {
  const int w = source.Width(), h = source.Height();
  const std::span<const uint8_t> bits = source.Bits();
  const auto column_base = static_cast<int64_t>(std::floor(0.5 + (w - out_w) / 2.0)) - plan.margin;
  const auto row_base = static_cast<int64_t>(std::floor(0.5 + (h - out_h) / 2.0)) - plan.reach;
  for (size_t r = 0; r < first.rows; ++r) {
    uint64_t* dst = first.Row(r);
    const int64_t sy = static_cast<int64_t>(r) + row_base;
    if (sy < 0 || sy >= h) {
      std::fill(dst, dst + plan.words_per_row, fill);
      continue;
    }
    const size_t at = static_cast<size_t>(sy) * source.Stride();
    const uint8_t* row = bits.data() + at;
    const size_t readable = bits.size() - at;
    const int64_t shift =
        column_base - ShiftOf(plan.t * (static_cast<double>(r) - plan.reach + 0.5 - out_h / 2.0));
    auto fetch = [&](int64_t p) { return detail::FetchBits(row, readable, p); };
    auto fast = [&](int64_t p) {
      uint64_t v;
      std::memcpy(&v, row + (p >> 3), 8);
      const int b = static_cast<int>(p & 7);
      return (__builtin_bswap64(v) << b) | static_cast<uint64_t>(row[(p >> 3) + 8] >> (8 - b));
    };
    // fast(p) reads bytes p / 8 .. p / 8 + 8.
    const auto fast_bits = static_cast<int64_t>(readable < 9 ? 0 : (readable - 9) * 8 + 64);
    ShiftRow(fetch, fast, fast_bits, shift, w, plan.mid_bits, static_cast<int64_t>(plan.words_per_row), fill,
             [&](uint64_t word) { *dst++ = word; });
  }
}

// The second pass, columns: each stretch takes its bits from the first-plane row lifted by its lift plus
// reach, which stays within the first plane.
void ShearColumns(const ShearPlan& plan, WordPlane& first, WordPlane& second) {
  for (size_t y = 0; y < second.rows; ++y) {
    uint64_t* dst = second.Row(y);
    const ShearPlan::Stretch* stretch = plan.stretches.data();
    for (size_t q = 0; q < plan.words_per_row; ++q) {
      uint64_t word = 0;
      for (size_t i = 0; i < plan.per_word; ++i, ++stretch)
        word |= first.Row(y + stretch->rows_up)[q] & stretch->mask;
      dst[q] = word;
    }
  }
}

// The third pass, rows again: result row y is second-plane row y shifted by X2 - X, cut to out_w with
// white after.
void ShearResultRows(const ShearPlan& plan, WordPlane& second, uint64_t fill, Image& out) {
  const int out_w = out.Width(), out_h = out.Height();
  const size_t words_per_row = plan.words_per_row;
  for (int y = 0; y < out_h; ++y) {
    const uint64_t* row = second.Row(static_cast<size_t>(y));
    const int64_t shift = plan.margin - ShiftOf(plan.t * (y + 0.5 - out_h / 2.0));
    auto fetch = [&](int64_t p) -> uint64_t {
      if (p < 0) return row[0] >> -p;
      const auto i = static_cast<size_t>(p >> 6);
      const int b = static_cast<int>(p & 63);
      return (i < words_per_row ? row[i] << b : 0) |
             (b && i + 1 < words_per_row ? row[i + 1] >> (64 - b) : 0);
    };
    auto fast = [&](int64_t p) {  // reads words p / 64 and p / 64 + 1
      const auto i = static_cast<size_t>(p >> 6);
      const int b = static_cast<int>(p & 63);
      return (row[i] << b) | (row[i + 1] >> 1 >> (63 - b));
    };
    // The words cover the whole row, padding included (rows are padded to 32 bits), as fill past out_w.
    uint8_t* dst = out.Row(y);
    size_t at = 0;
    ShiftRow(fetch, fast, plan.all_bits - 64, shift, plan.all_bits, out_w, (out_w + 63) / 64, fill,
             [&](uint64_t word) {
               detail::StoreBits(dst, out.Stride(), at, word);
               at += 8;
             });
  }
}

// Turns the 1-bit image source by radians (at most an eighth of a turn either way, clockwise positive) into
// out, a 1-bit image already of the result size, as three shears: rows shifted, then columns, then rows
// again. Each shift is a whole number of pixels, so bits move 64 at a time and no pixel is doubled or
// dropped. The uncovered parts get palette index white. Pass by pass, the result pixel (x, y) (rows from
// the bottom) takes, with t = tan(radians / 2) and s = sin(radians):
//   X = x + 0.5 - out_w / 2, Y = y + 0.5 - out_h / 2    centre-relative coordinates
//   X2 = X - round(t Y),  Y1 = Y + round(s X2),  X0 = X2 - round(t Y1)
//   source pixel (floor(X0 + w / 2), floor(Y1 + h / 2)), white outside the source
// with round() taking halves away from zero. False only on memory exhaustion.
bool ShearRotateBits(const Image& source, double radians, uint8_t white, Image& out) {
  const int out_w = out.Width(), out_h = out.Height();
  const uint64_t fill = white ? ~uint64_t{0} : 0;
  ShearPlan plan;
  if (!PlanShears(radians, out_w, out_h, plan)) return false;
  WordPlane first, second;
  if (!first.Allocate(plan.words_per_row, static_cast<size_t>(out_h + 2 * plan.reach)) ||
      !second.Allocate(plan.words_per_row, static_cast<size_t>(out_h)))
    return false;
  ShearSourceRows(source, plan, out_w, out_h, fill, first);
  ShearColumns(plan, first, second);
  ShearResultRows(plan, second, fill, out);
  return true;
}

// Turns `image` by `turns` quarter turns clockwise (0 to 3).
bool TurnByQuarters(Image& image, int turns) {
  switch (turns) {
    case 1:
      return image.RotateRight();
    case 2:
      return image.Rotate180();
    case 3:
      return image.RotateLeft();
    default:
      return true;
  }
}

// Where the result pixel (0.5, y + 0.5) looks back to in the source, in 16.16 fixed point, for a clockwise
// turn with cosine c and sine s. Coordinates count rows from the bottom (y up): the turn sends the source
// point at (u, v) from the source centre to (u c + v s, -u s + v c), and each result pixel looks back
// through the inverse.
struct RowStart {
  int64_t u;
  int64_t v;
};
RowStart LookBack(const Image& source, const Image& out, double c, double s, int y) {
  constexpr double kOne = 65536.0;
  const double scx = source.Width() / 2.0, scy = source.Height() / 2.0;
  const double dx0 = 0.5 - out.Width() / 2.0, dy = y + 0.5 - out.Height() / 2.0;
  return {std::llround((dx0 * c - dy * s + scx - 0.5) * kOne),
          std::llround((dx0 * s + dy * c + scy - 0.5) * kOne)};
}

// Fills `out` with `source` turned (cosine c, sine s) by bilinear interpolation; outside the source white,
// or with `edge` the source's nearest edge pixel.
void RotateInterpolated(const Image& source, double c, double s, bool edge, Image& out) {
  constexpr double kOne = 65536.0;
  const auto du = static_cast<int64_t>(std::llround(c * kOne));
  const auto dv = static_cast<int64_t>(std::llround(s * kOne));
  const int w = source.Width(), h = source.Height(), out_w = out.Width(), out_h = out.Height();
  const size_t stride = source.Stride();
  const uint8_t* pixels = source.Bits().data();
  const int channels = source.BitsPerPixel() / 8;
  const uint8_t fill[4] = {255, 255, 255, 255};
  for (int y = 0; y < out_h; ++y) {
    auto [u, v] = LookBack(source, out, c, s, y);
    uint8_t* dst = out.Row(y);
    for (int x = 0; x < out_w; ++x, u += du, v += dv, dst += channels) {
      const int64_t x0 = u >> 16, y0 = v >> 16;
      if (!edge && (x0 < -1 || y0 < -1 || x0 >= w || y0 >= h)) {
        std::memcpy(dst, fill, static_cast<size_t>(channels));
        continue;
      }
      const auto fx = static_cast<uint32_t>((u >> 8) & 0xFF), fy = static_cast<uint32_t>((v >> 8) & 0xFF);
      const int64_t ix = x0, iy = y0;
      const uint8_t *p00, *p01, *p10, *p11;
      if (ix >= 0 && iy >= 0 && ix + 1 < w && iy + 1 < h) {
        p00 = pixels + static_cast<size_t>(iy) * stride + static_cast<size_t>(ix) * channels;
        p01 = p00 + channels;
        p10 = p00 + stride;
        p11 = p10 + channels;
      } else {
        auto at = [&](int64_t px, int64_t py) -> const uint8_t* {
          if (px < 0 || py < 0 || px >= w || py >= h) {
            if (!edge) return fill;
            px = std::clamp<int64_t>(px, 0, w - 1);
            py = std::clamp<int64_t>(py, 0, h - 1);
          }
          return pixels + static_cast<size_t>(py) * stride + static_cast<size_t>(px) * channels;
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
}

// Fills `out` with `source` (a palette image) turned (cosine c, sine s) by nearest-pixel sampling, white
// outside the source. Done in runs: along a result row the sampled source row and the column offset stay
// constant for many pixels at small angles, so each run is one copy of a span of pixels.
void RotateNearest(const Image& source, double c, double s, Image& out) {
  constexpr double kOne = 65536.0;
  constexpr int64_t kOneInt = 65536;
  const auto du = static_cast<int64_t>(std::llround(c * kOne));
  const auto dv = static_cast<int64_t>(std::llround(s * kOne));
  const int w = source.Width(), h = source.Height(), out_w = out.Width(), out_h = out.Height();
  const int bpp = source.BitsPerPixel();
  const size_t stride = source.Stride();
  const uint8_t* pixels = source.Bits().data();
  out.Clear(WhiteIndex(source));
  const int64_t half = 1 << 15;
  const auto dv_abs = static_cast<uint64_t>(dv < 0 ? -dv : dv);
  const uint64_t dv_reciprocal = dv_abs ? ((uint64_t{1} << 40) + dv_abs - 1) / dv_abs : 0;
  for (int y = 0; y < out_h; ++y) {
    const RowStart start = LookBack(source, out, c, s, y);
    int64_t u = start.u + half;
    int64_t v = start.v + half;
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
          const uint8_t* in = pixels + static_cast<size_t>(sy) * stride;
          const int dx = x + static_cast<int>(from - sx);
          const int n = static_cast<int>(to - from);
          if (bpp == 8)
            std::memcpy(dst + dx, in + from, static_cast<size_t>(n));
          else
            for (int k = 0; k < n; ++k)
              SetIndex(dst, dx + k, bpp, GetIndex(in, static_cast<int>(from) + k, bpp));
        }
      }
      x += run;
      u += run * du;
      v += run * dv;
    }
  }
}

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

bool Image::Rotate(double angle, RotateFill fill) {
  if (!IsValid() || !std::isfinite(angle)) return false;
  angle = std::fmod(angle, 360.0);
  const double quarters = std::round(angle / 90.0);
  const int turns = (static_cast<int>(quarters) % 4 + 4) % 4;
  const double off = (angle - quarters * 90.0) * M_PI / 180.0;
  // How far a corner lands from where the nearest exact turn would put it: close enough, the exact turn.
  const double half_diagonal = std::hypot(width_, height_) / 2.0;
  if (2.0 * half_diagonal * std::sin(std::fabs(off) / 2.0) <= 0.25) return TurnByQuarters(*this, turns);

  const double radians = angle * M_PI / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  const double new_w = std::fabs(width_ * c) + std::fabs(height_ * s);
  const double new_h = std::fabs(width_ * s) + std::fabs(height_ * c);
  const int out_w = std::max(1, static_cast<int>(std::ceil(new_w - 1e-6)));
  const int out_h = std::max(1, static_cast<int>(std::ceil(new_h - 1e-6)));
  Image out;
  if (!MakeLike(*this, out_w, out_h, out)) return false;

  if (bpp_ == 1) {
    // The exact turn first, then the rest (at most an eighth of a turn) by shears.
    Image turned;
    const Image* from = this;
    if (turns != 0) {
      turned = *this;
      if (!TurnByQuarters(turned, turns)) return false;
      from = &turned;
    }
    if (!ShearRotateBits(*from, off, WhiteIndex(*this), out)) return false;
  } else if (Interpolates(*this)) {
    RotateInterpolated(*this, c, s, fill == RotateFill::kNearestEdge, out);
  } else {
    RotateNearest(*this, c, s, out);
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
  // Held within what the resolution fields can take, however far the image is stretched.
  auto scaled = [](int dpi, double factor) {
    return static_cast<int>(std::clamp(std::round(dpi / factor), 1.0, static_cast<double>(INT32_MAX)));
  };
  out.SetXDpi(scaled(xdpi_, sx));
  out.SetYDpi(scaled(ydpi_, sy));
  out.frame_ = frame_;
  out.frame_count_ = frame_count_;
  *this = std::move(out);
  return true;
}

}  // namespace imaging
