// The page view without its window: coordinates, zoom steps, drawing zones, and the edit operations.
#include <gtest/gtest.h>

#include <optional>

#include "ModelTestSupport.h"
#include "PageViewModel.h"

namespace vtlocr {
namespace {

using test::PatternImage;

// The cases fit x = (client x + scroll x) / zoom and y = 99 - (client y + scroll y) / zoom, with
// the quotient truncated before subtracting. For example, (5 + 20) / 2 = 12.5 gives 12, and 99 - 7
// gives 92. The page is 100 rows high, and nothing is clamped to it.
TEST(PageCoordinatesTest, MapsClientPointsWithoutClamping) {
  EXPECT_EQ(ClientToPage({10, 0}, {0, 0}, 0.3f, 100), (PagePoint{33, 99}));
  EXPECT_EQ(ClientToPage({5, 5}, {20, 10}, 2.0f, 100), (PagePoint{12, 92}));
  EXPECT_EQ(ClientToPage({500, 300}, {0, 0}, 1.0f, 100), (PagePoint{500, -201}));
  // A vanishing zoom keeps the coordinates inside int.
  const PagePoint far = ClientToPage({1000, 1000}, {0, 0}, 1e-30f, 100);
  // The signs are checked because 1000 / 1e-30 lies far outside int, and a cast that wrapped could
  // flip them.
  EXPECT_GT(far.x, 0);
  EXPECT_LT(far.y, 0);
}

// At or above 1, a step is 1 (1 to 2, 4 to 3); below 1, it is 0.25 (0.3 to 0.55). Zoom stops at 4
// going in and at 0.25 going out, and a refused step reports false and leaves zoom untouched.
TEST(ZoomStepTest, StepsAndLimits) {
  struct Case {
    float from;
    bool in;
    std::optional<float> to;
  } cases[] = {
      {1.0f, true, 2.0f},   {3.0f, true, 4.0f},   {4.0f, true, std::nullopt}, {0.5f, true, 0.75f},
      {0.3f, true, 0.55f},  {1.0f, false, 0.75f}, {2.0f, false, 1.0f},        {0.25f, false, std::nullopt},
      {0.3f, false, 0.05f}, {4.0f, false, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.in ? " in" : " out"));
    float zoom = c.from;
    const bool changed = c.in ? ZoomInStep(zoom) : ZoomOutStep(zoom);
    EXPECT_EQ(changed, c.to.has_value());
    // For a refused step, value_or falls back to the starting zoom, so the check asserts the zoom
    // did not move.
    EXPECT_NEAR(zoom, c.to.value_or(c.from), 1e-6);
  }
}

class PageViewTest : public test::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    // A 100 x 80, 24-bit pattern page at 300 dpi. Judging by the crop, copy and status checks
    // below, pixel (x, y) reads as colour (x, y, 7).
    doc_.Lock()->page = PatternImage(100, 80, 24, 300);
    doc_.Lock()->openPath = u"/page.png";
    view_.SetTempFolder(Folder());
    // Add-text-box mode is entered so that the drags below draw zones.
    view_.EnterAddTextBox();
  }
  // Drags from client point a to b at zoom 1 without scrolling (page row = 79 - client y).
  void Drag(ClientPoint a, ClientPoint b) {
    ClientPoint scroll;
    view_.LButtonDown({0, 0}, a);
    view_.MouseMove(b, {0, 0}, 100, 80, 400, 300, scroll);
    view_.LButtonUp();
  }
  // Client y is 79 minus the page row, the inverse of the mapping Drag relies on, so a zone drawn
  // here comes back with the same coordinates.
  void DrawZone(const Zone& z) { Drag({z.left, 79 - z.top}, {z.right, 79 - z.bottom}); }
  // The pointer pixel chooses which zone an edit acts on, and where a paste puts its top-left
  // corner.
  void PointAt(int x, int y) { view_.SetPointerPixel({x, y}); }

  DocumentState doc_;
  PageViewModel view_{doc_};
  test::FakeClipboard clipboard_;
};

// A zone is made only when the drag spans more than 9 pixels in both directions. Corners are put
// in order whichever way the drag runs, and zones past the page are kept as drawn.
TEST_F(PageViewTest, DragsMakeZonesOnlyPastNinePixels) {
  struct Case {
    ClientPoint from, to;
    std::optional<Zone> zone;
  } cases[] = {
      {{10, 10}, {10, 10}, std::nullopt},              // a click
      {{10, 10}, {19, 40}, std::nullopt},              // 9 pixels across
      {{10, 10}, {40, 19}, std::nullopt},              // 9 pixels down
      {{10, 10}, {20, 20}, Zone{10, 69, 20, 59}},      // 10 pixels each way
      {{20, 20}, {10, 10}, Zone{10, 69, 20, 59}},      // the reverse drag: the same zone
      {{90, 70}, {250, 200}, Zone{90, 9, 250, -121}},  // past the page: kept as drawn
      {{-30, -40}, {5, 5}, Zone{-30, 119, 5, 74}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
    doc_.Lock()->zones.clear();
    Drag(c.from, c.to);
    if (c.zone) {
      ASSERT_EQ(doc_.Lock()->zones.size(), 1u);
      EXPECT_EQ(doc_.Lock()->zones[0], *c.zone);
    } else {
      EXPECT_TRUE(doc_.Lock()->zones.empty());
    }
    // Whatever the drag, the overlay keeps the page width of 100.
    EXPECT_EQ(view_.zoneOverlay().Width(), 100);
  }
}

TEST_F(PageViewTest, RubberBandIsBlueOnTheOverlayOnly) {
  Drag({10, 10}, {40, 40});
  const imaging::Rgb blue = imaging::MakeRgb(0, 0, 255);
  // The band is drawn on the overlay, reaching column 8 but not column 7, and the page pixel under
  // it stays unchanged.
  EXPECT_EQ(view_.zoneOverlay().GetPixelColor(10, 69), blue);  // corner
  EXPECT_EQ(view_.zoneOverlay().GetPixelColor(8, 55), blue);   // column x0 - 2
  EXPECT_NE(view_.zoneOverlay().GetPixelColor(7, 55), blue);
  EXPECT_NE(doc_.Lock()->page.GetPixelColor(10, 69), blue);
  EXPECT_EQ(view_.zoneOverlay().BitsPerPixel(), 24);
}

// With the pointer inside both zones, crop and cut act on the newest, while copy and clear act on
// the oldest.
TEST_F(PageViewTest, EditsTakeTheNewestOrTheOldestZone) {
  const Zone older{10, 60, 50, 20}, newer{30, 70, 70, 30};
  struct Case {
    const char* op;
    Zone expected;
  } cases[] = {{"crop", newer}, {"cut", newer}, {"copy", older}, {"clear", older}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // Each case starts afresh: a new page, the overlay off, add mode on and no zones, since the
    // previous operation may have changed each of these.
    doc_.Lock()->page = PatternImage(100, 80, 24, 300);
    view_.SetOverlayActive(false);
    view_.EnterAddTextBox();
    doc_.Lock()->zones.clear();
    DrawZone(older);
    DrawZone(newer);
    ASSERT_EQ(doc_.Lock()->zones.size(), 2u);
    PointAt(40, 40);  // inside both
    const std::string op = c.op;
    if (op == "crop") {
      view_.Crop();
      EXPECT_EQ(doc_.Lock()->page.Width(), c.expected.right - c.expected.left);
      EXPECT_EQ(doc_.Lock()->page.Height(), c.expected.top - c.expected.bottom);
      // Page pixel (0, 0) after the crop comes from (30, 30), the newer zone's left and bottom, so
      // the crop's row 0 is the zone's bottom row.
      EXPECT_EQ(doc_.Lock()->page.GetPixelColor(0, 0), imaging::MakeRgb(30, 30, 7));
      EXPECT_EQ(doc_.Lock()->undoKind, kUndoViewEdit);
      EXPECT_EQ(doc_.Lock()->undoSnapshot.Width(), 100);
      EXPECT_TRUE(doc_.Lock()->zones.empty());
    } else if (op == "cut") {
      view_.Cut(clipboard_);
      EXPECT_EQ(view_.copiedZones(), std::vector<Zone>{c.expected});
      // Both corners, left-bottom and right-top, turn white, so a cut whitens the zone's edges
      // inclusively. The column just left of it is untouched.
      EXPECT_EQ(doc_.Lock()->page.GetPixelColor(c.expected.left, c.expected.bottom),
                imaging::MakeRgb(255, 255, 255));
      EXPECT_EQ(doc_.Lock()->page.GetPixelColor(c.expected.right, c.expected.top),
                imaging::MakeRgb(255, 255, 255));
      EXPECT_NE(doc_.Lock()->page.GetPixelColor(c.expected.left - 1, c.expected.bottom),
                imaging::MakeRgb(255, 255, 255));
      EXPECT_TRUE(std::filesystem::exists(Path("paste.bmp")));
      EXPECT_TRUE(doc_.Lock()->imageModified);
    } else if (op == "copy") {
      view_.Copy(clipboard_);
      EXPECT_EQ(view_.copiedZones(), std::vector<Zone>{c.expected});
      EXPECT_EQ(doc_.Lock()->zones.size(), 2u);
      // A copy places exactly one CF_DIB format on the clipboard: the zone's 40 x 40 pixels,
      // starting from its left-bottom corner (10, 20).
      ASSERT_EQ(clipboard_.formats.size(), 1u);
      EXPECT_EQ(clipboard_.formats[0].name, "CF_DIB");
      imaging::Image clip;
      ASSERT_TRUE(clip.ReadPackedDib(clipboard_.formats[0].bytes));
      EXPECT_EQ(clip.Width(), c.expected.right - c.expected.left);
      EXPECT_EQ(clip.Height(), c.expected.top - c.expected.bottom);
      EXPECT_EQ(clip.GetPixelColor(0, 0), imaging::MakeRgb(10, 20, 7));
    } else {
      view_.ClearSelection();
      EXPECT_EQ(doc_.Lock()->zones, std::vector<Zone>{newer});
    }
  }
}

// The copied zone spans columns 10 to 20 and rows 30 to 40 inclusive, so the pasted block is 11 x
// 11.
TEST_F(PageViewTest, PasteIsOneLargerAndClippedAtTheEdges) {
  DrawZone({10, 40, 20, 30});
  PointAt(15, 35);
  view_.Copy(clipboard_);
  ASSERT_TRUE(view_.CanPaste());
  const imaging::Image before = doc_.Lock()->page;

  PointAt(60, 70);  // the block's top-left corner
  view_.Paste();
  // Columns 60..70 and rows 60..70 take the colours of columns 10..20 and rows 30..40: 11 x 11 pixels.
  EXPECT_EQ(doc_.Lock()->page.GetPixelColor(60, 60), before.GetPixelColor(10, 30));
  EXPECT_EQ(doc_.Lock()->page.GetPixelColor(70, 70), before.GetPixelColor(20, 40));
  EXPECT_EQ(doc_.Lock()->page.GetPixelColor(71, 70), before.GetPixelColor(71, 70));
  EXPECT_EQ(doc_.Lock()->page.GetPixelColor(60, 59), before.GetPixelColor(60, 59));
  // A paste clears the zones and leaves add-text-box mode.
  EXPECT_TRUE(doc_.Lock()->zones.empty());
  EXPECT_FALSE(view_.addTextBox());

  PointAt(95, 5);  // near the right and bottom edges: the rest is dropped
  view_.Paste();
  // With the top-left corner at (95, 5), column 99 is 4 columns in, giving source column 14. Row 0
  // is 5 rows down from row 40, giving source row 35. The page keeps its size.
  EXPECT_EQ(doc_.Lock()->page.GetPixelColor(99, 0), before.GetPixelColor(14, 35));
  EXPECT_EQ(doc_.Lock()->page.Width(), 100);
}

TEST_F(PageViewTest, ZonesPastThePageNeverReachOutsideIt) {
  Drag({-500, -500}, {900, 700});  // a zone far larger than the page around it
  ASSERT_EQ(doc_.Lock()->zones.size(), 1u);
  PointAt(50, 40);
  view_.Copy(clipboard_);
  PointAt(-200, 900);
  view_.Paste();  // every page pixel now comes from outside the page, read as 0
  EXPECT_EQ(doc_.Lock()->page.GetPixelColor(50, 40), imaging::MakeRgb(0, 0, 0));
  view_.EnterAddTextBox();
  Drag({-500, -500}, {900, 700});
  PointAt(50, 40);
  view_.Cut(clipboard_);
  // A cut over a zone far larger than the page whitens the page from corner to corner, without
  // writing outside it.
  EXPECT_EQ(doc_.Lock()->page.GetPixelColor(0, 0), imaging::MakeRgb(255, 255, 255));
  EXPECT_EQ(doc_.Lock()->page.GetPixelColor(99, 79), imaging::MakeRgb(255, 255, 255));
  view_.EnterAddTextBox();
  DrawZone({-5, 200, 300, -9});
  PointAt(20, 20);
  view_.Crop();
  // A crop zone that reaches past every edge leaves the page at its full 100 x 80.
  EXPECT_EQ(doc_.Lock()->page.Width(), 100);
  EXPECT_EQ(doc_.Lock()->page.Height(), 80);
}

TEST_F(PageViewTest, PaintingWithoutOverlayDropsTheZones) {
  DrawZone({10, 40, 30, 20});
  PaintPlan plan = view_.PreparePaint();
  // With the overlay active, painting draws the overlay and keeps the zones.
  EXPECT_EQ(plan.image, &view_.zoneOverlay());
  EXPECT_EQ(doc_.Lock()->zones.size(), 1u);
  view_.SetZoom(0.5f);
  view_.SetOverlayActive(false);
  plan = view_.PreparePaint();
  EXPECT_EQ(plan.image, &doc_.Lock()->page);
  EXPECT_EQ(plan.width, 50);
  EXPECT_EQ(plan.height, 40);
  // Turning the overlay off makes painting use the page, scaled to 50 x 40 at zoom 0.5, and clears
  // the zones.
  EXPECT_TRUE(doc_.Lock()->zones.empty());
  PointAt(3, 4);
  doc_.Lock()->facts = ComputePageFacts(doc_.Lock()->page);
  doc_.Lock()->currentPage = doc_.Lock()->pageCount = 1;
  // 100 pixels at 300 dpi is 8.47 mm and 80 pixels is 6.77 mm, shown as 8 and 6. After the pointer
  // position, the status gives the colour (3, 4, 7) of pixel (3, 4).
  EXPECT_EQ(view_.PreparePaint().status,
            u"100*80pixels/300*300dpi/8*6mm/24bits//page.png : 1/1  X   3 Y   4 RGBI  3,  4,  7,0 t0");
}

TEST_F(PageViewTest, SkewTurnsOnlyPastAHundredthAndAtRightAngles) {
  struct Case {
    int32_t skew, orientation;
    int width, height;
  } cases[] = {{10, 0, 100, 80}, {0, 45, 100, 80}, {0, 90, 80, 100}, {0, 180, 100, 80}, {5000, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.skew << " " << c.orientation);
    doc_.Lock()->page = PatternImage(100, 80, 24, 300);
    view_.ApplySkew(c.skew, c.orientation);
    if (c.width == 0) {
      EXPECT_GT(doc_.Lock()->page.Width(), 100);  // turned by 5 degrees on an enlarged canvas
    } else {
      EXPECT_EQ(doc_.Lock()->page.Width(), c.width);
      EXPECT_EQ(doc_.Lock()->page.Height(), c.height);
    }
  }
}

}  // namespace
}  // namespace vtlocr
