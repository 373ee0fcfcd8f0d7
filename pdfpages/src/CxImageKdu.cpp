#include "CxImageKdu.h"

#include <cstring>
#include <utility>

namespace pagesift {
namespace {

constexpr char kCoderError[] = "kakadu error.";

// This class reads JP2 files only: the signature box comes first. (The imaging kit also reads a bare
// code-stream, which this format class refuses.)
bool StartsWithJp2Signature(std::span<const uint8_t> data) {
  static const uint8_t kSignature[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  return data.size() >= sizeof kSignature && std::memcmp(data.data(), kSignature, sizeof kSignature) == 0;
}

}  // namespace

CxImageKdu::CxImageKdu(imaging::Image image) : image_(std::move(image)) {}

bool CxImageKdu::Encode(std::vector<uint8_t>& out) {
  error_.clear();
  const int bpp = image_.BitsPerPixel();
  if (!image_.IsValid() || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24)) {
    error_ = kCoderError;
    return false;
  }
  image_.SetJp2Coding({.irreversible = true, .resolution_box = false});
  if (!image_.Encode(out, imaging::ImageFormat::Jpeg2000)) {
    error_ = kCoderError;
    return false;
  }
  return true;
}

bool CxImageKdu::Decode(std::span<const uint8_t> data) {
  error_.clear();
  imaging::Image decoded;
  if (!StartsWithJp2Signature(data) || !decoded.Decode(data, imaging::ImageFormat::Jpeg2000)) {
    error_ = kCoderError;
    return false;
  }
  // The file's resolution box is not read: the image keeps the kit's default.
  decoded.SetXDpi(96);
  decoded.SetYDpi(96);
  image_ = std::move(decoded);
  return true;
}

}  // namespace pagesift
