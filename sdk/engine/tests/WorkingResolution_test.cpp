// The page at the working resolution: the scale of each kind of page, places mapped onto the copy and
// back, the copy's ink and resolution, the records and the layout moved back to the page's pixels.
#include "WorkingResolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CImageBound.h"
#include "CharRecord.h"
#include "images/DibStore.h"
#include "win/globalmem.h"

namespace kvsdk {
namespace {

constexpr int kMaxSide = 32768;

TEST(WorkingResolution, EachPageIsBroughtToThreeHundredDpiWithSquarePixels) {
  struct Case {
    const char* what;
    int width, height, xDpi, yDpi;
    int workWidth, workHeight;  // equal to the page's: no copy
  };
  static constexpr Case kCases[] = {
      {"300 dpi", 2480, 3508, 300, 300, 2480, 3508},
      {"150 dpi", 1240, 1754, 150, 150, 2480, 3508},
      {"400 dpi", 3307, 4677, 400, 400, 2480, 3508},
      {"fax 200 x 100", 1728, 1100, 200, 100, 2592, 3300},
      {"fax 204 x 98", 1728, 1078, 204, 98, 2541, 3300},
      {"no resolution (96 dpi)", 1000, 1400, 96, 96, 1000, 1400},
      {"copy too large", 30000, 100, 150, 150, 30000, 100},
  };
  for (const Case& c : kCases) {
    const PageScale scale = PageScale::For(c.width, c.height, c.xDpi, c.yDpi, kMaxSide);
    EXPECT_EQ(scale.workWidth(), c.workWidth) << c.what;
    EXPECT_EQ(scale.workHeight(), c.workHeight) << c.what;
    EXPECT_EQ(scale.IsIdentity(), c.workWidth == c.width && c.workHeight == c.height) << c.what;
  }
}

TEST(WorkingResolution, PlacesGoOntoTheCopyAndBackOntoThePage) {
  const PageScale fax = PageScale::For(1728, 1100, 200, 100, kMaxSide);
  // A character of the page covers the copy's pixels it stretches to, and comes back as itself.
  const CRect character{100, 50, 119, 59};
  const CRect onCopy = fax.ToWork(character);
  EXPECT_EQ(onCopy.left, 150);
  EXPECT_EQ(onCopy.right, 179);
  EXPECT_EQ(onCopy.top, 150);
  EXPECT_EQ(onCopy.bottom, 179);
  const CRect back = fax.ToPage(onCopy);
  EXPECT_EQ(back.left, character.left);
  EXPECT_EQ(back.top, character.top);
  EXPECT_EQ(back.right, character.right);
  EXPECT_EQ(back.bottom, character.bottom);
  // Places beyond the copy stay on the page.
  const CRect edge = fax.ToPage({2500, 3200, 4000, 5000});
  EXPECT_EQ(edge.right, 1727);
  EXPECT_EQ(edge.bottom, 1099);
  // A slope of the copy (rows over columns) is half as steep in the fax's pixels, twice as tall as wide.
  EXPECT_EQ(fax.RiseOnPage(40), 20);
  EXPECT_EQ(PageScale::For(1240, 1754, 150, 150, kMaxSide).RiseOnPage(40), 40);
}

// A 1-bit page of `width` x `height` at `xDpi` x `yDpi`, black in `square`.
std::unique_ptr<CPageImage> PageWithSquare(int width, int height, int xDpi, int yDpi, CRect square) {
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  win::HGLOBAL bits = win::GlobalAlloc(win::GHND, rowBytes * static_cast<size_t>(height));
  auto* rows = static_cast<uint8_t*>(win::GlobalLock(bits));
  for (int y = square.top; y <= square.bottom; ++y)
    for (int x = square.left; x <= square.right; ++x) rows[rowBytes * y + x / 8] |= 0x80 >> (x % 8);
  win::GlobalUnlock(bits);
  auto page = std::make_unique<CPageImage>();
  page->AttachBits(bits, width, height);
  page->SetResolution(xDpi, yDpi);
  return page;
}

bool Black(const CPageImage& page, int x, int y) {
  const auto* rows = static_cast<const uint8_t*>(win::GlobalLock(page.GetBitsHandle()));
  const bool black = (rows[static_cast<size_t>(page.RowBytes()) * y + x / 8] & (0x80 >> (x % 8))) != 0;
  win::GlobalUnlock(page.GetBitsHandle());
  return black;
}

TEST(WorkingResolution, TheCopyHoldsThePageInkAtTheWorkingResolution) {
  const std::unique_ptr<CPageImage> fax = PageWithSquare(200, 100, 200, 100, {40, 20, 79, 49});
  EXPECT_EQ(fax->GetXDpi(), 200);
  EXPECT_EQ(fax->GetYDpi(), 100);
  const WorkingPage working = WorkingPageOf(*fax, kMaxSide);
  ASSERT_TRUE(working.copy);
  EXPECT_EQ(working.copy->GetSize(), std::make_pair(300, 300));
  EXPECT_EQ(working.copy->GetXDpi(), 300);
  EXPECT_EQ(working.copy->GetYDpi(), 300);
  // The block, 40 x 30 fax pixels, is 60 x 90 on the copy (60..119 across, 60..149 down): black inside,
  // white around.
  for (const auto& [x, y] : {std::pair{64, 64}, {115, 145}, {90, 100}})
    EXPECT_TRUE(Black(*working.copy, x, y));
  for (const auto& [x, y] : {std::pair{55, 100}, {125, 100}, {90, 55}, {90, 155}})
    EXPECT_FALSE(Black(*working.copy, x, y)) << x << "," << y;
  // A page at the working resolution is read as it is.
  const std::unique_ptr<CPageImage> page = PageWithSquare(300, 300, 300, 300, {10, 10, 19, 19});
  EXPECT_FALSE(WorkingPageOf(*page, kMaxSide).copy);
}

// A grey page of `width` x `height` pixels at `dpi`, each pixel's level from level(x, y).
template <typename Level>
std::unique_ptr<CPageImage> GreyPage(int width, int height, int dpi, Level level) {
  const auto pels = static_cast<int32_t>(std::lround(dpi / 0.0254));
  DibPtr dib(DibCreate(kDibTypeGray8, static_cast<uint32_t>(width), static_cast<uint32_t>(height), nullptr, 0,
                       pels, pels, kDibMemMoveable));
  if (!dib) return nullptr;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) DibRowTop(dib.get(), static_cast<uint32_t>(y))[x] = level(x, y);
  win::HGLOBAL block = DibDetachHandle(dib.get());
  if (block == nullptr) return nullptr;
  static_cast<void>(dib.release());
  auto page = std::make_unique<CPageImage>();
  if (page->LoadDIB(block) != 0) return nullptr;
  return page;
}

// Thin lines are read in grey only where the working copy enlarges a page whose grey says more than its
// bits: a grey scan at 150 or 200 dpi, not a page at or above the working resolution, not a 1-bit page, not
// black and white kept in grey.
TEST(WorkingResolution, ThinLinesAreReadInGreyOnlyFromAnEnlargedGreyPage) {
  const auto scanned = [](int x, int y) { return static_cast<uint8_t>(x < 20 && y < 20 ? 40 + x + y : 250); };
  const auto blackAndWhite = [](int x, int y) { return static_cast<uint8_t>(x < 20 && y < 20 ? 0 : 255); };
  const struct {
    int dpi;
    bool twoLevels;
    bool inGrey;
  } cases[] = {
      {150, false, true}, {200, false, true}, {150, true, false}, {300, false, false}, {400, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + (c.twoLevels ? " dpi, black and white" : " dpi, grey"));
    const std::unique_ptr<CPageImage> page =
        c.twoLevels ? GreyPage(120, 90, c.dpi, blackAndWhite) : GreyPage(120, 90, c.dpi, scanned);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->GetDepth(), 8);
    EXPECT_EQ(ReadsThinLinesInGrey(*page, PageScale::Of(*page, kMaxSide)), c.inGrey);
  }
  const std::unique_ptr<CPageImage> bits = PageWithSquare(120, 90, 150, 150, {10, 10, 19, 19});
  EXPECT_FALSE(ReadsThinLinesInGrey(*bits, PageScale::Of(*bits, kMaxSide)));
  EXPECT_EQ(GreyRowsOf(*bits), nullptr);

  // The grey handed over is the page's, top row first, a byte a pixel.
  const std::unique_ptr<CPageImage> page = GreyPage(7, 5, 150, scanned);
  ASSERT_TRUE(page);
  win::HGLOBAL rows = GreyRowsOf(*page);
  ASSERT_NE(rows, nullptr);
  ASSERT_GE(win::GlobalSize(rows), size_t{35});
  const auto* bytes = static_cast<const uint8_t*>(win::GlobalLock(rows));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(bytes[y * 7 + x], scanned(x, y)) << x << "," << y;
  win::GlobalUnlock(rows);
  win::GlobalFree(rows);
}

TEST(WorkingResolution, RecordsAndLayoutComeBackInThePagePixels) {
  const PageScale scale = PageScale::For(1240, 1754, 150, 150, kMaxSide);
  // A horizontal and a vertical character read on the copy at twice the page's size.
  CharRecord across{};
  across.linePosition = 200;
  across.lineTop = 100;
  across.lineExtent = 60;
  across.lineWidth = 800;
  across.region = 0;
  across.box14 = 104;  // top
  across.box16 = 240;  // left
  across.box18 = 50;   // height
  across.box20 = 40;   // width
  CharRecord down = across;
  down.typeAndVertical = kVerticalBit;
  down.linePosition = 999;  // the line's right
  down.lineWidth = 0;
  down.box14 = 989;  // right
  down.box16 = 300;  // top
  down.box18 = 40;   // width
  down.box20 = 50;   // height
  std::vector<uint8_t> records(3 * kCharRecordSize, 0);
  std::memcpy(records.data(), &across, kCharRecordSize);
  std::memcpy(records.data() + kCharRecordSize, &down, kCharRecordSize);
  RecordsToPage(records, scale);
  const CharBox a = BoxOf(*ReadCharRecord(records, 0));
  EXPECT_EQ(a.left, 120);
  EXPECT_EQ(a.top, 52);
  EXPECT_EQ(a.right, 139);
  EXPECT_EQ(a.bottom, 76);
  EXPECT_EQ(ReadCharRecord(records, 0)->linePosition, 100);
  EXPECT_EQ(ReadCharRecord(records, 0)->lineExtent, 30);
  EXPECT_EQ(ReadCharRecord(records, 0)->lineWidth, 400);
  const CharBox d = BoxOf(*ReadCharRecord(records, 1));
  EXPECT_EQ(d.left, 475);
  EXPECT_EQ(d.right, 494);
  EXPECT_EQ(d.top, 150);
  EXPECT_EQ(d.bottom, 174);
  EXPECT_EQ(ReadCharRecord(records, 1)->linePosition, 499);
  // The spare record without a box stays as it was.
  EXPECT_EQ(ReadCharRecord(records, 2)->box20, 0);

  CImageBound root({0, 0, 1240, 1754});
  ASSERT_TRUE(root.AddRegion({100, 200, 599, 399}, kKindHorizontal));
  root.setRedInk(CRect{10, 10, 29, 29});
  LayoutToWork(root, scale);
  EXPECT_EQ(root.rect().right, 2480);
  EXPECT_EQ(root.GetAt(0)->rect().left, 200);
  EXPECT_EQ(root.GetAt(0)->rect().bottom, 799);
  LayoutToPage(root, scale);
  EXPECT_EQ(root.rect().right, 1240);
  EXPECT_EQ(root.GetAt(0)->rect().left, 100);
  EXPECT_EQ(root.GetAt(0)->rect().top, 200);
  EXPECT_EQ(root.GetAt(0)->rect().right, 599);
  EXPECT_EQ(root.GetAt(0)->rect().bottom, 399);
  EXPECT_EQ(root.redInk()->right, 29);
}

}  // namespace
}  // namespace kvsdk
