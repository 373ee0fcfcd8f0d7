// The kit's own PNM codec: binary bitmaps (P4), greymaps (P5) and pixmaps (P6), maxval up to 65535 on
// reading. The resolution travels in a comment line "# dpi X Y", which other readers skip as a comment.
#include <cstdio>
#include <cstring>

#include "Codecs.h"

namespace imaging::detail {

namespace {

// Reads the header through one cursor that only moves forward. DecodePnm steps past the magic with
// Skip(2), calls Number once per field, and calls EndOfHeader last. A "# dpi X Y" comment met
// while skipping sets xdpi and ydpi, and a later one overrides an earlier one.
class PnmHeaderReader {
 public:
  explicit PnmHeaderReader(Bytes data) : data_(data) {}

  // Skips blanks and comments, remembering a "# dpi X Y" comment, then reads a decimal number.
  bool Number(int64_t& value) {
    SkipBlanksAndComments();
    if (pos_ >= data_.size() || data_[pos_] < '0' || data_[pos_] > '9') return false;
    value = 0;
    while (pos_ < data_.size() && data_[pos_] >= '0' && data_[pos_] <= '9') {
      value = value * 10 + (data_[pos_] - '0');
      // The check runs before the next multiply, so the int64_t value never overflows: 2147483647
      // is accepted and 2147483648 fails.
      if (value > INT32_MAX) return false;
      ++pos_;
    }
    return true;
  }
  // The single blank that ends the header.
  bool EndOfHeader() {
    // Comments are not skipped here. Exactly one blank ends the header, and the byte after it is
    // already pixel data.
    if (pos_ >= data_.size() || !IsBlank(data_[pos_])) return false;
    ++pos_;
    return true;
  }
  size_t Position() const { return pos_; }
  void Skip(size_t n) { pos_ += n; }
  // Both stay 0 unless a valid dpi comment was seen.
  int xdpi = 0;
  int ydpi = 0;

 private:
  static bool IsBlank(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  }
  void SkipBlanksAndComments() {
    while (pos_ < data_.size()) {
      if (IsBlank(data_[pos_])) {
        ++pos_;
      } else if (data_[pos_] == '#') {
        size_t end = pos_;
        while (end < data_.size() && data_[end] != '\n' && data_[end] != '\r') ++end;
        ReadDpiComment(data_.subspan(pos_, end - pos_));
        pos_ = end;
      } else {
        break;
      }
    }
  }
  void ReadDpiComment(Bytes comment) {
    std::string text(comment.begin(), comment.end());
    int x = 0, y = 0;
    char tail = 0;
    // A result of exactly 2 means nothing follows Y. Any further character, even a trailing space,
    // is taken by %c and the comment is ignored, as it is when either value is not positive.
    if (std::sscanf(text.c_str(), "# dpi %d %d%c", &x, &y, &tail) == 2 && x > 0 && y > 0) {
      xdpi = x;
      ydpi = y;
    }
  }

  Bytes data_;
  size_t pos_ = 0;
};

enum class PnmKind { Bitmap, Greymap, Pixmap };

// A 1-bit image whose two entries are black and white, in either order, becomes P4. An image of up
// to 8 bits with a grey palette becomes P5, and anything else becomes P6, e.g. a 1-bit red and
// white image.
PnmKind KindFor(const Image& image) {
  if (image.BitsPerPixel() == 1) {
    Rgb a = image.GetPaletteColor(0), b = image.GetPaletteColor(1);
    auto pure = [](Rgb c) { return c == MakeRgb(0, 0, 0) || c == MakeRgb(255, 255, 255); };
    if (pure(a) && pure(b) && a != b) return PnmKind::Bitmap;
  }
  if (image.BitsPerPixel() <= 8 && image.HasGreyPalette()) return PnmKind::Greymap;
  return PnmKind::Pixmap;
}

}  // namespace

bool DecodePnm(Bytes data, Image& out, std::string& error) {
  if (data.size() < 2 || data[0] != 'P' || (data[1] != '4' && data[1] != '5' && data[1] != '6')) {
    error = "not a binary PNM file (P4, P5 or P6)";
    return false;
  }
  const char kind = static_cast<char>(data[1]);
  PnmHeaderReader h(data);
  h.Skip(2);
  int64_t width = 0, height = 0, maxval = 1;
  // P4 has no maxval, and the initial 1 lets the range check below pass.
  if (!h.Number(width) || !h.Number(height) || (kind != '4' && !h.Number(maxval)) || !h.EndOfHeader()) {
    error = "PNM header is truncated or malformed";
    return false;
  }
  if (maxval < 1 || maxval > 65535) {
    error = "PNM maxval " + std::to_string(maxval) + " is not valid";
    return false;
  }
  if (!CheckDecodeSize(width, height, error, kind == '4' ? 1 : kind == '5' ? 8 : 24)) {
    error = "PNM: " + error;
    return false;
  }
  const size_t w = static_cast<size_t>(width);
  const size_t sample_bytes = maxval > 255 ? 2 : 1;
  // A width of 10 gives a P4 row of 2 bytes, or a P6 row of 10*3*2 = 60 bytes when maxval is 1000.
  const size_t row_bytes = kind == '4' ? (w + 7) / 8 : w * (kind == '6' ? 3 : 1) * sample_bytes;
  const size_t start = h.Position();
  // Dividing instead of multiplying cannot overflow, and EndOfHeader guarantees that start <=
  // data.size().
  if ((data.size() - start) / row_bytes < static_cast<size_t>(height)) {
    error = "PNM pixel data is truncated";
    return false;
  }
  Image image;
  if (!image.Create(static_cast<int>(width), static_cast<int>(height),
                    kind == '4'   ? 1
                    : kind == '5' ? 8
                                  : 24)) {
    error = "out of memory for a PNM image";
    return false;
  }
  // Clamps a sample to maxval and rescales it to 0..255 with rounding: with maxval 1000, a sample
  // of 500 gives (127500 + 500) / 1000 = 128. Two-byte samples are big-endian.
  auto scale = [&](const uint8_t* p) -> uint8_t {
    uint32_t v = sample_bytes == 2 ? static_cast<uint32_t>(p[0] << 8 | p[1]) : p[0];
    if (v > static_cast<uint32_t>(maxval)) v = static_cast<uint32_t>(maxval);
    if (maxval == 255) return static_cast<uint8_t>(v);
    return static_cast<uint8_t>((v * 255 + static_cast<uint32_t>(maxval) / 2) /
                                static_cast<uint32_t>(maxval));
  };
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* src = data.data() + start + static_cast<size_t>(y) * row_bytes;
    // The image's Row(0) is the bottom row, so file row 0 lands in Row(height - 1).
    uint8_t* dst = image.Row(static_cast<int>(height - 1 - y));
    if (kind == '4') {
      for (size_t i = 0; i < row_bytes; ++i) dst[i] = static_cast<uint8_t>(~src[i]);  // PBM: 1 is black
    } else if (kind == '5') {
      for (size_t x = 0; x < w; ++x) dst[x] = scale(src + x * sample_bytes);
    } else {
      for (size_t x = 0; x < w; ++x) {
        const uint8_t* p = src + x * 3 * sample_bytes;
        // The file's R, G, B order is stored as B, G, R.
        dst[x * 3 + 2] = scale(p);
        dst[x * 3 + 1] = scale(p + sample_bytes);
        dst[x * 3] = scale(p + 2 * sample_bytes);
      }
    }
  }
  image.SetXDpi(h.xdpi);
  image.SetYDpi(h.ydpi);
  out = std::move(image);
  return true;
}

bool EncodePnm(const Image& image, std::vector<uint8_t>& out, std::string& error) {
  if (!image.IsValid()) {
    error = "the image is empty";
    return false;
  }
  const PnmKind kind = KindFor(image);
  const int w = image.Width(), h = image.Height();
  char header[96];
  // The dpi comment is always written, even with values the reader ignores, such as 0.
  int n = std::snprintf(header, sizeof header, "P%c\n# dpi %d %d\n%d %d\n%s",
                        kind == PnmKind::Bitmap    ? '4'
                        : kind == PnmKind::Greymap ? '5'
                                                   : '6',
                        image.XDpi(), image.YDpi(), w, h, kind == PnmKind::Bitmap ? "" : "255\n");
  out.assign(header, header + n);
  const size_t row_bytes = kind == PnmKind::Bitmap
                               ? (static_cast<size_t>(w) + 7) / 8
                               : static_cast<size_t>(w) * (kind == PnmKind::Pixmap ? 3 : 1);
  out.reserve(out.size() + row_bytes * static_cast<size_t>(h));
  std::vector<uint8_t> line(row_bytes);
  // A 1-bit image whose entry 0 is white stores black as 1 already; otherwise the bits are inverted.
  const bool invert = image.BitsPerPixel() == 1 && image.GetPaletteColor(0) == MakeRgb(0, 0, 0);
  for (int y = h - 1; y >= 0; --y) {
    const uint8_t* row = image.Row(y);
    if (kind == PnmKind::Bitmap) {
      for (size_t i = 0; i < row_bytes; ++i) line[i] = invert ? static_cast<uint8_t>(~row[i]) : row[i];
      // Clears the padding bits: for w = 10, w % 8 = 2, and the mask 0xFF << 6 narrows to 0xC0,
      // which keeps the two leading bits.
      if (w % 8) line[row_bytes - 1] &= static_cast<uint8_t>(0xFF << (8 - w % 8));
    } else if (kind == PnmKind::Greymap) {
      // Writes the red part of each palette entry, so a grey palette in any order comes out right.
      for (int x = 0; x < w; ++x)
        line[static_cast<size_t>(x)] = image.GetPaletteColor(image.GetPixelIndex(x, y)).red;
    } else if (image.BitsPerPixel() == 24) {
      SwapBgr(row, line.data(), static_cast<size_t>(w));
    } else {
      // Images other than 24-bit, such as colour palettes or 32-bit images, go through
      // GetPixelColor, and any alpha is dropped.
      for (int x = 0; x < w; ++x) {
        Rgb c = image.GetPixelColor(x, y);
        line[static_cast<size_t>(x) * 3] = c.red;
        line[static_cast<size_t>(x) * 3 + 1] = c.green;
        line[static_cast<size_t>(x) * 3 + 2] = c.blue;
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return true;
}

}  // namespace imaging::detail
