#include "ExportOutputDev.h"

#include <GfxState.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "imaging/Image.h"
#include "win/debugout.h"

namespace pagesift {
namespace {

std::array<unsigned char, splashMaxColorComps> PaperColour(uint32_t rgb) {
  return {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
          static_cast<unsigned char>(rgb)};
}

// Bytes of BMP rows gathered before each write: a few hundred kilobytes keep the system calls few while the
// buffer stays small next to the page.
constexpr size_t kBmpChunkBytes = size_t{1} << 18;

// Writes the page as a 24-bit BMP file straight from the rasteriser's bitmap (RGB, top row first): the kit's
// header, then the rows bottom row first in blue, green, red order, a chunk of rows at a time. The bytes are
// those the kit's BMP encoder writes for the same pixels, without a page-sized image and a page-sized
// encoded copy of it: at 300 dpi each of those is 25 MB that is filled only to be copied again.
bool WriteBmp(SplashBitmap& bitmap, int dpi, win::SafeOutputFile& file) {
  const int width = bitmap.getWidth(), height = bitmap.getHeight();
  const std::vector<uint8_t> header = imaging::Bmp24FileHeader(width, height, dpi, dpi);
  if (header.empty() || !file.Write(header.data(), header.size())) return false;
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  const size_t rowsPerChunk = std::max<size_t>(1, kBmpChunkBytes / stride);
  std::vector<uint8_t> chunk(stride * rowsPerChunk);  // the padding bytes stay zero
  const unsigned char* data = bitmap.getDataPtr();
  const size_t rowSize = static_cast<size_t>(bitmap.getRowSize());
  for (int y = height - 1; y >= 0;) {
    uint8_t* row = chunk.data();
    size_t rows = 0;
    for (; rows < rowsPerChunk && y >= 0; ++rows, --y, row += stride) {
      const unsigned char* in = data + rowSize * static_cast<size_t>(y);
      uint8_t* out = row;
      for (int x = 0; x < width; ++x, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
    }
    if (!file.Write(chunk.data(), rows * stride)) return false;
  }
  return true;
}

}  // namespace

void ReportSkippedPage(int page, const std::string& reason) {
  const std::string text = "pagesift: page " + std::to_string(page) + " skipped: " + reason;
  win::OutputDebugString(std::u16string(text.begin(), text.end()));
}

ExportOptions ExportOptions::From(const int32_t* options) {
  ExportOptions o;
  if (options != nullptr) {
    o.firstPage = options[0];
    o.lastPage = options[1];
    o.format = options[2];
    o.quality = options[3];
  }
  return o;
}

ExportOutputDev::ExportOutputDev(uint32_t paper, const std::string& prefix, const std::string& folder,
                                 int dpi, const ExportOptions& options)
    : SplashOutputDev(splashModeRGB8, 4, false, PaperColour(paper).data(), true),
      namer_(prefix, folder),
      options_(options),
      dpi_(dpi) {
  ApplyFormatDefaults(options_.format, options_.quality);
  setFontAntialias(true);
  setVectorAntialias(true);
}

void ExportOutputDev::startPage(int pageNum, GfxState* state, XRef* xref) {
  pageNumber_ = pageNum;
  expectedWidth_ = state ? static_cast<long long>(state->getPageWidth() + 0.5) : 1;
  expectedHeight_ = state ? static_cast<long long>(state->getPageHeight() + 0.5) : 1;
  SplashOutputDev::startPage(pageNum, state, xref);
}

void ExportOutputDev::endPage() {
  SplashOutputDev::endPage();
  SplashBitmap* bitmap = getBitmap();
  if (bitmap == nullptr || bitmap->getDataPtr() == nullptr || bitmap->getWidth() != expectedWidth_ ||
      bitmap->getHeight() != expectedHeight_ || bitmap->getRowSize() < 3 * bitmap->getWidth()) {
    ReportSkippedPage(pageNumber_, "no bitmap of " + std::to_string(expectedWidth_) + " x " +
                                       std::to_string(expectedHeight_) + " pixels");
    return;
  }
  if (options_.format == 1) {
    namer_.SaveWith(1, [&](win::SafeOutputFile& file) { return WriteBmp(*bitmap, dpi_, file); });
    return;
  }
  const int width = bitmap->getWidth(), height = bitmap->getHeight();
  imaging::Image image;
  if (!image.Create(width, height, 24)) {
    ReportSkippedPage(pageNumber_, "out of memory");
    return;
  }
  const unsigned char* data = bitmap->getDataPtr();
  const size_t rowSize = static_cast<size_t>(bitmap->getRowSize());
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = data + rowSize * static_cast<size_t>(y);
    uint8_t* out = image.Row(height - 1 - y);
    for (int x = 0; x < width; ++x, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  int format = options_.format;
  if (format == 4) {
    image.SetTiffCodec(imaging::kTiffCodecDefault);
  } else if (format != 1 && format != 3 && format != 5) {
    format = 2;
    image.SetJpegQuality(options_.quality);
  }
  image.SetXDpi(dpi_);
  image.SetYDpi(dpi_);
  namer_.SaveImage(image, format);
}

}  // namespace pagesift
