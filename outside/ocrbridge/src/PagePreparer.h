// Cleaning a page before recognition, as the option flags ask: deskew (Leptonica's skew finder, then the
// page is turned by the angle found when that is 0.1 degree or more) and orientation (Tesseract's
// orientation detection, then a quarter or half turn; an upright page of Latin text is told without it, and
// a half turn is not made on a page whose short lines show it upright).
// Turns use the imaging kit, so the cleaned page keeps its depth; a page that needs no turn is left exactly
// as it was.
#pragma once

#include <functional>
#include <string>

#include "PageText.h"
#include "ProgressReporter.h"
#include "imaging/Image.h"

namespace ocrbridge {

// What preparing one page did: the turns applied (degrees, positive clockwise) and the time each step took.
struct PageCorrection {
  double skew = 0;      // the free turn of the deskew
  int orientation = 0;  // 0, 90, 180 or 270: the quarter turns clockwise
  long long skewMs = 0;
  long long orientationMs = 0;
  double TotalAngle() const { return orientation + skew; }
};

class PagePreparer {
 public:
  // `engineFolder` is where the orientation data is looked for (see TesseractEngine::DataFolderFor).
  // `latinText`: the pages are in languages written in the Latin script (see IsLatinScript).
  // `leftToRight`: their lines run left to right (or down in columns), so a half turn the detector proposes
  // is checked against the page's short lines (see UprightByShortLines).
  explicit PagePreparer(std::string engineFolder, bool latinText = false, bool leftToRight = false)
      : engineFolder_(std::move(engineFolder)), latinText_(latinText), leftToRight_(leftToRight) {}

  // Called with the page once it is deskewed, when its orientation is read next: the page as the
  // recogniser gets it unless the orientation turns it, which the caller learns from the correction. It
  // may take the page's pixels, not keep a reference to them. Returns true when the caller needs the pixels
  // no more unless the orientation turns the page: they then go while the orientation is read (from a
  // reduced copy), and a page to be turned is loaded again.
  using StraightenedPage = std::function<bool(const imaging::Image& page)>;
  // Loads the page again as it was before it was prepared; false when it cannot.
  using LoadAgain = std::function<bool(imaging::Image& page)>;
  // Waits for the recogniser's reading of the page as StraightenedPage was given it, and says whether that
  // reading is sure (UprightReadingIsSure): a page read surely as it lies is upright, and its orientation
  // needs no detector. False when the page was not handed over or its reading is not sure.
  using ReadingIsSure = std::function<bool()>;

  // Deskews and/or turns `page` upright in place, as `flags` (OCR_FLAG_*) ask, with the orientation
  // detector of page worker `worker`. A step that finds nothing sure leaves the page as it is. Returns what
  // was done. A page let go while its orientation was read (see StraightenedPage) comes back empty when
  // the orientation leaves it as it is, and also when it is to be turned but `loadAgain` fails. With
  // `readingIsSure`, a page of another script than Latin is first told by the sureness of its reading as it
  // lies, and goes to the detector, which is loaded only then, when that is not sure (a
  // page let go is then loaded and deskewed again).
  PageCorrection Prepare(imaging::Image& page, int flags, int worker = 0,
                         const StraightenedPage& straightened = nullptr, const LoadAgain& loadAgain = nullptr,
                         const ReadingIsSure& readingIsSure = nullptr) const;

  // The progress of preparing a page as `flags` ask: percent 10 before deskewing, 30 before the
  // orientation.
  static void ReportSteps(int flags, ProgressReporter& progress);

  // A smaller skew is left alone: a straight page measures up to a few hundredths of a degree, and a turn
  // by 0.1 degree moves a line's end by less than a pixel per 600 pixels, which recognition does not
  // notice, while a turn always grows the page and re-samples every pixel.
  static constexpr double kMinSkewToTurn = 0.1;

  // The clockwise turn in degrees that straightens the text lines of `page` (or, when those give no sure
  // measure, its columns of text set down the page), or 0 when the skew finder is not confident and the
  // page's text lines do not agree with it either.
  static double MeasureSkew(const imaging::Image& page);

  // Detects how `page` lies with the orientation data of `engineFolder` and page worker `worker`'s
  // detector, on a copy reduced to no less than 150 dpi. On success sets `clockwise` to the quarter turns
  // (0, 90, 180 or 270 degrees clockwise) that make it upright and returns true; false (clockwise 0) when
  // the data is missing or the page shows too little text to tell.
  static bool DetectOrientation(const imaging::Image& page, const std::string& engineFolder, int& clockwise,
                                int worker = 0);

  // True when `page` shows lines of Latin text the right way up, read from a 1-bit copy reduced to no less
  // than 150 dpi: its lines run across (its ink changes far more from row to row than from column to
  // column) and its ascenders clearly outnumber its descenders (Leptonica's up-down measure). Needs no
  // orientation data and takes a fraction of the detector's time; false on a page that is turned, shows
  // too little text, or whose script has no such balance, which the detector then reads.
  static bool UprightLatinText(const imaging::Image& page);

  // True when the short lines of `page` (paragraphs' last lines) clearly show it the right way up for
  // writing that runs left to right or down in columns (see ShortLines.h), read on a copy with square pixels
  // reduced to no less than 150 dpi. The orientation detector can take a page of thin strokes at a fax's
  // coarse resolution for one turned half round: its half turn is not made when this says the page is
  // upright already.
  static bool UprightByShortLines(const imaging::Image& page);

  // True when `text`, a recogniser's reading of a page as it lies, shows the page upright by its own
  // sureness: it rated at least kLeastRatedCharacters characters and kSureCharactersPercent of them sure.
  // A page lying on its side or upside down reads as characters the recogniser is unsure of.
  static bool UprightReadingIsSure(const PageText& text);
  static constexpr int kLeastRatedCharacters = 20;
  static constexpr int kSureCharactersPercent = 97;

  // True when no language of a Tesseract language list is written right to left (Arabic, Hebrew, ...).
  static bool WritesLeftToRight(const std::string& tesseractLanguages);

  // True when every language of a Tesseract language list ("eng", "deu+fra") is one of the program's
  // languages written in the Latin script.
  static bool IsLatinScript(const std::string& tesseractLanguages);

 private:
  std::string engineFolder_;
  bool latinText_ = false;
  bool leftToRight_ = false;
};

}  // namespace ocrbridge
