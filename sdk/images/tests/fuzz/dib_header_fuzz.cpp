// Fuzz target for the DIB header check, attach and the page image's loading: any bytes as a packed-DIB
// global block. Whatever the block holds, attaching either fails or gives an image whose rows lie inside
// the block, and loading either fails or gives a page.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "images/CNCRec.h"
#include "images/CPageImage.h"
#include "images/DibConvert.h"
#include "images/DibStore.h"

using namespace kvsdk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= sizeof(DibInfoHeader)) {
    DibInfoHeader h;
    std::memcpy(&h, data, sizeof h);
    DibCheckHeader(&h);
  }
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, size);
  if (block == nullptr) return 0;
  if (size > 0) std::memcpy(win::GlobalLock(block), data, size);
  if (size > 0) win::GlobalUnlock(block);
  if (DibImage* image = DibAttachHandle(block)) {
    if (size_t{image->storage->headerSize} + image->storage->bitsSize > size) __builtin_trap();
    // Touch every row through the store's own operations (small images only, to keep runs fast).
    if (uint64_t{DibWidth(image)} * DibHeight(image) <= 1u << 16) {
      DibFree(DibFlip(image, 2));
      DibFree(DibToGray8(image));
    }
    block = DibDetachHandle(image);
  }
  win::GlobalFree(block);

  // The page image takes the same bytes over (small pages only: loading binarises).
  if (size >= sizeof(DibInfoHeader)) {
    DibInfoHeader h;
    std::memcpy(&h, data, sizeof h);
    if (int64_t{h.biWidth} * h.biHeight > 1 << 16 || int64_t{h.biWidth} * h.biHeight < -(1 << 16)) return 0;
  }
  win::HGLOBAL page = win::GlobalAlloc(win::GHND, size);
  if (page == nullptr) return 0;
  if (size > 0) std::memcpy(win::GlobalLock(page), data, size);
  if (size > 0) win::GlobalUnlock(page);
  kvsdk::CPageImage image;
  if (image.LoadDIB(page) != 0) return 0;
  if (image.GetDepth() == 0) __builtin_trap();
  // The components of the working image, and the red-ink path of a colour page.
  const auto [w, h] = image.GetSize();
  kvsdk::CNCRec components;
  auto* bits = static_cast<const uint8_t*>(win::GlobalLock(image.GetBitsHandle()));
  if (components.Setup(bits, w, h, 300) && components.Run()) components.MergeBoxes(1);
  win::GlobalUnlock(image.GetBitsHandle());
  kvsdk::PageRect redInk{};
  image.FindRedInk(&redInk);
  return 0;
}
