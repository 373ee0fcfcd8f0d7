// PdfTiffImage: reading the first image of a TIFF file, carrying or re-encoding its strips.
//
// libtiff reports through callbacks given to each open handle, so nothing is printed and other users of
// libtiff in the process keep their own handlers. Re-encoding into Group 4 runs libtiff's encoder on an
// in-memory file, a buffer of the call's own. Re-encodings still take one process-local mutex, the Linux
// form of the named mutex "Tarsel" that guarded the process-wide buffer of the original: a named mutex is
// seen only by the threads of this process here, and with the buffer local it serialises the re-encodings
// and guards nothing shared.
#include "pdflib/PdfTiffImage.h"

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "pdflib/PdfArray.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfNumber.h"
#include "win/numbers.h"

namespace {

// The in-memory TIFF file that the Group 4 writer writes to: bytes and the write position.
struct TiffReencodeBuffer {
  std::vector<unsigned char> bytes;
  uint64_t position = 0;
};

// The largest image, in decoded bytes, that a load takes memory for.
constexpr uint64_t kMaxImageBytes = uint64_t{1} << 30;

std::mutex g_tarsel;  // the named mutex "Tarsel", taken for each re-encoding

// Keeps the first error message of a handle in the char buffer given as user data.
int KeepError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* message = static_cast<char*>(user);
  if (message[0] == '\0') {
    char text[200];
    win::VFormatNumbers(text, sizeof text, format, args);
    win::FormatNumbers(message, 256, "%s: %s", module != nullptr ? module : "libtiff", text);
  }
  return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Options for every handle: messages go to the image's buffer, none is printed.
class TiffOptions {
 public:
  explicit TiffOptions(char* message) : options_(TIFFOpenOptionsAlloc()) {
    if (options_ == nullptr) return;
    TIFFOpenOptionsSetErrorHandlerExtR(options_, KeepError, message);
    TIFFOpenOptionsSetWarningHandlerExtR(options_, IgnoreWarning, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options_, static_cast<tmsize_t>(kMaxImageBytes));
  }
  ~TiffOptions() { TIFFOpenOptionsFree(options_); }
  TiffOptions(const TiffOptions&) = delete;
  TiffOptions& operator=(const TiffOptions&) = delete;
  TIFFOpenOptions* Get() const { return options_; }

 private:
  TIFFOpenOptions* options_;
};

tmsize_t TiffMemRead(thandle_t, void*, tmsize_t) { return 0; }

tmsize_t TiffMemWrite(thandle_t handle, void* data, tmsize_t size) {
  auto* buffer = static_cast<TiffReencodeBuffer*>(handle);
  if (size < 0) return -1;
  uint64_t end = buffer->position + static_cast<uint64_t>(size);
  if (end > static_cast<uint64_t>(INT_MAX)) return -1;
  try {
    if (end > buffer->bytes.size()) buffer->bytes.resize(end);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (size > 0) std::memcpy(buffer->bytes.data() + buffer->position, data, static_cast<std::size_t>(size));
  buffer->position = end;
  return size;
}

toff_t TiffMemSeek(thandle_t handle, toff_t offset, int whence) {
  auto* buffer = static_cast<TiffReencodeBuffer*>(handle);
  uint64_t base = whence == SEEK_CUR ? buffer->position : whence == SEEK_END ? buffer->bytes.size() : 0;
  uint64_t target = base + offset;
  if (target > static_cast<uint64_t>(INT_MAX)) return static_cast<toff_t>(-1);
  buffer->position = target;
  return target;
}

int TiffMemClose(thandle_t) { return 0; }

toff_t TiffMemSize(thandle_t handle) { return static_cast<TiffReencodeBuffer*>(handle)->bytes.size(); }

int TiffMemMap(thandle_t, void**, toff_t*) { return 0; }

void TiffMemUnmap(thandle_t, void*, toff_t) {}

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// Reads a tag, leaving value as it was when the file lacks it.
template <typename T>
void GetTag(TIFF* tif, uint32_t tag, T& value) {
  T read{};
  if (TIFFGetField(tif, tag, &read) == 1) value = read;
}

template <typename T>
T GetTagDefaulted(TIFF* tif, uint32_t tag) {
  T read{};
  TIFFGetFieldDefaulted(tif, tag, &read);
  return read;
}

// The bytes of rows rows of rowBytes bytes each; 0 when there are none or they exceed the largest image
// a load takes memory for. Divides rather than multiplies, so that no product can wrap.
uint64_t ImageBytes(uint64_t rowBytes, uint64_t rows) {
  if (rowBytes == 0 || rows == 0 || rows > kMaxImageBytes / rowBytes) return 0;
  return rowBytes * rows;
}

[[noreturn]] void ThrowUnsupported(const char* path) {
  throw PdfException(kPdfErrInvalid, "ERROR: PdfTiffImage::LoadFromFile --unsupported image[%s].", path);
}

// TIFF files before revision 5 coded LZW with the codes packed from the least significant bit, which
// PDF's LZWDecode cannot read. Such a strip starts with the clear code in that order: a zero byte, then
// one whose lowest bit is set (the test libtiff uses too).
bool OldStyleLzw(TIFF* tif) {
  unsigned char head[2] = {};
  return TIFFReadRawStrip(tif, 0, head, 2) == 2 && head[0] == 0 && (head[1] & 1) != 0;
}

// Dots per inch from a resolution tag; 0 (taken as 96) for a value that is not a usable resolution.
int ResolutionOf(float value, uint16_t unit) {
  double r = value;
  if (unit == RESUNIT_CENTIMETER) r = r * 2.54 + 0.5;
  return std::isfinite(r) && r >= 1 && r < 1e6 ? static_cast<int>(r) : 0;
}

}  // namespace

PdfTiffImage::PdfTiffImage(PdfDoc* document) : PdfImage(document) {}

PdfTiffImage::~PdfTiffImage() {
  Reset();
  Close();
}

void PdfTiffImage::Reset() {
  if (!loaded_) return;
  ClearImage();
  RemoveElement("ColorSpace");
  RemoveElement("Decode");
  palette_.clear();
  loaded_ = false;
}

void PdfTiffImage::Close() {
  if (file_ != nullptr) TIFFClose(file_);
  file_ = nullptr;
}

int PdfTiffImage::GetFilter() const {
  switch (compression_) {
    case COMPRESSION_NONE:
      return kPdfFilterFlateEncode;
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
      return kPdfFilterCcittFax;
    case COMPRESSION_LZW:
      return kPdfFilterLzw;
    case COMPRESSION_JPEG:
      return kPdfFilterDct;
    default:
      throw UnsupportedCompression();
  }
}

void PdfTiffImage::SetDecodeInverted() {
  auto* decode = new PdfArray(GetXref());
  AddElement("Decode", decode);
  decode->Add(new PdfNumber(1));
  decode->Add(new PdfNumber(0));
}

void PdfTiffImage::SetPalette(const uint16_t* red, const uint16_t* green, const uint16_t* blue, int entries) {
  // Colour maps hold 16-bit values; a map whose values all stay below 256 was written with 8-bit values,
  // as some writers do, and is taken as it stands.
  bool eightBit = true;
  for (int i = 0; i < entries; ++i) {
    if (red[i] > 255 || green[i] > 255 || blue[i] > 255) eightBit = false;
  }
  int shift = eightBit ? 0 : 8;
  palette_.resize(static_cast<std::size_t>(entries) * 3);
  for (int i = 0; i < entries; ++i) {
    palette_[3 * i] = static_cast<unsigned char>(red[i] >> shift);
    palette_[3 * i + 1] = static_cast<unsigned char>(green[i] >> shift);
    palette_[3 * i + 2] = static_cast<unsigned char>(blue[i] >> shift);
  }
  SetIndexedColorSpace(palette_.data(), entries);
}

void PdfTiffImage::ReadRawStrip(const char* path, uint64_t minimum) {
  // The whole strip as its byte count gives it: compressed data can be larger than the decoded strip.
  uint64_t count = TIFFGetStrileByteCount(file_, 0);
  if (count == 0 || count > kMaxImageBytes || count < minimum) {
    throw PdfException(kPdfErrFile, "ERROR: PdfTiffImage::LoadFromFile --cannot read image data[%s].", path);
  }
  std::vector<unsigned char> raw(static_cast<std::size_t>(count));
  tmsize_t got = TIFFReadRawStrip(file_, 0, raw.data(), static_cast<tmsize_t>(count));
  if (got < 0 || static_cast<uint64_t>(got) < minimum) {
    throw PdfException(kPdfErrFile, "ERROR: PdfTiffImage::LoadFromFile --cannot read image data[%s].",
                       message_[0] != '\0' ? message_ : path);
  }
  GetData()->Write(reinterpret_cast<const char*>(raw.data()), static_cast<int>(got));
}

void PdfTiffImage::DecodeStrips(const char* path, std::vector<unsigned char>& samples) {
  uint32_t height = GetHeight();
  uint64_t rowBytes = static_cast<uint64_t>(TIFFScanlineSize64(file_));
  uint64_t total = ImageBytes(rowBytes, height);
  if (total == 0) {
    ThrowUnsupported(path);
  }
  samples.resize(static_cast<std::size_t>(total));
  uint32_t rowsPerStrip = GetTagDefaulted<uint32_t>(file_, TIFFTAG_ROWSPERSTRIP);
  if (rowsPerStrip == 0 || rowsPerStrip > height) rowsPerStrip = height;
  uint32_t strips = TIFFNumberOfStrips(file_);
  uint32_t row = 0;
  for (uint32_t strip = 0; strip < strips && row < height; ++strip) {
    uint32_t rows = std::min(rowsPerStrip, height - row);
    tmsize_t want = static_cast<tmsize_t>(rowBytes * rows);
    tmsize_t got = TIFFReadEncodedStrip(file_, strip, samples.data() + rowBytes * row, want);
    if (got != want) break;
    row += rows;
  }
  // Some decoders report damage and go on with filler; an error libtiff reported refuses the image too.
  if (row != height || message_[0] != '\0') {
    throw PdfException(kPdfErrFile, "ERROR: PdfTiffImage::LoadFromFile --cannot read image data[%s].",
                       message_[0] != '\0' ? message_ : path);
  }
}

void PdfTiffImage::ReencodeGroup4(const char* path, std::vector<unsigned char>& samples) {
  uint32_t width = GetWidth();
  uint32_t height = GetHeight();
  std::lock_guard<std::mutex> lock(g_tarsel);
  TiffReencodeBuffer buffer;
  char message[256] = {};
  bool ok = false;
  {
    TiffOptions options(message);
    std::unique_ptr<TIFF, TiffCloser> writer(
        TIFFClientOpenExt("dummy", "w", &buffer, TiffMemRead, TiffMemWrite, TiffMemSeek, TiffMemClose,
                          TiffMemSize, TiffMemMap, TiffMemUnmap, options.Get()));
    ok = writer != nullptr && TIFFSetField(writer.get(), TIFFTAG_IMAGEWIDTH, width) == 1 &&
         TIFFSetField(writer.get(), TIFFTAG_IMAGELENGTH, height) == 1 &&
         TIFFSetField(writer.get(), TIFFTAG_BITSPERSAMPLE, 1) == 1 &&
         TIFFSetField(writer.get(), TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4) == 1 &&
         TIFFSetField(writer.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
         TIFFSetField(writer.get(), TIFFTAG_ROWSPERSTRIP, height) == 1 &&
         TIFFSetField(writer.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) == 1 &&
         TIFFSetField(writer.get(), TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) == 1 &&
         TIFFSetField(writer.get(), TIFFTAG_SAMPLESPERPIXEL, 1) == 1 &&
         TIFFSetField(writer.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == 1 &&
         TIFFSetField(writer.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) == 1 &&
         TIFFSetField(writer.get(), TIFFTAG_XRESOLUTION, 300.0) == 1 &&
         TIFFSetField(writer.get(), TIFFTAG_YRESOLUTION, 300.0) == 1 &&
         TIFFSetField(writer.get(), TIFFTAG_GROUP4OPTIONS, 0) == 1 &&
         TIFFWriteEncodedStrip(writer.get(), 0, samples.data(), static_cast<tmsize_t>(samples.size())) >= 0;
    if (ok) {
      // The strip's place in the in-memory file; the rest of the file (header, directory) is not image data.
      uint64_t offset = TIFFGetStrileOffset(writer.get(), 0);
      uint64_t count = TIFFGetStrileByteCount(writer.get(), 0);
      ok = count > 0 && offset <= buffer.bytes.size() && count <= buffer.bytes.size() - offset;
      if (ok) {
        GetData()->Write(reinterpret_cast<const char*>(buffer.bytes.data() + offset),
                         static_cast<int>(count));
      }
    }
  }
  if (!ok) {
    throw PdfException(kPdfErrFile, "ERROR: PdfTiffImage::LoadFromFile --cannot read image data[%s].",
                       message[0] != '\0' ? message : path);
  }
}

// What LoadFromFile reads of the first image's tags, and the colour kind they give.
struct PdfTiffImage::Facts {
  uint32_t width = 0, height = 0;
  uint16_t bits = 0, compression = COMPRESSION_NONE, photometric = 0;
  uint16_t samplesPerPixel = 0, planar = 0, fillOrder = 0, predictor = 1;
  int xDpi = 0, yDpi = 0;
  bool fax = false;   // CCITT Group 3 or 4
  bool jpeg = false;  // JPEG
  int kind = -1;      // the colour space kind, -1 when the image cannot be shown right
  bool invert = false;
  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;  // the ColorMap of a palette image

  // True when the colour kind, sample layout, bit depth and compression can be shown right.
  bool Supported() const {
    return kind >= 0 && width > 0 && height > 0 && (bits == 1 || bits == 2 || bits == 4 || bits == 8) &&
           (samplesPerPixel == 1 || planar == PLANARCONFIG_CONTIG) &&
           (compression == COMPRESSION_NONE || fax || compression == COMPRESSION_LZW || jpeg) &&
           (!fax || (bits == 1 && samplesPerPixel == 1)) && (!jpeg || bits == 8) &&
           (predictor == 1 || predictor == 2);
  }
};

PdfTiffImage::Facts PdfTiffImage::ReadFacts(TIFF* file) {
  Facts f;
  GetTag(file, TIFFTAG_IMAGEWIDTH, f.width);
  GetTag(file, TIFFTAG_IMAGELENGTH, f.height);
  GetTag(file, TIFFTAG_BITSPERSAMPLE, f.bits);
  GetTag(file, TIFFTAG_COMPRESSION, f.compression);
  GetTag(file, TIFFTAG_PHOTOMETRIC, f.photometric);
  if (f.bits == 0) f.bits = 1;
  f.samplesPerPixel = GetTagDefaulted<uint16_t>(file, TIFFTAG_SAMPLESPERPIXEL);
  f.planar = GetTagDefaulted<uint16_t>(file, TIFFTAG_PLANARCONFIG);
  f.fillOrder = GetTagDefaulted<uint16_t>(file, TIFFTAG_FILLORDER);
  const uint16_t unit = GetTagDefaulted<uint16_t>(file, TIFFTAG_RESOLUTIONUNIT);
  float resolution = 0;
  if (TIFFGetField(file, TIFFTAG_XRESOLUTION, &resolution) == 1) f.xDpi = ResolutionOf(resolution, unit);
  if (TIFFGetField(file, TIFFTAG_YRESOLUTION, &resolution) == 1) f.yDpi = ResolutionOf(resolution, unit);
  f.fax = f.compression == COMPRESSION_CCITTFAX3 || f.compression == COMPRESSION_CCITTFAX4;
  f.jpeg = f.compression == COMPRESSION_JPEG;
  if (f.compression == COMPRESSION_LZW) f.predictor = GetTagDefaulted<uint16_t>(file, TIFFTAG_PREDICTOR);

  // The colour kind, and whether the image can be shown right at all.
  switch (f.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
      if (f.samplesPerPixel == 1) f.kind = kCsDeviceGray;
      // CCITT data decode to 0 for black, as white-is-zero samples do the other way round.
      f.invert = f.fax ? f.photometric == PHOTOMETRIC_MINISBLACK : f.photometric == PHOTOMETRIC_MINISWHITE;
      break;
    case PHOTOMETRIC_RGB:
      if (f.samplesPerPixel == 3) f.kind = kCsDeviceRGB;
      break;
    case PHOTOMETRIC_PALETTE:
      if (f.samplesPerPixel == 1 && TIFFGetField(file, TIFFTAG_COLORMAP, &f.red, &f.green, &f.blue) == 1)
        f.kind = kCsIndexed;
      break;
    case PHOTOMETRIC_SEPARATED:
      if (f.samplesPerPixel == 4 && GetTagDefaulted<uint16_t>(file, TIFFTAG_INKSET) == INKSET_CMYK)
        f.kind = kCsDeviceCMYK;
      break;
    case PHOTOMETRIC_YCBCR:
      // Only JPEG data can be decoded straight to RGB.
      if (f.jpeg && f.samplesPerPixel == 3 &&
          TIFFSetField(file, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB) == 1) {
        f.kind = kCsDeviceRGB;
      }
      break;
    default:
      break;
  }
  return f;
}

void PdfTiffImage::StoreImageData(const char* path, const Facts& f) {
  const bool oneStrip = TIFFNumberOfStrips(file_) == 1 && f.fillOrder != FILLORDER_LSB2MSB;
  if (f.fax && oneStrip && f.compression == COMPRESSION_CCITTFAX4) {
    // Decoded once, so that damaged data are refused here rather than shown as noise.
    std::vector<unsigned char> samples;
    DecodeStrips(path, samples);
    ReadRawStrip(path, 1);
    compression_ = COMPRESSION_CCITTFAX4;
  } else if (f.fax) {
    // Group 3 data, and Group 4 data in several strips or in reverse bit order, become one Group 4 strip.
    std::vector<unsigned char> samples;
    DecodeStrips(path, samples);
    ReencodeGroup4(path, samples);
    compression_ = COMPRESSION_CCITTFAX4;
  } else if (oneStrip && f.compression == COMPRESSION_NONE) {
    uint64_t total = ImageBytes(static_cast<uint64_t>(TIFFScanlineSize64(file_)), f.height);
    if (total == 0) {
      ThrowUnsupported(path);
    }
    ReadRawStrip(path, total);
    compression_ = COMPRESSION_NONE;
  } else if (oneStrip && f.compression == COMPRESSION_LZW && f.predictor == 1 && !OldStyleLzw(file_)) {
    ReadRawStrip(path, 1);
    compression_ = COMPRESSION_LZW;
  } else {
    // Several strips, reverse bit order, a predictor, old-style LZW or JPEG data: the decoded samples.
    std::vector<unsigned char> samples;
    DecodeStrips(path, samples);
    GetData()->Write(reinterpret_cast<const char*>(samples.data()), static_cast<int>(samples.size()));
    compression_ = COMPRESSION_NONE;
  }
}

void PdfTiffImage::ApplyFacts(const Facts& f) {
  SetBitsPerComponent(f.bits);
  SetXResolution(f.xDpi);
  SetYResolution(f.yDpi);
  SetColorSpaceKind(f.kind);
  if (f.kind == kCsIndexed) SetPalette(f.red, f.green, f.blue, 1 << f.bits);
  if (f.invert) SetDecodeInverted();
  SetFaxSize(static_cast<int>(std::min<uint32_t>(f.width, INT_MAX)),
             static_cast<int>(std::min<uint32_t>(f.height, INT_MAX)));
}

void PdfTiffImage::LoadFromFile(const char* path) {
  Reset();
  Close();
  if (path == nullptr) return;
  std::memset(message_, 0, sizeof message_);
  {
    TiffOptions options(message_);
    file_ = TIFFOpenExt(path, "r", options.Get());
  }
  if (file_ == nullptr) return;  // not a TIFF file that can be read: the image stays not loaded

  try {
    const Facts facts = ReadFacts(file_);
    if (!facts.Supported()) {
      ThrowUnsupported(path);
    }
    SetWidth(facts.width);
    SetHeight(facts.height);
    StoreImageData(path, facts);
    ApplyFacts(facts);
    Close();
    loaded_ = true;
  } catch (const std::bad_alloc&) {
    loaded_ = true;  // so that Reset empties what was made
    Reset();
    Close();
    throw PdfException(kPdfErrAlloc, "ERROR: PdfTiffImage::LoadFromFile --out of memory[%s].", path);
  } catch (...) {
    loaded_ = true;
    Reset();
    Close();
    throw;
  }
}
