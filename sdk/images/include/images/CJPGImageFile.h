// CJPGImageFile: JPG and PNG files; saves JPEG (automatic colour mode, quality 75) whatever the extension.
#pragma once

#include "images/CImageFile.h"

namespace kvsdk {

class CJPGImageFile : public CImageFile {
 public:
  explicit CJPGImageFile(const char* path) : CImageFile(path) {}
  int Load(CPageImage* page, int reserved1, int reserved2) override;
  int Save(CPageImage* page, int reserved) override;
};

}  // namespace kvsdk
