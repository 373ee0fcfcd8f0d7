// Generated pages as cases of a test's table, and the scoring of an engine's text against them.
#include "PageCases.h"

namespace pagegen {

// Only a positive columnSpacing sets the page down the page, so 0 or a negative value keeps its
// lines across.
PageOptions OptionsOf(const PageCase& c) {
  PageOptions options = ShortLastLinesPage(c.language, c.seed, c.style, c.typeface, c.points, c.dpi);
  options.fax = c.fax;
  if (c.columnSpacing > 0) {
    options.vertical = true;
    options.columnSpacing = c.columnSpacing;
  }
  return options;
}

bool ResampledTo(imaging::Image& image, const PageOptions& options, int dpi) {
  // A fax has half the rows: at options.dpi 200, 1100 rows reach 300 dpi as 1100 * 300 / 100 =
  // 3300, while 1700 columns become 2550. The integer division truncates.
  const int dpiDown = options.fax ? options.dpi / 2 : options.dpi;
  return image.GrayScale() &&
         image.Resample(image.Width() * dpi / options.dpi, image.Height() * dpi / dpiDown);
}

Box BoxAt(const Box& box, const PageOptions& options, int dpi) {
  const int dpiDown = options.fax ? options.dpi / 2 : options.dpi;
  return {box.left * dpi / options.dpi, box.top * dpi / dpiDown, box.right * dpi / options.dpi,
          box.bottom * dpi / dpiDown};
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\n\nb" gives "a", "" and "b"; a final '\n' adds no empty last line, and empty text gives
  // none.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> LinesNotReadAsPrinted(const std::vector<TruthLine>& printed, LineKind kind,
                                               const std::string& text) {
  return LinesNotReadAsPrinted(printed, kind, LinesOf(text));
}

}  // namespace pagegen
