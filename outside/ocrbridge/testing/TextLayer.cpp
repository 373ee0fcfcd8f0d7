// Text layer checks through pdftotext and the tesseract command.
#include "TextLayer.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "TestPages.h"

namespace ocrbridge::testing {

namespace {

// The boxes of the `element` elements (word or line) of pdftotext's -bbox or -bbox-layout output, with
// the text of the words inside each, in pixels at `dpi`.
std::vector<WordBox> BoxesOf(const std::string& html, const std::string& element, int dpi) {
  std::vector<WordBox> boxes;
  // pdftotext gives its boxes in points, 72 to the inch, so at 300 dpi the factor is 300 / 72 ≈
  // 4.17, and an xMin of 72 becomes 300 pixels.
  const double scale = dpi / 72.0;
  const std::string open = "<" + element + " ", close = "</" + element + ">";
  // Each search starts one character past the last tag found, so every opening tag is visited
  // once, nested or not.
  for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
    WordBox box;
    const size_t start = html.find('>', at);
    const size_t end = html.find(close, start);
    // An element without a closing '>', without its end tag, or whose four coordinates are not the
    // first attributes in this order is skipped rather than added with zero coordinates.
    if (start == std::string::npos || end == std::string::npos ||
        std::sscanf(html.c_str() + at + open.size(), "xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                    &box.left, &box.top, &box.right, &box.bottom) != 4) {
      continue;
    }
    const std::string inner = html.substr(start + 1, end - start - 1);
    if (element == "word") {
      box.text = inner;
    } else {
      // A line's text comes from its nested word elements, read at 72 dpi (scale 1) since only
      // their text is kept, and joined with single spaces; a line without words gets empty text.
      for (const WordBox& word : BoxesOf(inner, "word", 72))
        box.text += (box.text.empty() ? "" : " ") + word.text;
    }
    // The coordinates are scaled only after the sscanf above has filled them in points.
    box.left *= scale;
    box.top *= scale;
    box.right *= scale;
    box.bottom *= scale;
    boxes.push_back(box);
  }
  return boxes;
}

std::vector<WordBox> PdfBoxes(const std::string& pdf, int page, int dpi, const std::string& workFile,
                              const std::string& option, const std::string& element) {
  const std::string number = std::to_string(page);
  // The same number for -f and -l keeps the output to that one page; a failing command yields no
  // boxes at all.
  if (RunCommand("pdftotext " + option + " -f " + number + " -l " + number + " " + Quoted(pdf) + " " +
                 Quoted(workFile)) != 0) {
    return {};
  }
  // ReadBytes gives "" for a missing file, which finds no tags and so no boxes.
  return BoxesOf(ReadBytes(workFile), element, dpi);
}

}  // namespace

std::vector<WordBox> PdfWords(const std::string& pdf, int page, int dpi, const std::string& workFile) {
  return PdfBoxes(pdf, page, dpi, workFile, "-bbox", "word");
}

std::vector<WordBox> PdfLines(const std::string& pdf, int page, int dpi, const std::string& workFile) {
  return PdfBoxes(pdf, page, dpi, workFile, "-bbox-layout", "line");
}

std::vector<WordBox> InkLines(const imaging::Image& page, bool vertical) {
  const int width = page.Width(), height = page.Height();
  // Along: the direction of the lines; across: the direction in which they follow each other.
  const int acrossSize = vertical ? width : height, alongSize = vertical ? height : width;
  auto inked = [&](int across, int along) {
    const int x = vertical ? across : along, y = vertical ? along : across;
    // The image counts rows from the bottom, so the row is flipped to make `across` and `along`
    // count from the top, as WordBox does.
    return imaging::GreyOf(page.GetPixelColor(x, height - 1 - y)) < 128;
  };
  struct Band {
    int from, to, first, last;
  };
  std::vector<Band> bands;
  // For each row (column when vertical), the first and last inked positions along it are found; a
  // blank row leaves first at -1 and is skipped.
  for (int across = 0; across < acrossSize; ++across) {
    int first = -1, last = -1;
    for (int along = 0; along < alongSize; ++along) {
      if (!inked(across, along)) continue;
      if (first < 0) first = along;
      last = along;
    }
    if (first < 0) continue;
    // A band grows only while its rows follow one another without a blank one; one blank row
    // starts a new band.
    if (!bands.empty() && bands.back().to == across - 1) {
      Band& band = bands.back();
      band.to = across;
      band.first = std::min(band.first, first);
      band.last = std::max(band.last, last);
    } else {
      bands.push_back({across, across, first, last});
    }
  }
  int widest = 0;
  for (const Band& band : bands) widest = std::max(widest, band.to - band.from + 1);
  std::vector<Band> joined;
  for (const Band& band : bands) {
    // The gap counts the blank rows between two bands: with a widest band of 40 rows, gaps under
    // 10 rows are closed, so a gap of 9 joins and one of 10 does not. Joining compares with the
    // grown band, so several short gaps chain into one line.
    if (!joined.empty() && band.from - joined.back().to - 1 < widest / 4) {
      Band& last = joined.back();
      last.to = band.to;
      last.first = std::min(last.first, band.first);
      last.last = std::max(last.last, band.last);
    } else {
      joined.push_back(band);
    }
  }
  std::vector<WordBox> lines;
  for (const Band& band : joined) {
    WordBox line;
    // The right and bottom edges are one past the last ink, so a band of one row still has a
    // height of 1.
    if (vertical) {
      line = {"", double(band.from), double(band.first), double(band.to + 1), double(band.last + 1)};
    } else {
      line = {"", double(band.first), double(band.from), double(band.last + 1), double(band.to + 1)};
    }
    lines.push_back(line);
  }
  return lines;
}

double ShareOfLinesInPlace(const std::vector<WordBox>& printed, const std::vector<WordBox>& layer,
                           bool vertical, double least) {
  // With no printed lines the share is 0 rather than a division by zero.
  if (printed.empty()) return 0;
  int placed = 0;
  for (const WordBox& line : printed) {
    double best = 0;
    for (const WordBox& candidate : layer) {
      const double middle =
          vertical ? (candidate.left + candidate.right) / 2 : (candidate.top + candidate.bottom) / 2;
      // A candidate counts only if its middle across the line lies inside the printed band; the
      // edges themselves still count.
      if (vertical ? middle < line.left || middle > line.right : middle < line.top || middle > line.bottom)
        continue;
      const double from = vertical ? line.top : line.left, to = vertical ? line.bottom : line.right;
      const double candidateFrom = vertical ? candidate.top : candidate.left;
      const double candidateTo = vertical ? candidate.bottom : candidate.right;
      // For disjoint boxes the overlap is negative, so they never reach a positive `least`. For
      // example, printed 100..300 and a candidate at 150..350 give 150 / 250 = 0.6, below 0.7.
      const double overlap = std::min(to, candidateTo) - std::max(from, candidateFrom);
      const double span = std::max(to, candidateTo) - std::min(from, candidateFrom);
      // The span check keeps two zero-length boxes from dividing by zero.
      if (span > 0) best = std::max(best, overlap / span);
    }
    if (best >= least) ++placed;
  }
  return static_cast<double>(placed) / static_cast<double>(printed.size());
}

std::vector<WordBox> PrintedWords(const std::string& image, const std::string& tessdata,
                                  const std::string& language) {
  std::string tsv;
  // An empty tessdata leaves the option out, so Tesseract uses its own data folder.
  const std::string folder = tessdata.empty() ? std::string() : " --tessdata-dir " + Quoted(tessdata);
  // One thread: Tesseract's OpenMP teams only wait for one another on a machine whose cores are busy (a
  // test run's other tests), where a page then takes a minute.
  RunCommand("OMP_THREAD_LIMIT=1 tesseract " + Quoted(image) + " -" + folder + " -l " + language +
                 " tsv 2>/dev/null",
             &tsv);
  std::vector<WordBox> words;
  std::istringstream lines(tsv);
  for (std::string line; std::getline(lines, line);) {
    // level, page, block, paragraph, line, word, left, top, width, height, confidence, text
    std::istringstream fields(line);
    int level = 0, page = 0, block = 0, paragraph = 0, row = 0, word = 0, left = 0, top = 0, width = 0,
        height = 0;
    double confidence = 0;
    std::string text;
    // The TSV header line fails the first integer read and is skipped. Level 5 rows are words.
    // Only the first token of the text is kept, and a word row with empty text fails the read.
    if (fields >> level >> page >> block >> paragraph >> row >> word >> left >> top >> width >> height >>
            confidence >> text &&
        level == 5) {
      // Width and height become right and bottom edges one past the word.
      words.push_back({text, static_cast<double>(left), static_cast<double>(top),
                       static_cast<double>(left + width), static_cast<double>(top + height)});
    }
  }
  return words;
}

double ShareOfWordsInPlace(const std::vector<WordBox>& printed, const std::vector<WordBox>& layer) {
  // Words are compared along rows, as horizontal lines are, with the 0.7 threshold the header
  // gives.
  return ShareOfLinesInPlace(printed, layer, false, 0.7);
}

}  // namespace ocrbridge::testing
