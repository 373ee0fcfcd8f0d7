/*
 * Derives a page's size facts from its image, and copies what workers read of the open document
 * while holding its lock, so a snapshot never mixes two states.
 */
#include "DocumentState.h"

namespace vtlocr {

PageFacts ComputePageFacts(const imaging::Image& image, int minimumDpi) {
  PageFacts facts;
  if (!image.IsValid()) return facts;
  facts.width = image.Width();
  facts.height = image.Height();
  facts.xdpi = image.XDpi();
  facts.ydpi = image.YDpi();
  facts.bpp = image.BitsPerPixel();
  // Example: 150x150 dpi with minimumDpi 200 gives 200 for both.
  if (minimumDpi > 0 && facts.xdpi < minimumDpi) facts.xdpi = facts.ydpi = minimumDpi;
  // The kit never stores a resolution of 0 or less, so the divisions are safe.
  facts.widthMm = static_cast<int32_t>(facts.width * 25.4 / facts.xdpi);
  // The cast drops the fraction: 2480 pixels at 300 dpi give 209.97, stored as 209.
  facts.heightMm = static_cast<int32_t>(facts.height * 25.4 / facts.ydpi);
  return facts;
}

DocumentSnapshot DocumentState::Snapshot() const {
  const auto d = Lock();
  DocumentSnapshot s;
  s.page = d->page;
  s.openPath = d->openPath;
  s.fileKind = d->fileKind;
  s.pageCount = d->pageCount;
  s.currentPage = d->currentPage;
  s.facts = d->facts;
  s.imageModified = d->imageModified;
  s.zones = d->zones;
  return s;
}

}  // namespace vtlocr
