// The DIB file writers. Each writes through win::SafeOutputFile, so the target is replaced only by a
// complete file.
#include "images/DibSave.h"

#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "images/DibConvert.h"
#include "win/safe_output_file.h"

namespace kvsdk {
namespace {

// Set by DibSetMessageHook; only the JPEG error exit reports through it.
DibMessageHook g_messageHook = nullptr;

bool IsRleType(uint32_t type) { return type == kDibTypeRle4 || type == kDibTypeRle8; }

// Dots per inch from pixels per metre, rounded.
uint32_t DpiOf(int32_t pixelsPerMetre) {
  // Multiplies by 0.0254 and rounds: 11811 per metre gives (2999994 + 5000) / 10000 = 300. Zero or
  // negative resolutions give 0.
  return pixelsPerMetre <= 0 ? 0 : static_cast<uint32_t>((int64_t{pixelsPerMetre} * 254 + 5000) / 10000);
}

uint8_t Luminance(const uint8_t* bgr) {
  // Bytes are read blue, green, red. The weights sum to 256, so the shift keeps the result within
  // 0..255; white gives 255.
  return static_cast<uint8_t>((bgr[2] * 77 + bgr[1] * 150 + bgr[0] * 29) >> 8);
}

// Frees a converted copy when it is not the caller's image.
struct OwnedCopy {
  // image is what the writer reads: either the caller's image or owned.
  const DibImage* image = nullptr;
  DibImage* owned = nullptr;
  ~OwnedCopy() { DibFree(owned); }
  // Lets the JPEG writer drop the converted copy once its rows are in the buffer; the destructor
  // then frees nothing.
  void Release() {
    DibFree(owned);
    owned = nullptr;
  }
};

// Little-endian, as the BMP file header needs.
void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// ---- JPEG ----

struct JpegError {
  // manager must stay the first member, because the error exit casts the err pointer back to
  // JpegError.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

}  // namespace

// Returns the previous hook so a caller can restore it. The hook is a plain global, with no
// locking.
DibMessageHook DibSetMessageHook(DibMessageHook hook) {
  DibMessageHook previous = g_messageHook;
  g_messageHook = hook;
  return previous;
}

namespace {

// libjpeg's error exit: show the message and return to the writer.
void DibJpegErrorExit(j_common_ptr compressor) {
  char message[JMSG_LENGTH_MAX] = {};
  (*compressor->err->format_message)(compressor, message);
  if (g_messageHook != nullptr) g_messageHook("JPEG Fatal Error", message);
  // Does not return to libjpeg; it jumps to the setjmp in RunJpeg, which destroys the compressor.
  std::longjmp(reinterpret_cast<JpegError*>(compressor->err)->jump, 1);
}

// Silences libjpeg's warnings and trace output.
void SilentJpegMessage(j_common_ptr) {}

// ---- TIFF over the safe output stream ----

tmsize_t TiffRead(thandle_t, void*, tmsize_t) { return 0; }
// TIFF writes go straight to the SafeOutputFile stream; reads return nothing because the file is
// only written.
tmsize_t TiffWrite(thandle_t file, void* data, tmsize_t size) {
  return static_cast<tmsize_t>(std::fwrite(data, 1, static_cast<size_t>(size), static_cast<FILE*>(file)));
}
toff_t TiffSeek(thandle_t file, toff_t offset, int whence) {
  FILE* f = static_cast<FILE*>(file);
  // libtiff expects the new offset, or -1 on failure.
  if (fseeko(f, static_cast<off_t>(offset), whence) != 0) return static_cast<toff_t>(-1);
  return static_cast<toff_t>(ftello(f));
}
// Closing is left to SafeOutputFile, which commits or abandons after TIFFClose.
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t file) {
  struct stat st {};
  return fstat(fileno(static_cast<FILE*>(file)), &st) == 0 ? static_cast<toff_t>(st.st_size) : 0;
}
// Returning 0 tells libtiff the file cannot be memory-mapped.
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}
void SilentTiffHandler(const char*, const char*, va_list) {}

// One JPEG compression; everything libjpeg's error exit may skip lives in the job, not in locals.
struct JpegJob {
  FILE* file;
  const uint8_t* rows;
  uint32_t width, height;
  int components, quality;
  uint32_t xDpi, yDpi;
  // compressor and error live in the job rather than on CompressJpeg's stack, because after the
  // longjmp RunJpeg still needs the compressor to destroy it.
  jpeg_compress_struct compressor;
  JpegError error;
};

void CompressJpeg(JpegJob* job) {
  jpeg_compress_struct& c = job->compressor;
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, job->file);
  c.image_width = job->width;
  c.image_height = job->height;
  c.input_components = job->components;
  c.in_color_space = job->components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, job->quality, TRUE);
  // Density unit 1 means dots per inch; values above 65535 are clamped to fit libjpeg's 16-bit
  // fields.
  c.density_unit = 1;
  c.X_density = static_cast<UINT16>(std::min<uint32_t>(job->xDpi, 65535));
  c.Y_density = static_cast<UINT16>(std::min<uint32_t>(job->yDpi, 65535));
  jpeg_start_compress(&c, TRUE);
  const size_t rowBytes = size_t{job->width} * job->components;
  while (c.next_scanline < c.image_height) {
    // rows is a packed top-down buffer: row n starts at n × width × components bytes, with no
    // padding.
    JSAMPROW row = const_cast<uint8_t*>(job->rows) + rowBytes * c.next_scanline;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
}

// Runs the compression with libjpeg's error exit returning here; false after an error.
bool RunJpeg(JpegJob* job) {
  // The error manager is installed before setjmp and before jpeg_create_compress runs inside
  // CompressJpeg.
  job->compressor.err = jpeg_std_error(&job->error.manager);
  job->error.manager.error_exit = DibJpegErrorExit;
  job->error.manager.output_message = SilentJpegMessage;
  // A nonzero return means DibJpegErrorExit jumped back here. Everything it needs is reached
  // through job, so no local changed after setjmp is read.
  if (setjmp(job->error.jump) != 0) {
    jpeg_destroy_compress(&job->compressor);
    return false;
  }
  CompressJpeg(job);
  jpeg_destroy_compress(&job->compressor);
  return true;
}

// ---- PNG ----

void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// libpng warnings are ignored; PngError jumps back to the setjmp in RunPng.
void PngWarning(png_structp, png_const_charp) {}

void WritePngRows(png_structp png, png_infop info, FILE* file, const DibImage* image, int depth,
                  int colourType, std::vector<png_color>* palette) {
  png_init_io(png, file);
  const uint32_t width = DibWidth(image), height = DibHeight(image);
  png_set_IHDR(png, info, width, height, depth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // DIB palette entries are blue, green, red, reserved; PNG wants red, green, blue. The list is
  // owned by RunPng, so it is freed on both the normal and the error path.
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    const uint8_t* entries = DibPalette(image);
    for (uint32_t i = 0; i < DibHeader(image)->biClrUsed; ++i) {
      palette->push_back({entries[4 * i + 2], entries[4 * i + 1], entries[4 * i]});
    }
    png_set_PLTE(png, info, palette->data(), static_cast<int>(palette->size()));
  }
  png_write_info(png, info);
  // 32-bit rows carry a fourth byte per pixel; png_set_filler with PNG_FILLER_AFTER has libpng
  // drop it while writing.
  if (image->type == kDibTypeRgb32) png_set_filler(png, 0, PNG_FILLER_AFTER);
  // DIB rows are blue, green, red; png_set_bgr has libpng swap them to PNG order.
  if (colourType == PNG_COLOR_TYPE_RGB) png_set_bgr(png);
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, DibRowTop(image, y));
  png_write_end(png, info);
}

// Writes the PNG with libpng's errors returning here; false after an error.
bool RunPng(png_structp png, png_infop info, FILE* file, const DibImage* image, int depth, int colourType) {
  std::vector<png_color> palette;
  // setjmp sits in the frame that outlives WritePngRows, so a libpng error unwinds to here and the
  // palette vector is still destroyed normally.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  WritePngRows(png, info, file, image, depth, colourType, &palette);
  return true;
}

}  // namespace

void DibGetPixelRGB(const DibImage* image, uint8_t* rgb, uint32_t x, uint32_t y) {
  // RLE images are skipped, leaving rgb as the caller set it.
  if (!DibIsValid(image) || rgb == nullptr || IsRleType(image->type)) return;
  const uint8_t* row = DibRowTop(image, y);
  const uint8_t* palette = DibPalette(image);
  const uint32_t colours = DibHeader(image)->biClrUsed;
  auto fromPalette = [&](uint32_t index) {
    // Indexes at or past the used colour count give black.
    if (index >= colours) {
      rgb[0] = rgb[1] = rgb[2] = 0;
      return;
    }
    rgb[0] = palette[4 * index + 2];
    rgb[1] = palette[4 * index + 1];
    rgb[2] = palette[4 * index];
  };
  switch (image->type) {
    case kDibTypeMono:
      // Bit 7 is the leftmost pixel: x = 10 reads byte 1 with shift 5.
      fromPalette((row[x >> 3] >> (7 - (x & 7))) & 1);
      break;
    case kDibTypePal4:
    case kDibTypeGray4:
      // Even x takes the high nibble, odd x the low one.
      fromPalette((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
      break;
    case kDibTypePal8:
    case kDibTypeGray8:
      fromPalette(row[x]);
      break;
    case kDibType555:
    case kDibType565: {
      const uint16_t v = static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
      const bool is565 = image->type == kDibType565;
      // Channels are moved into the top bits with the low bits zero: for 565, v = 0xFFFF gives
      // 0xF8, 0xFC, 0xF8.
      rgb[0] = static_cast<uint8_t>(is565 ? (v >> 8) & 0xF8 : (v >> 7) & 0xF8);
      rgb[1] = static_cast<uint8_t>(is565 ? (v >> 3) & 0xFC : (v >> 2) & 0xF8);
      rgb[2] = static_cast<uint8_t>((v << 3) & 0xFF);
      break;
    }
    case kDibTypeRgb24:
    case kDibTypeRgb32: {
      // Rows hold blue, green, red (plus a fourth byte for 32-bit); rgb is filled red first.
      const uint8_t* p = row + x * (image->type == kDibTypeRgb24 ? 3 : 4);
      rgb[0] = p[2];
      rgb[1] = p[1];
      rgb[2] = p[0];
      break;
    }
  }
}

int DibSaveBMP(const DibImage* image, const char* path, const void*) {
  if (!DibIsValid(image) || path == nullptr) return 0;
  const DibStorage* s = image->storage;
  // The 14-byte file header holds the signature, total file size, two reserved words and the
  // offset of the bits, which follow the header block directly. A 1064-byte header block gives
  // offset 1078.
  std::string header = "BM";
  PutU32(header, 14 + s->headerSize + s->bitsSize);
  PutU16(header, 0);
  PutU16(header, 0);
  PutU32(header, 14 + s->headerSize);
  win::SafeOutputFile file;
  if (!file.Open(path)) return 0;
  // Header block and bits are written as stored, so the file keeps the image's own layout and
  // compression.
  if (!file.Write(header.data(), header.size()) || !file.Write(s->header, s->headerSize) ||
      !file.Write(s->bits, s->bitsSize) || !file.Commit()) {
    file.Abandon();
    return 0;
  }
  return 1;
}

int DibSaveJPEG(const DibImage* image, const char* path, const DibJpegOptions* options) {
  if (!DibIsValid(image) || path == nullptr) return 0;
  int mode = options != nullptr ? options->colourMode : 0;
  // Quality above 100 falls back to 75.
  const uint32_t quality = options != nullptr ? (options->quality > 100 ? 75 : options->quality) : 75;
  // Mode 2 is grey, 0 chooses from the image, and anything else is colour. Under mode 0, a Gray4
  // image goes through DibToGray8, while a Gray8 image is used as is.
  if (mode != 0 && mode != 2) mode = 1;
  if (mode == 0) {
    mode =
        image->type == kDibTypeMono || image->type == kDibTypeGray4 || image->type == kDibTypeGray8 ? 2 : 1;
  }
  OwnedCopy copy;
  const uint32_t wanted = mode == 2 ? kDibTypeGray8 : kDibTypeRgb24;
  if (image->type == wanted) {
    copy.image = image;
  } else {
    copy.owned = mode == 2 ? DibToGray8(image) : DibToRGB24(image);
    copy.image = copy.owned;
  }
  // A failed conversion returns 0 before the file is opened.
  if (copy.image == nullptr) return 0;
  const uint32_t width = DibWidth(copy.image), height = DibHeight(copy.image);
  const int components = mode == 2 ? 1 : 3;
  const size_t rowBytes = size_t{width} * components;
  // Top row first, colour reordered to red, green, blue.
  std::vector<uint8_t> buffer(rowBytes * height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* src = DibRowTop(copy.image, y);
    uint8_t* dst = buffer.data() + rowBytes * y;
    if (components == 1) {
      std::memcpy(dst, src, rowBytes);
    } else {
      for (uint32_t x = 0; x < width; ++x) {
        dst[3 * x] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x];
      }
    }
  }
  // Resolution is read before Release, since copy.image may be the converted copy.
  const uint32_t xDpi = DpiOf(DibHeader(copy.image)->biXPelsPerMeter);
  const uint32_t yDpi = DpiOf(DibHeader(copy.image)->biYPelsPerMeter);
  // From here on only buffer is used, so the converted copy is freed before compression.
  copy.Release();

  win::SafeOutputFile file;
  if (!file.Open(path)) return 0;
  // Value-initialised so compressor and error start zeroed before RunJpeg installs the error
  // manager.
  JpegJob job{};
  job.file = file.stream();
  job.rows = buffer.data();
  job.width = width;
  job.height = height;
  job.components = components;
  job.quality = static_cast<int>(quality);
  job.xDpi = xDpi;
  job.yDpi = yDpi;
  if (!RunJpeg(&job) || !file.Commit()) {
    file.Abandon();
    return 0;
  }
  return 1;
}

int DibSaveTIFF(const DibImage* image, const char* path, const DibTiffOptions* options) {
  if (!DibIsValid(image) || path == nullptr || IsRleType(image->type)) return 0;
  const uint32_t bits = DibBitCount(image);
  // 16-bit and unknown types have no TIFF form here.
  if (bits == 16 || image->type == kDibTypeUnknown) return 0;
  // The defaults suit 8-bit palette images. 1-bit uses Group 4 fax with min-is-white, 24 and 32
  // bits become three 8-bit RGB samples, and the rest use LZW.
  uint16_t bitsPerSample = 8, samples = 1, photometric = PHOTOMETRIC_PALETTE, compression = COMPRESSION_LZW;
  if (bits == 1) {
    bitsPerSample = 1;
    photometric = PHOTOMETRIC_MINISWHITE;
    compression = COMPRESSION_CCITTFAX4;
  } else if (bits == 4) {
    bitsPerSample = 4;
    photometric = image->type == kDibTypeGray4 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE;
  } else if (bits == 8) {
    photometric = image->type == kDibTypeGray8 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE;
  } else {
    samples = 3;
    photometric = PHOTOMETRIC_RGB;
  }
  win::SafeOutputFile file;
  if (!file.Open(path)) return 0;
  // These handlers are process-wide in libtiff, so later TIFF calls elsewhere in the process stay
  // silenced too.
  TIFFSetErrorHandler(SilentTiffHandler);
  TIFFSetWarningHandler(SilentTiffHandler);
  // Mode "wl" writes a little-endian file through the callbacks above onto the SafeOutputFile
  // stream.
  TIFF* tif = TIFFClientOpen(path, "wl", file.stream(), TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                             TiffMap, TiffUnmap);
  if (tif == nullptr) {
    file.Abandon();
    return 0;
  }
  const uint32_t width = DibWidth(image), height = DibHeight(image);
  const DibInfoHeader* h = DibHeader(image);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(DpiOf(h->biXPelsPerMeter)));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(DpiOf(h->biYPelsPerMeter)));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bitsPerSample);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  // A zero or absent rowsPerStrip lets libtiff pick the strip size.
  const uint32_t rowsPerStrip =
      options != nullptr && options->rowsPerStrip != 0 ? options->rowsPerStrip : TIFFDefaultStripSize(tif, 0);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  if (photometric == PHOTOMETRIC_PALETTE) {
    std::vector<uint16_t> red(256, 0), green(256, 0), blue(256, 0);
    const uint8_t* palette = DibPalette(image);
    for (uint32_t i = 0; i < h->biClrUsed && i < 256; ++i) {
      // Scaling by 257 maps 8-bit entries onto TIFF's 16-bit colormap, so 255 becomes 65535. Slots
      // past biClrUsed stay 0.
      red[i] = static_cast<uint16_t>(palette[4 * i + 2] * 257);
      green[i] = static_cast<uint16_t>(palette[4 * i + 1] * 257);
      blue[i] = static_cast<uint16_t>(palette[4 * i] * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  // 1-bit rows are complemented when entry 0 is the darker colour, so that zero bits are the lighter.
  bool complement = false;
  // Since photometric is min-is-white, a palette whose entry 0 is the darker one would otherwise
  // come out inverted.
  if (bits == 1) complement = Luminance(DibPalette(image)) < Luminance(DibPalette(image) + 4);
  const size_t scanline = static_cast<size_t>(TIFFScanlineSize(tif));
  // Sized for the larger of libtiff's scanline and the DIB stride, because grey and palette rows
  // copy the whole stride, padding included.
  std::vector<uint8_t> row(std::max<size_t>(scanline, image->stride));
  bool ok = true;
  for (uint32_t y = 0; y < height && ok; ++y) {
    const uint8_t* src = DibRowTop(image, y);
    // 24- and 32-bit pixels are repacked to three bytes in red, green, blue order; step 4 skips
    // each fourth byte.
    if (bits >= 24) {
      const uint32_t step = bits / 8;
      for (uint32_t x = 0; x < width; ++x) {
        row[3 * x] = src[step * x + 2];
        row[3 * x + 1] = src[step * x + 1];
        row[3 * x + 2] = src[step * x];
      }
    } else {
      std::memcpy(row.data(), src, image->stride);
      if (complement) {
        for (size_t i = 0; i < image->stride; ++i) row[i] = static_cast<uint8_t>(~row[i]);
      }
    }
    // Any failed line stops the loop and also skips the directory write.
    ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
  }
  ok = ok && TIFFWriteDirectory(tif) == 1;
  // TIFFClose runs on both paths to free libtiff's state; the stream stays open for Commit or
  // Abandon.
  TIFFClose(tif);
  if (!ok || !file.Commit()) {
    file.Abandon();
    return 0;
  }
  return 1;
}

int DibSavePNG(const DibImage* image, const char* path, const void*) {
  if (!DibIsValid(image) || path == nullptr) return 0;
  int depth = 8, colourType = 0;
  switch (image->type) {
    case kDibTypeMono:
      depth = 1;
      // A mono image whose palette passes DibIsStandardPalette is written as grey; any other mono
      // palette is kept as a PNG palette.
      colourType = DibIsStandardPalette(DibPalette(image), DibHeader(image)->biClrUsed, 0)
                       ? PNG_COLOR_TYPE_GRAY
                       : PNG_COLOR_TYPE_PALETTE;
      break;
    case kDibTypePal4:
      depth = 4;
      colourType = PNG_COLOR_TYPE_PALETTE;
      break;
    case kDibTypeGray4:
      depth = 4;
      colourType = PNG_COLOR_TYPE_GRAY;
      break;
    case kDibTypePal8:
      colourType = PNG_COLOR_TYPE_PALETTE;
      break;
    case kDibTypeGray8:
      colourType = PNG_COLOR_TYPE_GRAY;
      break;
    case kDibTypeRgb24:
    case kDibTypeRgb32:
      colourType = PNG_COLOR_TYPE_RGB;
      break;
    default:
      return 0;  // RLE and 16-bit images have no PNG form here
  }
  win::SafeOutputFile file;
  if (!file.Open(path)) return 0;
  // No error pointer is passed; PngError longjmps to the jmpbuf set in RunPng.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    file.Abandon();
    return 0;
  }
  const bool ok = RunPng(png, info, file.stream(), image, depth, colourType);
  // Destroyed before Commit on both the success and the error path.
  png_destroy_write_struct(&png, &info);
  if (!ok || !file.Commit()) {
    file.Abandon();
    return 0;
  }
  return 1;
}

int DibSavePNM(const DibImage* image, const char* path, const DibPnmOptions* options) {
  if (!DibIsValid(image) || path == nullptr || IsRleType(image->type) || image->type == kDibTypeUnknown) {
    return 0;
  }
  // Format 3 selects plain P3 text; any other value, or no options, gives binary P6.
  const bool plain = options != nullptr && options->format == 3;
  const uint32_t width = DibWidth(image), height = DibHeight(image);
  std::string text = plain ? "P3\n" : "P6\n";
  if (options != nullptr && options->comment != nullptr) text += "# " + std::string(options->comment) + "\n";
  // The maximum sample value, 255, follows the size line.
  text += std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  win::SafeOutputFile file;
  if (!file.Open(path)) return 0;
  bool ok = file.Write(text.data(), text.size());
  for (uint32_t y = 0; y < height && ok; ++y) {
    text.clear();
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t rgb[3] = {0, 0, 0};
      // Each pixel goes through DibGetPixelRGB, so palette, grey, 16-bit and colour types all come
      // out as 8-bit red, green, blue.
      DibGetPixelRGB(image, rgb, x, y);
      if (plain) {
        for (uint8_t v : rgb) text += std::to_string(v) + " ";
        // Plain output breaks the line after every sixth pixel of a row, that is 18 numbers.
        if ((x + 1) % 6 == 0) text += "\n";
      } else {
        text.append(reinterpret_cast<const char*>(rgb), 3);
      }
    }
    // Each row is written as one chunk; a failed write stops the loop and the file is abandoned.
    ok = file.Write(text.data(), text.size());
  }
  if (!ok || !file.Commit()) {
    file.Abandon();
    return 0;
  }
  return 1;
}

// Options are cast to the type each writer expects, and the BMP and PNG writers ignore theirs.
// Unknown format codes return 0.
int DibSave(const DibImage* image, const char* path, int formatCode, const void* options) {
  if (!DibIsValid(image) || path == nullptr) return 0;
  switch (formatCode) {
    case kDibSaveBmp:
      return DibSaveBMP(image, path, options);
    case kDibSaveJpeg:
      return DibSaveJPEG(image, path, static_cast<const DibJpegOptions*>(options));
    case kDibSaveTiff:
      return DibSaveTIFF(image, path, static_cast<const DibTiffOptions*>(options));
    case kDibSavePng:
      return DibSavePNG(image, path, options);
    case kDibSavePnm:
      return DibSavePNM(image, path, static_cast<const DibPnmOptions*>(options));
    default:
      return 0;
  }
}

}  // namespace kvsdk
