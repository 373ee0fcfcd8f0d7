// CJPGImageFile (JPEG and PNG files) and CPDFImageFile: colour and grey pages out as JPEG.
#include "images/CJPGImageFile.h"

#include "images/CPDFImageFile.h"
#include "images/DibSave.h"

namespace kvsdk {
namespace {

// The page's source DIB as a JPEG (automatic colour mode, quality 75); 1-bit and empty pages give 0.
int SaveSourceAsJpeg(CPageImage* page, const std::string& path) {
  if (page == nullptr || (page->GetDepth() != 8 && page->GetDepth() != 24)) return 0;
  DibImage* image = DibCropFromHandle(page->GetSourceDib(), nullptr, 0, kDibMemMoveable);
  const int saved = image != nullptr ? DibSave(image, path.c_str(), kDibSaveJpeg, nullptr) : 0;
  DibFree(image);
  return saved;
}

}  // namespace

int CJPGImageFile::Load(CPageImage* page, int, int) { return LoadThroughConvert(page); }

int CJPGImageFile::Save(CPageImage* page, int) { return SaveSourceAsJpeg(page, path()); }

int CPDFImageFile::Load(CPageImage* page, int, int) {
  if (page == nullptr) return 0;
  win::HGLOBAL block = RasterPdfPage(path().c_str(), 1);
  if (block == nullptr) return 0;
  block = NormalizeDibBlock(block);
  if (block == nullptr) return 0;
  return page->LoadDIB(block) == 0 ? 1 : 0;
}

int CPDFImageFile::Save(CPageImage* page, int) { return SaveSourceAsJpeg(page, path()); }

}  // namespace kvsdk
