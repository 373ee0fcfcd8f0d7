// Page clean-up on its cheap copies finds what it finds on the whole page: the 1-bit copy the skew is
// measured on is the grey page thresholded, bit for bit; the orientation read on the reduced copy with
// the detector's smaller sample, or told from upright Latin text without the detector, is the turn
// Tesseract's own settings find on the whole page.
#include <gtest/gtest.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "EngineWorker.h"
#include "FaintInk.h"
#include "GeneratedPages.h"
#include "LibraryEngine.h"
#include "PagePreparer.h"
#include "ShortLines.h"
#include "SquarePixels.h"
#include "StraightCopy.h"
#include "TesseractEngine.h"
#include "TestPages.h"
#include "leptpix/LeptonicaPix.h"
#include "ocrbridge.h"
#include "tesslayout/LayoutBlocks.h"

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

// A turned page of text as grey, as 1-bit with bit 0 black, and as 1-bit with bit 1 black. An odd width
// leaves part of each row's last byte outside the page.
struct CleanupPages {
  imaging::Image grey, bilevel, inverted;
};

CleanupPages MakeCleanupPages() {
  CleanupPages pages;
  pages.grey = RenderPage({"Straight lines of text, then a turn.", "A second line below it."}, 1001, 300);
  EXPECT_TRUE(pages.grey.Rotate(2.5));
  pages.bilevel = pages.grey;
  EXPECT_TRUE(pages.bilevel.Threshold(128));
  EXPECT_EQ(pages.bilevel.BitsPerPixel(), 1);
  pages.inverted = pages.bilevel;
  imaging::Image& inverted = pages.inverted;
  const imaging::Rgb first = inverted.GetPaletteColor(0), second = inverted.GetPaletteColor(1);
  inverted.SetPaletteColor(0, second.red, second.green, second.blue);
  inverted.SetPaletteColor(1, first.red, first.green, first.blue);
  for (int y = 0; y < inverted.Height(); ++y) {
    uint8_t* row = inverted.Row(y);
    for (int i = 0; i < (inverted.Width() + 7) / 8; ++i) row[i] = static_cast<uint8_t>(~row[i]);
  }
  return pages;
}

void ExpectSamePix(PIX* direct, PIX* reference) {
  ASSERT_TRUE(direct && reference);
  l_int32 same = 0;
  ASSERT_EQ(pixEqual(direct, reference, &same), 0);
  EXPECT_TRUE(same);
  EXPECT_EQ(pixGetXRes(direct), pixGetXRes(reference));
  EXPECT_EQ(pixGetYRes(direct), pixGetYRes(reference));
}

TEST(CleanupCopies, TheSkewsOneBitCopyIsTheGreyPageThresholded) {
  const CleanupPages pages = MakeCleanupPages();
  struct Case {
    const char* name;
    const imaging::Image& page;
  } cases[] = {
      {"grey", pages.grey}, {"1-bit, bit 0 black", pages.bilevel}, {"1-bit, bit 1 black", pages.inverted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSamePix(BinaryPixOf(c.page, 128).get(), ThresholdedGrey(c.page).get());
  }
  EXPECT_NEAR(PagePreparer::MeasureSkew(pages.bilevel), -2.5, 0.2);
}

// Leptonica's background normalisation of `grey` thresholded, as the skew's copy was once made: the
// evened-out page in full, then thresholded.
PixPtr NormalisedThenThresholded(PIX* grey, int threshold) {
  PixPtr even(pixBackgroundNormSimple(grey, nullptr, nullptr));
  return even ? PixPtr(pixThresholdToBinary(even.get(), threshold)) : nullptr;
}

// The skew's copy of a grey page is evened out and thresholded in one pass; it gives Leptonica's
// normalisation thresholded, bit for bit and pad bits clear: under light that dims across the page (each
// tile its own factor), at sizes that end inside a tile, a 32-bit word and a map's band, on a page smaller
// than a tile, one without background (no map: the page itself thresholded) and one without ink.
TEST(CleanupCopies, TheEvenedOutCopyIsLeptonicasNormalisationThresholded) {
  struct Case {
    std::string name;
    imaging::Image page;
  };
  std::vector<Case> cases;
  for (const auto& [width, height] : {std::pair{1001, 467}, std::pair{640, 450}, std::pair{333, 181}}) {
    imaging::Image page = RenderPage({"Straight lines of text under dim light.", "A second line below it.",
                                      "And a third one, darker still."},
                                     width, height);
    // Light that falls from 255 at the top left to a third of it at the bottom right, with some noise.
    uint32_t seed = 99;
    for (int y = 0; y < page.Height(); ++y) {
      uint8_t* row = page.Row(y);
      for (int x = 0; x < page.Width(); ++x) {
        seed = seed * 1103515245u + 12345u;
        const double light = 1.0 - 0.66 * (x + (page.Height() - 1 - y)) / (page.Width() + page.Height());
        row[x] =
            static_cast<uint8_t>(std::clamp(row[x] * light + static_cast<int>(seed >> 28) - 8, 0.0, 255.0));
      }
    }
    cases.push_back({"dimming light, " + std::to_string(width) + " x " + std::to_string(height), page});
  }
  for (const auto& [name, level, width, height] :
       {std::tuple{"smaller than a tile", 230, 7, 9}, std::tuple{"all ink", 20, 120, 90},
        std::tuple{"all paper", 240, 95, 61}}) {
    imaging::Image page;
    ASSERT_TRUE(page.Create(width, height, 8));
    page.SetGreyPalette();
    page.Clear(static_cast<uint8_t>(level));
    page.SetXDpi(300);
    page.SetYDpi(300);
    cases.push_back({name, page});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixPtr grey = GreyPixOf(c.page);
    ASSERT_TRUE(grey);
    for (const int threshold : {0, 1, 100, 128, 200, 255, 256}) {
      SCOPED_TRACE(threshold);
      ExpectSamePix(leptpix::EvenedOutBinary(grey.get(), threshold).get(),
                    NormalisedThenThresholded(grey.get(), threshold).get());
    }
  }
}

// Pages of every depth the kit holds, with pixels of every value: a grey ramp, an 8-bit palette of shuffled
// colours and one of fewer entries than 256, 4 and 1 bit, 24 and 32 bits. Widths that end a row inside
// Leptonica's 32-bit word and a byte, and whole words.
std::vector<std::pair<std::string, imaging::Image>> PagesOfEveryDepth() {
  std::vector<std::pair<std::string, imaging::Image>> pages;
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (const int width : {1, 3, 5, 31, 32, 33, 67, 200}) {
    for (const int bpp : {1, 4, 8, 24, 32}) {
      imaging::Image page;
      EXPECT_TRUE(page.Create(width, 7, bpp));
      page.SetXDpi(300);
      page.SetYDpi(200);
      for (uint8_t& byte : page.Bits()) byte = next();
      if (bpp == 8) {
        pages.emplace_back("8-bit grey ramp, width " + std::to_string(width), page);
        imaging::Image shuffled = page;
        for (int i = 0; i < 256; ++i) shuffled.SetPaletteColor(i, next(), next(), next());
        pages.emplace_back("8-bit palette of colours, width " + std::to_string(width), shuffled);
        imaging::Image ramp = page;
        for (int i = 1; i < 256; ++i) ramp.SetPaletteColor(i, static_cast<uint8_t>(i - 1), 0, 0);
        pages.emplace_back("8-bit ramp one off, width " + std::to_string(width), ramp);
      } else {
        for (int i = 0; i < page.PaletteSize(); ++i) page.SetPaletteColor(i, next(), next(), next());
        pages.emplace_back(std::to_string(bpp) + "-bit, width " + std::to_string(width), page);
      }
    }
  }
  return pages;
}

// The grey copy, the 1-bit copy and the threshold are written a word at a time; they give what the grey
// formula gives pixel by pixel, and what Leptonica's own thresholding gives, bit for bit and pad bits clear.
TEST(CleanupCopies, TheGreyAndOneBitCopiesArePixelForPixelTheGreyFormula) {
  for (const auto& [name, page] : PagesOfEveryDepth()) {
    SCOPED_TRACE(name);
    PixPtr grey = GreyPixOf(page);
    ASSERT_TRUE(grey);
    EXPECT_EQ(pixGetXRes(grey.get()), 300);
    EXPECT_EQ(pixGetYRes(grey.get()), 200);
    bool same = true;
    for (int y = 0; y < page.Height() && same; ++y) {
      const l_uint32* line = pixGetData(grey.get()) + static_cast<size_t>(y) * pixGetWpl(grey.get());
      for (int x = 0; x < page.Width(); ++x)
        same =
            same && GET_DATA_BYTE(line, x) == imaging::GreyOf(page.GetPixelColor(x, page.Height() - 1 - y));
    }
    EXPECT_TRUE(same);
    for (const int threshold : {0, 1, 128, 255, 256}) {
      SCOPED_TRACE(threshold);
      PixPtr reference(pixThresholdToBinary(grey.get(), threshold));
      PixPtr fast = leptpix::ThresholdToBinary(grey.get(), threshold);
      PixPtr direct = BinaryPixOf(page, threshold);
      ASSERT_TRUE(reference && fast && direct);
      const size_t bytes = sizeof(l_uint32) * pixGetWpl(reference.get()) * pixGetHeight(reference.get());
      EXPECT_EQ(std::memcmp(pixGetData(fast.get()), pixGetData(reference.get()), bytes), 0);
      EXPECT_EQ(pixGetXRes(fast.get()), 300);
      EXPECT_EQ(std::memcmp(pixGetData(direct.get()), pixGetData(reference.get()), bytes), 0);
    }
  }
}

// A page of `width` x `height` at `bpp` bits whose bytes run through every value (a palette page keeps its
// palette: `shuffled` gives it one that is no grey ramp).
imaging::Image PatternPage(int width, int height, int bpp, bool shuffled) {
  imaging::Image page;
  EXPECT_TRUE(page.Create(width, height, bpp));
  if (shuffled) {
    for (int i = 0; i < 256; ++i)
      page.SetPaletteColor(i, static_cast<uint8_t>(97 * i), static_cast<uint8_t>(31 * i + 7),
                           static_cast<uint8_t>(255 - i));
  }
  for (int y = 0; y < page.Height(); ++y) {
    for (size_t i = 0; i < page.Stride(); ++i) page.Row(y)[i] = static_cast<uint8_t>(13 * y + 7 * i + i / 5);
  }
  return page;
}

// The orientation finder reads the page halved, made without the page's full-size grey copy, which must
// give Leptonica's halving of that copy exactly, whatever greys the palette holds and whatever the depth.
TEST(CleanupCopies, TheHalvedCopyIsLeptonicasHalvingOfTheGreyPage) {
  CleanupPages pages = MakeCleanupPages();
  imaging::Image colour = pages.grey;
  ASSERT_TRUE(colour.ConvertTo24());
  const imaging::Image oddGrey = PatternPage(39, 27, 8, false), noRamp = PatternPage(38, 26, 8, true),
                       oddColour = PatternPage(41, 25, 24, false), fourBit = PatternPage(21, 15, 4, false),
                       flat = PatternPage(9, 1, 8, false);
  imaging::Image greyInk = pages.inverted;
  greyInk.SetPaletteColor(0, 201, 190, 180);
  greyInk.SetPaletteColor(1, 40, 33, 90);
  imaging::Image oddHeight;  // odd in both directions, with a resolution that halves to a fraction
  ASSERT_TRUE(oddHeight.Create(37, 23, 1));
  oddHeight.SetPaletteColor(0, 255, 255, 255);
  oddHeight.SetPaletteColor(1, 0, 0, 0);
  oddHeight.SetXDpi(301);
  oddHeight.SetYDpi(299);
  for (int y = 0; y < oddHeight.Height(); ++y) {
    for (int i = 0; i < (oddHeight.Width() + 7) / 8; ++i)
      oddHeight.Row(y)[i] = static_cast<uint8_t>(37 * y + 11 * i);
  }
  imaging::Image tiny;
  ASSERT_TRUE(tiny.Create(1, 9, 1));
  struct Case {
    const char* name;
    const imaging::Image& page;
  } cases[] = {{"grey", pages.grey},
               {"colour", colour},
               {"grey of odd size, rows ending inside a word", oddGrey},
               {"8-bit palette that is no grey ramp", noRamp},
               {"colour of odd size", oddColour},
               {"4-bit", fourBit},
               {"grey too short to halve", flat},
               {"1-bit, bit 0 black", pages.bilevel},
               {"1-bit, bit 1 black", pages.inverted},
               {"1-bit in two greys", greyInk},
               {"1-bit of odd size", oddHeight},
               {"1-bit too narrow to halve", tiny}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixPtr grey = GreyPixOf(c.page);
    ASSERT_TRUE(grey);
    PixPtr reference(pixScaleAreaMap2(grey.get()));
    PixPtr direct = leptpix::HalfGreyPixOf(c.page);
    if (!reference) {
      EXPECT_FALSE(direct);
      continue;
    }
    ExpectSamePix(direct.get(), reference.get());
  }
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

// Leptonica's confidence in its skew on the copy it is measured on (the grey page evened out and
// thresholded, as the clean-up makes it).
float SearchConfidence(const imaging::Image& page) {
  PixPtr grey = GreyPixOf(page);
  PixPtr even(grey ? pixBackgroundNormSimple(grey.get(), nullptr, nullptr) : nullptr);
  PixPtr binary(even ? pixThresholdToBinary(even.get(), 128) : nullptr);
  l_float32 angle = 0, confidence = 0;
  if (!binary || pixFindSkewSweepAndSearch(binary.get(), &angle, &confidence, 4, 2, 7.0f, 1.0f, 0.01f) != 0)
    return -1;
  return confidence;
}

// Short lines of CJK print (three unless given), 12 pt at 300 dpi, on a sheet of A4 paper: the skew search
// is unsure of itself on so few lines on so much paper, and on lines without baselines of their own.
imaging::Image ShortCjkPage(const std::vector<const char*>& lines = {"今天早上下了一场大雨。",
                                                                     "我们明天下午去图书馆看书。",
                                                                     "这家饭店的菜很好吃。"}) {
  constexpr char kNotoSans[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  constexpr int kSimplifiedFace = 2;
  imaging::Image page;
  EXPECT_TRUE(page.Create(2480, 3508, 8));
  page.Clear(255);
  int bottom = 150;
  for (const char* line : lines) {
    EXPECT_TRUE(page.DrawTextWithFont(100, page.Height() - 1 - bottom, line, 50, kNotoSans, kSimplifiedFace,
                                      false, imaging::MakeRgb(0, 0, 0)));
    bottom += 90;
  }
  page.SetXDpi(300);
  page.SetYDpi(300);
  return page;
}

// Such a page (of five lines) measures below Leptonica's own bar of 3 and went unturned; it is straightened
// by the rule the SDK's own deskew follows (a confidence of 2, or text lines that agree with the measure):
// measuring below 2, it is the lines' agreement that turns it. A page without lines is left as it is.
TEST(CleanupCopies, SkewOfAPageTheSearchIsUnsureOfIsTakenByTheSdksRule) {
  const imaging::Image page =
      ShortCjkPage({"今天早上下了一场大雨。", "我们明天下午去图书馆看书。", "这家饭店的菜很好吃。",
                    "他每天骑自行车去学校上课。", "中华人民共和国的首都是北京。"});
  for (double degrees : {2.0, 3.0, -4.0}) {
    SCOPED_TRACE(degrees);
    imaging::Image turned = page;
    ASSERT_TRUE(turned.Rotate(degrees));
    // The fixture is one the search alone would leave, below the SDK's bar too: the lines' agreement with
    // the measure is what turns it.
    ASSERT_LT(SearchConfidence(turned), tesslayout::kSureSkewConfidence);
    EXPECT_NEAR(PagePreparer::MeasureSkew(turned), -degrees, 0.2);
  }
  imaging::Image blank;
  ASSERT_TRUE(blank.Create(1200, 1600, 8));
  blank.Clear(255);
  EXPECT_EQ(PagePreparer::MeasureSkew(WithNoise(std::move(blank), 40)), 0.0);
}

// Vertical Chinese and Japanese whose columns touch (a pitch of one character) or nearly do leave no blank
// between the rows of their characters: the search across found no sure skew on such pages (A4, many
// columns) turned a few degrees, which went unstraightened and were read as nothing. Their columns give the
// skew.
TEST(CleanupCopies, SkewOfColumnsSetDownThePageIsMeasuredAlongThem) {
  const struct {
    pagegen::Language language;
    pagegen::FaceStyle style;
    double points, pitch;
    int dpi;
    double degrees;
  } cases[] = {
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Sans, 8, 1.0, 400, 3.5},
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Sans, 12, 1.2, 200, -3.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.points << " pt at " << c.dpi << " dpi, " << c.degrees << " degrees");
    pagegen::PageOptions options;
    options.language = c.language;
    options.style = c.style;
    options.bodyPoints = c.points;
    options.vertical = true;
    options.columnSpacing = c.pitch;
    options.dpi = c.dpi;
    const pagegen::GeneratedPage drawn = pagegen::GeneratePage(options);
    ASSERT_TRUE(drawn.ok()) << drawn.error;
    imaging::Image turned = drawn.image;
    ASSERT_TRUE(turned.Rotate(c.degrees));
    EXPECT_NEAR(PagePreparer::MeasureSkew(turned), -c.degrees, 0.2);
  }
}

// A generated page of `points` print in `language` at `dpi`, 5 x 4 inches, its ink brought to grey level
// `ink` (0 black; the paper stays white).
imaging::Image PageInInk(pagegen::Language language, pagegen::FaceStyle style, double points, int dpi,
                         int ink) {
  pagegen::PageOptions options;
  options.language = language;
  options.style = style;
  options.bodyPoints = points;
  options.dpi = dpi;
  options.widthInches = 5;
  options.heightInches = 4;
  options.marginInches = 0.4;
  pagegen::GeneratedPage drawn = pagegen::GeneratePage(options);
  EXPECT_TRUE(drawn.ok()) << drawn.error;
  imaging::Image& page = drawn.image;
  for (int y = 0; y < page.Height(); ++y) {
    uint8_t* row = page.Row(y);
    for (int x = 0; x < page.Width(); ++x) row[x] = static_cast<uint8_t>(ink + row[x] * (255 - ink) / 255);
  }
  return std::move(page);
}

// Faint print (ink at 60 to 75 % of white, as a pale photocopy or a toner-saving printout) turned a few
// degrees and scanned with noise is straightened as black print is: the evening out of the skew's copy took
// its light grey strokes for background and left the copy blank, so such pages went unturned and their
// lines were read across one another. Black print keeps its copy (the evened-out one).
TEST(CleanupCopies, FaintPrintIsStraightenedAsBlackPrintIs) {
  const struct {
    pagegen::Language language;
    pagegen::FaceStyle style;
    double points;
    int dpi, ink;
    double degrees;
  } cases[] = {
      {pagegen::Language::Korean, pagegen::FaceStyle::Serif, 8.5, 150, 166, 1.3},
      {pagegen::Language::Japanese, pagegen::FaceStyle::Sans, 10, 200, 191, -2.0},
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Serif, 12, 300, 153, 1.2},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 11, 300, 178, -3.0},
      {pagegen::Language::TraditionalChinese, pagegen::FaceStyle::Sans, 9, 400, 166, 2.5},
      {pagegen::Language::Korean, pagegen::FaceStyle::Serif, 8.5, 150, 0, 1.3},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 11, 300, 0, -3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << pagegen::InfoOf(c.language).name << " " << c.points << " pt at "
                                      << c.dpi << " dpi, ink " << c.ink << ", " << c.degrees << " degrees");
    imaging::Image turned = PageInInk(c.language, c.style, c.points, c.dpi, c.ink);
    ASSERT_TRUE(turned.Rotate(c.degrees));
    EXPECT_NEAR(PagePreparer::MeasureSkew(WithNoise(std::move(turned), 12)), -c.degrees, 0.2);
  }
}

// `page` (8-bit grey) as a scanner's optics soften it: each pixel averaged with its neighbours across and
// down, weighted 1, 4, 1 (some 0.6 pixel of blur, as bench/scan_copy's): a stroke a pixel wide keeps two
// thirds of its darkness.
imaging::Image ScannerBlur(imaging::Image page) {
  const int width = page.Width(), height = page.Height();
  std::vector<int> across(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = page.Row(y);
    for (int x = 0; x < width; ++x)
      across[static_cast<size_t>(y) * width + x] =
          row[std::max(x - 1, 0)] + 4 * row[x] + row[std::min(x + 1, width - 1)];
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* row = page.Row(y);
    const size_t above = static_cast<size_t>(std::max(y - 1, 0)) * width,
                 here = static_cast<size_t>(y) * width,
                 below = static_cast<size_t>(std::min(y + 1, height - 1)) * width;
    for (int x = 0; x < width; ++x)
      row[x] = static_cast<uint8_t>((across[above + x] + 4 * across[here + x] + across[below + x] + 18) / 36);
  }
  return page;
}

// Faint print is told by its ink's cores against its paper, at the page's own resolution: black print, and
// small black print at 150 dpi whose thin strokes a scanner's blur greys, is never faint; light grey ink
// is, and is cut between its ink and its paper. A blank scan's grain is no print at all.
TEST(CleanupCopies, FaintPrintIsToldByItsInksCores) {
  const struct {
    pagegen::Language language;
    double points;
    int dpi, ink;
    bool blurred, faint;
  } cases[] = {
      {pagegen::Language::Korean, 8.5, 150, 0, true, false},
      {pagegen::Language::TraditionalChinese, 7, 150, 0, true, false},
      {pagegen::Language::English, 8, 150, 0, true, false},
      {pagegen::Language::Japanese, 12, 300, 0, false, false},
      {pagegen::Language::Korean, 8.5, 150, 153, true, true},
      {pagegen::Language::English, 11, 200, 191, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << pagegen::InfoOf(c.language).name << " " << c.points << " pt at "
                                      << c.dpi << " dpi, ink " << c.ink << (c.blurred ? ", blurred" : ""));
    imaging::Image page = PageInInk(c.language, pagegen::FaceStyle::Serif, c.points, c.dpi, c.ink);
    if (c.blurred) page = ScannerBlur(std::move(page));
    const PixPtr grey = GreyPixOf(WithNoise(std::move(page), 12));
    ASSERT_TRUE(grey);
    const std::optional<int> cut = FaintInkCut(grey.get());
    EXPECT_EQ(cut.has_value(), c.faint);
    if (cut) {
      EXPECT_GT(*cut, c.ink);
      EXPECT_LT(*cut, 255);
    }
  }
  // A blank scan's grain is no ink, faint or not.
  imaging::Image blank;
  ASSERT_TRUE(blank.Create(1200, 1600, 8));
  blank.Clear(255);
  const PixPtr grain = GreyPixOf(WithNoise(std::move(blank), 40));
  ASSERT_TRUE(grain);
  EXPECT_FALSE(FaintInkCut(grain.get()).has_value());
}

// Both roads to a page's turn, the detector's alone and the upright test of Latin text before it, find the
// turn Tesseract's own settings find on the whole page.
TEST(CleanupCopies, OrientationOnTheReducedCopyIsTheWholePagesTurn) {
  const std::string folder = std::string(OCRBRIDGE_TESSDATA) + "/";
  const PagePreparer detector(folder), latin(folder, true);
  for (const auto* lines : {&kEnglishLines, &kFrenchLines}) {
    for (int turns = 0; turns < 4; ++turns) {
      SCOPED_TRACE(turns);
      imaging::Image page = RenderPage(*lines);
      for (int k = 0; k < turns; ++k) ASSERT_TRUE(page.RotateRight());
      const int expected = WholePageTurn(page);
      EXPECT_EQ(expected, (360 - 90 * turns) % 360);
      imaging::Image copy = page;
      EXPECT_EQ(detector.Prepare(copy, OCR_FLAG_ORIENTATION).orientation, expected);
      EXPECT_EQ(latin.Prepare(page, OCR_FLAG_ORIENTATION).orientation, expected);
    }
  }
}

// With the deskew asked for too, the detector of a worker that has none yet loads beside the skew measure:
// the page is turned just as when it loads in turn after the deskew.
TEST(CleanupCopies, TheDetectorLoadedBesideTheDeskewFindsTheSameTurn) {
  const std::string folder = std::string(OCRBRIDGE_TESSDATA) + "/";
  const PagePreparer preparer(folder);
  constexpr int kFlags = OCR_FLAG_DESKEW | OCR_FLAG_ORIENTATION;
  // Worker 0's detector is there before its deskew: its page takes the detector in turn.
  ASSERT_TRUE(TesseractEngine::StartOrientation(folder, 0));
  for (int turns = 1; turns < 4; ++turns) {
    SCOPED_TRACE(turns);
    imaging::Image page = RenderPage(kEnglishLines);
    for (int k = 0; k < turns; ++k) ASSERT_TRUE(page.RotateRight());
    imaging::Image inTurn = page;
    // Each turn's worker has no detector yet and loads its own while it deskews.
    const PageCorrection beside = preparer.Prepare(page, kFlags, 40 + turns);
    const PageCorrection sequential = preparer.Prepare(inTurn, kFlags, 0);
    EXPECT_EQ(beside.orientation, (360 - 90 * turns) % 360);
    EXPECT_EQ(beside.orientation, sequential.orientation);
    EXPECT_EQ(beside.skew, sequential.skew);
    ASSERT_EQ(page.Width(), inTurn.Width());
    ASSERT_EQ(page.Height(), inTurn.Height());
    for (int row = 0; row < page.Height(); ++row)
      ASSERT_EQ(std::memcmp(page.Row(row), inTurn.Row(row), static_cast<size_t>(page.Width())), 0) << row;
  }
}

// The upright test answers yes for upright Latin text only, as grey and as 1-bit, and leaves turned pages
// and a page without text to the detector.
TEST(CleanupCopies, UprightLatinTextOnlyForUprightText) {
  // A page full of lines as well: their aligned starts make a strong column of ink down the page.
  std::vector<std::string> fullPage;
  for (int k = 0; k < 6; ++k) fullPage.insert(fullPage.end(), kEnglishLines.begin(), kEnglishLines.end());
  const struct {
    const std::vector<std::string>* lines;
    int height;
  } pages[] = {{&kEnglishLines, 1000}, {&kFrenchLines, 1000}, {&fullPage, 3000}};
  for (const auto& [lines, height] : pages) {
    SCOPED_TRACE(lines->size());
    imaging::Image page = RenderPage(*lines, 2000, height);
    imaging::Image bilevel = page;
    ASSERT_TRUE(bilevel.Threshold(128));
    EXPECT_TRUE(PagePreparer::UprightLatinText(page));
    EXPECT_TRUE(PagePreparer::UprightLatinText(bilevel));
    for (int turns = 1; turns < 4; ++turns) {
      SCOPED_TRACE(turns);
      ASSERT_TRUE(page.RotateRight());
      EXPECT_FALSE(PagePreparer::UprightLatinText(page));
    }
  }
  EXPECT_FALSE(PagePreparer::UprightLatinText(RenderPage({})));
  EXPECT_FALSE(PagePreparer::UprightLatinText(imaging::Image()));
}

// kvsdk's reading of a generated page as it lies is sure of the page upright only: read upside down, its
// characters fall under the bar (of the turns, the half turn reads surest: Korean turned half round reads as
// other syllables, up to 94.5 % of them sure). Pages of each CJK language, serif and sans, clean and faxed,
// of several sizes and resolutions, read by an engine process as a job hands it a page (deskewed, a fax on
// square pixels).
TEST(CleanupCopies, AReadingIsSureOfThePageUprightOnly) {
  const std::string program = std::string(VTL_BIN_DIR) + "/" + kWorkerProgram;
  if (!std::filesystem::exists(std::string(VTL_BIN_DIR) + "/libkvsdk.so"))
    GTEST_SKIP() << "libkvsdk.so is not built";
  const struct {
    pagegen::Language language;
    int languageIndex;  // kvsdk's
    pagegen::FaceStyle style;
    double points;
    int dpi;
    bool fax;
  } cases[] = {
      {pagegen::Language::Japanese, 3, pagegen::FaceStyle::Serif, 10, 300, false},
      {pagegen::Language::Korean, 4, pagegen::FaceStyle::Sans, 10.5, 300, false},
      {pagegen::Language::Korean, 4, pagegen::FaceStyle::Serif, 12, 200, true},
      {pagegen::Language::SimplifiedChinese, 1, pagegen::FaceStyle::Sans, 9, 200, false},
      {pagegen::Language::TraditionalChinese, 2, pagegen::FaceStyle::Serif, 14, 400, false},
  };
  TempFolder temp;
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::ShortLastLinesPage(c.language, 1, c.style, 0, c.points, c.dpi);
    options.fax = c.fax;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(pagegen::Describe(options));
    EngineWorker engine(LibraryEngine::Kind::kKvsdk, c.languageIndex, temp.path(), "~w0_", true,
                        kDefaultPageTimeLimit, program);
    for (const bool halfTurn : {false, true}) {
      imaging::Image turned = page.image;
      ASSERT_TRUE(!halfTurn || turned.Rotate180());
      const std::optional<SquareCopy> square = SquareCopy::Of(turned);
      PageText text;
      ASSERT_TRUE(engine.Recognise(square ? square->image() : turned, text)) << engine.Failure();
      EXPECT_EQ(PagePreparer::UprightReadingIsSure(text), !halfTurn)
          << (halfTurn ? "turned half round: " : "upright: ") << text.sureCharacters << " of "
          << text.ratedCharacters << " sure";
    }
  }
}

TEST(CleanupCopies, LatinScriptLanguageLists) {
  const struct {
    const char* languages;
    bool latin;
  } cases[] = {{"eng", true},      {"deu+fra", true},  {"vie+spa+por+ita+nld", true},
               {"chi_sim", false}, {"eng+heb", false}, {"", false},
               {"eng+", false},    {"+eng", false},    {"english", false}};
  for (const auto& c : cases) EXPECT_EQ(PagePreparer::IsLatinScript(c.languages), c.latin) << c.languages;
}

// Of kvsdk's languages only English is read in the Latin script; textmill's pages are not known to be.
TEST(CleanupCopies, LatinScriptOfTheLibraryEngines) {
  using Kind = LibraryEngine::Kind;
  const struct {
    Kind kind;
    int languageIndex;
    bool latin;
  } cases[] = {{Kind::kKvsdk, 0, true},  {Kind::kKvsdk, 1, false},   {Kind::kKvsdk, 2, false},
               {Kind::kKvsdk, 3, false}, {Kind::kKvsdk, 4, false},   {Kind::kKvsdk, -1, false},
               {Kind::kKvsdk, 5, false}, {Kind::kTextmill, 0, false}};
  for (const auto& c : cases)
    EXPECT_EQ(LibraryEngine::ReadsLatinScript(c.kind, c.languageIndex), c.latin) << c.languageIndex;
}

// A paragraph's last line that starts with the line next to it and leaves its blank at the end counts for
// an upright page, the same line turned half round for a turned one; indented first lines, centred lines
// and lines with no line next to them count for neither. Each case is counted as drawn and turned half
// round.
TEST(ShortLines, CountedByTheSideTheirBlankIsOn) {
  using tesslayout::TextLineBox;
  // Lines 40 pixels tall, 60 apart, of a column from x 100 to 1099 (or another column from 1300).
  const auto across = [](int row, int left, int right) {
    return TextLineBox{left, 100 + 60 * row, right, 139 + 60 * row};
  };
  // Columns down 40 pixels wide, 60 apart, right to left, from y 100 to 1099.
  const auto down = [](int column, int top, int bottom) {
    return TextLineBox{2000 - 60 * column, top, 2039 - 60 * column, bottom};
  };
  const struct {
    const char* name;
    std::vector<TextLineBox> lines;
    int blankAtEnd, blankAtStart;
    bool upright;
  } cases[] = {
      {"paragraphs ending short, the next one indented",
       {across(0, 100, 1099), across(1, 100, 400), across(2, 180, 1099), across(3, 100, 1099),
        across(4, 110, 300)},
       2,
       0,
       true},
      {"indented first lines (two line heights) are no short lines",
       {across(0, 180, 1099), across(1, 100, 1099), across(2, 180, 1099), across(3, 100, 1099)},
       0,
       0,
       false},
      {"centred lines", {across(0, 100, 1099), across(1, 400, 800), across(2, 450, 750)}, 0, 0, false},
      {"one short line is too few",
       {across(0, 100, 1099), across(1, 100, 400), across(2, 100, 1099)},
       1,
       0,
       false},
      {"short lines far from any other line",
       {across(0, 100, 1099), across(3, 100, 400), across(6, 100, 1099), across(9, 100, 300)},
       0,
       0,
       false},
      {"short lines on both sides",
       {across(0, 100, 1099), across(1, 100, 400), across(2, 100, 1099), across(3, 100, 300),
        across(4, 100, 1099), across(5, 799, 1099)},
       2,
       1,
       false},
      {"two columns, each line compared within its own",
       {across(0, 100, 1099), across(1, 100, 400), across(0, 1300, 2299), across(1, 1300, 1600)},
       2,
       0,
       true},
      {"columns down ending short at the foot",
       {down(0, 100, 1099), down(1, 100, 350), down(2, 100, 1099), down(3, 100, 1099), down(4, 100, 300)},
       2,
       0,
       true},
  };
  // The same lines on a page of 2600 x 1400 pixels turned half round.
  const auto turned = [](std::vector<TextLineBox> lines) {
    for (TextLineBox& line : lines)
      line = {2599 - line.right, 1399 - line.bottom, 2599 - line.left, 1399 - line.top};
    return lines;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ShortLineCounts counts = CountShortLines(c.lines);
    EXPECT_EQ(counts.blankAtEnd, c.blankAtEnd);
    EXPECT_EQ(counts.blankAtStart, c.blankAtStart);
    EXPECT_EQ(ShortLinesShowUpright(counts), c.upright);
    const ShortLineCounts turnedCounts = CountShortLines(turned(c.lines));
    EXPECT_EQ(turnedCounts.blankAtEnd, c.blankAtStart);
    EXPECT_EQ(turnedCounts.blankAtStart, c.blankAtEnd);
    EXPECT_FALSE(ShortLinesShowUpright(turnedCounts));
  }
}

TEST(ShortLines, RightToLeftLanguageLists) {
  const struct {
    const char* languages;
    bool leftToRight;
  } cases[] = {
      {"eng", true},  {"chi_tra", true},  {"jpn_vert", true}, {"", true},
      {"heb", false}, {"eng+ara", false}, {"fas+eng", false}, {"script/Hebrew", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PagePreparer::WritesLeftToRight(c.languages), c.leftToRight) << c.languages;
}

// A fax made as a printer driver makes one from a page drawn at its horizontal resolution: every two rows
// averaged into one and thresholded at half. A thin horizontal stroke, one row of ink, comes out grey and
// is lost, and what is left of a serif CJK face misleads the orientation detector.
imaging::Image AveragedFax(const imaging::Image& grey) {
  imaging::Image fax;
  const int width = grey.Width(), height = grey.Height() / 2;
  if (!fax.Create(width, height, 8)) return fax;
  for (int y = 0; y < height; ++y) {
    const uint8_t* before = grey.Row(std::max(2 * y - 1, 0));
    const uint8_t* first = grey.Row(2 * y);
    const uint8_t* second = grey.Row(2 * y + 1);
    const uint8_t* after = grey.Row(std::min(2 * y + 2, grey.Height() - 1));
    uint8_t* to = fax.Row(y);
    for (int x = 0; x < width; ++x)
      to[x] = static_cast<uint8_t>((before[x] + 3 * first[x] + 3 * second[x] + after[x] + 4) / 8);
  }
  EXPECT_TRUE(fax.Threshold(128));
  fax.SetXDpi(grey.XDpi());
  fax.SetYDpi(grey.YDpi() / 2);
  return fax;
}

// Faxes of Traditional Chinese in a serif face (10 points at 1.5 times spacing, 12.5 at 2.0) that the
// orientation detector takes for pages turned half round: their paragraphs' short last lines, which start
// at the left, keep them as they are. The same pages truly turned half round are still turned.
TEST(ShortLines, AFaxTheDetectorTakesForTurnedKeepsItsWayUp) {
  const std::string folder = std::string(OCRBRIDGE_TESSDATA) + "/";
  const PagePreparer detectorAlone(folder), checked(folder, false, true);
  const struct {
    uint32_t seed;
    double points, spacing;
  } cases[] = {{1, 10, 1.5}, {2, 12.5, 2.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    pagegen::PageOptions options;
    options.language = pagegen::Language::TraditionalChinese;
    options.seed = c.seed;
    options.style = pagegen::FaceStyle::Serif;
    options.bodyPoints = c.points;
    options.lineSpacing = c.spacing;
    options.lastLineShort = true;
    options.dpi = 200;
    const pagegen::GeneratedPage drawn = pagegen::GeneratePage(options);
    ASSERT_TRUE(drawn.ok()) << drawn.error;
    const imaging::Image fax = AveragedFax(drawn.image);
    ASSERT_EQ(fax.BitsPerPixel(), 1);
    // The fault: the detector alone turns the upright fax.
    int clockwise = 0;
    ASSERT_TRUE(PagePreparer::DetectOrientation(fax, folder, clockwise));
    EXPECT_EQ(clockwise, 180);
    imaging::Image upright = fax;
    EXPECT_EQ(checked.Prepare(upright, OCR_FLAG_ORIENTATION).orientation, 0);
    // Writing right to left, a page's short lines say nothing of its way up: the detector's answer stands.
    imaging::Image unchecked = fax;
    EXPECT_EQ(detectorAlone.Prepare(unchecked, OCR_FLAG_ORIENTATION).orientation, 180);
    // A page truly upside down is turned: the page as drawn, whose strokes the detector reads (upside down,
    // the fax fools it the other way, taken for upright).
    imaging::Image turned = drawn.image;
    ASSERT_TRUE(turned.Rotate180());
    EXPECT_EQ(checked.Prepare(turned, OCR_FLAG_ORIENTATION).orientation, 180);
  }
}

}  // namespace
}  // namespace ocrbridge::testing

namespace ocrbridge::testing {
namespace {

// The middle of the dark pixels of `image`, rows counted from the top.
std::pair<double, double> MiddleOfInk(const imaging::Image& image) {
  double sumX = 0, sumY = 0, count = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (image.GetPixelColor(x, y).red >= 128) continue;
      sumX += x;
      sumY += image.Height() - 1 - y;
      ++count;
    }
  }
  return count > 0 ? std::pair{sumX / count, sumY / count} : std::pair{-1.0, -1.0};
}

// A place found on the straightened copy is taken back to where the page shows it, for grey and 1-bit pages
// turned either way, near a corner where a turn moves a point furthest.
TEST(StraightCopy, APlaceOnTheCopyIsTakenBackToThePage) {
  for (int bits : {8, 1}) {
    for (double degrees : {2.5, -1.5}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(degrees) + " degrees");
      imaging::Image page;
      ASSERT_TRUE(page.Create(900, 700, 8));
      page.Clear(255);
      for (int y = 0; y < 12; ++y)  // a square whose middle is (820.5, 60.5), rows from the top
        for (int x = 0; x < 12; ++x) page.SetPixelColor(815 + x, page.Height() - 1 - (55 + y), {0, 0, 0});
      if (bits == 1) {
        ASSERT_TRUE(page.Threshold(128));
      }
      const std::optional<StraightCopy> copy = StraightCopy::Turned(page, degrees);
      ASSERT_TRUE(copy);
      const auto [x, y] = MiddleOfInk(copy->image());
      const auto [pageX, pageY] = copy->PagePoint(x, y);
      EXPECT_NEAR(pageX, 820.5, 1.5);
      EXPECT_NEAR(pageY, 60.5, 1.5);
      // A glyph boxed on the copy lands on the square, its box around it.
      std::vector<TextLine> lines(1);
      lines[0].glyphs.push_back({u"x", static_cast<int>(x) - 6, static_cast<int>(y) - 6,
                                 static_cast<int>(x) + 6, static_cast<int>(y) + 6, static_cast<int>(y) + 6});
      copy->PlaceOnPage(lines);
      const Glyph& glyph = lines[0].glyphs[0];
      EXPECT_LE(glyph.left, 816);
      EXPECT_GE(glyph.right, 825);
      EXPECT_LE(glyph.top, 56);
      EXPECT_GE(glyph.bottom, 65);
      EXPECT_LE(glyph.right - glyph.left, 20);
    }
  }
}

// A page of text turned a few degrees is read from a copy as straight as the page before its turn; a
// straight page is read as it is.
TEST(StraightCopy, ATurnedPageIsReadFromACopyTurnedBack) {
  const imaging::Image page = ShortCjkPage();
  EXPECT_FALSE(StraightCopy::Of(page));
  imaging::Image turned = page;
  ASSERT_TRUE(turned.Rotate(2.0));
  const std::optional<StraightCopy> copy = StraightCopy::Of(turned);
  ASSERT_TRUE(copy);
  EXPECT_NEAR(copy->angle(), -2.0, 0.2);
  EXPECT_LT(std::fabs(PagePreparer::MeasureSkew(copy->image())), PagePreparer::kMinSkewToTurn);
}

}  // namespace
}  // namespace ocrbridge::testing
