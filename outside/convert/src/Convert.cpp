// Bmp2HDIB over the imaging kit's codecs: decode the file, hand the picture over as a packed DIB.
#include <exception>

#include "convert.h"
#include "imaging/Image.h"

extern "C" win::HGLOBAL Bmp2HDIB(int /*window*/, const char* path, int /*options*/) {
  if (path == nullptr) return nullptr;
  try {
    imaging::Image image;
    // Multi-page TIFF files give their first page.
    image.SelectFrame(0);
    if (!image.Load(path)) return nullptr;
    const size_t size = image.PackedDibSize();
    win::HGLOBAL block = win::GlobalAlloc(win::GHND, size);
    if (block == nullptr) return nullptr;
    auto* data = static_cast<uint8_t*>(win::GlobalLock(block));
    const bool written = image.WritePackedDib(std::span<uint8_t>(data, size));
    win::GlobalUnlock(block);
    if (!written) {
      win::GlobalFree(block);
      return nullptr;
    }
    return block;
  } catch (const std::exception&) {
    return nullptr;
  }
}
