// The pages of a bridge input: every frame of an image file through the imaging kit, or every page of an
// image-only PDF rendered by libfoliosplice.so (loaded by name beside the bridge) at the resolution of the
// page's image into a temporary BMP file.
#pragma once

#include <string>

#include "imaging/Image.h"
#include "win/module.h"

namespace ocrbridge {

class PageSource {
 public:
  enum class OpenResult { kOk, kUnreadable, kHelperMissing };

  // Opens `path` and counts its pages. A file that starts with "%PDF-" is a PDF; anything else must be an
  // image the kit reads. PDF pages are rendered into `tempFolder` (with a trailing '/'), under names that
  // start with `tempPrefix`.
  OpenResult Open(const std::string& path, const std::string& tempFolder, const std::string& tempPrefix);

  int PageCount() const { return pageCount_; }
  bool IsPdf() const { return pdf_; }

  // Loads page `index` (0-based) into `page`. Returns false when it cannot be read or rendered.
  bool LoadPage(int index, imaging::Image& page);

  // The bytes of pixels of the first page, at least one byte a pixel: what a page of the input takes.
  long long FirstPageBytes() const { return firstPageBytes_; }

  // The input's path when it is a JPEG file, whose encoded page can be carried as it is; else empty.
  const std::string& JpegFile() const { return jpegFile_; }

 private:
  bool RenderPdfPage(int number, imaging::Image& page);

  std::string path_;
  std::string jpegFile_;
  std::string renderBase_;
  bool pdf_ = false;
  int pageCount_ = 0;
  long long firstPageBytes_ = 0;
  imaging::Image firstPage_;  // read by Open to learn the page count; handed out once
  win::Module splice_;
};

}  // namespace ocrbridge
