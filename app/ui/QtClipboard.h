// The system clipboard with Qt. A packed DIB ("CF_DIB") is offered as a BMP file ("image/bmp", the
// form X11 and Wayland programs exchange a DIB in) and as an image for programs that take PNG; the
// registered "CF_CXIMAGE" goes under its own MIME type.
#pragma once

#include "ClipboardHost.h"

namespace vtlocr {

inline constexpr char kCxImageMimeType[] = "application/x-vtlocr-cximage";

class QtClipboard : public ClipboardHost {
 public:
  bool SetFormats(const std::vector<ClipboardFormat>& formats) override;
};

// The BMP file of a packed DIB: the 14-byte file header before it. Empty for a block too short to be a DIB.
std::vector<uint8_t> BmpFileFromPackedDib(const std::vector<uint8_t>& dib);

}  // namespace vtlocr
