// TIFF codec over libtiff, on memory blocks: every frame of a file can be read (1-bit, 4- and 8-bit grey
// or palette, 24-bit RGB and 32-bit RGBA natively; anything else libtiff can turn into RGBA), and one or
// more frames are written with the kit's codec option. libtiff's messages are caught per file, never printed.
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "Codecs.h"
#include "win/numbers.h"

namespace imaging::detail {

namespace {

// The memory block that libtiff reads from or writes to.
struct MemoryStream {
  // Only one side is in use at a time: a non-null output means writing, and each callback checks
  // it to decide. pos is the single cursor shared by reads, writes and seeks.
  Bytes input;                     // reading
  std::vector<uint8_t>* output{};  // writing
  uint64_t pos = 0;

  uint64_t Size() const { return output ? output->size() : input.size(); }
};

tmsize_t StreamRead(thandle_t h, void* buf, tmsize_t size) {
  auto* s = static_cast<MemoryStream*>(h);
  // While writing, libtiff reads back what it wrote (the directory chain of earlier frames).
  Bytes data = s->output ? Bytes(*s->output) : s->input;
  // The view of the output is rebuilt on each call because writes may reallocate the vector. A
  // position at or past the end yields 0 bytes.
  if (size <= 0 || s->pos >= data.size()) return 0;
  size_t n = std::min<uint64_t>(static_cast<uint64_t>(size), data.size() - s->pos);
  std::memcpy(buf, data.data() + s->pos, n);
  s->pos += n;
  return static_cast<tmsize_t>(n);
}

// Returns -1 when reading, or when growing the vector throws. A seek past the end followed by a
// write leaves a gap, which resize fills with zeros.
tmsize_t StreamWrite(thandle_t h, void* buf, tmsize_t size) {
  auto* s = static_cast<MemoryStream*>(h);
  if (size < 0 || !s->output) return -1;
  try {
    if (s->pos + static_cast<uint64_t>(size) > s->output->size())
      s->output->resize(static_cast<size_t>(s->pos + static_cast<uint64_t>(size)));
  } catch (const std::exception&) {
    return -1;
  }
  std::memcpy(s->output->data() + s->pos, buf, static_cast<size_t>(size));
  s->pos += static_cast<uint64_t>(size);
  return size;
}

toff_t StreamSeek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<MemoryStream*>(h);
  uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->Size() : 0;
  // Offsets are unsigned, so a backward seek from the current position or the end wraps round to
  // the right value. A target below zero wraps to a huge number and is refused by the 1 << 40 cap.
  uint64_t target = base + off;
  if (whence == SEEK_SET) target = off;
  if (target > (uint64_t{1} << 40)) return static_cast<toff_t>(-1);
  s->pos = target;
  return target;
}

int StreamClose(thandle_t) { return 0; }
toff_t StreamSize(thandle_t h) { return static_cast<MemoryStream*>(h)->Size(); }

int StreamMap(thandle_t h, void** base, toff_t* size) {
  auto* s = static_cast<MemoryStream*>(h);
  if (s->output) return 0;
  *base = const_cast<uint8_t*>(s->input.data());
  *size = s->input.size();
  return 1;
}
void StreamUnmap(thandle_t, void*, toff_t) {}

// Keeps only the first error of a file, in the string registered by OpenStream, and drops later
// errors. The non-zero result stops libtiff from passing the message on to its global handler.
int CatchError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
  auto* message = static_cast<std::string*>(user);
  if (message->empty()) {
    char text[512];
    win::VFormatNumbers(text, sizeof text, fmt, ap);
    *message = std::string(module ? module : "TIFF") + ": " + text;
  }
  return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// The error handler keeps a pointer to message, so message must outlive the returned handle.
// Returns null when libtiff cannot open the stream, with the reason in message if libtiff reported
// one.
TiffPtr OpenStream(MemoryStream& stream, const char* mode, std::string& message) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, CatchError, &message);
  TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
  // No single allocation of libtiff may exceed what the largest acceptable image needs.
  uint64_t limit = std::max<uint64_t>(Image::DecodePixelLimit() * 4, uint64_t{64} << 20);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(std::min<uint64_t>(limit, INT64_MAX)));
  TIFF* tif = TIFFClientOpenExt("memory", mode, &stream, StreamRead, StreamWrite, StreamSeek, StreamClose,
                                StreamSize, StreamMap, StreamUnmap, options);
  TIFFOpenOptionsFree(options);
  return TiffPtr(tif);
}

std::string Failure(const std::string& what, const std::string& message) {
  return message.empty() ? "TIFF: " + what : "TIFF: " + what + " (" + message + ")";
}

// Converts one row between TIFF's sample order and the kit's: red and blue swap places in 24- and 32-bit
// pixels, and white-is-zero samples are inverted. Each conversion is its own inverse, so reading and
// writing share it.
void ConvertRow(const uint8_t* from, uint8_t* to, uint32_t w, int depth, bool invert, size_t row_bytes) {
  // w is used only for 24 and 32 bits. Rows of 1, 4 and 8 bits are handled as row_bytes whole
  // bytes, padding included, and the alpha byte of 32-bit pixels keeps its place.
  if (depth == 24) {
    SwapBgr(from, to, w);
  } else if (depth == 32) {
    for (uint32_t x = 0; x < w; ++x) {
      to[x * 4] = from[x * 4 + 2];
      to[x * 4 + 1] = from[x * 4 + 1];
      to[x * 4 + 2] = from[x * 4];
      to[x * 4 + 3] = from[x * 4 + 3];
    }
  } else if (invert) {
    for (size_t i = 0; i < row_bytes; ++i) to[i] = static_cast<uint8_t>(~from[i]);
  } else {
    std::memcpy(to, from, row_bytes);
  }
}

// Reads the current directory through libtiff's RGBA interface: any layout libtiff understands.
bool ReadThroughRgba(TIFF* tif, uint32_t w, uint32_t h, Image& image, std::string& message) {
  uint16_t extra_count = 0;
  uint16_t* extra = nullptr;
  // Any extra sample is taken as alpha and selects a 32-bit result; without one the result is
  // 24-bit.
  bool alpha = TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra) == 1 && extra_count > 0;
  char why[1024] = "";
  if (!TIFFRGBAImageOK(tif, why)) {
    message = why;
    return false;
  }
  // The whole image is read as 32-bit pixels first.
  if (!CheckDecodeSize(w, h, message, 32)) return false;
  std::vector<uint32_t> raster;
  try {
    raster.resize(static_cast<size_t>(w) * h);
  } catch (const std::exception&) {
    message = "out of memory";
    return false;
  }
  // ORIENTATION_BOTLEFT puts the bottom row first, matching the image's Row(0), so rows are copied
  // without flipping. On failure, the reason reaches message through CatchError.
  if (!TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_BOTLEFT, 1)) return false;
  if (!image.Create(static_cast<int>(w), static_cast<int>(h), alpha ? 32 : 24)) {
    message = "out of memory";
    return false;
  }
  const int step = alpha ? 4 : 3;
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* row = image.Row(static_cast<int>(y));
    const uint32_t* src = raster.data() + static_cast<size_t>(y) * w;
    for (uint32_t x = 0; x < w; ++x, row += step) {
      // Each raster word is unpacked with libtiff's macros and stored in B, G, R order, with A
      // after them when there is alpha.
      row[0] = static_cast<uint8_t>(TIFFGetB(src[x]));
      row[1] = static_cast<uint8_t>(TIFFGetG(src[x]));
      row[2] = static_cast<uint8_t>(TIFFGetR(src[x]));
      if (alpha) row[3] = static_cast<uint8_t>(TIFFGetA(src[x]));
    }
  }
  return true;
}

// entries is the palette size of the created image, e.g. 16 for 4 bits. Without a complete colour
// map, the palette is left as Create made it.
void ReadColorMap(TIFF* tif, int entries, Image& image) {
  uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
  if (TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) != 1 || !r || !g || !b) return;
  // Some writers store 8-bit values in the 16-bit map; take them as they are.
  bool eight_bit = true;
  for (int i = 0; i < entries; ++i)
    if (r[i] > 255 || g[i] > 255 || b[i] > 255) eight_bit = false;
  // When every value fits in 8 bits, the values are used directly; otherwise the high byte is
  // kept, so 65535 gives 255 and 0x8080 gives 0x80.
  const int shift = eight_bit ? 0 : 8;
  for (int i = 0; i < entries; ++i)
    image.SetPaletteColor(i, static_cast<uint8_t>(r[i] >> shift), static_cast<uint8_t>(g[i] >> shift),
                          static_cast<uint8_t>(b[i] >> shift));
}

}  // namespace

// Opens the block, moves to the requested frame, and reads it either scanline by scanline or
// through libtiff's RGBA interface. frames receives the directory count only on success.
bool DecodeTiff(Bytes data, int frame, Image& out, int& frames, std::string& error) {
  MemoryStream stream{data, nullptr, 0};
  std::string message;
  TiffPtr tif = OpenStream(stream, "rm", message);
  if (!tif) {
    error = Failure("not a readable TIFF file", message);
    return false;
  }
  const tdir_t count = TIFFNumberOfDirectories(tif.get());
  if (count == 0) {
    error = Failure("the file holds no image", message);
    return false;
  }
  if (frame < 0 || static_cast<unsigned>(frame) >= count) {
    error =
        "TIFF: frame " + std::to_string(frame) + " asked of a file with " + std::to_string(count) + " frames";
    return false;
  }
  if (!TIFFSetDirectory(tif.get(), static_cast<tdir_t>(frame))) {
    error = Failure("frame " + std::to_string(frame) + " cannot be read", message);
    return false;
  }
  uint32_t w = 0, h = 0;
  uint16_t bps = 1, spp = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
  TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
  bool has_photometric = TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric) == 1;
  if (!CheckDecodeSize(w, h, error)) {
    error = "TIFF: " + error;
    return false;
  }
  // Without a photometric tag, three or more samples are taken as RGB and anything else as
  // white-is-zero.
  if (!has_photometric) photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;

  Image image;
  int depth = 0;
  const bool contiguous_strips = !TIFFIsTiled(tif.get()) && (planar == PLANARCONFIG_CONTIG || spp == 1) &&
                                 compression != COMPRESSION_OJPEG && compression != COMPRESSION_JPEG;
  if (contiguous_strips) {
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    // Direct reading covers 1-, 4- and 8-bit single-sample grey or palette data, 8-bit RGB (24)
    // and 8-bit RGB with a fourth sample (32). Anything else, e.g. 16-bit grey, tiles or JPEG,
    // keeps depth 0 and goes through RGBA.
    if (spp == 1 && (bps == 1 || bps == 4 || bps == 8) && (grey || photometric == PHOTOMETRIC_PALETTE))
      depth = bps;
    else if (bps == 8 && spp == 3 && photometric == PHOTOMETRIC_RGB)
      depth = 24;
    else if (bps == 8 && spp == 4 && photometric == PHOTOMETRIC_RGB)
      depth = 32;
  }
  if (depth == 0) {
    if (!ReadThroughRgba(tif.get(), w, h, image, message)) {
      error = Failure("frame " + std::to_string(frame) + " cannot be decoded", message);
      return false;
    }
  } else {
    if (!CheckDecodeSize(w, h, error, depth)) {
      error = "TIFF: " + error;
      return false;
    }
    if (!image.Create(static_cast<int>(w), static_cast<int>(h), depth)) {
      error = "TIFF: out of memory";
      return false;
    }
    const bool invert = photometric == PHOTOMETRIC_MINISWHITE;
    // White-is-zero samples are inverted so that every grey image has the kit's ramp, index 0 black.
    if (photometric == PHOTOMETRIC_PALETTE) ReadColorMap(tif.get(), image.PaletteSize(), image);
    // For w = 10 at 4 bits this is (40 + 7) / 8 = 5 bytes. A scanline of any other size is
    // refused, so the line buffer always holds a whole row.
    const size_t row_bytes = (static_cast<size_t>(w) * static_cast<size_t>(depth) + 7) / 8;
    if (static_cast<size_t>(TIFFScanlineSize64(tif.get())) != row_bytes) {
      error = "TIFF: unexpected row size";
      return false;
    }
    std::vector<uint8_t> line(row_bytes);
    for (uint32_t y = 0; y < h; ++y) {
      if (TIFFReadScanline(tif.get(), line.data(), y, 0) < 0) {
        error = Failure("row " + std::to_string(y) + " of frame " + std::to_string(frame) + " is damaged",
                        message);
        return false;
      }
      // TIFF row 0 is the top, so it lands in Row(h - 1).
      ConvertRow(line.data(), image.Row(static_cast<int>(h - 1 - y)), w, depth, invert, row_bytes);
    }
  }
  // Only inch and centimetre units are used, and centimetres are scaled by 2.54: 118.11 per cm
  // becomes lround(299.9994) = 300 dpi. Values that are not finite, not positive, or 1e6 and above
  // leave the dpi unset.
  float xres = 0, yres = 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit == RESUNIT_INCH || unit == RESUNIT_CENTIMETER) {
    const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    if (TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &xres) == 1 && std::isfinite(xres) && xres > 0 &&
        xres < 1e6)
      image.SetXDpi(static_cast<int>(std::lround(xres * factor)));
    if (TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &yres) == 1 && std::isfinite(yres) && yres > 0 &&
        yres < 1e6)
      image.SetYDpi(static_cast<int>(std::lround(yres * factor)));
  }
  frames = static_cast<int>(count);
  out = std::move(image);
  return true;
}

namespace {

// Chooses the compression and colour layout for one frame, sets its tags, writes its rows and
// closes its directory, so the next frame starts a new one. A libtiff failure returns false and
// leaves error untouched.
bool WritePage(TIFF* tif, const Image& page, int index, int count, std::string& error) {
  const int bpp = page.BitsPerPixel();
  int compression = page.TiffCodecOption();
  // The default is CCITT Group 4 for 1-bit frames and LZW otherwise; an explicit option must be
  // none, Group 4 or LZW.
  if (compression == kTiffCodecDefault) compression = bpp == 1 ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW;
  if (compression != COMPRESSION_NONE && compression != COMPRESSION_CCITTFAX4 &&
      compression != COMPRESSION_LZW) {
    error = "TIFF: unknown codec option " + std::to_string(page.TiffCodecOption());
    return false;
  }
  if (compression == COMPRESSION_CCITTFAX4 && bpp != 1) {
    error = "TIFF: CCITT Group 4 needs a 1-bit image, not " + std::to_string(bpp) + " bits";
    return false;
  }
  const uint32_t w = static_cast<uint32_t>(page.Width()), h = static_cast<uint32_t>(page.Height());
  uint16_t photometric = PHOTOMETRIC_RGB, spp = 1, bps = static_cast<uint16_t>(bpp);
  bool invert = false;
  // A black-then-white palette is stored as white-is-zero with inverted bits, so black becomes a
  // set bit. A white-then-black palette already stores black as 1 and is copied as it is. Deeper
  // images get 8-bit samples: 3 for 24 bits and 4 for 32.
  if (bpp == 1 && page.GetPaletteColor(0) == MakeRgb(0, 0, 0) &&
      page.GetPaletteColor(1) == MakeRgb(255, 255, 255)) {
    photometric = PHOTOMETRIC_MINISWHITE;  // the fax convention: a set bit is black
    invert = true;
  } else if (bpp == 1 && page.GetPaletteColor(0) == MakeRgb(255, 255, 255) &&
             page.GetPaletteColor(1) == MakeRgb(0, 0, 0)) {
    photometric = PHOTOMETRIC_MINISWHITE;
  } else if (bpp <= 8) {
    photometric = page.IsGreyRamp() ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE;
  } else {
    spp = static_cast<uint16_t>(bpp / 8);
    bps = 8;
  }
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bps);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<uint16_t>(compression));
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(page.XDpi()));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(page.YDpi()));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  // Page tags are written only for files with more than one frame, and index counts from 0.
  if (count > 1) {
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(index), static_cast<uint16_t>(count));
  }
  if (bpp == 32) {
    uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  if (compression == COMPRESSION_LZW && photometric != PHOTOMETRIC_PALETTE && bps == 8)
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  if (photometric == PHOTOMETRIC_PALETTE) {
    const int n = page.PaletteSize();
    std::vector<uint16_t> r(static_cast<size_t>(n)), g(r.size()), b(r.size());
    for (int i = 0; i < n; ++i) {
      Rgb c = page.GetPaletteColor(i);
      // Multiplying by 257 spreads 8 bits over 16: 255 gives 65535 and 128 gives 32896, which
      // ReadColorMap shifts back to 128.
      r[static_cast<size_t>(i)] = static_cast<uint16_t>(c.red * 257);
      g[static_cast<size_t>(i)] = static_cast<uint16_t>(c.green * 257);
      b[static_cast<size_t>(i)] = static_cast<uint16_t>(c.blue * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  }
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
               compression == COMPRESSION_CCITTFAX4 ? h : TIFFDefaultStripSize(tif, 0));
  const size_t row_bytes = (static_cast<size_t>(w) * static_cast<size_t>(bpp) + 7) / 8;
  std::vector<uint8_t> line(row_bytes);
  for (uint32_t y = 0; y < h; ++y) {
    ConvertRow(page.Row(static_cast<int>(h - 1 - y)), line.data(), w, bpp, invert, row_bytes);
    if (TIFFWriteScanline(tif, line.data(), y, 0) < 0) return false;
  }
  return TIFFWriteDirectory(tif) == 1;
}

}  // namespace

// Holds the file being written: bytes receives the output through stream, and message collects
// libtiff's first error. count is the number of frames announced and added the number written.
// failed stays set after any refused Add. message is declared before tif, so the handle is closed
// first.
struct TiffEncoder::State {
  std::vector<uint8_t> bytes;
  MemoryStream stream{{}, &bytes, 0};
  std::string message;  // libtiff's first error
  TiffPtr tif;
  int count = 0;
  int added = 0;
  bool failed = false;
};

// A negative count becomes 0, which makes Finish fail. If opening fails, tif stays null and the
// first Add or Finish reports a failure.
TiffEncoder::TiffEncoder(int count) : state_(std::make_unique<State>()) {
  state_->count = std::max(count, 0);
  state_->tif = OpenStream(state_->stream, "w", state_->message);
}

TiffEncoder::~TiffEncoder() = default;

// Frames must come in order, at most count of them. Any refusal, including an empty frame or one
// frame too many, marks the encoder failed for good.
bool TiffEncoder::Add(const Image& frame, std::string& error) {
  State& s = *state_;
  if (!s.tif) {
    error = Failure("cannot start the file", s.message);
  } else if (s.failed) {
    error = "TIFF: a frame before could not be written";
  } else if (s.added >= s.count) {
    error = "TIFF: more frames than the " + std::to_string(s.count) + " announced";
  } else if (!frame.IsValid()) {
    error = "a frame is empty";
  } else if (WritePage(s.tif.get(), frame, s.added, s.count, error)) {
    ++s.added;
    return true;
  } else if (error.empty()) {
    error = Failure("frame " + std::to_string(s.added) + " cannot be written", s.message);
  }
  s.failed = true;
  return false;
}

bool TiffEncoder::Finish(std::vector<uint8_t>& out, std::string& error) {
  State& s = *state_;
  // Succeeds only when exactly the announced number of frames, at least one, was written without
  // failure.
  if (!s.tif || s.failed || s.added != s.count || s.count == 0) {
    error = s.count == 0
                ? "no frames to save"
                : "TIFF: " + std::to_string(s.added) + " of " + std::to_string(s.count) + " frames written";
    return false;
  }
  // Closing the handle flushes the file into bytes. Errors raised while closing land in message,
  // which is why it is checked afterwards.
  s.tif.reset();
  if (!s.message.empty()) {
    error = Failure("the file cannot be finished", s.message);
    return false;
  }
  out = std::move(s.bytes);
  return true;
}

bool EncodeTiff(std::span<const Image* const> pages, std::vector<uint8_t>& out, std::string& error) {
  // The frame count is the span's size, so an empty span fails in Finish with "no frames to save".
  // A null page fails before it reaches Add.
  TiffEncoder encoder(static_cast<int>(pages.size()));
  for (const Image* page : pages) {
    if (page == nullptr) {
      error = "a frame is empty";
      return false;
    }
    if (!encoder.Add(*page, error)) return false;
  }
  return encoder.Finish(out, error);
}

}  // namespace imaging::detail
