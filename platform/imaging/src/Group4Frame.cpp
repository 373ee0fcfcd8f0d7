// Copying a TIFF frame's Group 4 strip.
#include "imaging/Group4Frame.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace imaging {
namespace {

// The largest strip copied: far beyond the Group 4 data of any page.
constexpr uint64_t kMaxStripBytes = uint64_t{1} << 30;

// Installed as both error and warning handler: every libtiff message is dropped, so a bad file
// shows only as a failed call.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Opens `path` with libtiff's messages silenced and its allocations bounded.
TiffHandle Open(const std::string& path, const char* mode) {
  // The options object is freed right after the open, whether or not the open succeeded; a null
  // handle means either step failed.
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
  // Caps any single libtiff allocation at kMaxStripBytes, so a damaged directory cannot make the
  // library take more.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxStripBytes));
  TiffHandle tif(TIFFOpenExt(path.c_str(), mode, options));
  TIFFOpenOptionsFree(options);
  return tif;
}

// Reads a tag with libtiff's default applied; when there is neither, it yields zero, which fails
// the equality checks below.
template <typename T>
T Defaulted(TIFF* tif, uint32_t tag) {
  T value{};
  return TIFFGetFieldDefaulted(tif, tag, &value) == 1 ? value : T{};
}

// The strip of the current frame when it is one strip of Group 4 data the copy may carry; empty otherwise.
// A strip that the directory places beyond the file's `fileBytes` is refused before its buffer is taken, so
// a few bytes claiming a strip of a gigabyte cost nothing.
std::vector<unsigned char> Group4Strip(TIFF* in, int width, int height, uint64_t fileBytes,
                                       uint16_t& photometric) {
  uint32_t frameWidth = 0, frameHeight = 0;
  uint16_t compression = 0;
  uint32_t options = 0;
  if (TIFFIsTiled(in) || TIFFGetField(in, TIFFTAG_IMAGEWIDTH, &frameWidth) != 1 ||
      TIFFGetField(in, TIFFTAG_IMAGELENGTH, &frameHeight) != 1 ||
      TIFFGetField(in, TIFFTAG_COMPRESSION, &compression) != 1 ||
      TIFFGetField(in, TIFFTAG_PHOTOMETRIC, &photometric) != 1) {
    return {};
  }
  // The tag is optional; when it is absent, options stays 0, meaning no uncompressed mode.
  TIFFGetField(in, TIFFTAG_GROUP4OPTIONS, &options);
  // The strip is copied byte for byte, so everything that shapes its decoding must match what
  // WriteGroup4 declares: the caller's size, 1 bit and 1 sample per pixel, MSB-first fill,
  // black/white photometric, no uncompressed runs and one strip.
  const bool usable = compression == COMPRESSION_CCITTFAX4 && frameWidth == static_cast<uint32_t>(width) &&
                      frameHeight == static_cast<uint32_t>(height) &&
                      Defaulted<uint16_t>(in, TIFFTAG_BITSPERSAMPLE) == 1 &&
                      Defaulted<uint16_t>(in, TIFFTAG_SAMPLESPERPIXEL) == 1 &&
                      Defaulted<uint16_t>(in, TIFFTAG_FILLORDER) == FILLORDER_MSB2LSB &&
                      (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) &&
                      (options & GROUP4OPT_UNCOMPRESSED) == 0 && TIFFNumberOfStrips(in) == 1;
  if (!usable) return {};
  const uint64_t count = TIFFGetStrileByteCount(in, 0);
  const uint64_t offset = TIFFGetStrileOffset(in, 0);
  // Testing count > fileBytes first lets fileBytes - count stand in for offset + count without
  // wrapping; in a 1000-byte file, a 400-byte strip at offset 700 is refused, as 700 > 600.
  if (count == 0 || count > kMaxStripBytes || count > fileBytes || offset > fileBytes - count) return {};
  std::vector<unsigned char> strip(static_cast<size_t>(count));
  if (TIFFReadRawStrip(in, 0, strip.data(), static_cast<tmsize_t>(count)) != static_cast<tmsize_t>(count))
    return {};
  return strip;
}

bool WriteGroup4(const std::string& target, int width, int height, int xDpi, int yDpi, uint16_t photometric,
                 std::vector<unsigned char>& strip) {
  TiffHandle out = Open(target, "w");
  if (!out) return false;
  TIFF* tif = out.get();
  // The tags restate the accepted frame and keep the source's photometric, so 0 and 1 bits mean
  // the same colours; ROWSPERSTRIP equal to the height makes it one strip.
  const bool tagged = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width)) == 1 &&
                      TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height)) == 1 &&
                      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1) == 1 &&
                      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) == 1 &&
                      TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4) == 1 &&
                      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric) == 1 &&
                      TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) == 1 &&
                      TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
                      TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height)) == 1 &&
                      TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) == 1 &&
                      TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<double>(xDpi)) == 1 &&
                      TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<double>(yDpi)) == 1;
  const auto size = static_cast<tmsize_t>(strip.size());
  // The strip is written raw, without re-encoding, and the directory written after it completes
  // the page.
  if (!tagged || TIFFWriteRawStrip(tif, 0, strip.data(), size) != size || TIFFWriteDirectory(tif) != 1)
    return false;
  out.reset();
  return true;
}

}  // namespace

bool CopyGroup4Frame(const std::string& tiff, int frame, int width, int height, int xDpi, int yDpi,
                     const std::string& target) {
  if (frame < 0 || frame > 65535 || width < 1 || height < 1 || xDpi < 1 || yDpi < 1) return false;
  std::vector<unsigned char> strip;
  uint16_t photometric = 0;
  std::error_code error;
  // The file size bounds where a strip may lie, so a directory pointing past the end is refused
  // before any buffer is taken.
  const uint64_t fileBytes = std::filesystem::file_size(tiff, error);
  if (error) return false;
  {
    // The input is closed at the end of this block, before the target is opened for writing.
    TiffHandle in = Open(tiff, "r");
    if (!in || TIFFSetDirectory(in.get(), static_cast<tdir_t>(frame)) != 1) return false;
    strip = Group4Strip(in.get(), width, height, fileBytes, photometric);
  }
  if (strip.empty()) return false;
  if (WriteGroup4(target, width, height, xDpi, yDpi, photometric, strip)) return true;
  // A failed write removes the target, so no partial file remains.
  std::remove(target.c_str());
  return false;
}

}  // namespace imaging
