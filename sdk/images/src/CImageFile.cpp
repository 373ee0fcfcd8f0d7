// The image-file base: loading through the outside libraries convert and pdfraster, and the normalisation
// of what they return.
#include "images/CImageFile.h"

#include <mutex>
#include <string>

#include "convert.h"
#include "images/DibConvert.h"
#include "pdfraster.h"
#include "win/module.h"
#include "win/paths.h"

namespace kvsdk {
namespace {

// Guards g_folder, which SetOutsideLibraryFolder writes and LoadOutside reads from any thread.
std::mutex g_folderMutex;
std::string g_folder;

// Loads an outside library beside the SDK, or only from the folder set for tests.
bool LoadOutside(win::Module& module, const char* windowsName) {
  // A copy taken under the lock, so the library load below runs without holding the mutex.
  std::string folder;
  {
    std::lock_guard lock(g_folderMutex);
    folder = g_folder;
  }
  if (folder.empty())
    return module.LoadBeside(windowsName, reinterpret_cast<const void*>(&LoadImageViaConvert));
  return module.Load(win::JoinPath(folder, windowsName), "");
}

}  // namespace

// Always consumes `block`: on every path it is either freed or turned into the returned block. The
// caller owns the result. Null means the block is gone too.
win::HGLOBAL NormalizeDibBlock(win::HGLOBAL block) {
  DibImage* image = DibAttachHandle(block);
  if (image == nullptr) {
    // A failed attach leaves the block the caller's, so it is freed here to keep the consuming
    // contract.
    win::GlobalFree(block);
    return nullptr;
  }
  image = NormalizeDibType(image);
  // NormalizeDibType has already freed the attached image, and with it the block.
  if (image == nullptr) return nullptr;
  win::HGLOBAL out = DibDetachHandle(image);
  // A failed detach leaves the image as it was, still owning its block.
  if (out == nullptr) DibFree(image);
  return out;
}

void SetOutsideLibraryFolder(const std::string& folder) {
  std::lock_guard lock(g_folderMutex);
  g_folder = folder;
}

// Pal4, Pal8, 555, 565 and Rgb32 become 24-bit, and the 16-grey type becomes 8-bit grey. Every
// other type, RLE and unknown included, comes back untouched.
DibImage* NormalizeDibType(DibImage* image) {
  if (image == nullptr) return nullptr;
  DibImage* converted = nullptr;
  switch (image->type) {
    case kDibTypePal4:
    case kDibTypePal8:
    case kDibType555:
    case kDibType565:
    case kDibTypeRgb32:
      converted = DibToRGB24(image);
      break;
    case kDibTypeGray4:
      converted = DibToGray8(image);
      break;
    default:
      return image;
  }
  // The input is freed even when the conversion gave null, so a null result leaves nothing to
  // free.
  DibFree(image);
  return converted;
}

win::HGLOBAL LoadImageViaConvert(const char* path) {
  if (path == nullptr) return nullptr;
  win::Module module;
  if (!LoadOutside(module, "convert.dll")) return nullptr;
  auto bmp2hdib = module.As<decltype(&Bmp2HDIB)>("Bmp2HDIB");
  if (bmp2hdib == nullptr) return nullptr;
  win::HGLOBAL block = bmp2hdib(0, path, 0);
  if (block == nullptr) return nullptr;
  return NormalizeDibBlock(block);
}

win::HGLOBAL RasterPdfPage(const char* path, int page) {
  // Pages count from 1.
  if (page < 1 || path == nullptr || !win::FitsMaxPath(path)) return nullptr;
  win::Module module;
  if (!LoadOutside(module, "pdfraster.dll")) return nullptr;
  auto start = module.As<decltype(&process6)>("process6");
  if (start == nullptr) return nullptr;
  // The calls run in the order start, open, count and render, then close and end.
  start();
  auto open = module.As<decltype(&process5)>("process5");
  if (open == nullptr) return nullptr;
  int status = PDFRASTER_FAILED;
  PdfRasterDocument* document = open(path, &status, 0, 0);
  // Only a failed open returns here. Any other status goes on to close and end.
  if (status == PDFRASTER_FAILED) return nullptr;
  win::HGLOBAL block = nullptr;
  // Rendering happens only for an OK status and a page within 1..pages.
  if (status == PDFRASTER_OK) {
    auto count = module.As<decltype(&process2)>("process2");
    auto render = module.As<decltype(&process7)>("process7");
    if (count != nullptr && render != nullptr) {
      const int pages = count(document);
      if (pages >= 1 && page <= pages) block = render(document, page, 0, 0, 0, 0, &status);
    }
  }
  if (auto close = module.As<decltype(&process4)>("process4")) close(document);
  if (auto end = module.As<decltype(&process3)>("process3")) end();
  return block;
}

int CImageFile::LoadThroughConvert(CPageImage* page) const {
  if (page == nullptr) return 0;
  win::HGLOBAL block = LoadImageViaConvert(path_.c_str());
  if (block == nullptr) return 0;
  // LoadDIB reports success as 0, turned into the 1 of the load methods.
  return page->LoadDIB(block) == 0 ? 1 : 0;
}

}  // namespace kvsdk
