// A generated page as a case of a test's table: the print (script, face, size, resolution, form) and the
// layout knobs the tests vary, drawn on the small page of short last lines; the page brought to the
// resolution the engines read it at; and the scoring of an engine's text against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GeneratedPages.h"
#include "imaging/Image.h"

namespace pagegen {

struct PageCase {
  Language language = Language::Japanese;
  FaceStyle style = FaceStyle::Serif;
  int typeface = 0;  // of the style (see PageLanguages)
  double points = 10;
  int dpi = 300;
  bool fax = false;          // sent as a fax: half the rows, 1-bit
  double columnSpacing = 0;  // columns set down the page at this pitch over the body size; 0: lines across
  uint32_t seed = 1;         // picks the sentences
};

// The case's options: ShortLastLinesPage of its print, sent as a fax and set down the page as it says.
PageOptions OptionsOf(const PageCase& c);

// `image`, a page generated from `options`, brought to `dpi` with square pixels (a fax's rows are half its
// resolution across), in grey: the copy the engines read, before it is cut to black and white. False when
// it could not be scaled.
bool ResampledTo(imaging::Image& image, const PageOptions& options, int dpi);

// A printed line's `box` (right and bottom one past its ink) on that copy, its right and bottom one past.
Box BoxAt(const Box& box, const PageOptions& options, int dpi);

// The lines of an engine's text (each ended by '\n'; a last line without one counts too).
std::vector<std::string> LinesOf(const std::string& text);

// The texts of the lines of `kind` among `printed` that no line of `text` (an engine's, its lines ended by
// '\n') gives exactly (LinesNotReadAsPrinted).
std::vector<std::string> LinesNotReadAsPrinted(const std::vector<TruthLine>& printed, LineKind kind,
                                               const std::string& text);

}  // namespace pagegen
