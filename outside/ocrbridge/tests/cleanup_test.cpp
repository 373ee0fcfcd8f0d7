// Page clean-up on its cheap copies finds what it finds on the whole page: the 1-bit copy the skew is
// measured on is the grey page thresholded, bit for bit; the orientation read on the reduced copy with
// the detector's smaller sample is the turn Tesseract's own settings find on the whole page.
#include <gtest/gtest.h>
#include <tesseract/baseapi.h>

#include <string>

#include "PagePreparer.h"
#include "TestPages.h"
#include "leptpix/LeptonicaPix.h"
#include "ocrbridge.h"

namespace ocrbridge::testing {
namespace {

using leptpix::BinaryPixOf;
using leptpix::GreyPixOf;
using leptpix::PixPtr;

// What the skew finder read before: the grey copy thresholded by Leptonica.
PixPtr ThresholdedGrey(const imaging::Image& page) {
  PixPtr grey = GreyPixOf(page);
  return grey ? PixPtr(pixConvertTo1(grey.get(), 128)) : nullptr;
}

TEST(CleanupCopies, TheSkewsOneBitCopyIsTheGreyPageThresholded) {
  // An odd width leaves part of each row's last byte outside the page.
  imaging::Image grey =
      RenderPage({"Straight lines of text, then a turn.", "A second line below it."}, 1001, 300);
  ASSERT_TRUE(grey.Rotate(2.5));
  imaging::Image bilevel = grey;
  ASSERT_TRUE(bilevel.Threshold(128));
  ASSERT_EQ(bilevel.BitsPerPixel(), 1);
  // The same page with its palette the other way round: bit 1 black.
  imaging::Image inverted = bilevel;
  const imaging::Rgb first = inverted.GetPaletteColor(0), second = inverted.GetPaletteColor(1);
  inverted.SetPaletteColor(0, second.red, second.green, second.blue);
  inverted.SetPaletteColor(1, first.red, first.green, first.blue);
  for (int y = 0; y < inverted.Height(); ++y) {
    uint8_t* row = inverted.Row(y);
    for (int i = 0; i < (inverted.Width() + 7) / 8; ++i) row[i] = static_cast<uint8_t>(~row[i]);
  }
  struct Case {
    const char* name;
    const imaging::Image& page;
  } cases[] = {{"grey", grey}, {"1-bit, bit 0 black", bilevel}, {"1-bit, bit 1 black", inverted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixPtr direct = BinaryPixOf(c.page, 128);
    PixPtr reference = ThresholdedGrey(c.page);
    ASSERT_TRUE(direct && reference);
    l_int32 same = 0;
    ASSERT_EQ(pixEqual(direct.get(), reference.get(), &same), 0);
    EXPECT_TRUE(same);
    EXPECT_EQ(pixGetXRes(direct.get()), c.page.XDpi());
  }
  EXPECT_NEAR(PagePreparer::MeasureSkew(bilevel), -2.5, 0.2);
}

// The turn that makes `page` upright by Tesseract's detector with its own settings on the whole page.
int WholePageTurn(const imaging::Image& page) {
  tesseract::TessBaseAPI api;
  if (api.Init(OCRBRIDGE_TESSDATA, "osd") != 0) return -1;
  api.SetPageSegMode(tesseract::PSM_OSD_ONLY);
  PixPtr grey = GreyPixOf(page);
  api.SetImage(grey.get());
  api.SetSourceResolution(page.XDpi());
  int degrees = 0;
  float confidence = 0;
  const char* script = nullptr;
  float scriptConfidence = 0;
  if (!api.DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence) || confidence < 2)
    return 0;
  return (360 - degrees % 360) % 360;
}

TEST(CleanupCopies, OrientationOnTheReducedCopyIsTheWholePagesTurn) {
  const PagePreparer preparer(std::string(OCRBRIDGE_TESSDATA) + "/");
  for (int turns = 0; turns < 4; ++turns) {
    SCOPED_TRACE(turns);
    imaging::Image page = RenderPage(kFrenchLines);
    for (int k = 0; k < turns; ++k) ASSERT_TRUE(page.RotateRight());
    const int expected = WholePageTurn(page);
    EXPECT_EQ(expected, (360 - 90 * turns) % 360);
    EXPECT_EQ(preparer.Prepare(page, OCR_FLAG_ORIENTATION).orientation, expected);
  }
}

}  // namespace
}  // namespace ocrbridge::testing
