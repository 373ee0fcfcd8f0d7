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
  if (minimumDpi > 0 && facts.xdpi < minimumDpi) facts.xdpi = facts.ydpi = minimumDpi;
  // The kit never stores a resolution of 0 or less, so the divisions are safe.
  facts.widthMm = static_cast<int32_t>(facts.width * 25.4 / facts.xdpi);
  facts.heightMm = static_cast<int32_t>(facts.height * 25.4 / facts.ydpi);
  return facts;
}

DocumentSnapshot DocumentState::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  DocumentSnapshot s;
  s.page = page;
  s.openPath = openPath;
  s.fileKind = fileKind;
  s.pageCount = pageCount;
  s.currentPage = currentPage;
  s.facts = facts;
  s.imageModified = imageModified;
  s.zones = zones;
  return s;
}

}  // namespace vtlocr
