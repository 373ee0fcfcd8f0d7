// pageprobe's exports on pages drawn by the test: the skew of a turned page, the orientation of a page on
// its side, the blocks of a two-column page in reading order, and the call order and bad arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestPages.h"
#include "leptpix/LeptonicaPix.h"
#include "pageprobe.h"
#include "testkit/TestImages.h"
#include "win/codepage.h"

namespace {

using imaging::Image;
using ocrbridge::testing::TempFolder;

const std::vector<std::string> kColumn = {
    "The quick brown fox", "jumps over the lazy", "dog near the river", "bank every morning",
    "before the baker",    "opens his shop and",  "sells fresh bread",
};

// Saves `page` as BMP and loads it into a fresh analysis.
void Prepare(const Image& page, const TempFolder& temp, const char16_t* option = nullptr) {
  const std::string path = temp / "page.bmp";
  ASSERT_TRUE(page.Save(path, imaging::ImageFormat::Bmp));
  // Each page needs a fresh init before its load; the option passes straight through.
  ASSERT_EQ(vtlImageAnalyInitW(option), VTL_ANALY_OK);
  ASSERT_EQ(vtlImageAnaly_LoadW(win::Utf8ToUtf16(path).c_str(), u"bmp"), VTL_ANALY_OK);
}

// Leptonica's own measure of the skew of `page` (degrees).
double LeptonicaSkew(const Image& page) {
  leptpix::PixPtr grey = leptpix::GreyPixOf(page);
  // Pixels darker than 128 become ink, giving the 1-bit page pixFindSkew needs.
  leptpix::PixPtr binary(pixConvertTo1(grey.get(), 128));
  l_float32 angle = 0, confidence = 0;
  // pixFindSkew returns 0 when it found an angle.
  EXPECT_EQ(pixFindSkew(binary.get(), &angle, &confidence), 0);
  return angle;
}

// The page is turned 3 degrees, so the measured skew should be about -3. Turning the page back by
// that angle should leave Leptonica a skew near 0.
TEST(Pageprobe, SkewOfATurnedPageStraightensIt) {
  TempFolder temp;
  Image page = ocrbridge::testing::RenderPage(ocrbridge::testing::kEnglishLines, 2000, 900);
  ASSERT_TRUE(page.Rotate(3.0));
  Prepare(page, temp);
  double skew = 99;
  // The call without a script option must write 0 here, overwriting the -1.
  int32_t orientation = -1;  // not asked for
  EXPECT_EQ(vtlGetImageSkewAngle(&skew, &orientation), VTL_ANALY_OK);
  EXPECT_EQ(orientation, 0);
  EXPECT_NEAR(skew, -3.0, 0.2);
  EXPECT_EQ(vtlImageAnaly_Clear(), VTL_ANALY_OK);
  ASSERT_TRUE(page.Rotate(skew));
  EXPECT_NEAR(LeptonicaSkew(page), 0.0, 0.2);
}

// The page is turned a quarter left, so option "-4" should report 90 degrees of clockwise turn to
// set it upright.
TEST(Pageprobe, OrientationOfAPageOnItsSide) {
  TempFolder temp;
  Image page = ocrbridge::testing::RenderPage(ocrbridge::testing::kEnglishLines, 2000, 900);
  ASSERT_TRUE(page.RotateLeft());
  Prepare(page, temp, u"-4");
  double skew = 99;
  int32_t orientation = 0;
  EXPECT_EQ(vtlGetImageSkewAngle(&skew, &orientation), VTL_ANALY_OK);
  EXPECT_EQ(orientation, 90);
  EXPECT_LT(std::fabs(skew), 0.2);
  vtlImageAnaly_Clear();
}

TEST(Pageprobe, TwoColumnsGiveTwoTextBlocksInReadingOrder) {
  TempFolder temp;
  // The two columns of kColumn start at x 100 and x 1300 on a 2400 by 1000 page.
  Image page = testkit::TextPage({}, 2400, 1000);
  testkit::DrawTextLines(page, kColumn, 100, 150);
  testkit::DrawTextLines(page, kColumn, 1300, 150);
  Prepare(page, temp);
  ASSERT_EQ(vtlLayoutCalc(), VTL_ANALY_OK);
  ASSERT_EQ(vtlGetTextBlockSize(), 2);
  // The array has room for three, so a returned count of 2 shows no third block was written.
  VtlBlock blocks[3] = {};
  EXPECT_EQ(vtlGetTextBlock(blocks, 3), 2);
  EXPECT_LT(blocks[0].right, 1300);
  EXPECT_GE(blocks[1].left, 1250);
  for (const VtlBlock& b : {blocks[0], blocks[1]}) {
    EXPECT_NEAR(b.top, 150, 30);  // rows counted from the top
    // The bottom must pass 630 (150 + 80 * 6), so each block reaches over the column's lower
    // lines, yet stay on the 1000-row page.
    EXPECT_GT(b.bottom, 150 + 80 * 6);
    EXPECT_LT(b.bottom, 1000);
  }
  EXPECT_EQ(vtlGetImageBlockSize(), 0);
  EXPECT_EQ(vtlGetImageBlock(blocks, 3), 0);
  vtlImageAnaly_Clear();
  // Clear drops the blocks as well as the page.
  EXPECT_EQ(vtlGetTextBlockSize(), 0);
}

TEST(Pageprobe, CallOrderAndBadArguments) {
  TempFolder temp;
  // Clearing first makes the checks below run with nothing initialised or loaded.
  vtlImageAnaly_Clear();
  double skew = 5;
  int32_t orientation = 0;
  EXPECT_EQ(vtlImageAnaly_LoadW(u"/nowhere.bmp", u"bmp"), VTL_ANALY_NOT_READY);
  EXPECT_EQ(vtlGetImageSkewAngle(&skew, &orientation), VTL_ANALY_NOT_READY);
  // A failed skew call still zeroes the angle.
  EXPECT_EQ(skew, 0);
  EXPECT_EQ(vtlLayoutCalc(), VTL_ANALY_NOT_READY);
  for (const char16_t* option : {u"-5", u"4", u"-12", u"", u"--"})
    EXPECT_EQ(vtlImageAnalyInitW(option), VTL_ANALY_BAD_ARGUMENT) << win::Utf16ToUtf8(option);
  for (const char16_t* option : {u"-0", u"-3"}) EXPECT_EQ(vtlImageAnalyInitW(option), VTL_ANALY_OK);
  EXPECT_EQ(vtlImageAnaly_LoadW(nullptr, u"bmp"), VTL_ANALY_BAD_ARGUMENT);
  EXPECT_EQ(vtlImageAnaly_LoadW(u"", u"bmp"), VTL_ANALY_BAD_ARGUMENT);
  EXPECT_EQ(vtlImageAnaly_LoadW(win::Utf8ToUtf16(temp / "missing.bmp").c_str(), u"bmp"),
            VTL_ANALY_UNREADABLE);
  // The file begins with the bitmap signature but holds no image, so the read itself must fail.
  ocrbridge::testing::WriteBytes(temp / "junk.bmp", "BM not an image");
  EXPECT_EQ(vtlImageAnaly_LoadW(win::Utf8ToUtf16(temp / "junk.bmp").c_str(), u"bmp"), VTL_ANALY_UNREADABLE);
  // A failed load leaves nothing to lay out.
  EXPECT_EQ(vtlLayoutCalc(), VTL_ANALY_NOT_READY);
  EXPECT_EQ(vtlGetImageSkewAngle(nullptr, &orientation), VTL_ANALY_BAD_ARGUMENT);
  EXPECT_EQ(vtlGetImageSkewAngle(&skew, nullptr), VTL_ANALY_BAD_ARGUMENT);
  // A null array with room for one block is an error, while a null array with room for none
  // returns a count of 0.
  EXPECT_EQ(vtlGetTextBlock(nullptr, 1), -1);
  EXPECT_EQ(vtlGetTextBlock(nullptr, 0), 0);
  VtlBlock block{};
  EXPECT_EQ(vtlGetImageBlock(&block, -1), -1);
  // A blank page: no skew, no blocks.
  Prepare(testkit::TextPage({}, 600, 400), temp);
  EXPECT_EQ(vtlGetImageSkewAngle(&skew, &orientation), VTL_ANALY_OK);
  EXPECT_EQ(skew, 0);
  EXPECT_EQ(vtlLayoutCalc(), VTL_ANALY_OK);
  EXPECT_EQ(vtlGetTextBlockSize(), 0);
  EXPECT_EQ(vtlImageAnaly_Clear(), VTL_ANALY_OK);
}

}  // namespace
