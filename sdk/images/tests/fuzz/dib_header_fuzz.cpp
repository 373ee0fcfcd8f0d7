// Fuzz target for the DIB header check and attach: any bytes as a packed-DIB global block. Whatever the
// block holds, attaching either fails or gives an image whose rows lie inside the block.
#include <cstddef>
#include <cstdint>
#include <cstring>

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
  return 0;
}
