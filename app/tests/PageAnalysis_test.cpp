// The page analysis commands on the document without a window, over the scripted pageprobe and kvocr of
// the fakes folder: the option text, the zones of both layouts, the report texts, and what Deskew,
// Orientation and the two text boxes do to the page, the undo state, the zones and the temp files.
#include "PageAnalysis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "TimingLog.h"

namespace vtlocr {
namespace {

using imaging::Image;
using test::SameImage;

// The cases show the code is matched without regard to case ("korea" gives the same "-4" as
// "KOREA"), and that any other code, including "English" and the empty string, falls to "-0".
TEST(PageAnalysisRules, OptionTextOfTheLanguageCode) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"GB", u"-1"},    {u"BIG5", u"-2"}, {u"JPN", u"-3"},     {u"KOREA", u"-4"},
      {u"korea", u"-4"}, {u"eng", u"-0"},  {u"English", u"-0"}, {u"", u"-0"},
  };
  // The code is streamed as UTF-8 so that a failing expectation names the case it came from.
  for (const auto& [code, option] : cases)
    EXPECT_EQ(OrientationOption(code), option) << win::Utf16ToUtf8(code);
}

TEST(PageAnalysisRules, ZonesOfBothLayouts) {
  // kvocr: blocks of types 0, 3, 1, 4, 2 give the three text blocks, as given, in order.
  std::vector<int32_t> left = {1, 2, 3, 4, 5}, right = {11, 12, 13, 14, 15}, top = {90, 80, 70, 60, 50},
                       bottom = {21, 22, 23, 24, 25}, type = {0, 3, 1, 4, 2};
  // Each zone is built as {left, top, right, bottom} from the five arrays. The first block, for
  // example, gives left 1, top 90, right 11 and bottom 21, so {1, 90, 11, 21}.
  EXPECT_EQ(ZonesOfKvBlocks(5, left.data(), right.data(), top.data(), bottom.data(), type.data()),
            (std::vector<Zone>{{1, 90, 11, 21}, {3, 70, 13, 23}, {5, 50, 15, 25}}));
  // A count of zero yields no zone, whatever the arrays hold.
  EXPECT_TRUE(ZonesOfKvBlocks(0, left.data(), right.data(), top.data(), bottom.data(), type.data()).empty());
  // All-zero arrays make every block type 0, a kept type, so the size of the result shows directly
  // which counts are accepted.
  std::vector<int32_t> many(256, 0);
  // Counts of 256 and 300 give no zones at all, while 255 gives all 255, so 255 is the largest
  // count that is read.
  EXPECT_TRUE(ZonesOfKvBlocks(256, many.data(), many.data(), many.data(), many.data(), many.data()).empty());
  EXPECT_TRUE(ZonesOfKvBlocks(300, many.data(), many.data(), many.data(), many.data(), many.data()).empty());
  EXPECT_EQ(ZonesOfKvBlocks(255, many.data(), many.data(), many.data(), many.data(), many.data()).size(),
            255u);
  // pageprobe: rows turned to count from the bottom, H - t.
  EXPECT_EQ(ZonesOfTextBlocks({{10, 20, 110, 60}, {0, 0, 5, 1000}}, 1000),
            (std::vector<Zone>{{10, 980, 110, 940}, {0, 1000, 5, 0}}));
}

// The expected texts pin the exact spacing: Deskew ends with a space after "ms", Orientation has
// two spaces after the skew and none at the end, and Layout has two spaces after its label. Angles
// are written with six decimals.
TEST(PageAnalysisRules, ReportTexts) {
  EXPECT_EQ(DeskewReportText(u"DeSkew", 0.05, u"Time", 12), u"DeSkew: 0.050000 \r\nTime:12ms ");
  EXPECT_EQ(OrientationReportText(u"DeSkew", -0.5, u"Orientation", 90, u"Time", 7),
            u"DeSkew: -0.500000  \r\nOrientation: 90 \r\nTime:7ms");
  EXPECT_EQ(LayoutReportText(u"Latin Text Box", u"Time", 30), u"Latin Text Box  \r\nTime:30ms");
}

class PageAnalysisTest : public test::ScratchTest {
 protected:
  // The tmp folder must exist before PageAnalysis is built over it. FAKE_OUTSIDE_LOG sends every
  // fake tool call to calls.log, which Calls() reads.
  void SetUp() override {
    ScratchTest::SetUp();
    std::filesystem::create_directories(Path("tmp"));
    setenv("FAKE_OUTSIDE_LOG", Path("calls.log").c_str(), 1);
    analysis_ = std::make_unique<PageAnalysis>(doc_, view_, tools_, Folder() + "tmp/");
  }
  // Every variable any test sets is unset here, so a scripted result cannot leak into a later test
  // in the same process.
  void TearDown() override {
    for (const char* name :
         {"FAKE_OUTSIDE_LOG", "FAKE_PAGEPROBE_SKEW", "FAKE_PAGEPROBE_ORIENTATION", "FAKE_PAGEPROBE_TEXT",
          "FAKE_PAGEPROBE_PICTURES", "FAKE_KVOCR_BLOCKS", "FAKE_KVOCR_RESULT"})
      unsetenv(name);
    ScratchTest::TearDown();
  }
  // A white 8-bit page with a black bar, its base copy the same.
  Image Load(int width, int height) {
    // On a 2000 x 60 page, the bar covers columns 500 to 1499 and rows 20 to 29. This gives Rotate
    // something to move, so a turned page can be told from the original.
    Image page;
    page.Create(width, height, 8);
    page.SetGreyPalette();
    page.Clear(255);
    for (int x = width / 4; x < width * 3 / 4; ++x)
      for (int y = height / 3; y < height / 2; ++y) page.SetPixelColor(x, y, imaging::MakeRgb(0, 0, 0));
    // Page and base copy are set alike, so the tests can check that both are replaced by the
    // turned image.
    doc_.Lock()->page = page;
    doc_.Lock()->baseCopy = page;
    return page;
  }
  // The log is removed after reading, so each call returns only the tool calls made since the
  // previous one.
  std::vector<std::string> Calls() {
    std::vector<std::string> lines;
    std::ifstream in(Path("calls.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(Path("calls.log"));
    return lines;
  }
  bool TempEmpty() const { return std::filesystem::is_empty(Folder() + "tmp"); }

  // doc_ is declared before view_ and analysis_, which are built over it.
  DocumentState doc_;
  PageViewModel view_{doc_};
  // FAKES_DIR points the outside tools at the scripted fakes, whose behaviour the FAKE_ variables
  // steer.
  OutsideTools tools_{FAKES_DIR};
  std::unique_ptr<PageAnalysis> analysis_;
};

// With no page loaded, the command returns no report and starts no tool.
TEST_F(PageAnalysisTest, DeskewTurnsByAnyAngleAndIsUndoable) {
  EXPECT_FALSE(analysis_->OnDeskew());  // no page
  EXPECT_TRUE(Calls().empty());
  // 0.05 degree moves the corners of a 2000-pixel-wide page by more than a pixel.
  const Image page = Load(2000, 60);
  setenv("FAKE_PAGEPROBE_SKEW", "0.05", 1);
  const auto report = analysis_->OnDeskew();
  ASSERT_TRUE(report);
  EXPECT_DOUBLE_EQ(report->skew, 0.05);
  // The page is written to this file in the temp folder, and the load line carries its path, the
  // format and a last field that equals the page height (60 here, 1000 in the Latin test).
  const std::string bmp = Folder() + "tmp/~~dkew.bmp";
  EXPECT_EQ(Calls(), (std::vector<std::string>{"pageprobe init NULL", "pageprobe load " + bmp + "|bmp|60",
                                               "pageprobe skew 0.000000,-1", "pageprobe clear"}));
  EXPECT_TRUE(TempEmpty());
  // The expectation is built by the same Image::Rotate. Page and base copy both take the turned
  // image, the undo snapshot keeps the original, and the zone overlay is left off.
  Image turned = page;
  turned.Rotate(0.05f);
  EXPECT_TRUE(SameImage(doc_.Lock()->page, turned));
  EXPECT_FALSE(SameImage(doc_.Lock()->page, page));
  EXPECT_TRUE(SameImage(doc_.Lock()->baseCopy, turned));
  EXPECT_TRUE(SameImage(doc_.Lock()->undoSnapshot, page));
  EXPECT_EQ(doc_.Lock()->undoKind, kUndoImage);
  EXPECT_TRUE(doc_.Lock()->deskewed);
  EXPECT_TRUE(doc_.Lock()->imageModified);
  EXPECT_TRUE(doc_.Lock()->unsavedImage);
  EXPECT_FALSE(view_.overlayActive());
}

// The three cases show how the turn is chosen: orientation 90 with skew -0.5 turns 89.5;
// orientation 0 ignores a skew of 0.8; and orientation 0 with skew -1.0 turns -1.0.
TEST_F(PageAnalysisTest, OrientationTurnsByOrientationPlusSkewFromOneDegree) {
  struct Case {
    const char* orientation;
    const char* skew;
    const char16_t* code;
    std::string option;
    double turned;
  };
  const Case cases[] = {
      {"90", "-0.5", u"KOREA", "-4", 89.5},
      {"0", "0.8", u"eng", "-0", 0.0},
      {"0", "-1.0", u"JPN", "-3", -1.0},
  };
  for (const Case& c : cases) {
    const Image page = Load(300, 120);
    // A zone is planted before each case so that the test can see the finish step clear it.
    doc_.Lock()->zones = {Zone{1, 50, 20, 10}};
    setenv("FAKE_PAGEPROBE_ORIENTATION", c.orientation, 1);
    setenv("FAKE_PAGEPROBE_SKEW", c.skew, 1);
    // AnalyseOrientation only runs the tool and leaves the page as it was. The turn happens when
    // FinishOrientation is given the report, so the two must be called in that order.
    const auto report = analysis_->AnalyseOrientation(c.code);
    ASSERT_TRUE(report);
    EXPECT_TRUE(SameImage(doc_.Lock()->page, page));  // turned on the GUI thread's end
    analysis_->FinishOrientation(*report);
    EXPECT_EQ(report->turned, c.turned) << c.option;
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "pageprobe init " + c.option);
    // The third call asks for skew with "0.000000,0", unlike the ",-1" that Deskew passes.
    EXPECT_EQ(calls[2], "pageprobe skew 0.000000,0");
    Image expected = page;
    // A turn of 0 leaves the expected page unrotated, so in that case the page must come back
    // unchanged.
    if (c.turned != 0) expected.Rotate(static_cast<float>(c.turned));
    EXPECT_TRUE(SameImage(doc_.Lock()->page, expected)) << c.option;
    EXPECT_TRUE(SameImage(doc_.Lock()->baseCopy, expected)) << c.option;
    EXPECT_TRUE(SameImage(doc_.Lock()->undoSnapshot, page));
    EXPECT_EQ(doc_.Lock()->undoKind, kUndoImage);
    EXPECT_TRUE(doc_.Lock()->zones.empty());
    EXPECT_TRUE(TempEmpty());
  }
  // A shown overlay turns with the page.
  Load(300, 120);
  // With the overlay shown, a turn of 89.5 degrees on a 300 x 120 page must turn the overlay too,
  // making it more than 290 rows high.
  view_.ShowZoneOverlay();
  AngleReport turn;
  turn.turned = 89.5;
  analysis_->FinishOrientation(turn);
  EXPECT_GT(view_.zoneOverlay().Height(), 290);
}

TEST_F(PageAnalysisTest, NortheastAsiaTextBoxShowsTheTextBlocks) {
  Load(400, 300);
  // Preset to kUndoImage so the test can see the layout command reset it to kUndoNone.
  doc_.Lock()->undoKind = kUndoImage;
  doc_.Lock()->zones = {Zone{1, 2, 3, 4}};
  // Each block is written as left,right,top,bottom,type. Blocks of types 3 and 4 are dropped from
  // the zones, yet the report counts all five.
  setenv("FAKE_KVOCR_BLOCKS", "10,100,250,200,0;0,5,5,0,3;120,300,280,150,1;0,9,9,0,4;20,60,90,30,2", 1);
  const auto report = analysis_->OnFastLayoutAnalysis(3);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->blocks, 5);
  // The argument 3 passed to OnFastLayoutAnalysis appears as the second field of the kvocr call
  // line.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"kvocr 256|3|" + Folder() + "tmp/layout_analysis.bmp|0|1"}));
  EXPECT_EQ(doc_.Lock()->zones,
            (std::vector<Zone>{{10, 250, 100, 200}, {120, 280, 300, 150}, {20, 90, 60, 30}}));
  EXPECT_TRUE(view_.overlayActive());
  EXPECT_EQ(view_.zoneOverlay().BitsPerPixel(), 24);
  // The first zone spans columns 10 to 100 and rows 200 to 250, so pixel (10, 225) lies on its
  // left border, drawn blue on the 24-bit overlay.
  EXPECT_EQ(view_.zoneOverlay().GetPixelColor(10, 225), imaging::MakeRgb(0, 0, 255));  // a zone's border
  EXPECT_EQ(doc_.Lock()->undoKind, kUndoNone);
  EXPECT_TRUE(TempEmpty());  // the page file and the result file beside it

  // Nothing found, or more blocks than the arrays hold: no zone, the overlay shown bare.
  for (const char* result : {"0", "256", "400"}) {
    setenv("FAKE_KVOCR_RESULT", result, 1);
    ASSERT_TRUE(analysis_->OnFastLayoutAnalysis(0));
    EXPECT_TRUE(doc_.Lock()->zones.empty()) << result;
    EXPECT_TRUE(view_.overlayActive());
    EXPECT_TRUE(TempEmpty());
  }
}

TEST_F(PageAnalysisTest, LatinTextBoxShowsTheTextBlocksFromTheBottom) {
  // The timing log receives the command's progress lines, which are checked at the end.
  CTimingLog timing;
  ASSERT_TRUE(timing.Create(Path("timing.txt")));
  const Image page = Load(500, 1000);
  doc_.Lock()->undoKind = kUndoImage;
  // Text blocks come in rows counted from the top. With a height of 1000, block 200,100,480,900
  // becomes the zone {200, 900, 480, 100}. Pictures are only counted and give no zone.
  setenv("FAKE_PAGEPROBE_TEXT", "10,20,110,60;200,100,480,900", 1);
  setenv("FAKE_PAGEPROBE_PICTURES", "5,5,9,9", 1);
  const auto report = analysis_->OnOcrLayoutanalysis(timing);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->blocks, 2);
  EXPECT_EQ(report->pictures, 1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "pageprobe init NULL", "pageprobe load " + Folder() + "tmp/~~layout.bmp|bmp|1000",
                         "pageprobe layout", "pageprobe text 2", "pageprobe pictures 1", "pageprobe clear"}));
  EXPECT_EQ(doc_.Lock()->zones, (std::vector<Zone>{{10, 980, 110, 940}, {200, 900, 480, 100}}));
  EXPECT_TRUE(view_.overlayActive());
  // The undo snapshot is replaced, but there is nothing to undo.
  EXPECT_TRUE(SameImage(doc_.Lock()->undoSnapshot, page));
  EXPECT_EQ(doc_.Lock()->undoKind, kUndoNone);
  EXPECT_TRUE(doc_.Lock()->imageModified);
  EXPECT_TRUE(TempEmpty());
  timing.Close();
  // The first two bytes of the file are skipped before the rest is decoded as UTF-16LE.
  const std::string log =
      win::Utf16ToUtf8(win::FromUtf16LeBytes(test::ReadFile(Path("timing.txt")).substr(2)));
  EXPECT_NE(log.find("; OnOcrLayoutanalysis begin... \r\n"), std::string::npos) << log;
  // This line carries the text block count and the picture count, 2 and 1.
  EXPECT_NE(log.find("; layout ed 2;1... \r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("; draw layout ed... \r\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace vtlocr
