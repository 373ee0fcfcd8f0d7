// The pages of a bridge input: every frame of an image file through the imaging kit, or every page of an
// image-only PDF rendered by libfoliosplice.so (loaded by name beside the bridge) at the resolution of the
// page's image into a temporary BMP file.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "PagePool.h"
#include "imaging/Image.h"
#include "win/module.h"

namespace ocrbridge {

class PageSource {
 public:
  enum class OpenResult { kOk, kUnreadable, kHelperMissing };

  // Opens `path` and counts its pages. A file that starts with "%PDF-" is a PDF; anything else must be an
  // image the kit reads. PDF pages are rendered into `tempFolder` (with a trailing '/'), under names that
  // start with `tempPrefix`. An image file's first frame is read here; a PDF's pages are only counted (the
  // renderer asked for no page), unless that count cannot be had: the first page is then rendered, which
  // counts them too.
  OpenResult Open(const std::string& path, const std::string& tempFolder, const std::string& tempPrefix);

  int PageCount() const { return pageCount_; }

  // Whether the first page is read (an image file's by Open, or a PDF's whose pages could not be counted
  // otherwise).
  bool FirstPageInHand() {
    const std::lock_guard<std::mutex> lock(firstPageLock_);
    return firstPage_.IsValid();
  }

  // Reads the first page, unless Open did, and tells what it takes in memory: what a page of the input
  // takes. Nothing when it cannot be read or rendered. Call once, before LoadPage.
  std::optional<PageFootprint> ReadFirstPage();

  // Loads page `index` (0-based) into `page`. Returns false when it cannot be read or rendered. Safe to call
  // from several threads for different pages: the frames of an image file are read one at a time, while
  // PDF pages render side by side, each by a renderer process of its own into a file of its own.
  bool LoadPage(int index, imaging::Image& page);

  // For page `index`, loaded as `page` and not turned since: a file holding the page as the input encoded
  // it, to be carried as it is. The input itself for a JPEG file; for a black-and-white TIFF frame of one
  // Group 4 strip, a one-page TIFF of the page's own in the temp folder with the frame's own bytes (removed
  // by DropEncodedPage, or with the source); else empty. Safe from several threads for different pages.
  std::string EncodedPage(int index, const imaging::Image& page) const;

  // Removes the file EncodedPage wrote for page `index`, once it has been carried.
  void DropEncodedPage(int index) const;

  // Whether EncodedPage may give a file for a page such as `page` (loaded, not turned): the input's own
  // bytes may then be carried. Safe from any thread.
  bool MayCarry(const imaging::Image& page) const;

  PageSource() = default;
  ~PageSource();
  PageSource(const PageSource&) = delete;
  PageSource& operator=(const PageSource&) = delete;

 private:
  // Renders page `number` (1-based) of the PDF into `page`; `pageCount`, when given, receives the document's
  // page count (0 when it cannot be read).
  bool RenderPdfPage(int number, imaging::Image& page, int* pageCount = nullptr) const;
  // The PDF's page count as the renderer reads it without drawing a page; 0 when it cannot be read.
  int CountPdfPages() const;
  std::string Group4File(int index) const;

  std::string path_;
  std::string jpegFile_;    // the input's path when it is a JPEG file
  std::string tiffFile_;    // the input's path when it is a TIFF file
  std::string group4Base_;  // page index i's one-page TIFF is group4Base_ + (i + 1) + ".tif"
  std::string renderBase_;
  bool pdf_ = false;
  int pageCount_ = 0;
  imaging::Image firstPage_;  // read to learn the pages' footprint; handed out once
  std::mutex firstPageLock_;  // guards firstPage_
  std::mutex frameLock_;      // an image file's frames are read one at a time
  win::Module splice_;
};

}  // namespace ocrbridge
