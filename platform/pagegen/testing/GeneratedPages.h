// Seeded pages of printed text for tests and benchmarks, each with its ground truth: every printed line's
// text, its box on the page and its kind, in the page's reading order. The same options (seed included)
// give the same page, pixel for pixel. Text is drawn with the imaging kit's FreeType drawer in the Debian
// fonts of each language (PageLanguages.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PageLanguages.h"
#include "imaging/Image.h"

namespace pagegen {

enum class LineKind {
  Body,       // a line of a paragraph (not its last when the paragraph ends in a short line)
  Heading,    // a bold title, 1.2 to 2 times the body's size
  LastShort,  // a paragraph's last line holding one short word (one or two characters in CJK)
  ListItem,   // a bulleted line, its bullet part of its text
  TableCell,  // one cell of a table
  Footnote,   // a line below the footnote rule at the foot of the page, smaller than the body
  Vertical,   // a column of text set down the page
};
const char* NameOf(LineKind kind);

// A box in pixels, rows counted from the top; right and bottom lie one past the last pixel.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool Empty() const { return right <= left || bottom <= top; }
};

struct TruthLine {
  std::string text;  // UTF-8, as printed
  Box box;           // the line's ink, exactly
  LineKind kind = LineKind::Body;
};

enum class FaceStyle { Serif, Sans };
enum class TableStyle { None, Ruled, Unruled };

// How text is inked. Bilevel: a pixel is black where the glyphs cover half of it or more, else white, as a
// bilevel scanner makes print. Coverage: each pixel is grey by how much of it the glyphs cover, as a PDF
// renderer or a grey scanner makes it (the line drawn at kCoverageSamples times the page's resolution and
// averaged down), so a stroke thinner than a pixel still leaves ink. Rules are solid black either way.
enum class Ink { Bilevel, Coverage };
inline constexpr int kCoverageSamples = 4;  // drawn pixels along a page pixel's side with Coverage ink

struct PageOptions {
  Language language = Language::English;
  uint32_t seed = 1;  // picks the sentences, the table's cells and the list's entries
  FaceStyle style = FaceStyle::Serif;
  int typeface = 0;                     // which of the language's typefaces of that style (wraps around)
  double bodyPoints = 11;               // body text size
  double headingPoints = 0;             // a bold heading of this size above the text; 0 for none
  double lineSpacing = 1.3;             // line pitch over the body size, across
  int columns = 1;                      // 1 or 2 (text set across)
  double gutterEms = 2;                 // across: the gap between two columns over the body size
  bool vertical = false;                // columns set down the page, right to left (Chinese and
                                        // Japanese; no list, table or footnote then)
  double columnSpacing = 1.0;           // vertical: column pitch over the body size (1: columns touch)
  int paragraphs = 0;                   // how many paragraphs; 0 fills the page
  bool lastLineShort = false;           // every paragraph ends in a line of one short word
  bool list = false;                    // a bulleted list of four entries after the first paragraph
  TableStyle table = TableStyle::None;  // a table of three or four rows after the list
  bool footnote = false;                // a footnote at the foot of the page
  int dpi = 300;
  Ink ink = Ink::Bilevel;
  double widthInches = 8.27, heightInches = 11.69;  // A4
  double marginInches = 0.75;
  // A fax: drawn at `dpi` across and half of it down the page (200 x 100 for a fine fax's 200), stored at
  // 1 bit (save it as a Group 4 TIFF), its resolution tags unequal. A fax machine cuts its grey at half, so
  // a fax is drawn Bilevel whatever `ink` says.
  bool fax = false;
  // When set, every paragraph is these lines as they stand, one under the other (a fixture that needs lines
  // of its own, such as a long word wrapped alone); `lastLineShort` marks the last one's kind.
  std::vector<std::string> paragraphLines;
};

struct GeneratedPage {
  imaging::Image image;  // 8-bit grey, or 1-bit for a fax; resolution set
  std::vector<TruthLine> lines;
  std::vector<Box> rules;  // ink that is not text: table rules, the footnote rule
  std::string error;       // why no page was made (a font that cannot be read); empty on success
  bool ok() const { return error.empty() && image.IsValid(); }
};

GeneratedPage GeneratePage(const PageOptions& options);

// The texts of the lines, in their order (what LineRecall takes).
std::vector<std::string> TextsOf(const std::vector<TruthLine>& lines);

// The texts of the lines of `kind` among `printed` that no line of `read` (the lines an engine read, in any
// order) gives exactly; each line read stands for one printed line only.
std::vector<std::string> LinesNotReadAsPrinted(const std::vector<TruthLine>& printed, LineKind kind,
                                               std::vector<std::string> read);

// How many of `lines` are of `kind`.
int CountOfKind(const std::vector<TruthLine>& lines, LineKind kind);

// The options of a small page (5.5 x 6 inches, margins of 0.4) of six paragraphs in `language`, each
// ending in a line of one short word.
PageOptions ShortLastLinesPage(Language language, uint32_t seed, FaceStyle style, int typeface, double points,
                               int dpi);

// Options drawn from `seed` for a page in `language`: serif or sans, 8 to 16 point body, a heading 1.2 to
// 2 times it on most pages, one or two columns, vertical writing at 1, 1.2 or 1.5 times the body's pitch
// on some Japanese and Chinese pages, paragraphs ending in a short line, a list, a ruled or unruled table
// and a footnote on some, at 150, 200, 300 or 400 dpi.
PageOptions RandomPageOptions(Language language, uint32_t seed);

// The ink a benchmark page drawn from `seed` takes: Coverage on half of the pages, drawn apart from
// RandomPageOptions so that the options a seed gives stay as they were.
Ink RandomInk(Language language, uint32_t seed);

// A short description of the options for a report ("Nimbus Roman 11pt, heading 16.5pt, 2 columns, ...").
std::string Describe(const PageOptions& options);

// The truth as text: one line per printed line, "<kind>\t<left>\t<top>\t<right>\t<bottom>\t<text>".
std::string TruthFileText(const std::vector<TruthLine>& lines);
// Reads that text back; false for a malformed line.
bool ParseTruthFile(const std::string& text, std::vector<TruthLine>& lines);

}  // namespace pagegen
