// Orientation by trial recognition: a few sample text regions are recognised on the page as it is, turned
// by a half turn and by a quarter turn either way; the share of sure characters decides.
#include <memory>
#include <vector>

#include "CColumn.h"
#include "COCREngine.h"
#include "CTable.h"
#include "Orientation.h"
#include "Outside.h"
#include "RegionKinds.h"
#include "WorkingResolution.h"
#include "images/DibConvert.h"
#include "images/DibStore.h"
#include "images/DibUtil.h"

namespace kvsdk {
namespace {

constexpr size_t kMaxSamples = 10;
constexpr int32_t kTallRegion = 150;

bool HasArea(const CRect& rect) { return rect.left < rect.right && rect.top < rect.bottom; }

KVOCR_REGION RegionOf(const CRect& rect, int32_t kind) {
  return {rect.left, rect.top, rect.right, rect.bottom, kind};
}

// The first region whose extent across its lines exceeds 150 pixels, else the first two (one when alone).
std::vector<KVOCR_REGION> PickFrom(const std::vector<const CRect*>& list, bool vertical) {
  const int32_t kind = vertical ? 1 : 0;
  if (list.size() == 1) return {RegionOf(*list[0], kind)};
  for (const CRect* rect : list) {
    const int32_t extent = vertical ? rect->right - rect->left : rect->bottom - rect->top;
    if (extent > kTallRegion) return {RegionOf(*rect, kind)};
  }
  return {RegionOf(*list[0], kind), RegionOf(*list[1], kind)};
}

// A 1-bit packed DIB of the page's working bits, or null.
DibPtr MonoDibOf(const CPageImage& page) {
  auto [width, height] = page.GetSize();
  win::HGLOBAL block = nullptr;
  if (CreateMonoDIB(&block, static_cast<uint32_t>(width), static_cast<uint32_t>(height)) == 0) return nullptr;
  DibInfoHeader* header = nullptr;
  uint8_t* bits = nullptr;
  if (LockDIBBits(block, &header, &bits) == 0) {
    win::GlobalFree(block);
    return nullptr;
  }
  const auto* rows = static_cast<const uint8_t*>(win::GlobalLock(page.GetBitsHandle()));
  if (rows) {
    CopyMonoRowsToDIB(bits, rows, static_cast<uint32_t>(width), static_cast<uint32_t>(height), header);
    win::GlobalUnlock(page.GetBitsHandle());
  }
  win::GlobalUnlock(block);
  DibImage* image = DibAttachHandle(block);
  if (!image) win::GlobalFree(block);
  return DibPtr(image);
}

}  // namespace

int PickOrientation(const double ratios[4]) {
  int best = 0;
  double largest = 0.0;
  for (int i = 0; i < 4; ++i) {
    if (ratios[i] > largest) {
      largest = ratios[i];
      best = i;
    }
  }
  return best;
}

KVOCR_REGION TurnRegion(const KVOCR_REGION& region, int turn, int32_t width, int32_t height) {
  const int32_t l = region.left, t = region.top, r = region.right, b = region.bottom;
  switch (turn) {
    case 2:  // half turn
      return {width - 1 - r, height - 1 - b, width - 1 - l, height - 1 - t, region.kind};
    case 1:  // quarter turn clockwise: (x, y) goes to (height - 1 - y, x)
      return {height - 1 - b, l, height - 1 - t, r, 1 - region.kind};
    case 3:  // quarter turn counter-clockwise: (x, y) goes to (y, width - 1 - x)
      return {t, width - 1 - r, b, width - 1 - l, 1 - region.kind};
    default:
      return region;
  }
}

std::vector<KVOCR_REGION> PickSamples(CImageBound& root, const PageBits& bits) {
  std::vector<const CRect*> horizontal, vertical;
  std::vector<CTable*> tables;
  for (int i = 0; i < root.Count(); ++i) {
    CRectRoot* child = root.GetAt(i);
    const int32_t kind = child->GetKind();
    if ((kind == kKindHorizontal || kind == kKindVertical) && HasArea(*child)) {
      (kind == kKindHorizontal ? horizontal : vertical).push_back(child);
    } else if (kind == kKindTable) {
      if (auto* table = dynamic_cast<CTable*>(child)) tables.push_back(table);
    }
  }
  if (!horizontal.empty() && horizontal.size() > vertical.size()) return PickFrom(horizontal, false);
  if (!vertical.empty() && vertical.size() > horizontal.size()) return PickFrom(vertical, true);
  std::vector<KVOCR_REGION> samples;
  if (tables.empty()) return samples;
  CTable& table = *tables.front();
  if (table.grid()) table.ReleaseContent();
  table.DetectGrid(bits);
  if (table.grid() && table.Count() == 0) table.BuildCells();
  for (int j = 0; j < table.Count() && samples.size() < kMaxSamples; ++j) {
    const CRectRoot* cell = table.GetAt(j);
    if (HasArea(*cell)) samples.push_back(RegionOf(*cell, 0));
  }
  return samples;
}

double COCREngine::TrialRatio(const std::vector<KVOCR_REGION>& samples) {
  SetRegions(static_cast<int>(samples.size()), samples.data());
  if (Recognize() != KVOCR_OK) return 0.0;
  int characters = 0, doubtful = 0;
  CountChars(characters, doubtful);
  if (characters < 1) characters = 1;
  return static_cast<double>(characters - doubtful) * 100.0 / characters;
}

int COCREngine::LatinOrientation() {
  const Alpha20Functions& alpha20 = Alpha20();
  if (LanguageCode != 'E' || !alpha20.orientation) return -1;
  const WorkingPage working = WorkingPageOf(*OpenPage, kMaxPageSide);
  const CPageImage& page = working.Of(*OpenPage);
  auto [width, height] = page.GetSize();
  auto* rows = static_cast<uint8_t*>(win::GlobalLock(page.GetBitsHandle()));
  if (rows == nullptr) return -1;
  const int turn = alpha20.orientation(rows, static_cast<short>(width), static_cast<short>(height));
  win::GlobalUnlock(page.GetBitsHandle());
  return turn >= 0 && turn <= 3 ? turn : -1;
}

int COCREngine::GetImageOrientation(const char* path) {
  if (OpenImageFile(path) != 0) return -1;
  AutoLayout();
  if (LayoutRoot->Count() == 0) return -1;
  auto [width, height] = OpenPage->GetSize();
  // The trials below rely on the recogniser rating a turned page's characters unsure, which Tesseract's
  // English model does not: a Latin page asks Tesseract's orientation detection first.
  if (const int turn = LatinOrientation(); turn >= 0) {
    ClosePage();
    return turn;
  }

  std::vector<KVOCR_REGION> samples;
  {
    std::unique_ptr<CPageImage> copy = CopyWorkingBits();
    if (!copy) {
      ClosePage();
      return -1;
    }
    auto* rows = static_cast<uint8_t*>(win::GlobalLock(copy->GetBitsHandle()));
    samples = PickSamples(*LayoutRoot, PageBits{rows, width, height});
    win::GlobalUnlock(copy->GetBitsHandle());
  }
  if (samples.empty()) {
    ClosePage();
    return 0;
  }

  double ratios[4] = {};
  ratios[0] = TrialRatio(samples);
  if (ratios[0] >= kOrientationAccepted) {
    ClosePage();
    return 0;
  }

  // The turned pages: a half turn, from it a quarter turn counter-clockwise (the page turned clockwise),
  // and from that a half turn (the page turned counter-clockwise).
  DibPtr upright = MonoDibOf(*OpenPage);
  ClosePage();
  if (!upright) return -1;
  DibPtr turned(DibFlip(upright.get(), 2));
  upright.reset();
  static constexpr int kTrialOrder[] = {2, 1, 3};
  for (int turn : kTrialOrder) {
    if (turn == 1) turned.reset(turned ? DibRotate90(turned.get(), 1) : nullptr);
    if (turn == 3) turned.reset(turned ? DibFlip(turned.get(), 2) : nullptr);
    if (!turned) return -1;
    // The engine takes a copy of its own; the turned page stays here for the next turn.
    DibImage* copy = DibCropCopy(turned.get(), nullptr, kDibMemMoveable);
    win::HGLOBAL block = copy ? DibDetachHandle(copy) : nullptr;
    if (!block) {
      DibFree(copy);
      return -1;
    }
    if (OpenImage(block) == 0) return -1;
    std::vector<KVOCR_REGION> turnedSamples;
    for (const KVOCR_REGION& sample : samples)
      turnedSamples.push_back(TurnRegion(sample, turn, width, height));
    ratios[turn] = TrialRatio(turnedSamples);
    ClosePage();
    if (ratios[turn] >= kOrientationAccepted) return turn;
  }
  return PickOrientation(ratios);
}

}  // namespace kvsdk
