// Poppler documents and page rendering into the imaging kit's images.
#include "pdfcommon/PopplerPages.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <cstring>
#include <exception>
#include <mutex>

namespace pdfcommon {
namespace {

// Poppler reports damage in a file on standard error unless told otherwise; a library keeps quiet.
void IgnorePopplerMessage(const std::string&, void*) {}

// Copies Poppler's rows (top first, grey bytes or blue-green-red, possibly padded) into the kit's image
// (rows from the bottom, the same pixel layout; a new 8-bit image has the grey ramp palette).
bool CopyPixels(const poppler::image& rendered, int bitsPerPixel, imaging::Image& page) {
  const int width = rendered.width();
  const int height = rendered.height();
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel / 8);
  if (width < 1 || height < 1 || rendered.bytes_per_row() < 0 ||
      static_cast<size_t>(rendered.bytes_per_row()) < rowBytes || !page.Create(width, height, bitsPerPixel)) {
    return false;
  }
  const char* data = rendered.const_data();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = page.Row(height - 1 - y);
    if (row == nullptr || page.Stride() < rowBytes) return false;
    std::memcpy(row, data + static_cast<size_t>(rendered.bytes_per_row()) * static_cast<size_t>(y), rowBytes);
  }
  return true;
}

}  // namespace

void SilencePoppler() {
  static std::once_flag once;
  std::call_once(once, [] { poppler::set_debug_error_function(IgnorePopplerMessage, nullptr); });
}

namespace {

// Poppler opens an encrypted file with the empty password and reports it locked when that is not enough to
// read it. Null when the file cannot be read at all.
std::unique_ptr<poppler::document> LoadPopplerDocument(const std::string& path) {
  try {
    SilencePoppler();
    return std::unique_ptr<poppler::document>(poppler::document::load_from_file(path));
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<poppler::document> OpenPopplerDocument(const std::string& path) {
  std::unique_ptr<poppler::document> document = LoadPopplerDocument(path);
  if (!document || document->is_locked()) return nullptr;
  return document;
}

bool PdfNeedsPassword(const std::string& path) {
  const std::unique_ptr<poppler::document> document = LoadPopplerDocument(path);
  return document != nullptr && document->is_locked();
}

bool RenderPopplerPage(const poppler::page& page, int xDpi, int yDpi, bool grey, imaging::Image& out) {
  try {
    poppler::page_renderer renderer;
    renderer.set_paper_color(0xFFFFFFFF);
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_image_format(grey ? poppler::image::format_gray8 : poppler::image::format_bgr24);
    poppler::image rendered = renderer.render_page(&page, xDpi, yDpi);
    if (rendered.is_valid() && CopyPixels(rendered, grey ? 8 : 24, out)) {
      out.SetXDpi(xDpi);
      out.SetYDpi(yDpi);
      return true;
    }
  } catch (const std::exception&) {
  }
  out.Destroy();
  return false;
}

}  // namespace pdfcommon
