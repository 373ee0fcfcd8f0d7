// CTIFFImageFile: TIF, TIFF and BKI files; saves TIFF (CCITT Group 4 for 1-bit pages).
#pragma once

#include "images/CImageFile.h"

namespace kvsdk {

class CTIFFImageFile : public CImageFile {
 public:
  explicit CTIFFImageFile(const char* path) : CImageFile(path) {}
  int Load(CPageImage* page, int reserved1, int reserved2) override;
  int Save(CPageImage* page, int reserved) override;
};

}  // namespace kvsdk
