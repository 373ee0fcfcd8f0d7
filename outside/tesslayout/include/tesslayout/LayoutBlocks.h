// Tesseract's page layout analysis of a page, as a list of blocks in Tesseract's reading order.
#pragma once

#include <leptonica/allheaders.h>
#include <tesseract/publictypes.h>

#include <vector>

namespace tesslayout {

// A block of the page: edges in pixels, inclusive, rows counted from the top; and Tesseract's kind of it.
struct LayoutBlock {
  int left = 0, top = 0, right = 0, bottom = 0;
  tesseract::PolyBlockType type = tesseract::PT_UNKNOWN;
};

// The blocks Tesseract's layout analysis finds on `page` (1, 8 or 32 bits) at `resolution` dpi, without
// language data. Empty when the page holds none or the analysis fails.
std::vector<LayoutBlock> AnalyseLayout(PIX* page, int resolution);

// A text line Tesseract's layout analysis finds: its bounding box in pixels, inclusive, rows counted from
// the top.
struct TextLineBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

// The text lines Tesseract's layout analysis finds on `page` at `resolution` dpi, without language data, in
// its reading order. Empty when there is none or the analysis fails.
std::vector<TextLineBox> TextLines(PIX* page, int resolution);

// The slopes of the baselines of the text lines Tesseract's layout analysis finds on `page` (rows counted
// down: a line that falls to the right has a positive slope), one for each line whose baseline runs at
// least `shortest` pixels across. Empty when there is none or the analysis fails.
std::vector<double> BaselineSlopes(PIX* page, int resolution, int shortest);

// How far a line's slope may stray from a page's skew for the line to agree with it: about a third of a
// degree.
inline constexpr double kSlopeAgreement = 0.006;

// Whether the text lines of `page` agree on the slope `slope` (rows counted down). Every line that runs a
// quarter of the page's width or an inch and a half (whichever is shorter: the short lines of a letter on
// A4 paper count) must lie within kSlopeAgreement of the slope, and there must be one.
bool LinesAgreeOnSlope(PIX* page, int resolution, double slope);

// The confidence of Leptonica's skew search from which its answer is taken as it stands.
inline constexpr float kSureSkewConfidence = 2.0f;

// Whether a skew Leptonica's search measured on `page` with `confidence`, the slope `slope` of the lines
// (rows counted down), is to be acted on: the search is sure of itself on pages of many lines only, while
// a page of a few lines, or a grey scan of CJK print, whose lines have no baselines of their own, may be
// turned as clearly. So a measure below kSureSkewConfidence counts when the page's lines agree with it.
bool SkewIsTrustworthy(PIX* page, int resolution, float confidence, double slope);

}  // namespace tesslayout
