// CPDFImageFile: PDF files (page 1, through pdfraster); saves JPEG as CJPGImageFile does.
#pragma once

#include "images/CImageFile.h"

namespace kvsdk {

class CPDFImageFile : public CImageFile {
 public:
  explicit CPDFImageFile(const char* path) : CImageFile(path) {}
  int Load(CPageImage* page, int reserved1, int reserved2) override;
  int Save(CPageImage* page, int reserved) override;
};

}  // namespace kvsdk
