// The page commands over the real outside libraries beside the program (pageprobe, imgframe, tintpeel)
// and the imaging kit, on pages drawn by the test, judged by independent measures: Tesseract's own
// recognition (the `tesseract` command) and Leptonica's skew finder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FormRemoval.h"
#include "ImageCommands.h"
#include "ModelTestSupport.h"
#include "PageAnalysis.h"
#include "TestPages.h"
#include "TintpeelRemover.h"
#include "leptpix/LeptonicaPix.h"
#include "testkit/TestImages.h"

namespace vtlocr {
namespace {

using imaging::Image;
using imaging::MakeRgb;
using ocrbridge::testing::CharacterErrorRate;
using ocrbridge::testing::Joined;
using ocrbridge::testing::Quoted;
using ocrbridge::testing::RunCommand;

const std::vector<std::string> kLines = {
    "Typing quickly, the clerk copied every entry.",
    "Jolly grey foxes hop over many quiet gates.",
    "Pack my box with five dozen liquor jugs.",
};

const std::vector<std::string> kColumn = {
    "The quick brown fox", "jumps over the lazy", "dog near the river", "bank every morning",
    "before the baker",    "opens his shop and",  "sells fresh bread",
};

class RealStandInsTest : public test::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    std::filesystem::create_directories(Path("tmp"));
    analysis_ = std::make_unique<PageAnalysis>(doc_, view_, tools_, Folder() + "tmp/");
  }
  void Load(const Image& page) {
    doc_.Lock()->page = page;
    doc_.Lock()->baseCopy = page;
  }
  const Image& Page() const { return doc_.Lock()->page; }
  // Tesseract's text of `page` (one block of text).
  std::string Recognised(const Image& page) {
    const std::string path = Path("ocr.png");
    EXPECT_TRUE(page.Save(path, imaging::ImageFormat::Png));
    std::string text;
    EXPECT_EQ(
        RunCommand("OMP_THREAD_LIMIT=1 tesseract " + Quoted(path) + " stdout --psm 6 -l eng 2>/dev/null",
                   &text),
        0);
    return text;
  }
  double Error(const Image& page) { return CharacterErrorRate(Joined(kLines), Recognised(page)); }

  DocumentState doc_;
  PageViewModel view_{doc_};
  OutsideTools tools_{std::string(VTL_BIN_DIR) + "/"};
  std::unique_ptr<PageAnalysis> analysis_;
  test::RecordingMessageBox boxes_;
};

TEST_F(RealStandInsTest, LatinTextBoxGivesTheTwoColumnsInReadingOrder) {
  Image page = testkit::TextPage({}, 2400, 1000);
  testkit::DrawTextLines(page, kColumn, 100, 150);
  testkit::DrawTextLines(page, kColumn, 1300, 150);
  Load(page);
  CTimingLog timing;
  ASSERT_TRUE(analysis_->OnOcrLayoutanalysis(timing));
  const std::vector<Zone> zones = doc_.Lock()->zones;
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_LT(zones[0].right, 1300);
  EXPECT_GE(zones[1].left, 1250);
  for (const Zone& zone : zones) {
    EXPECT_NEAR(zone.top, 1000 - 150, 30);  // rows from the bottom
    EXPECT_LT(zone.bottom, zone.top - 6 * 80);
  }
}

TEST_F(RealStandInsTest, DeskewStraightensAPageSkewedThreeDegrees) {
  Image page = ocrbridge::testing::RenderPage(ocrbridge::testing::kEnglishLines, 2000, 900);
  ASSERT_TRUE(page.Rotate(3.0));
  Load(page);
  const auto report = analysis_->OnDeskew();
  ASSERT_TRUE(report);
  EXPECT_NEAR(report->skew, -3.0, 0.2);
  leptpix::PixPtr grey = leptpix::GreyPixOf(Page());
  leptpix::PixPtr binary(pixConvertTo1(grey.get(), 128));
  l_float32 angle = 0, confidence = 0;
  ASSERT_EQ(pixFindSkew(binary.get(), &angle, &confidence), 0);
  EXPECT_NEAR(angle, 0.0, 0.2);
  EXPECT_TRUE(doc_.Lock()->deskewed);
}

// Three lines of text at 300 dpi, with a table's rules through them when `ruled`.
Image TextPage(bool ruled) {
  Image page = ocrbridge::testing::RenderPage(kLines, 1800, 420);
  if (!ruled) return page;
  const imaging::Rgb black = MakeRgb(0, 0, 0);
  for (int t = 0; t < 3; ++t) {
    // Rows from the bottom: rules under each line's baseline (through the descenders) and a frame.
    for (int y : {420 - 150, 420 - 230, 420 - 310, 20, 400}) page.DrawLine(40, y + t, 1760, y + t, black);
    for (int x : {40, 1760}) page.DrawLine(x + t, 20, x + t, 402, black);
  }
  return page;
}

TEST_F(RealStandInsTest, FormRemoveKeepsTheTextOfARuledPage) {
  const double clean = Error(TextPage(false));
  Load(TextPage(true));
  doc_.Lock()->deskewed = true;
  ASSERT_TRUE(RemoveFormOfPage(doc_, tools_, Folder() + "tmp/", boxes_));
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_LE(Error(Page()), clean + 0.01);
  // The frame is gone where no text touches it: its bottom and top rules and its left rule.
  int frameInk = 0;
  for (int x = 60; x < 1740; ++x)
    frameInk += (Page().GetPixelColor(x, 21).red < 128) + (Page().GetPixelColor(x, 401).red < 128);
  for (int y = 30; y < 390; ++y) frameInk += Page().GetPixelColor(41, y).red < 128;
  EXPECT_EQ(frameInk, 0);
}

TEST_F(RealStandInsTest, BackgroundRemoveImprovesRecognitionOfATintedPage) {
  // Dark text on a background that darkens from a light tint on the left to a deep one on the right.
  const Image text = TextPage(false);
  Image page;
  page.Create(text.Width(), text.Height(), 24);
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x) {
      const int shade = 235 - 150 * x / page.Width();
      const bool ink = text.GetPixelColor(x, y).red < 128;
      page.SetPixelColor(x, y,
                         ink ? MakeRgb(30, 20, 40)
                             : MakeRgb(static_cast<uint8_t>(shade), static_cast<uint8_t>(shade - 10),
                                       static_cast<uint8_t>(shade - 40)));
    }
  page.SetXDpi(300);
  page.SetYDpi(300);
  const double before = Error(page);
  Load(page);
  test::FakeHosts hosts;
  ImageCommands commands(doc_, view_, hosts, boxes_, MakeTintpeelRemover(tools_, Folder() + "tmp/"));
  ASSERT_TRUE(commands.OnColorProcess(ColourOperation::kBackgroundRemove));
  const double after = Error(Page());
  EXPECT_LT(after, before);
  EXPECT_LE(after, 0.02);
}

TEST_F(RealStandInsTest, RedDropTakesTheStampAndKeepsTheBlackText) {
  const Image text = TextPage(false);
  Image page;
  page.Create(text.Width(), text.Height(), 24);
  page.SetXDpi(300);
  page.SetYDpi(300);
  // A red stamp: a thick ring and a word across the middle of the text.
  const imaging::Rgb red = MakeRgb(220, 30, 40);
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x) {
      const int dx = x - 900, dy = y - 210;
      const int r2 = dx * dx + dy * dy;
      const bool ring = r2 > 170 * 170 && r2 < 200 * 200;
      page.SetPixelColor(x, y, ring ? red : MakeRgb(255, 255, 255));
    }
  page.DrawText(760, 260, "PAID", 120, true, red);
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x)
      if (text.GetPixelColor(x, y).red < 128) page.SetPixelColor(x, y, MakeRgb(0, 0, 0));
  Load(page);
  test::FakeHosts hosts;
  ImageCommands commands(doc_, view_, hosts, boxes_);
  ASSERT_TRUE(commands.OnColorProcess(ColourOperation::kRedDrop));
  // The black text stays black and everything else, the stamp too, is white.
  int differing = 0;
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x)
      differing += (Page().GetPixelColor(x, y).red < 128) != (text.GetPixelColor(x, y).red < 128);
  EXPECT_EQ(differing, 0);
  EXPECT_LE(Error(Page()), 0.02);
}

}  // namespace
}  // namespace vtlocr
