// Test pages and helpers for the bridge tests: pages of text drawn at 300 dpi with the imaging kit's
// DejaVu Sans, the character error rate, temporary folders, the bridge's UTF-16 files and outside commands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "imaging/Image.h"
#include "testkit/TestKit.h"

namespace ocrbridge::testing {

// A white 8-bit grey page at 300 dpi holding `lines` in black, 12-point type, one line every 80 pixels.
imaging::Image RenderPage(const std::vector<std::string>& lines, int width = 2000, int height = 1000);

// `page` (8-bit grey or 24-bit colour) with every sample of its first `rows` rows from the top (all rows
// when `rows` is negative) moved by up to `spread` levels either way, as a scanner's noise moves them.
imaging::Image WithNoise(imaging::Image page, int spread, int rows = -1);

// An 8-bit grey page in each kind a page image comes in: as it is, saved as 24-bit colour (every pixel
// still grey), in colour (a red box near its top right corner) and black and white (thresholded at 128).
struct PageImageKinds {
  imaging::Image grey, greyAsColour, colour, bilevel;
};
PageImageKinds KindsOf(const imaging::Image& grey);

// The mean and the largest difference of a colour component between two images of one size; nothing for
// sizes that differ.
struct ImageDifference {
  double mean = 0;
  int largest = 0;
};
std::optional<ImageDifference> DifferenceOf(const imaging::Image& first, const imaging::Image& second);

// The texts of the test pages.
extern const std::vector<std::string> kEnglishLines;
extern const std::vector<std::string> kFrenchLines;

// Character error rate of `actual` against `expected` (UTF-8): edit distance over the expected length,
// after turning every run of blanks and line breaks into one space and typographic apostrophes into "'".
double CharacterErrorRate(const std::string& expected, const std::string& actual);

// A flat OpenDocument text (LibreOffice converts it to PDF) of one A4 page in `font`: a 16-point heading,
// a 12-point paragraph, a table of `rows` (the first its head) ruled around every cell, and the paragraph
// again.
std::string TableDocument(const std::string& heading, const std::string& paragraph,
                          const std::vector<std::vector<std::string>>& rows, const std::string& font);

// Lines joined by '\n'.
std::string Joined(const std::vector<std::string>& lines);

// A fresh folder removed with its content when the object goes (testkit's, with a trailing '/').
class TempFolder {
 public:
  TempFolder() : folder_("ocrbridge-test"), path_(folder_.path().empty() ? "" : folder_.path() + "/") {}
  const std::string& path() const { return path_; }  // with a trailing '/'
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  testkit::TempFolder folder_;
  std::string path_;
};

// The bytes of a file ("" when missing).
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Running a shell command and quoting a path for it: testkit's.
using testkit::Quoted;
using testkit::RunCommand;

}  // namespace ocrbridge::testing
