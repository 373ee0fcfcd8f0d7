// Page rendering through poppler-cpp; the resolution comes from qpdf's view of the page's content
// (PageScan).
#include "PageRenderer.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "LoneImagePage.h"
#include "PageScan.h"
#include "foliosplice.h"
#include "pdfcommon/PopplerPages.h"

namespace foliosplice {
namespace {

// Grey levels above it become white when a black-and-white page is brought back to 1 bit.
constexpr uint8_t kBilevelThreshold = 127;

int RotationOf(const poppler::page& page) {
  switch (page.orientation()) {
    case poppler::page::landscape:
      return 90;
    case poppler::page::upside_down:
      return 180;
    case poppler::page::seascape:
      return 270;
    default:
      return 0;
  }
}

}  // namespace

void PageRenderer::ChooseResolution(const pdfcommon::PageContent& content, int rotation, double widthPt,
                                    double heightPt, int& xDpi, int& yDpi) {
  double x = kDefaultDpi;
  double y = kDefaultDpi;
  if (content.hasLargest) {
    const pdfcommon::PlacedImage& image = content.largest;
    const double alongImageX = image.pixelWidth * 72.0 / image.placedWidth;
    const double alongImageY = image.pixelHeight * 72.0 / image.placedHeight;
    x = image.turned ? alongImageY : alongImageX;
    y = image.turned ? alongImageX : alongImageY;
    if (rotation == 90 || rotation == 270) std::swap(x, y);
  }
  x = std::clamp(x, static_cast<double>(kMinDpi), static_cast<double>(kMaxDpi));
  y = std::clamp(y, static_cast<double>(kMinDpi), static_cast<double>(kMaxDpi));
  if (widthPt > 0 && heightPt > 0) {
    const double pixels = (widthPt / 72.0 * x) * (heightPt / 72.0 * y);
    if (pixels > kMaxPixels) {
      const double scale = std::sqrt(kMaxPixels / pixels);
      x *= scale;
      y *= scale;
    }
  }
  xDpi = std::max(1, static_cast<int>(std::lround(x)));
  yDpi = std::max(1, static_cast<int>(std::lround(y)));
}

bool PageRenderer::WithinLimits(const pdfcommon::PageContent& content, int xDpi, int yDpi) {
  const double placedPixels = content.largestPlacedArea * (xDpi / 72.0) * (yDpi / 72.0);
  return content.largestImagePixels <= static_cast<double>(imaging::Image::DecodePixelLimit()) &&
         content.largestImageBytes <= static_cast<double>(imaging::Image::DecodeByteLimit()) &&
         placedPixels <= kMaxPlacedPixels;
}

int PageRenderer::Render(const std::string& path, int pageNumber, int& pageCount, imaging::Image& page) {
  pageCount = 0;
  try {
    std::unique_ptr<poppler::document> document = pdfcommon::OpenPopplerDocument(path);
    if (!document) return FOLIOSPLICE_READ_FAILED;
    pageCount = document->pages();
    if (pageNumber < 1 || pageNumber > pageCount) return FOLIOSPLICE_NO_SUCH_PAGE;
    std::unique_ptr<poppler::page> pdfPage(document->create_page(pageNumber - 1));
    if (!pdfPage) return FOLIOSPLICE_RENDER_FAILED;

    const pdfcommon::PageContent content = ScanPdfPage(path, pageNumber);
    const poppler::rectf box = pdfPage->page_rect(poppler::crop_box);
    int xDpi = kDefaultDpi;
    int yDpi = kDefaultDpi;
    ChooseResolution(content, RotationOf(*pdfPage), box.width(), box.height(), xDpi, yDpi);
    if (!WithinLimits(content, xDpi, yDpi)) return FOLIOSPLICE_RENDER_FAILED;
    const bool grey = content.imageCount > 0 && content.allImagesGrey;

    // A page that is one image laid over it (a scan) is decoded directly; every other page, and a lone
    // image the direct road does not take, gets the full render.
    // A page of black-and-white images stays black and white (rendered at the images' own resolution, its
    // grey levels are those of the image pixels), so that it is stored as compactly as it came; the direct
    // road cuts it as it decodes, without a grey page.
    const bool bilevel = grey && content.allImagesBilevel;
    const bool loneImage = content.complete && content.imageCount == 1 && !content.showsText;
    if (!(loneImage && RenderLoneImagePage(path, pageNumber, xDpi, yDpi, grey, page,
                                           bilevel ? std::optional(kBilevelThreshold) : std::nullopt)) &&
        !pdfcommon::RenderPopplerPage(*pdfPage, xDpi, yDpi, grey, page)) {
      return FOLIOSPLICE_RENDER_FAILED;
    }
    if (bilevel && !page.Threshold(kBilevelThreshold)) {
      page.Destroy();
      return FOLIOSPLICE_RENDER_FAILED;
    }
    return FOLIOSPLICE_OK;
  } catch (const std::exception&) {
    page.Destroy();
    return FOLIOSPLICE_RENDER_FAILED;
  }
}

}  // namespace foliosplice
