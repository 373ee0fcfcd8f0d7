// Deskew and orientation of one page.
#include "PagePreparer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <future>
#include <optional>
#include <string_view>
#include <system_error>

#include "FaintInk.h"
#include "ShortLines.h"
#include "SquarePixels.h"
#include "TesseractEngine.h"
#include "leptpix/LeptonicaPix.h"
#include "ocrbridge.h"
#include "tesskit/Tesskit.h"
#include "tesslayout/LayoutBlocks.h"

namespace ocrbridge {

using leptpix::BinaryPixOf;
using leptpix::GreyPixOf;
using leptpix::HalfGreyPixOf;
using leptpix::PixPtr;
using leptpix::SilenceLeptonica;
namespace {

// The skew finder's search: +-7 degrees in steps of 1 at 4x reduction, then down to 0.01 degree at 2x.
constexpr float kSweepRange = 7.0f;
constexpr float kSweepStep = 1.0f;
constexpr float kSearchDelta = 0.01f;

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
      .count();
}

// The orientation detector reads a page of 300 dpi or more as well at half the size (measured on upright
// and turned pages of 10- to 12-point type), in a quarter of the time: the copy it reads is halved, with
// the resolution, down to no less than 150 dpi.
constexpr int kOrientationDpi = 150;

// `pix`, of `dpi`, halved by `halve` while it stays at 150 dpi or more; a halving that fails leaves the
// copy made so far.
template <typename Halve>
PixPtr HalvedToOrientationDpi(PixPtr pix, int dpi, Halve halve) {
  while (pix && dpi >= 2 * kOrientationDpi) {
    PixPtr half(halve(pix.get()));
    if (!half) break;
    pix = std::move(half);
    dpi /= 2;
  }
  return pix;
}

PixPtr ReducedForOrientation(const imaging::Image& page) {
  int dpi = page.XDpi();
  // The first halving is made from the page itself, so a 1-bit page needs no full-size grey copy.
  PixPtr grey = dpi >= 2 * kOrientationDpi ? HalfGreyPixOf(page) : nullptr;
  if (grey) {
    dpi /= 2;
  } else {
    grey = GreyPixOf(page);
  }
  return HalvedToOrientationDpi(std::move(grey), dpi, [](PIX* pix) { return pixScaleAreaMap2(pix); });
}

// The grey copy the orientation and the short lines are read on, and its resolution: square pixels (the
// detector takes pixels for square, as every recogniser does, and line heights and blanks are measured
// across and down alike), reduced to no less than 150 dpi. Once it is made the page itself is needed only
// to be turned.
struct OrientationCopy {
  PixPtr grey;
  int dpi = 0;
};

OrientationCopy OrientationCopyOf(const imaging::Image& page) {
  if (const std::optional<SquareCopy> square = SquareCopy::Of(page))
    return OrientationCopyOf(square->image());
  int dpi = page.XDpi();
  while (dpi >= 2 * kOrientationDpi) dpi /= 2;
  return {ReducedForOrientation(page), dpi};
}

bool DetectOrientationOn(const OrientationCopy& copy, const std::string& engineFolder, int& clockwise,
                         int worker) {
  clockwise = 0;
  return copy.grey && TesseractEngine::DetectOrientation(engineFolder, copy.grey.get(), clockwise, worker);
}

bool UprightByShortLinesOn(const OrientationCopy& copy) {
  SilenceLeptonica();
  tesskit::SilenceTesseract();
  return copy.grey && ShortLinesShowUpright(copy.grey.get(), copy.dpi);
}

// The up-down confidence from which Leptonica's own orientation decision acts; upright pages of the test
// documents measure 20 and more, turned ones below it or negative.
constexpr float kMinUpConfidence = 8.0f;
// How much more the ink changes from row to row than from column to column for text lines to run across:
// upright pages of the test documents measure 4 and more, pages on their side 0.25 and less.
constexpr float kAcrossOverDown = 2.0f;

// A 1-bit copy of the page for the upright test: each halving keeps a pixel black when any of its four is,
// so thin strokes survive, down to no less than 150 dpi.
PixPtr ReducedBinary(const imaging::Image& page) {
  return HalvedToOrientationDpi(BinaryPixOf(page, 128), page.XDpi(),
                                [](PIX* pix) { return pixReduceRankBinary2(pix, 1, nullptr); });
}

// How much more the ink's row sums change from row to row than its column sums from column to column
// (Leptonica's differential square sums of the copy and of the copy turned): lines of text that run across
// alternate rows of ink and rows of paper. 0 when it cannot be measured.
float AcrossOverDown(PIX* binary) {
  PixPtr turned(pixRotate90(binary, 1));
  l_float32 across = 0;
  l_float32 down = 0;
  if (!turned || pixFindDifferentialSquareSum(binary, &across) != 0 ||
      pixFindDifferentialSquareSum(turned.get(), &down) != 0 || !(across > 0) || !(down > 0))
    return 0;
  return across / down;
}

// Turns the page by the skew found when it is large enough to matter; returns the angle applied. The
// corners the turn uncovers continue the page's own edge: a white border on a grey photograph would
// change the light the recogniser's thresholding sees. A page whose pixels are not square (a fax) is
// turned on its copy with square pixels, where a turn is a turn of the print, and that copy is brought
// back to the page's own resolutions: turned in its own pixels, its lines would come out sheared.
double Deskew(imaging::Image& page) {
  const std::optional<SquareCopy> square = SquareCopy::Of(page);
  const double angle = PagePreparer::MeasureSkew(square ? square->image() : page);
  if (std::fabs(angle) < PagePreparer::kMinSkewToTurn) return 0;
  if (!square) return page.Rotate(angle, imaging::Image::RotateFill::kNearestEdge) ? angle : 0;
  imaging::Image turned = square->image();
  if (!turned.Rotate(angle, imaging::Image::RotateFill::kNearestEdge)) return 0;
  const int xDpi = page.XDpi(), yDpi = page.YDpi(), dpi = std::max(xDpi, yDpi);
  const auto width = static_cast<int>(std::lround(static_cast<double>(turned.Width()) * xDpi / dpi));
  const auto height = static_cast<int>(std::lround(static_cast<double>(turned.Height()) * yDpi / dpi));
  if (!turned.Resample(std::max(width, 1), std::max(height, 1))) return 0;
  turned.SetXDpi(xDpi);
  turned.SetYDpi(yDpi);
  page = std::move(turned);
  return angle;
}

// The 1-bit copy the skew is measured on. A grey or colour page is first evened out (Leptonica's
// background normalisation), so that the dim part of an unevenly lit page does not turn black at the
// fixed threshold and hide its lines; a 1-bit page is taken as it is. Faint print is cut halfway between
// its own ink and paper: the evening out takes only pixels near black for ink, so light grey strokes
// became background, were brought up to the paper's level and left the copy blank, and such pages went
// unstraightened.
PixPtr SkewCopy(const imaging::Image& page) {
  if (page.BitsPerPixel() == 1) return BinaryPixOf(page, 128);
  PixPtr grey = GreyPixOf(page);
  if (!grey) return nullptr;
  if (const std::optional<int> cut = FaintInkCut(grey.get()))
    return leptpix::ThresholdToBinary(grey.get(), *cut);
  // Evened out and thresholded in one pass, without a full-size evened-out copy.
  PixPtr binary = leptpix::EvenedOutBinary(grey.get(), 128);
  grey.reset();
  return binary ? std::move(binary) : BinaryPixOf(page, 128);
}

// True when `is` holds for every language of a Tesseract language list ("deu+fra"; an empty one between
// two '+' counts as a language).
template <typename Predicate>
bool EveryLanguage(std::string_view languages, Predicate is) {
  for (;;) {
    const size_t plus = languages.find('+');
    if (!is(languages.substr(0, plus))) return false;
    if (plus == std::string_view::npos) return true;
    languages.remove_prefix(plus + 1);
  }
}

// The skew of a page whose text runs down the page (vertical Chinese or Japanese), measured along its columns
// on the page turned a quarter, where they lie across: columns that touch leave no blank between the rows of
// their characters for the search across to find, least of all on its reduced copy, and such a page turned
// 3.5 degrees went unstraightened, every column then crossing its neighbours and the page read as nothing.
// Turning the page turns its columns with it, so their skew is the page's. Taken only when the search is
// sure of it; 0 otherwise.
double SkewOfColumns(PIX* binary) {
  const PixPtr turned(pixRotate90(binary, 1));
  l_float32 angle = 0;
  l_float32 confidence = 0;
  if (!turned ||
      pixFindSkewSweepAndSearch(turned.get(), &angle, &confidence, 4, 2, kSweepRange, kSweepStep,
                                kSearchDelta) != 0 ||
      !std::isfinite(angle) || confidence < tesslayout::kSureSkewConfidence) {
    return 0;
  }
  return angle;
}

}  // namespace

double PagePreparer::MeasureSkew(const imaging::Image& page) {
  // On pixels twice as tall as wide a line's slope is half the print's: measure on square pixels.
  if (const std::optional<SquareCopy> square = SquareCopy::Of(page)) return MeasureSkew(square->image());
  SilenceLeptonica();
  PixPtr binary = SkewCopy(page);
  if (!binary) return 0;
  l_float32 angle = 0;
  l_float32 confidence = 0;
  // Only a trustworthy skew counts, measured on the evened-out copy, by the rule the SDK's own deskew
  // follows: a clear peak (confidence), or one the page's text lines agree on.
  if (pixFindSkewSweepAndSearch(binary.get(), &angle, &confidence, 4, 2, kSweepRange, kSweepStep,
                                kSearchDelta) != 0 ||
      !std::isfinite(angle) ||
      !tesslayout::SkewIsTrustworthy(binary.get(), page.XDpi(), confidence,
                                     -std::tan(angle * M_PI / 180.0))) {
    return SkewOfColumns(binary.get());
  }
  // Leptonica gives the turn that deskews, clockwise positive for an image whose rows run down, as the
  // kit's free rotation takes it.
  return angle;
}

bool PagePreparer::UprightLatinText(const imaging::Image& page) {
  // Letters squeezed to half their height have no ascenders and descenders to tell.
  if (const std::optional<SquareCopy> square = SquareCopy::Of(page)) return UprightLatinText(square->image());
  SilenceLeptonica();
  PixPtr binary = ReducedBinary(page);
  if (!binary) return false;
  l_float32 up = 0;
  if (pixUpDownDetect(binary.get(), &up, 0, 0, 0) != 0 || !(up >= kMinUpConfidence)) return false;
  return AcrossOverDown(binary.get()) >= kAcrossOverDown;
}

bool PagePreparer::UprightByShortLines(const imaging::Image& page) {
  return UprightByShortLinesOn(OrientationCopyOf(page));
}

bool PagePreparer::UprightReadingIsSure(const PageText& text) {
  return text.ratedCharacters >= kLeastRatedCharacters &&
         100LL * text.sureCharacters >= static_cast<long long>(kSureCharactersPercent) * text.ratedCharacters;
}

bool PagePreparer::WritesLeftToRight(const std::string& tesseractLanguages) {
  static constexpr std::array<std::string_view, 14> kRightToLeft = {
      "ara", "heb", "fas", "urd",           "yid",           "syr",           "div",
      "pus", "snd", "uig", "script/Arabic", "script/Hebrew", "script/Syriac", "script/Thaana"};
  return EveryLanguage(tesseractLanguages, [](std::string_view language) {
    return std::find(kRightToLeft.begin(), kRightToLeft.end(), language) == kRightToLeft.end();
  });
}

bool PagePreparer::IsLatinScript(const std::string& tesseractLanguages) {
  static constexpr std::array<std::string_view, 8> kLatin = {"eng", "fra", "deu", "ita",
                                                             "nld", "por", "spa", "vie"};
  return !tesseractLanguages.empty() && EveryLanguage(tesseractLanguages, [](std::string_view language) {
    return std::find(kLatin.begin(), kLatin.end(), language) != kLatin.end();
  });
}

bool PagePreparer::DetectOrientation(const imaging::Image& page, const std::string& engineFolder,
                                     int& clockwise, int worker) {
  return DetectOrientationOn(OrientationCopyOf(page), engineFolder, clockwise, worker);
}

void PagePreparer::ReportSteps(int flags, ProgressReporter& progress) {
  if ((flags & OCR_FLAG_DESKEW) != 0) progress.Percent(10);
  if ((flags & OCR_FLAG_ORIENTATION) != 0) progress.Percent(30);
}

PageCorrection PagePreparer::Prepare(imaging::Image& page, int flags, int worker,
                                     const StraightenedPage& straightened, const LoadAgain& loadAgain,
                                     const ReadingIsSure& readingIsSure) const {
  PageCorrection done;
  const bool deskew = (flags & OCR_FLAG_DESKEW) != 0;
  const bool orientation = (flags & OCR_FLAG_ORIENTATION) != 0;
  // A page that is not told upright without the detector, nor by its reading, always goes to it: the
  // detector's data loads (once per worker) on a thread of its own while the skew is measured, off the
  // page's path. The detector is the same whichever thread loads it, and reads the page only once the skew
  // is done.
  // The reading tells only a page of another script than Latin: kvsdk's Latin recogniser reads the letters of
  // an English page turned half round or on its side, and rates up to 99 % of them sure.
  const bool askReading = readingIsSure && !latinText_;
  std::future<bool> detectorLoaded;
  if (deskew && orientation && !latinText_ && !askReading) {
    // Tesseract's process-wide settings are set once, here, before the two threads use Tesseract: set by the
    // detector's start while the skew's layout analysis writes its messages, they were a data race.
    tesskit::SilenceTesseract();
    try {
      detectorLoaded = std::async(std::launch::async, [&folder = engineFolder_, worker] {
        return TesseractEngine::StartOrientation(folder, worker);
      });
    } catch (const std::system_error&) {
      // No thread to spare: the data loads below, in turn.
    }
  }
  if (deskew) {
    auto start = std::chrono::steady_clock::now();
    done.skew = Deskew(page);
    done.skewMs = MillisecondsSince(start);
  }
  // The caller may let the page's pixels go while its orientation is read, when it can load the page again:
  // a page that goes to the detector whatever it shows gives its reduced copy at once, before the detector's
  // data is waited for.
  const bool mayLetGo = orientation && straightened && straightened(page) && loadAgain;
  std::optional<OrientationCopy> copy;
  long long copyMs = 0;
  if (mayLetGo && !latinText_ && !askReading) {
    const auto start = std::chrono::steady_clock::now();
    copy = OrientationCopyOf(page);
    page.Destroy();
    copyMs = MillisecondsSince(start);
  }
  if (detectorLoaded.valid()) detectorLoaded.wait();
  if (orientation) {
    auto start = std::chrono::steady_clock::now();
    // An upright page of Latin text needs no detector, which is then never loaded.
    bool upright = latinText_ && UprightLatinText(page);
    done.orientationMs = copyMs + MillisecondsSince(start);
    // Nor does a page read surely as it lies. Its pixels go while the reading is waited for (which is no
    // part of the orientation's time); a page whose reading is not sure is loaded and deskewed again.
    if (!upright && askReading) {
      if (mayLetGo) page.Destroy();
      upright = readingIsSure();
      if (!upright && mayLetGo) {
        if (!loadAgain(page)) return done;
        if (deskew) done.skew = Deskew(page);
      }
    }
    if (!upright) {
      // The detector's data is loaded (once per worker) before the clock starts again: loading is not
      // cleaning.
      TesseractEngine::StartOrientation(engineFolder_, worker);
      start = std::chrono::steady_clock::now();
      int clockwise = 0;
      if (!copy) copy = OrientationCopyOf(page);
      if (mayLetGo) page.Destroy();
      if (DetectOrientationOn(*copy, engineFolder_, clockwise, worker)) {
        if (clockwise == 180 && leftToRight_ && UprightByShortLinesOn(*copy)) clockwise = 0;
        // The page let go is loaded and deskewed again, as it was, to be turned.
        if (clockwise != 0 && mayLetGo) {
          if (!loadAgain(page)) return done;
          if (deskew) done.skew = Deskew(page);
        }
        const bool turned = clockwise == 90    ? page.RotateRight()
                            : clockwise == 180 ? page.Rotate180()
                            : clockwise == 270 ? page.RotateLeft()
                                               : false;
        if (turned) done.orientation = clockwise;
      }
      done.orientationMs += MillisecondsSince(start);
    }
    // A page that lay on its side had its text lines upright while the skew was measured: measure again.
    if (deskew && (done.orientation == 90 || done.orientation == 270)) {
      start = std::chrono::steady_clock::now();
      done.skew += Deskew(page);
      done.skewMs += MillisecondsSince(start);
    }
  }
  return done;
}

}  // namespace ocrbridge
