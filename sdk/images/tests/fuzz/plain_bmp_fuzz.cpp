// Fuzz target for the plain BMP reader: any bytes as a file. Whatever the file holds, the reader either
// refuses it or gives a block that the store attaches whole, which a page then loads.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "images/CImageFile.h"
#include "images/CPageImage.h"
#include "images/DibStore.h"
#include "images/PlainBmp.h"

using namespace kvsdk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int file = memfd_create("plain-bmp", MFD_CLOEXEC);
  if (file < 0) return 0;
  for (size_t done = 0; done < size;) {
    const ssize_t put = write(file, data + done, size - done);
    if (put <= 0) {
      close(file);
      return 0;
    }
    done += static_cast<size_t>(put);
  }
  std::optional<PlainBmp> plain = ReadPlainBmpFrom(file);
  close(file);
  if (!plain) return 0;
  win::HGLOBAL block = NormalizeDibBlock(plain->dib);
  if (block == nullptr) __builtin_trap();  // a plain file's block is always a usable DIB
  DibImage* image = DibAttachHandle(block);
  if (image == nullptr) __builtin_trap();
  const bool small = uint64_t{DibWidth(image)} * DibHeight(image) <= 1u << 16;
  block = DibDetachHandle(image);
  if (!small) {
    win::GlobalFree(block);
    return 0;
  }
  // Small pages only: loading binarises.
  CPageImage page;
  if (page.LoadDIB(block) != 0) __builtin_trap();
  return 0;
}
