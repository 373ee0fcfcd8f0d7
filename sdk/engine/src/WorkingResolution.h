// The page at the SDK's working resolution. docsplit, the segmenters, the recognisers and formstrip take a
// page at kvx::kWorkingResolution with square pixels, and their size rules are stated for it: a page of
// another resolution (a 150 or 400 dpi scan, a fax at 200 x 100 dpi) is laid out and read on a copy
// brought to it, and every place found there is mapped back, so that regions, lines, character boxes and
// the result file stay in the page's own pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "CRect.h"
#include "images/CPageImage.h"

namespace kvsdk {

class CRectRoot;

// A header that says this many dots per inch or fewer on the page's finer axis holds no resolution of a
// scan (image kits write 96 for an image without one): such a page is taken as it is.
inline constexpr int kUnknownResolution = 96;

// How a page's pixels map onto its working copy's, axis by axis.
class PageScale {
 public:
  // The scale of a `width` x `height` page at `xDpi` x `yDpi`: to kvx::kWorkingResolution both ways. None
  // (the page is its own working copy) when it is at that resolution, when its resolution is unknown
  // (kUnknownResolution) or when the copy would reach `maxSide` pixels on a side.
  static PageScale For(int width, int height, int xDpi, int yDpi, int maxSide);
  // The scale of an open page (its size and header resolution).
  static PageScale Of(const CPageImage& page, int maxSide);
  // A page that is its own working copy.
  static PageScale Same(int width, int height) { return {width, height, width, height}; }

  bool IsIdentity() const { return pageWidth_ == workWidth_ && pageHeight_ == workHeight_; }
  int pageWidth() const { return pageWidth_; }
  int pageHeight() const { return pageHeight_; }
  int workWidth() const { return workWidth_; }
  int workHeight() const { return workHeight_; }

  // The working pixels a rectangle of page pixels covers (inclusive edges, kept on the copy), and the page
  // pixels a rectangle of working pixels covers (kept on the page).
  CRect ToWork(const CRect& rect) const;
  CRect ToPage(const CRect& rect) const;
  // A slope of `rise` rows over `run` columns measured on the copy, as rows over the same run of the page.
  int RiseOnPage(int rise) const;

 private:
  PageScale(int pageWidth, int pageHeight, int workWidth, int workHeight)
      : pageWidth_(pageWidth), pageHeight_(pageHeight), workWidth_(workWidth), workHeight_(workHeight) {}

  int pageWidth_, pageHeight_, workWidth_, workHeight_;
};

// The working copy of `page` (`scale.workWidth()` x `scale.workHeight()` at the working resolution): an 8-
// or 24-bit page resampled from its source (grey stays grey, colour colour) and binarised as the page is;
// a 1-bit page resampled as grey, so that its edges come out smooth rather than blocky, and binarised.
// Null when memory runs out.
std::unique_ptr<CPageImage> WorkingCopy(const CPageImage& page, const PageScale& scale);

// Whether the recogniser reads the thin lines of `page`, brought to its working copy by `scale`, in grey
// (GreyRowsOf the copy): a grey or colour page of more than the two levels of 1-bit print that the copy
// enlarges (a 150 or 200 dpi scan). Cut to 1 bit after the enlargement, the strokes of small print that a
// scan's blur spread run together (上 came out as a blot, read as 卜: a Chinese Noto Serif 8 pt page drawn in
// 1 bit at 150 dpi and scanned had 27 of its 103 lines found from the bits, 59 from the grey), where the grey
// keeps them apart.
bool ReadsThinLinesInGrey(const CPageImage& page, const PageScale& scale);

// The grey of an 8- or 24-bit page's source in a new global block, width x height bytes, top row first, 0
// black to 255 white, which the caller frees; null for a 1-bit page or when memory runs out.
win::HGLOBAL GreyRowsOf(const CPageImage& page);

// An open page's working copy and its scale; no copy (and the identity) when the page is at the working
// resolution already, or when memory for the copy runs out: the page itself is then read as it is.
struct WorkingPage {
  std::unique_ptr<CPageImage> copy;
  PageScale scale;

  // What is read: the copy, or `page` itself without one.
  const CPageImage& Of(const CPageImage& page) const { return copy ? *copy : page; }
};
WorkingPage WorkingPageOf(const CPageImage& page, int maxSide);

// Moves a layout tree (the page root, its regions, their children and a table's grid of cells) from page
// pixels onto the working copy, or back. The root keeps the whole page (or copy).
void LayoutToWork(CRectRoot& root, const PageScale& scale);
void LayoutToPage(CRectRoot& root, const PageScale& scale);

// Moves the boxes of a record array (each record's line and character) from working pixels to the page's.
void RecordsToPage(std::span<uint8_t> records, const PageScale& scale);

}  // namespace kvsdk
