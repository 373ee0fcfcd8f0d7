// The image-processing commands on the document without a window: colour drop-out and background
// removal, threshold (automatic and through the dialog's session), brightness and contrast, quarter turns,
// and their Undo and Redo.
#include "ImageCommands.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>

#include "AppPaths.h"
#include "DocumentCommands.h"
#include "FormRemoval.h"
#include "ModelTestSupport.h"
#include "PageViewModel.h"
#include "TintpeelRemover.h"

namespace vtlocr {
namespace {

using imaging::Image;
using imaging::MakeRgb;

using test::SameImage;

// A colour page of `bpp` bits (24 or 32) whose pixels run through distinct red, green and blue values.
Image ColourPage(int bpp) {
  // Each channel runs apart from the others: at x = 4, y = 2 red is 167, green 123 and blue 250 -
  // 120 - 2 = 128. No value leaves 0 to 255, so the casts never wrap.
  Image page;
  page.Create(5, 3, bpp);
  // Different resolutions on the two axes let a test see whether X and Y are kept, lost or
  // swapped.
  page.SetXDpi(200);
  page.SetYDpi(100);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      page.SetPixelColor(x, y,
                         MakeRgb(static_cast<uint8_t>(40 * x + 7), static_cast<uint8_t>(60 * y + 3),
                                 static_cast<uint8_t>(250 - 30 * x - y)));
  return page;
}

// An 8-bit grey page of the given levels in one row.
Image GreyRow(std::initializer_list<uint8_t> levels) {
  Image page;
  // The width is the number of levels given, so GreyRow({100, 243}) is a 2 x 1 page.
  page.Create(static_cast<int>(levels.size()), 1, 8);
  // The palette is set before any pixel is written, so each grey colour written has a palette to
  // be read back through.
  page.SetGreyPalette();
  int x = 0;
  for (uint8_t v : levels) page.SetPixelColor(x++, 0, MakeRgb(v, v, v));
  return page;
}

// Each case runs through a one-pixel page. Brightness 20 takes 100 to 120 and clamps 250 at 255.
// Contrast 100 sends 64 to 0 and 200 to 255. Contrast -100 flattens 17 to 128.
TEST(BrightnessContrastTable, LevelsOfTheTable) {
  struct Case {
    int brightness, contrast, level, expected;
  };
  const Case cases[] = {
      {20, 0, 100, 120},
      {20, 0, 250, 255},
      {0, 100, 64, 0},
      {0, 100, 200, 255},
      {0, 0, 0, 0},
      {0, 0, 255, 255},
      {-50, 0, 30, 0},
      {0, -100, 17, 128},
      {10, 0, 0, 10},
      // 0.01f lies just below 0.01, so 1 x 50 x 0.01f + 128.5 stays below 129.
      {0, -50, 129, 128},
  };
  for (const Case& c : cases) {
    Image base = GreyRow({static_cast<uint8_t>(c.level)});
    Image out;
    ApplyBrightnessContrast(base, c.brightness, c.contrast, out);
    // On a grey page red, green and blue agree, so the red channel alone is checked.
    EXPECT_EQ(out.GetPixelColor(0, 0).red, c.expected)
        << "b " << c.brightness << " c " << c.contrast << " level " << c.level;
  }
}

TEST(ColourPlane, ChannelsAndBlackPlaneOf24And32BitPages) {
  for (int bpp : {24, 32}) {
    const Image page = ColourPage(bpp);
    struct Case {
      ColourOperation operation;
      // The lambdas capture nothing, so they convert to this plain function pointer.
      uint8_t (*expected)(imaging::Rgb);
    };
    const Case cases[] = {
        {ColourOperation::kRedDrop, [](imaging::Rgb c) { return c.red; }},
        {ColourOperation::kGreenDrop, [](imaging::Rgb c) { return c.green; }},
        {ColourOperation::kBlueDrop, [](imaging::Rgb c) { return c.blue; }},
        {ColourOperation::kBackgroundRemove,
         [](imaging::Rgb c) {
           // At (0,0) the pixel is 7, 3, 250: (2142 + 1803 + 29250) / 1024 = 33195 / 1024, which
           // truncates to 32.
           return static_cast<uint8_t>((306 * c.red + 601 * c.green + 117 * c.blue) / 1024);
         }},
    };
    for (const Case& c : cases) {
      Image plane;
      ASSERT_TRUE(ColourPlane(page, c.operation, plane)) << bpp;
      // Whatever the operation, the plane comes out 8-bit and keeps both resolutions of the page.
      ASSERT_EQ(plane.BitsPerPixel(), 8);
      EXPECT_EQ(plane.XDpi(), 200);
      EXPECT_EQ(plane.YDpi(), 100);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
          ASSERT_EQ(plane.GetPixelColor(x, y).red, c.expected(page.GetPixelColor(x, y)))
              << bpp << " bits, operation " << static_cast<int>(c.operation) << " at " << x << "," << y;
    }
  }
  Image plane;
  // A page that is already 8-bit is refused, and so is an empty image.
  EXPECT_FALSE(ColourPlane(GreyRow({1, 2}), ColourOperation::kRedDrop, plane));
  EXPECT_FALSE(ColourPlane(Image(), ColourOperation::kRedDrop, plane));
}

TEST(ThresholdLevels, RecommendationAndEditText) {
  // The mean is truncated, not rounded, so 171.5 gives 171.
  EXPECT_EQ(RecommendedThreshold(GreyRow({100, 243})), 171);  // mean 171.5
  // The mean is 1279 / 10 = 127.9, and truncation still gives 127.
  EXPECT_EQ(RecommendedThreshold(GreyRow({127, 128, 128, 128, 128, 128, 128, 128, 128, 128})), 127);
  // An empty image gives 0 rather than failing.
  EXPECT_EQ(RecommendedThreshold(Image()), 0);

  struct Case {
    std::u16string_view text;
    int level;
    bool rewritten;
  };
  // Values above 255 clamp to 255 and are flagged as rewritten. A negative value also becomes 255,
  // not 0. Empty text, a lone minus and trailing letters give 0 with no rewrite. A 23-digit number
  // too long for any integer type still yields 255.
  const Case cases[] = {
      {u"127", 127, false}, {u"300", 255, true},
      {u"-5", 255, true},   {u"", 0, false},
      {u"-", 0, false},     {u"12a", 0, false},
      {u"0", 0, false},     {u"255", 255, false},
      {u"256", 255, true},  {u"99999999999999999999999", 255, true},
  };
  for (const Case& c : cases) {
    const ThresholdEditLevel got = ThresholdLevelOfEdit(c.text);
    EXPECT_EQ(got.level, c.level) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(got.rewritten, c.rewritten) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(QuarterTurns, KeepTheResolution) {
  for (bool right : {true, false}) {
    Image page = test::PatternImage(300, 200, 24, 300);
    page.SetYDpi(150);
    // The corner is read before the turn, so the checks below can locate it afterwards.
    const imaging::Rgb corner = page.GetPixelColor(0, 0);
    ASSERT_TRUE(TurnKeepingResolution(page, right));
    // A 300 x 200 page becomes 200 x 300, yet each axis keeps its own resolution instead of the
    // two being exchanged.
    EXPECT_EQ(page.Width(), 200);
    EXPECT_EQ(page.Height(), 300);
    EXPECT_EQ(page.XDpi(), 300);
    EXPECT_EQ(page.YDpi(), 150);
    // Bottom-left goes to top-left on a clockwise turn and to bottom-right on a counter-clockwise one.
    EXPECT_EQ(right ? page.GetPixelColor(0, 299) : page.GetPixelColor(199, 0), corner);
  }
  Image empty;
  // An empty image cannot be turned and reports failure.
  EXPECT_FALSE(TurnKeepingResolution(empty, true));
}

class ImageCommandsTest : public test::DocumentFixture {
 protected:
  ImageCommandsTest() : DocumentFixture(FAKES_DIR) {}
  void SetUp() override {
    DocumentFixture::SetUp();
    // Built after the base SetUp so that doc_, view_, hosts_ and boxes_ exist. No remover is
    // given, so background removal here takes the black-plane path.
    commands_ = std::make_unique<ImageCommands>(doc_, view_, hosts_, boxes_);
  }

  // Load leaves undoKind alone, so tests that need a clean undo state set it themselves.
  void Load(const Image& page) {
    doc_.Lock()->page = page;
    doc_.Lock()->baseCopy = page;
    doc_.Lock()->brightness = 0;
    doc_.Lock()->contrast = 0;
    doc_.Lock()->imageModified = false;
  }

  // Gives the expected page for a brightness and contrast pair applied once to the given base.
  Image Brightened(const Image& base, int brightness, int contrast) {
    Image out;
    ApplyBrightnessContrast(base, brightness, contrast, out);
    return out;
  }

  std::unique_ptr<ImageCommands> commands_;
};

TEST_F(ImageCommandsTest, ColourCommandsActOnColourPagesOnly) {
  for (int bpp : {24, 32}) {
    const Image page = ColourPage(bpp);
    Load(page);
    const auto report = commands_->OnColorProcess(ColourOperation::kRedDrop);
    ASSERT_TRUE(report) << bpp;
    EXPECT_EQ(report->labelKey, u"IDS_LEFT_R");
    EXPECT_EQ(doc_.Lock()->page.BitsPerPixel(), 8);
    // At (2,1) the red value is 40 x 2 + 7 = 87, and the 8-bit page must hold the same level.
    EXPECT_EQ(doc_.Lock()->page.GetPixelColor(2, 1).red, page.GetPixelColor(2, 1).red);
    // The base copy follows the new page, so a later brightness change starts from the plane, not
    // from the colour page.
    EXPECT_TRUE(SameImage(doc_.Lock()->baseCopy, doc_.Lock()->page));
    EXPECT_TRUE(SameImage(doc_.Lock()->undoSnapshot, page));
    EXPECT_EQ(doc_.Lock()->undoKind, kUndoImage);
    EXPECT_TRUE(doc_.Lock()->imageModified);
    EXPECT_TRUE(doc_.Lock()->unsavedImage);
    // Undo brings the colour page back, Redo the red plane.
    documents_->OnUndo();
    EXPECT_TRUE(SameImage(doc_.Lock()->page, page));
    documents_->OnRedo();
    EXPECT_EQ(doc_.Lock()->page.BitsPerPixel(), 8);
  }
  // An 8-bit page: nothing happens.
  Load(GreyRow({1, 2, 3}));
  // Load keeps the last loop pass's undo kind, so it is cleared here. That lets the check below
  // show a refused command records nothing.
  doc_.Lock()->undoKind = kUndoNone;
  EXPECT_FALSE(commands_->OnColorProcess(ColourOperation::kRedDrop));
  EXPECT_EQ(doc_.Lock()->page.BitsPerPixel(), 8);
  EXPECT_EQ(doc_.Lock()->undoKind, kUndoNone);
  EXPECT_FALSE(doc_.Lock()->imageModified);
}

TEST_F(ImageCommandsTest, BackgroundRemovalFallsBackToTheBlackPlane) {
  const Image page = ColourPage(24);
  Image k;
  // The K plane from SplitK is the page expected whenever no remover succeeds.
  ASSERT_TRUE(page.SplitK(&k));

  // Without a remover, and with one that fails, the page becomes its black plane.
  int calls = 0;
  for (bool withFailingRemover : {false, true}) {
    if (withFailingRemover)
      commands_ = std::make_unique<ImageCommands>(doc_, view_, hosts_, boxes_, [&](const Image&, Image&) {
        ++calls;
        return false;
      });
    Load(page);
    const auto report = commands_->OnColorProcess(ColourOperation::kBackgroundRemove);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->labelKey, u"IDS_RIGHT_K");
    EXPECT_TRUE(SameImage(doc_.Lock()->page, k));
  }
  EXPECT_EQ(calls, 1);

  // A remover that works gives its result.
  const Image cleaned = GreyRow({9, 8, 7});
  // The remover must receive the colour page as loaded, and its 3-pixel-wide result then becomes
  // the page.
  commands_ = std::make_unique<ImageCommands>(doc_, view_, hosts_, boxes_, [&](const Image& in, Image& out) {
    EXPECT_TRUE(SameImage(in, page));
    out = cleaned;
    return true;
  });
  Load(page);
  ASSERT_TRUE(commands_->OnColorProcess(ColourOperation::kBackgroundRemove));
  EXPECT_TRUE(SameImage(doc_.Lock()->page, cleaned));
  // Red drop never asks the remover.
  Load(page);
  ASSERT_TRUE(commands_->OnColorProcess(ColourOperation::kGreenDrop));
  // A width of 5 shows the green plane was made, not the remover's 3-wide page.
  EXPECT_EQ(doc_.Lock()->page.Width(), 5);
}

TEST_F(ImageCommandsTest, TintpeelCleansThroughItsFileOrLeavesItToTheKit) {
  const Image page = ColourPage(32);
  Image k;
  ASSERT_TRUE(page.SplitK(&k));
  // The fake outside programs append each call they receive to this log file.
  const std::string log = Path("calls.txt");
  setenv("FAKE_OUTSIDE_LOG", log.c_str(), 1);
  struct Case {
    const char* programFolder;
    const char* scriptedResult;
    int expectedLevel;  // -1: the K plane
  };
  // Result "0" gives the fake's page, with level 77 at (4,2). Result "4" and a folder without the
  // program both leave the K plane.
  const Case cases[] = {{FAKES_DIR, "0", 77}, {FAKES_DIR, "4", -1}, {"/nonexistent/", "0", -1}};
  std::list<OutsideTools> tools;  // each case's, alive as long as its remover
  for (const Case& c : cases) {
    setenv("FAKE_TINTPEEL_RESULT", c.scriptedResult, 1);
    commands_ = std::make_unique<ImageCommands>(
        doc_, view_, hosts_, boxes_, MakeTintpeelRemover(tools.emplace_back(c.programFolder), Folder()));
    Load(page);
    ASSERT_TRUE(commands_->OnColorProcess(ColourOperation::kBackgroundRemove));
    if (c.expectedLevel < 0)
      EXPECT_TRUE(SameImage(doc_.Lock()->page, k)) << c.programFolder << " " << c.scriptedResult;
    else
      EXPECT_EQ(doc_.Lock()->page.GetPixelColor(4, 2).red, c.expectedLevel);
    // In every case, success or failure, no temporary output file is left in the folder.
    EXPECT_FALSE(std::filesystem::exists(Path("~~cmykout.bmp")));
  }
  unsetenv("FAKE_TINTPEEL_RESULT");
  unsetenv("FAKE_OUTSIDE_LOG");
  const std::string file = Path("~~cmykout.bmp");
  // Only the two cases with the fake folder reach the program, so the log holds exactly two
  // identical calls.
  const std::string call = "tintpeel " + file + "|" + file + "|20\n";
  EXPECT_EQ(test::ReadFile(log), call + call);
}

TEST_F(ImageCommandsTest, FormRemoveReplacesThePageOrSaysItFailed) {
  const Image page = ColourPage(24);
  const std::string log = Path("calls.txt");
  setenv("FAKE_OUTSIDE_LOG", log.c_str(), 1);
  Load(page);
  // A brightness undo is set up first, so the checks below can show that form removal leaves it
  // untouched.
  doc_.Lock()->undoKind = kUndoBrightness;
  {
    // A tools object of its own: imgframe is unloaded with it, so the missing library below stays missing.
    OutsideTools tools(FAKES_DIR);
    ASSERT_TRUE(RemoveFormOfPage(doc_, tools, Folder(), boxes_));
  }
  // A red level of 200 comes from the fake imgframe's output page, not from ColourPage.
  EXPECT_EQ(doc_.Lock()->page.GetPixelColor(1, 1).red, 200);
  // Undo, base copy and the modified flag are the earlier command's.
  EXPECT_EQ(doc_.Lock()->undoKind, kUndoBrightness);
  EXPECT_TRUE(SameImage(doc_.Lock()->baseCopy, page));
  EXPECT_FALSE(doc_.Lock()->imageModified);
  EXPECT_EQ(test::ReadFile(log),
            "imgframe " + Path("in_frame.bmp") + "|" + Path("out_frame.bmp") + "|255,255,255,0,0\n");
  // A successful removal shows no message box.
  EXPECT_TRUE(boxes_.boxes.empty());

  // A failing call and a missing library: "remove failed", the page stays, no file is left.
  setenv("FAKE_IMGFRAME_RESULT", "7", 1);
  // Each folder fails differently, by a nonzero result or by no library at all, and each failure
  // adds one box.
  for (const char* folder : {FAKES_DIR, "/nonexistent/"}) {
    Load(page);
    OutsideTools tools(folder);
    EXPECT_FALSE(RemoveFormOfPage(doc_, tools, Folder(), boxes_));
    EXPECT_TRUE(SameImage(doc_.Lock()->page, page));
    EXPECT_FALSE(std::filesystem::exists(Path("in_frame.bmp")));
  }
  unsetenv("FAKE_IMGFRAME_RESULT");
  unsetenv("FAKE_OUTSIDE_LOG");
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_EQ(boxes_.boxes[1].text, u"remove failed");
  EXPECT_EQ(boxes_.boxes[1].caption, u" ");
  // A document without a page fails without showing a box, since the count stays at 2.
  DocumentState empty;
  EXPECT_FALSE(RemoveFormOfPage(empty, *tools_, Folder(), boxes_));
  EXPECT_EQ(boxes_.boxes.size(), 2u);
}

TEST_F(ImageCommandsTest, BrightnessAndContrastStartFromTheBaseCopy) {
  const Image page = test::PatternImage(16, 4, 24, 300);
  Load(page);
  // The second release starts again from the base copy, so the result is brightness 30 applied
  // once. previousBrightness keeps the 10 for Undo.
  commands_->OnBrightnessReleased(10);
  commands_->OnBrightnessReleased(30);
  // Brightness 30 once, not 40.
  EXPECT_TRUE(SameImage(doc_.Lock()->page, Brightened(page, 30, 0)));
  EXPECT_EQ(doc_.Lock()->undoKind, kUndoBrightness);
  EXPECT_EQ(doc_.Lock()->previousBrightness, 10);

  // Undo: the slider goes back to 10, the value stays 30 and the next contrast change applies it.
  hosts_.sliders.clear();
  documents_->OnUndo();
  EXPECT_TRUE(SameImage(doc_.Lock()->page, Brightened(page, 10, 0)));
  ASSERT_EQ(hosts_.sliders.size(), 1u);
  EXPECT_EQ(hosts_.sliders[0], std::make_pair(true, 10));
  EXPECT_EQ(doc_.Lock()->brightness, 30);
  // After Undo the kind is stored negated, and Redo then restores brightness 30 and moves the
  // slider to 30.
  EXPECT_EQ(doc_.Lock()->undoKind, -kUndoBrightness);
  documents_->OnRedo();
  EXPECT_TRUE(SameImage(doc_.Lock()->page, Brightened(page, 30, 0)));
  EXPECT_EQ(hosts_.sliders.back(), std::make_pair(true, 30));
  // After undoing again the page shows 10, but the stored brightness is still 30, so contrast 40
  // is applied together with brightness 30.
  documents_->OnUndo();
  commands_->OnContrastReleased(40);
  EXPECT_TRUE(SameImage(doc_.Lock()->page, Brightened(page, 30, 40)));
  EXPECT_EQ(doc_.Lock()->undoKind, kUndoContrast);
  EXPECT_EQ(doc_.Lock()->previousContrast, 0);

  // Without a page only the values move.
  DocumentState empty;
  PageViewModel emptyView(empty);
  ImageCommands onEmpty(empty, emptyView, hosts_, boxes_);
  onEmpty.OnBrightnessReleased(5);
  EXPECT_EQ(empty.Lock()->brightness, 5);
  EXPECT_EQ(empty.Lock()->undoKind, kUndoNone);
  EXPECT_FALSE(empty.Lock()->imageModified);
}

TEST_F(ImageCommandsTest, AutoThresholdThenBrightnessStartsFromTheThresholdedPage) {
  // The level is 171, and only pixels strictly above it become index 1: 243 and 172 do, while 100
  // and 171 stay 0.
  const Image page = GreyRow({100, 243, 172, 171});  // mean 171.5
  Load(page);
  commands_->OnAutoThreshold();
  ASSERT_EQ(doc_.Lock()->page.BitsPerPixel(), 1);
  const int expected[] = {0, 1, 1, 0};  // white above 171
  for (int x = 0; x < 4; ++x) EXPECT_EQ(doc_.Lock()->page.GetPixelIndex(x, 0), expected[x]) << x;
  // Thresholding replaces the base copy too, so later brightness changes start from the 1-bit
  // page.
  EXPECT_TRUE(SameImage(doc_.Lock()->baseCopy, doc_.Lock()->page));
  const Image thresholded = doc_.Lock()->page;

  // Undo restores the page but not the base copy, so brightness 20 is then applied to the
  // thresholded page.
  documents_->OnUndo();
  EXPECT_TRUE(SameImage(doc_.Lock()->page, page));
  commands_->OnBrightnessReleased(20);
  EXPECT_TRUE(SameImage(doc_.Lock()->page, Brightened(thresholded, 20, 0)));
}

TEST_F(ImageCommandsTest, RotationKeepsResolutionAndTurnsTheBaseCopy) {
  Image page = test::PatternImage(300, 200, 24, 300);
  page.SetYDpi(150);
  Load(page);
  // The base copy is given a different X resolution. After the turn it shows 300, so it is
  // replaced by the turned page rather than turned on its own.
  doc_.Lock()->baseCopy.SetXDpi(72);
  // A zone, an undo kind and both view modes are set, so the checks below can show that a turn
  // clears them all.
  doc_.Lock()->zones.push_back(Zone{});
  doc_.Lock()->undoKind = kUndoImage;
  view_.SetAddTextBox(true);
  view_.SetOverlayActive(true);
  commands_->OnRotate(true);
  EXPECT_EQ(doc_.Lock()->page.Width(), 200);
  EXPECT_EQ(doc_.Lock()->page.XDpi(), 300);
  EXPECT_EQ(doc_.Lock()->page.YDpi(), 150);
  EXPECT_EQ(doc_.Lock()->baseCopy.Width(), 200);
  EXPECT_EQ(doc_.Lock()->baseCopy.XDpi(), 300);
  EXPECT_EQ(doc_.Lock()->baseCopy.YDpi(), 150);
  EXPECT_TRUE(doc_.Lock()->zones.empty());
  // A turn discards the pending undo rather than recording one.
  EXPECT_EQ(doc_.Lock()->undoKind, kUndoNone);
  EXPECT_FALSE(view_.addTextBox());
  EXPECT_FALSE(view_.overlayActive());
  // The opposite turn restores the original page exactly, resolutions included.
  commands_->OnRotate(false);
  EXPECT_TRUE(SameImage(doc_.Lock()->page, page));
}

TEST_F(ImageCommandsTest, ThresholdSessionPreviewsCancelsAndApplies) {
  Image page = ColourPage(32);
  Load(page);
  const auto recommended = commands_->BeginThreshold();
  ASSERT_TRUE(recommended);
  EXPECT_EQ(*recommended, RecommendedThreshold(page));
  EXPECT_FALSE(commands_->BeginThreshold());  // one dialog at a time

  // Any preview, even at level 0, puts a 1-bit page in the document.
  commands_->PreviewThreshold(0);
  EXPECT_EQ(doc_.Lock()->page.BitsPerPixel(), 1);
  commands_->PreviewThreshold(255);
  commands_->PreviewThreshold(90);
  // The recommendation is taken from the backup of the page, so the previews do not change it.
  EXPECT_EQ(commands_->RecommendedFromBackup(), *recommended);
  // Cancel puts back the page from before the session, closes it and leaves the page unmarked.
  commands_->CancelThreshold();
  EXPECT_TRUE(SameImage(doc_.Lock()->page, page));
  EXPECT_FALSE(commands_->thresholdOpen());
  EXPECT_FALSE(doc_.Lock()->imageModified);

  // A refused value keeps the one session open: no second dialog, no snapshot taken.
  ASSERT_TRUE(commands_->BeginThreshold());
  commands_->PreviewThreshold(40);
  // The edit text is refused, so the preview at 40 is undone as well and the page matches the
  // original again.
  EXPECT_FALSE(commands_->ApplyThreshold(u"300"));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, u"0-255");
  EXPECT_EQ(boxes_.boxes[0].caption, u"");
  EXPECT_TRUE(commands_->thresholdOpen());
  EXPECT_FALSE(commands_->BeginThreshold());
  EXPECT_TRUE(SameImage(doc_.Lock()->page, page));
  EXPECT_EQ(doc_.Lock()->undoKind, kUndoNone);

  // An accepted level closes the session. The thresholded page becomes both the page and the base
  // copy, and the snapshot keeps the original for Undo.
  ASSERT_TRUE(commands_->ApplyThreshold(u"128"));
  EXPECT_FALSE(commands_->thresholdOpen());
  Image expected = page;
  expected.Threshold(128);
  EXPECT_TRUE(SameImage(doc_.Lock()->page, expected));
  EXPECT_TRUE(SameImage(doc_.Lock()->baseCopy, expected));
  EXPECT_TRUE(SameImage(doc_.Lock()->undoSnapshot, page));
  EXPECT_EQ(doc_.Lock()->undoKind, kUndoImage);
  EXPECT_TRUE(doc_.Lock()->imageModified);
  documents_->OnUndo();
  EXPECT_TRUE(SameImage(doc_.Lock()->page, page));

  // Without a page no session opens.
  doc_.Lock()->page.Destroy();
  EXPECT_FALSE(commands_->BeginThreshold());
}

TEST_F(ImageCommandsTest, ThresholdBurnsTheZoneOverlayIntoThePage) {
  Load(test::PatternImage(40, 30, 24, 300));
  // Entering add-text-box mode with the overlay active gives a valid zone overlay image to burn
  // in.
  view_.EnterAddTextBox();
  view_.SetOverlayActive(true);
  ASSERT_TRUE(view_.zoneOverlay().IsValid());
  // Opening the session switches off both view modes and makes the overlay image the page.
  ASSERT_TRUE(commands_->BeginThreshold());
  EXPECT_FALSE(view_.overlayActive());
  EXPECT_FALSE(view_.addTextBox());
  EXPECT_TRUE(SameImage(doc_.Lock()->page, view_.zoneOverlay()));
  commands_->CancelThreshold();
  // Cancel returns to the page with the overlay burned in, not to the page from before the
  // overlay.
  EXPECT_TRUE(SameImage(doc_.Lock()->page, view_.zoneOverlay()));
}

}  // namespace
}  // namespace vtlocr
