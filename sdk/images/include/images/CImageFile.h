// Image files of kvsdk: load an image file into a CPageImage and save a CPageImage to a file. One class per
// family of file types; the engine picks it by the file's extension, makes one object per operation and
// deletes it. Loading goes through the outside libraries "convert.dll" (BMP but plain ones, TIFF, JPEG, PNG)
// and "pdfraster.dll" (PDF), loaded for each call and unloaded afterwards.
#pragma once

#include <string>

#include "images/CPageImage.h"
#include "images/DibStore.h"
#include "win/globalmem.h"

namespace kvsdk {

class CImageFile {
 public:
  explicit CImageFile(const char* path) : path_(path != nullptr ? path : "") {}
  virtual ~CImageFile() = default;
  CImageFile(const CImageFile&) = delete;
  CImageFile& operator=(const CImageFile&) = delete;

  // Loads the file into `page`. Returns 1 when the page holds the file's picture, 0 otherwise. The two
  // integers are unused (callers pass 0).
  virtual int Load(CPageImage* page, int reserved1, int reserved2) = 0;
  // Saves `page` to the file. Returns 1 when the whole file was written, 0 otherwise (no partial file is
  // left). The integer is unused.
  virtual int Save(CPageImage* page, int reserved) = 0;

  const std::string& path() const { return path_; }

 protected:
  // Loads through convert into `page`; 1 on success.
  int LoadThroughConvert(CPageImage* page) const;

 private:
  std::string path_;
};

// The packed DIB of an image file through convert's Bmp2HDIB, normalised (NormalizeDibType); null when the
// library or its function is missing, the file cannot be loaded or the block is no usable DIB.
win::HGLOBAL LoadImageViaConvert(const char* path);

// The packed DIB of page `page` (from 1) of a PDF through pdfraster; null for a page below 1, a path of
// 260 characters or more, a missing library or function, a file that does not open (status 7), or a page
// above the count.
win::HGLOBAL RasterPdfPage(const char* path, int page);

// Palette-colour, 16-bit and 32-bit images become 24-bit colour copies and 16-grey images 8-bit grey
// copies (the input is freed); types 1, 4, 6, 7 and 10 come back as they are. Null (input freed) when a
// conversion fails; null in, null out.
DibImage* NormalizeDibType(DibImage* image);

// A packed-DIB block from an outside library, attached, normalised and handed back as a block (the same
// one when nothing changed). A block that is no usable DIB is freed; null then.
win::HGLOBAL NormalizeDibBlock(win::HGLOBAL block);

// Where convert and pdfraster are looked for: beside the SDK by default. With a folder set, only that
// folder is used (tests put stand-in libraries there); an empty folder restores the default.
void SetOutsideLibraryFolder(const std::string& folder);

}  // namespace kvsdk
