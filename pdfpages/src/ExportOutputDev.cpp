#include "ExportOutputDev.h"

#include <GfxState.h>
#include <splash/SplashBitmap.h>

#include <array>
#include <string>

#include "imaging/Image.h"
#include "win/debugout.h"

namespace pagesift {
namespace {

std::array<unsigned char, splashMaxColorComps> PaperColour(uint32_t rgb) {
  return {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
          static_cast<unsigned char>(rgb)};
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
