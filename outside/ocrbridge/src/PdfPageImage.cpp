// Encoding the page image of a searchable PDF page.
#include "PdfPageImage.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ocrbridge {
namespace {

std::optional<std::string> Encoded(const imaging::Image& page, imaging::ImageFormat format) {
  std::vector<uint8_t> bytes;
  if (!page.Encode(bytes, format)) return std::nullopt;
  return std::string(bytes.begin(), bytes.end());
}

// Rows deflated together when only a sample of the page is deflated: a band some 32 kB of a grey A4 row
// tall, the reach of deflate's window, so that a band compresses as it does inside the whole page.
constexpr int kBandRows = 16;

// The bytes of the page's pixel rows deflated at zlib's `level`, without predictor (at the default level,
// as the PDF writer deflates an image it is given uncompressed), or nothing once they pass `limit`:
// deflating stops there, so a page of noise costs little. With `bandStep` above 1, only every
// bandStep-th band of kBandRows rows is deflated: a sample, for a quick first look.
std::optional<size_t> DeflatedSize(const imaging::Image& page, int level, int bandStep, size_t limit) {
  z_stream stream{};
  if (deflateInit(&stream, level) != Z_OK) return std::nullopt;
  std::vector<uint8_t> output(size_t{1} << 16);
  size_t written = 0;
  // Deflates what is in stream.next_in (all of it, or with Z_FINISH to the end of the stream).
  auto deflateInput = [&](int flush) {
    int result = Z_OK;
    do {
      stream.next_out = output.data();
      stream.avail_out = static_cast<uInt>(output.size());
      result = deflate(&stream, flush);
      written += output.size() - stream.avail_out;
    } while (written <= limit && result == Z_OK && (stream.avail_in > 0 || flush == Z_FINISH));
  };
  const size_t rowBytes = (static_cast<size_t>(page.Width()) * page.BitsPerPixel() + 7) / 8;
  for (int top = 0; top < page.Height() && written <= limit; top += bandStep * kBandRows) {
    for (int y = top; y < std::min(page.Height(), top + kBandRows) && written <= limit; ++y) {
      stream.next_in = const_cast<Bytef*>(page.Row(y));
      stream.avail_in = static_cast<uInt>(rowBytes);
      deflateInput(Z_NO_FLUSH);
    }
  }
  if (written <= limit) deflateInput(Z_FINISH);
  deflateEnd(&stream);
  if (written > limit) return std::nullopt;
  return written;
}

}  // namespace

std::optional<PdfPageImage> EncodePdfPageImage(const imaging::Image& page) {
  if (page.BitsPerPixel() == 1) {
    std::optional<std::string> tiff = Encoded(page, imaging::ImageFormat::Tiff);
    if (!tiff) return std::nullopt;
    return PdfPageImage{".tif", std::move(*tiff)};
  }
  // A page without colour keeps one component: a colour JPEG of it would spend bytes on two planes of
  // nothing, and a reader would take it for colour. Its grey copy loses nothing (each level is kept).
  imaging::Image grey;
  const bool greyInColour = page.BitsPerPixel() >= 24 && page.IsAllGrey();
  if (greyInColour) {
    if (!page.SplitK(&grey)) return std::nullopt;
    grey.SetJpegQuality(page.JpegQuality());
  }
  const imaging::Image& stored = greyInColour ? grey : page;
  std::optional<std::string> jpeg = Encoded(stored, imaging::ImageFormat::Jpeg);
  if (!jpeg) return std::nullopt;
  // Stored losslessly when the writer's deflated pixels take no more than the JPEG. A sample of one band
  // in eight, deflated at zlib's fastest level (which takes more bytes than the default level does on a
  // page), settles it when it takes no more than its share of the JPEG (a clean page) or more than one and
  // a half times that share (a scan's noise, slow to deflate, is then not deflated whole); between the
  // two, the whole page is deflated as the writer deflates it.
  const size_t jpegBytes = jpeg->size();
  constexpr int kSampleStep = 8;
  const std::optional<size_t> sample =
      DeflatedSize(stored, Z_BEST_SPEED, kSampleStep, jpegBytes * 3 / (2 * kSampleStep));
  const bool lossless = sample && (*sample * kSampleStep <= jpegBytes ||
                                   DeflatedSize(stored, Z_DEFAULT_COMPRESSION, 1, jpegBytes).has_value());
  if (lossless) {
    if (std::optional<std::string> png = Encoded(stored, imaging::ImageFormat::Png))
      return PdfPageImage{".png", std::move(*png)};
  }
  return PdfPageImage{".jpg", std::move(*jpeg)};
}

}  // namespace ocrbridge
