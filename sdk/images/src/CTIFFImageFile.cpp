// CTIFFImageFile: TIFF files in through convert; out as TIFF (Group 4 for 1-bit pages).
#include "images/CTIFFImageFile.h"

#include "images/DibSave.h"
#include "images/DibUtil.h"

namespace kvsdk {

// Loading goes entirely through LoadThroughConvert; the two int arguments are ignored.
int CTIFFImageFile::Load(CPageImage* page, int, int) { return LoadThroughConvert(page); }

int CTIFFImageFile::Save(CPageImage* page, int) {
  if (page == nullptr || page->GetDepth() == 0) return 0;
  // Pages deeper than 1 bit are saved from a copy of their source DIB, and the copy is freed
  // whatever the save returns.
  if (page->GetDepth() != 1) {
    DibImage* image = DibCropFromHandle(page->GetSourceDib(), nullptr, 0, kDibMemMoveable);
    const int saved = image != nullptr ? DibSave(image, path().c_str(), kDibSaveTiff, nullptr) : 0;
    DibFree(image);
    return saved;
  }
  // A 1-bit page: its working rows in a standard 1-bit DIB (palette white, black).
  const auto [width, height] = page->GetSize();
  win::HGLOBAL dib = nullptr;
  if (width <= 0 || height <= 0 ||
      !CreateMonoDIB(&dib, static_cast<uint32_t>(width), static_cast<uint32_t>(height))) {
    return 0;
  }
  DibInfoHeader* header = nullptr;
  uint8_t* bits = nullptr;
  int saved = 0;
  if (LockDIBBits(dib, &header, &bits)) {
    auto* rows = static_cast<const uint8_t*>(win::GlobalLock(page->GetBitsHandle()));
    // Rows are copied only when the working block holds at least RowBytes * height bytes;
    // otherwise saved stays 0 and no file is written.
    if (rows != nullptr &&
        win::GlobalSize(page->GetBitsHandle()) >= static_cast<size_t>(page->RowBytes()) * height) {
      CopyMonoRowsToDIB(bits, rows, static_cast<uint32_t>(width), static_cast<uint32_t>(height), header);
      saved = 1;
    }
    if (rows != nullptr) win::GlobalUnlock(page->GetBitsHandle());
    win::GlobalUnlock(dib);
  }
  if (saved) {
    DibImage* image = DibCropFromHandle(dib, nullptr, 0, kDibMemMoveable);
    saved = image != nullptr ? DibSave(image, path().c_str(), kDibSaveTiff, nullptr) : 0;
    DibFree(image);
  }
  // The temporary DIB is freed on every path once it has been created.
  win::GlobalFree(dib);
  return saved;
}

}  // namespace kvsdk
