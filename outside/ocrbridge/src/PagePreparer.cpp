// Deskew and orientation of one page.
#include "PagePreparer.h"

#include <chrono>
#include <cmath>

#include "TesseractEngine.h"
#include "leptpix/LeptonicaPix.h"
#include "ocrbridge.h"

namespace ocrbridge {

using leptpix::BinaryPixOf;
using leptpix::GreyPixOf;
using leptpix::PixPtr;
using leptpix::SilenceLeptonica;
namespace {

// Leptonica's own deskew acts on a confidence of 3 or more; below it the angle is noise.
constexpr float kMinSkewConfidence = 3.0f;
// The skew finder's search: +-7 degrees in steps of 1 at 4x reduction, then down to 0.01 degree at 2x.
constexpr float kSweepRange = 7.0f;
constexpr float kSweepStep = 1.0f;
constexpr float kSearchDelta = 0.01f;
// A smaller skew is left alone: a straight page measures up to a few hundredths of a degree, and a turn
// by 0.1 degree moves a line's end by less than a pixel per 600 pixels, which recognition does not notice,
// while a turn always grows the page and re-samples every pixel.
constexpr double kMinSkewToTurn = 0.1;

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
      .count();
}

// The orientation detector reads a page of 300 dpi or more as well at half the size (measured on upright
// and turned pages of 10- to 12-point type), in a quarter of the time: the copy it reads is halved, with
// the resolution, down to no less than 150 dpi.
constexpr int kOrientationDpi = 150;

PixPtr ReducedForOrientation(PixPtr grey, int dpi) {
  while (grey && dpi >= 2 * kOrientationDpi) {
    PixPtr half(pixScaleAreaMap2(grey.get()));
    if (!half) break;
    grey = std::move(half);
    dpi /= 2;
  }
  return grey;
}

// Turns the page by the skew found when it is large enough to matter; returns the angle applied.
double Deskew(imaging::Image& page) {
  const double angle = PagePreparer::MeasureSkew(page);
  if (std::fabs(angle) < kMinSkewToTurn || !page.Rotate(angle)) return 0;
  return angle;
}

}  // namespace

double PagePreparer::MeasureSkew(const imaging::Image& page) {
  SilenceLeptonica();
  PixPtr binary = BinaryPixOf(page, 128);
  if (!binary) return 0;
  l_float32 angle = 0;
  l_float32 confidence = 0;
  if (pixFindSkewSweepAndSearch(binary.get(), &angle, &confidence, 4, 2, kSweepRange, kSweepStep,
                                kSearchDelta) != 0 ||
      confidence < kMinSkewConfidence || !std::isfinite(angle)) {
    return 0;
  }
  // Leptonica gives the turn that deskews, clockwise positive for an image whose rows run down, as the
  // kit's free rotation takes it.
  return angle;
}

bool PagePreparer::DetectOrientation(const imaging::Image& page, const std::string& engineFolder,
                                     int& clockwise, int worker) {
  clockwise = 0;
  PixPtr grey = ReducedForOrientation(GreyPixOf(page), page.XDpi());
  return grey && TesseractEngine::DetectOrientation(engineFolder, grey.get(), clockwise, worker);
}

void PagePreparer::ReportSteps(int flags, ProgressReporter& progress) {
  if ((flags & OCR_FLAG_DESKEW) != 0) progress.Percent(10);
  if ((flags & OCR_FLAG_ORIENTATION) != 0) progress.Percent(30);
}

PageCorrection PagePreparer::Prepare(imaging::Image& page, int flags, int worker) const {
  PageCorrection done;
  const bool deskew = (flags & OCR_FLAG_DESKEW) != 0;
  if (deskew) {
    auto start = std::chrono::steady_clock::now();
    done.skew = Deskew(page);
    done.skewMs = MillisecondsSince(start);
  }
  if ((flags & OCR_FLAG_ORIENTATION) != 0) {
    // The detector's data is loaded (once per worker) before the clock starts: loading is not cleaning.
    TesseractEngine::StartOrientation(engineFolder_, worker);
    auto start = std::chrono::steady_clock::now();
    int clockwise = 0;
    if (DetectOrientation(page, engineFolder_, clockwise, worker)) {
      bool turned = clockwise == 90    ? page.RotateRight()
                    : clockwise == 180 ? page.Rotate180()
                    : clockwise == 270 ? page.RotateLeft()
                                       : false;
      if (turned) done.orientation = clockwise;
    }
    done.orientationMs = MillisecondsSince(start);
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
