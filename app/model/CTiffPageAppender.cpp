/*
 * Appends every directory of each page file to an open target TIFF through libtiff, copying tags
 * and compressed strips or tiles without decoding any pixel. Open and Append each check first that
 * the file is readable and measure its size. That size then sets the return value and caps any one
 * strip or tile. CopyTiffDirectory copies the carried tags and then the raw data, and Append
 * repeats it for each directory of the page. Errors from the output are caught by a handler into
 * message_, and only the first is kept until it is logged and cleared.
 */
#include "CTiffPageAppender.h"

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "LogSystem.h"
#include "win/codepage.h"
#include "win/numbers.h"

namespace vtlocr {
namespace {

// Paths as long as the original's 260-byte buffer are refused, as a file that cannot be opened.
constexpr size_t kMaxPath = 260;

// Only the first complaint is kept, and later ones are dropped until the caller clears the string.
// Returning nonzero tells libtiff the message was handled.
int KeepFirstError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* message = static_cast<std::string*>(user);
  if (message != nullptr && message->empty()) {
    char text[512];
    win::VFormatNumbers(text, sizeof text, format, args);
    *message = std::string(module != nullptr ? module : "TIFF") + ": " + text;
  }
  return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The handler keeps a pointer to `message`, so the string must outlive the handle. For the output
// that is message_; for a page it is a local that outlives TIFFClose.
TIFF* OpenTiff(const std::string& path, const char* mode, std::string& message) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  // If the options cannot be allocated, the caller sees the same null result as a file libtiff
  // could not open.
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, KeepFirstError, &message);
  TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
  TIFF* tiff = TIFFOpenExt(path.c_str(), mode, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

// The size of a readable file, or -1.
int64_t ReadableFileSize(const std::string& path) {
  if (path.empty() || path.size() >= kMaxPath) return -1;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  int64_t size = -1;
  // A failed ftell gives -1 itself, so the file still reads as unreadable.
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::fclose(file);
  return size;
}

// Keeps large files from wrapping to a negative int: a 3 GB file gives INT_MAX, which callers can
// still tell from the negative error codes.
int Clamp(int64_t value) { return static_cast<int>(std::min<int64_t>(value, INT_MAX)); }

// A tag missing from the input is left unset on the output, not written as zero.
template <typename T>
void CopyValue(TIFF* in, TIFF* out, ttag_t tag) {
  T value{};
  if (TIFFGetField(in, tag, &value)) TIFFSetField(out, tag, value);
}

void CopyFloat(TIFF* in, TIFF* out, ttag_t tag) {
  float value = 0;
  // libtiff returns these tags as float but TIFFSetField takes them as double through its variable
  // arguments, so the value is widened.
  if (TIFFGetField(in, tag, &value)) TIFFSetField(out, tag, static_cast<double>(value));
}

void CopyText(TIFF* in, TIFF* out, ttag_t tag) {
  const char* text = nullptr;
  if (TIFFGetField(in, tag, &text) && text != nullptr) TIFFSetField(out, tag, text);
}

// Used for blobs such as the ICC profile and JPEG tables, which libtiff gets and sets as a count
// followed by a pointer. An empty blob is not copied.
void CopyCounted(TIFF* in, TIFF* out, ttag_t tag) {
  uint32_t count = 0;
  void* data = nullptr;
  if (TIFFGetField(in, tag, &count, &data) && count > 0 && data != nullptr)
    TIFFSetField(out, tag, count, data);
}

// Raw strips (or tiles) of `input` written unchanged to `output`.
bool CopyRawData(TIFF* in, TIFF* out, bool tiled, uint64_t sizeLimit) {
  // The byte-count array is indexed by the same counter, one entry per strip or tile.
  const uint32_t count = tiled ? TIFFNumberOfTiles(in) : TIFFNumberOfStrips(in);
  uint64_t* byteCounts = nullptr;
  if (!TIFFGetField(in, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &byteCounts) ||
      byteCounts == nullptr)
    return false;
  // The decoded strip or tile size is used only to size the buffer at the start.
  const tmsize_t unit = tiled ? TIFFTileSize(in) : TIFFStripSize(in);
  std::vector<uint8_t> buffer;
  try {
    // The starting size is kept between 1 and sizeLimit + 1. For example, an 8192-byte strip in a
    // 5000-byte file starts at 5001 bytes, and a zero or negative size starts at 1 byte.
    buffer.resize(static_cast<size_t>(std::clamp<tmsize_t>(unit, 1, static_cast<tmsize_t>(sizeLimit + 1))));
    for (uint32_t i = 0; i < count; ++i) {
      // A damaged file cannot make us take more memory than the file itself holds.
      if (byteCounts[i] > sizeLimit) return false;
      // The buffer grows only for a larger entry, and the check above caps that at the file size.
      if (byteCounts[i] > buffer.size()) buffer.resize(static_cast<size_t>(byteCounts[i]));
      const auto size = static_cast<tmsize_t>(byteCounts[i]);
      const tmsize_t read =
          tiled ? TIFFReadRawTile(in, i, buffer.data(), size) : TIFFReadRawStrip(in, i, buffer.data(), size);
      // The number of bytes actually read is what gets written, so a short read copies only what
      // arrived.
      if (read < 0) return false;
      const tmsize_t written = tiled ? TIFFWriteRawTile(out, i, buffer.data(), read)
                                     : TIFFWriteRawStrip(out, i, buffer.data(), read);
      if (written < 0) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

// The tags come first and the raw data last, because writing a strip or tile needs the output's
// size, layout and compression already set.
bool CopyTiffDirectory(TIFF* in, TIFF* out, uint64_t sizeLimit) {
  CopyValue<uint32_t>(in, out, TIFFTAG_SUBFILETYPE);
  CopyValue<uint32_t>(in, out, TIFFTAG_TILEWIDTH);
  CopyValue<uint32_t>(in, out, TIFFTAG_TILELENGTH);
  CopyValue<uint32_t>(in, out, TIFFTAG_IMAGEWIDTH);
  CopyValue<uint32_t>(in, out, TIFFTAG_IMAGELENGTH);
  CopyValue<uint16_t>(in, out, TIFFTAG_BITSPERSAMPLE);
  CopyValue<uint16_t>(in, out, TIFFTAG_SAMPLESPERPIXEL);
  // Compression is read before the rest because JPEG tables are copied only for JPEG data. If the
  // tag is absent, the value stays at none.
  uint16_t compression = COMPRESSION_NONE;
  if (TIFFGetField(in, TIFFTAG_COMPRESSION, &compression))
    TIFFSetField(out, TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_JPEG) CopyCounted(in, out, TIFFTAG_JPEGTABLES);
  for (ttag_t tag : {TIFFTAG_PHOTOMETRIC, TIFFTAG_PREDICTOR, TIFFTAG_THRESHHOLDING, TIFFTAG_FILLORDER,
                     TIFFTAG_ORIENTATION, TIFFTAG_MINSAMPLEVALUE, TIFFTAG_MAXSAMPLEVALUE})
    CopyValue<uint16_t>(in, out, tag);
  CopyFloat(in, out, TIFFTAG_XRESOLUTION);
  CopyFloat(in, out, TIFFTAG_YRESOLUTION);
  CopyValue<uint32_t>(in, out, TIFFTAG_GROUP3OPTIONS);
  CopyValue<uint32_t>(in, out, TIFFTAG_GROUP4OPTIONS);
  CopyValue<uint16_t>(in, out, TIFFTAG_RESOLUTIONUNIT);
  CopyValue<uint16_t>(in, out, TIFFTAG_PLANARCONFIG);
  CopyValue<uint32_t>(in, out, TIFFTAG_ROWSPERSTRIP);
  CopyFloat(in, out, TIFFTAG_XPOSITION);
  CopyFloat(in, out, TIFFTAG_YPOSITION);
  CopyValue<uint32_t>(in, out, TIFFTAG_IMAGEDEPTH);
  CopyValue<uint32_t>(in, out, TIFFTAG_TILEDEPTH);
  CopyValue<uint16_t>(in, out, TIFFTAG_SAMPLEFORMAT);
  uint16_t extraCount = 0;
  uint16_t* extra = nullptr;
  if (TIFFGetField(in, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extra != nullptr)
    TIFFSetField(out, TIFFTAG_EXTRASAMPLES, extraCount, extra);
  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (TIFFGetField(in, TIFFTAG_COLORMAP, &red, &green, &blue) && red && green && blue)
    TIFFSetField(out, TIFFTAG_COLORMAP, red, green, blue);
  uint16_t page = 0, pages = 0;
  if (TIFFGetField(in, TIFFTAG_PAGENUMBER, &page, &pages)) TIFFSetField(out, TIFFTAG_PAGENUMBER, page, pages);
  for (ttag_t tag : {TIFFTAG_ARTIST, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE, TIFFTAG_MODEL, TIFFTAG_SOFTWARE,
                     TIFFTAG_DATETIME, TIFFTAG_HOSTCOMPUTER, TIFFTAG_PAGENAME, TIFFTAG_DOCUMENTNAME})
    CopyText(in, out, tag);
  CopyValue<uint32_t>(in, out, TIFFTAG_BADFAXLINES);
  CopyValue<uint16_t>(in, out, TIFFTAG_CLEANFAXDATA);
  CopyValue<uint32_t>(in, out, TIFFTAG_CONSECUTIVEBADFAXLINES);
  CopyValue<uint32_t>(in, out, TIFFTAG_FAXRECVPARAMS);
  CopyValue<uint32_t>(in, out, TIFFTAG_FAXRECVTIME);
  CopyText(in, out, TIFFTAG_FAXSUBADDRESS);
  CopyCounted(in, out, TIFFTAG_ICCPROFILE);
  // A tiled input is copied tile by tile and any other input strip by strip.
  return CopyRawData(in, out, TIFFIsTiled(in) != 0, sizeLimit);
}

// The open flag is not touched here because the object is going away.
CTiffPageAppender::~CTiffPageAppender() { Close(); }

int CTiffPageAppender::Open(const std::u16string& targetPath) {
  // Any output still open from an earlier Begin is closed before the new target is taken.
  Close();
  const std::string path = win::Utf16ToUtf8(targetPath);
  const int64_t size = ReadableFileSize(path);
  // The target must already exist and be readable, so a missing file fails with -2 before libtiff
  // is asked, which would give -5.
  if (size < 0) {
    LogWriteA(kLogError, "append multi-page tiff file erron, open file error:%s", path.c_str());
    return -2;
  }
  message_.clear();
  // Append mode keeps the target's existing pages and adds new directories after them.
  output_ = OpenTiff(path, "a", message_);
  if (output_ == nullptr) {
    LogWriteA(kLogError, "start to generate multi-page tiff file erron, TIFFOpen:%s", path.c_str());
    return -5;
  }
  open_ = true;
  // Success answers the target's size, for example 120000 for a 120000-byte file. The open flag is
  // set only here.
  return Clamp(size);
}

int CTiffPageAppender::Append(const std::u16string& pagePath) {
  const std::string path = win::Utf16ToUtf8(pagePath);
  const int64_t size = ReadableFileSize(path);
  if (size < 0) {
    LogWriteA(kLogError, "append multi-page tiff file erron, open file error:%s", path.c_str());
    return -2;
  }
  std::string message;
  TIFF* page = OpenTiff(path, "r", message);
  if (page == nullptr) {
    LogWriteA(kLogError, "append multi-page tiff file erron, TIFFOpen:%s", path.c_str());
    return -3;
  }
  // The success value is the page size plus 1024: a 40000-byte page answers 41024.
  int result = Clamp(size + 1024);
  // Copies the current directory and then moves on. TIFFReadDirectory returns 0 after the last
  // one, so a page with three directories appends three.
  do {
    // The page file's size caps each strip. TIFFWriteDirectory also starts a fresh empty directory
    // on the output for the next copy.
    if (!CopyTiffDirectory(page, output_, static_cast<uint64_t>(size)) || !TIFFWriteDirectory(output_)) {
      LogWriteA(kLogError, "append multi-page tiff file erron, a page of %s could not be copied%s%s",
                path.c_str(), message_.empty() ? "" : ": ", message_.c_str());
      message_.clear();
      // The half-copied directory is dropped, so the next page starts on a clean one.
      TIFFSetField(output_, TIFFTAG_COMPRESSION, COMPRESSION_NONE);  // frees the codec state
      TIFFFreeDirectory(output_);
      TIFFCreateDirectory(output_);
      result = -4;
      break;
    }
  } while (TIFFReadDirectory(page));
  // The page is closed both after its last directory and after a failed copy, since break only
  // leaves the loop.
  TIFFClose(page);
  return result;
}

int CTiffPageAppender::Close() {
  if (output_ != nullptr) TIFFClose(output_);
  output_ = nullptr;
  return 0;
}

}  // namespace vtlocr
