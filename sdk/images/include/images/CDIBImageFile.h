// CDIBImageFile: BMP files, a plain one (PlainBmp.h) read straight into the page, others through convert;
// saves the 1-bit working image as a 1-bit BMP.
#pragma once

#include "images/CImageFile.h"

namespace kvsdk {

class CDIBImageFile : public CImageFile {
 public:
  explicit CDIBImageFile(const char* path) : CImageFile(path) {}
  int Load(CPageImage* page, int reserved1, int reserved2) override;
  int Save(CPageImage* page, int reserved) override;
};

}  // namespace kvsdk
