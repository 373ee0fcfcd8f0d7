// The page generator: lays text out in blocks (heading, paragraphs, list, table, footnote) across the page
// in one or two columns, or down the page in columns right to left, drawing each line as it is placed so
// that its truth is the ink it left.
#include "GeneratedPages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <tuple>

#include "InkDrawing.h"

namespace pagegen {

// Builds a synthetic printed page and its ground truth at the same time. GeneratePage checks the
// options. A PageMaker then draws a heading, paragraphs and an optional list, table and footnote
// into an 8-bit image, set across in one or two columns or down in right-to-left columns. It
// records each drawn line's text, box and kind as it goes. Text comes from the language's sentence
// list through a stream seeded from the options, and a fax page is then squeezed to half height at
// 1 bit with its boxes halved to match. The remaining functions turn options into words, write and
// read truth files, and compare printed lines with lines read.
const char* NameOf(LineKind kind) {
  switch (kind) {
    case LineKind::Body:
      return "body";
    case LineKind::Heading:
      return "heading";
    case LineKind::LastShort:
      return "last-short";
    case LineKind::ListItem:
      return "list";
    case LineKind::TableCell:
      return "table-cell";
    case LineKind::Footnote:
      return "footnote";
    case LineKind::Vertical:
      return "vertical";
  }
  return "body";
}

namespace {

// A seeded stream of numbers; std::mt19937's output is fixed by the standard, the mapping onto ranges here.
class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  // Returns 0 for n of 0 or 1 without drawing from the engine, so such calls do not shift later
  // choices; otherwise it takes the engine output modulo n.
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>(engine_() % static_cast<uint32_t>(n)); }
  // Dividing by 2^32 maps the 32-bit output into [0, 1), so the result is at least low and below
  // high.
  double Between(double low, double high) { return low + (high - low) * (engine_() / 4294967296.0); }
  bool Chance(double p) { return Between(0, 1) < p; }

 private:
  std::mt19937 engine_;
};

// Points are 1/72 inch: 10 points at 300 dpi is 10 × 300 / 72 = 41.67, rounded to 42 pixels;
// anything under 4 pixels becomes 4.
int PixelsOf(double points, int dpi) {
  return std::max(4, static_cast<int>(std::lround(points * dpi / 72.0)));
}

// Bold uses the face's own bold file when it has one; otherwise it uses the regular face with a
// boldShift of pixels/24, at least 1 (42 pixels gives 1, 48 gives 2), which Wrap reserves once per
// line.
Font FontOf(const Typeface& face, int pixels, bool bold) {
  if (!bold) return {face.regular, pixels, 0};
  if (face.bold) return {*face.bold, pixels, 0};
  return {face.regular, pixels, std::max(1, pixels / 24)};
}

// These are the full-width and ASCII commas and full stops; Wrap lets them hang past a line's end,
// and ParagraphLines skips them when it picks a last character.
bool IsStop(char32_t c) {
  return c == U'、' || c == U'。' || c == U'，' || c == U'．' || c == U'.' || c == U',';
}

// Splits on the ASCII space only; runs of spaces and leading or trailing spaces yield no empty
// words.
std::vector<std::u32string> SplitWords(const std::u32string& text) {
  std::vector<std::u32string> words;
  std::u32string word;
  for (char32_t c : text) {
    if (c == U' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The lines of `text` set in `width` pixels: by words for scripts that space them, else by characters (a
// stop that does not fit hangs past the line's end rather than starting the next line).
std::vector<std::u32string> Wrap(const std::u32string& text, int width, const Font& font,
                                 GlyphAdvances& advances, Spacing spacing) {
  std::vector<std::u32string> lines;
  std::u32string line;
  // Each line starts with boldShift already used, so a synthetic bold's extra width is reserved
  // once per line.
  int used = font.boldShift;
  if (spacing == Spacing::Words) {
    const int space = advances.Advance(U' ');
    for (const std::u32string& word : SplitWords(text)) {
      const int wide = advances.Width(word);
      // A word moves to a new line only when the line already holds something, so a single word
      // wider than width still takes a line of its own.
      if (!line.empty() && used + space + wide > width) {
        lines.push_back(line);
        line.clear();
        used = font.boldShift;
      }
      if (!line.empty()) {
        line.push_back(U' ');
        used += space;
      }
      line += word;
      used += wide;
    }
  } else {
    for (char32_t c : text) {
      const int wide = advances.Advance(c);
      // For example, with 100 of 100 pixels used and a 。 next, the stop joins the line anyway and
      // leaves it wider than width.
      if (!line.empty() && used + wide > width && !IsStop(c)) {
        lines.push_back(line);
        line.clear();
        used = font.boldShift;
      }
      line.push_back(c);
      used += wide;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Draws one page into the GeneratedPage from the options and keeps references to both, so they
// must outlive it. Make is meant for a single call, since the column and position state is never
// reset.
class PageMaker {
 public:
  PageMaker(const PageOptions& options, GeneratedPage& page)
      : options_(options), info_(InfoOf(options.language)), page_(page), random_(options.seed) {
    const std::vector<Typeface>& faces = options.style == FaceStyle::Serif ? info_.serif : info_.sans;
    // A negative typeface counts as 0 and larger ones wrap round the list, the same choice
    // Describe names.
    typeface_ = faces[static_cast<size_t>(std::max(0, options.typeface)) % faces.size()];
    em_ = PixelsOf(options.bodyPoints, options.dpi);
    body_ = FontOf(typeface_, em_, false);
    // The sentence list must hold at least one sentence, since its size is the modulus in
    // Sentence.
    next_sentence_ = random_.Below(static_cast<int>(info_.sentences.size()));
  }

  void Make() {
    const int width = static_cast<int>(std::lround(options_.widthInches * options_.dpi));
    const int height = static_cast<int>(std::lround(options_.heightInches * options_.dpi));
    imaging::Image& image = page_.image;
    // The image is 8 bits per pixel and is cleared to 255 before anything is drawn.
    if (!image.Create(std::max(1, width), std::max(1, height), 8)) {
      page_.error =
          "cannot make a page of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
      return;
    }
    image.SetXDpi(options_.dpi);
    image.SetYDpi(options_.dpi);
    image.Clear(255);
    const int margin = static_cast<int>(std::lround(options_.marginInches * options_.dpi));
    // area_ is the text area inside equal margins on every side; MakeAcross later moves its top
    // below the heading.
    area_ = {margin, margin, width - margin, height - margin};
    // Text is set down the page only for languages that put no spaces between words; a vertical
    // request for any other language is set across.
    if (options_.vertical && info_.spacing == Spacing::None) {
      MakeDown();
    } else {
      MakeAcross();
    }
    // Footnote lines are held apart while drawing and added last, so the truth stays in reading
    // order.
    page_.lines.insert(page_.lines.end(), footnotes_.begin(), footnotes_.end());
  }

 private:
  // ---- Text ----

  std::u32string Sentence() {
    const std::string& sentence = info_.sentences[static_cast<size_t>(next_sentence_)];
    // Steps 1 to 3 places on, wrapping round the list.
    next_sentence_ = (next_sentence_ + 1 + random_.Below(3)) % static_cast<int>(info_.sentences.size());
    return ToUtf32(sentence);
  }

  std::u32string Paragraph(int sentences) {
    std::u32string text;
    for (int n = 0; n < sentences; ++n) {
      // Sentences are joined with a space only in scripts that space their words.
      if (!text.empty() && info_.spacing == Spacing::Words) text.push_back(U' ');
      text += Sentence();
    }
    return text;
  }

  // The lines of a paragraph, its last line one short word when the options ask for it.
  std::vector<std::u32string> ParagraphLines(int width, const Font& font) {
    // Fixed lines from the options are used as they stand, without wrapping, on both across and
    // down pages.
    if (!options_.paragraphLines.empty()) {
      std::vector<std::u32string> lines;
      for (const std::string& line : options_.paragraphLines) lines.push_back(ToUtf32(line));
      return lines;
    }
    std::u32string text = Paragraph(2 + random_.Below(3));
    if (!options_.lastLineShort) return Wrap(text, width, font, AdvancesOf(font), info_.spacing);
    if (info_.spacing == Spacing::None) {
      // Whole lines, then one character or a character and a full stop.
      std::vector<std::u32string> lines = Wrap(text, width, font, AdvancesOf(font), info_.spacing);
      // When the text is too short for a last line of its own, one more sentence is added and the
      // text is wrapped again, which can still yield a single line.
      if (lines.size() < 2) lines = Wrap(text + Sentence(), width, font, AdvancesOf(font), info_.spacing);
      const std::u32string rest = lines.back();
      lines.pop_back();
      // A last line ending 日本。 gives 本, followed by 。 half the time; 日 stands only when the line
      // holds nothing but stops.
      char32_t last = U'日';
      for (char32_t c : rest) {
        if (!IsStop(c)) last = c;
      }
      std::u32string end(1, last);
      if (random_.Chance(0.5)) end.push_back(U'。');
      lines.push_back(end);
      return lines;
    }
    // Words from further sentences until the last line is full, then the short word alone below it.
    const std::u32string shortEnd = ToUtf32(
        info_.shortEnds[static_cast<size_t>(random_.Below(static_cast<int>(info_.shortEnds.size())))]);
    GlyphAdvances& advances = AdvancesOf(font);
    std::vector<std::u32string> filler;
    // Each round either finds a text whose short word lands alone on the last line or adds one
    // filler word; after 400 rounds the text is wrapped without any short word.
    for (int guard = 0; guard < 400; ++guard) {
      const std::vector<std::u32string> lines = Wrap(text, width, font, AdvancesOf(font), info_.spacing);
      // Only when the short word cannot join the current last line will wrapping with it push it
      // down, and even then it must land alone.
      if (advances.Width(lines.back() + U' ' + shortEnd) + font.boldShift > width) {
        std::vector<std::u32string> ended =
            Wrap(text + U' ' + shortEnd, width, font, AdvancesOf(font), info_.spacing);
        if (ended.back() == shortEnd) return ended;
      }
      // Filler words come from whole further sentences, reversed so that pop_back takes them in
      // reading order.
      if (filler.empty()) {
        filler = SplitWords(Sentence());
        std::reverse(filler.begin(), filler.end());
      }
      text += U' ' + filler.back();
      filler.pop_back();
    }
    return Wrap(text, width, font, AdvancesOf(font), info_.spacing);
  }

  // The advances of a font, its face opened once for the page.
  GlyphAdvances& AdvancesOf(const Font& font) {
    // Keyed by face file, face index and size only, so a synthetic bold shares the regular face's
    // advances and its boldShift is added by the callers.
    std::unique_ptr<GlyphAdvances>& advances = advances_[{font.face.path, font.face.index, font.pixels}];
    if (!advances) advances = std::make_unique<GlyphAdvances>(font.face, font.pixels);
    return *advances;
  }

  // ---- Truth ----

  bool Draw(int x, int top, const std::u32string& text, const Font& font, LineKind kind, bool down = false) {
    // drawn reports whether the font could be used; an empty box is not recorded but is not an
    // error either.
    bool drawn = false;
    // A fax machine cuts its grey at half: a fax's lines are drawn so.
    const Ink ink = options_.fax ? Ink::Bilevel : options_.ink;
    const Box box = down ? DrawDown(page_.image, x, top, text, font, AdvancesOf(font), drawn, ink)
                         : DrawAcross(page_.image, x, top, text, font, AdvancesOf(font), drawn, ink);
    if (!drawn) {
      page_.error = "cannot draw with the font " + font.face.path;
      return false;
    }
    // Lines are pushed in the order drawn, which is the reading order except for footnotes.
    if (!box.Empty()) page_.lines.push_back({ToUtf8(text), box, kind});
    return true;
  }

  void Rule(Box box) {
    // Only the part FillBox reports as drawn is recorded; an empty result adds no rule.
    const Box drawn = FillBox(page_.image, box);
    if (!drawn.Empty()) page_.rules.push_back(drawn);
  }

  // One pixel per 150 dpi and at least 1, so 300 dpi gives 2 and 200 gives 1.
  int RuleThickness() const { return std::max(1, options_.dpi / 150); }

  // ---- Text set across ----

  struct Column {
    // All columns have the same width, so callers wrap to the first column's width.
    int left, width;
  };

  // Takes `height` pixels in the current column `gap` below what it holds (no gap at a column's top), moving
  // to the next column when they do not fit; the top left corner and width in x, y and width. False once the
  // page is full.
  bool Place(int height, int gap, int& x, int& y, int& width) {
    // column_ and y_ carry the position between calls, so blocks are placed in call order and
    // never return to an earlier column. For example, at y_ 300 with bottom_ 400, a 25-pixel line
    // with a gap of 12 goes at 312 and leaves y_ at 337.
    while (column_ < columns_.size()) {
      const int top = y_ == area_.top ? y_ : y_ + gap;
      if (top + height <= bottom_) {
        x = columns_[column_].left;
        width = columns_[column_].width;
        y = top;
        y_ = top + height;
        return true;
      }
      // A block taller than a whole column will never fit.
      if (y_ == area_.top) return false;
      ++column_;
      y_ = area_.top;
    }
    return false;
  }

  int LinePitch(const Font& font) const {
    // Spacing under 1 counts as 1; 42 pixels at 1.4 give a pitch of 59.
    return static_cast<int>(std::lround(font.pixels * std::max(1.0, options_.lineSpacing)));
  }

  void MakeAcross() {
    const int textWidth = area_.right - area_.left;
    // The footnote first: the text above stops where it starts.
    bottom_ = area_.bottom;
    if (options_.footnote) FootnoteAcross(textWidth);
    if (!page_.error.empty()) return;
    y_ = area_.top;
    if (options_.headingPoints > 0) {
      const Font heading = FontOf(typeface_, PixelsOf(options_.headingPoints, options_.dpi), true);
      for (const std::u32string& line :
           Wrap(ToUtf32(Pick(info_.headings)), textWidth, heading, AdvancesOf(heading), info_.spacing)) {
        // Heading lines step 1.25 times their pixel size, and a line that would pass bottom_ ends
        // the heading.
        const int pitch = static_cast<int>(std::lround(heading.pixels * 1.25));
        if (y_ + pitch > bottom_) break;
        if (!Draw(area_.left, y_, line, heading, LineKind::Heading)) return;
        y_ += pitch;
      }
      // One em of space follows the heading.
      y_ += em_;
      area_.top = y_;  // the columns start below the heading
    }
    const int columns = std::clamp(options_.columns, 1, 2);
    const int gutter = static_cast<int>(std::lround(std::max(options_.gutterEms, 0.0) * em_));
    // For example, 900 pixels in two columns with a 2-em gutter at 25 pixels (50) gives columns
    // (900 − 50) / 2 = 425 wide, the second starting 475 in.
    const int columnWidth = (textWidth - gutter * (columns - 1)) / columns;
    for (int c = 0; c < columns; ++c)
      columns_.push_back({area_.left + c * (columnWidth + gutter), columnWidth});

    // Zero or less asks for as many paragraphs as fit, up to 1000.
    const int wanted = options_.paragraphs > 0 ? options_.paragraphs : 1000;
    // The list comes after the first paragraph and the table after the next one, or after the
    // first if there is no list; any block that no longer fits stops the page.
    bool listDone = !options_.list, tableDone = options_.table == TableStyle::None;
    for (int paragraph = 0; paragraph < wanted && page_.error.empty(); ++paragraph) {
      if (!ParagraphAcross()) break;
      if (!listDone) {
        listDone = true;
        if (!ListAcross()) break;
      } else if (!tableDone) {
        tableDone = true;
        if (!TableAcross()) break;
      }
    }
    // Fewer paragraphs than blocks asked for: the blocks still come.
    if (!listDone && page_.error.empty()) ListAcross();
    if (!tableDone && page_.error.empty()) TableAcross();
  }

  // False once the page is full.
  bool ParagraphAcross() {
    const int pitch = LinePitch(body_);
    // The same wrapped lines serve both columns, because the columns are equally wide.
    const std::vector<std::u32string> lines = ParagraphLines(columns_.front().width, body_);
    for (size_t n = 0; n < lines.size(); ++n) {
      int x = 0, y = 0, width = 0;
      // Half a line's space comes before each paragraph, none at a column's top; a line that fits
      // nowhere ends the page.
      if (!Place(pitch, n == 0 ? pitch / 2 : 0, x, y, width)) return false;
      // A one-line paragraph is marked as body even when a short last line was asked for.
      const bool shortEnd = options_.lastLineShort && n + 1 == lines.size() && lines.size() > 1;
      if (!Draw(x, y, lines[n], body_, shortEnd ? LineKind::LastShort : LineKind::Body)) return false;
    }
    return true;
  }

  bool ListAcross() {
    const int pitch = LinePitch(body_);
    const std::u32string bullet = ToUtf32(options_.language == Language::Japanese ? "・" : "•");
    GlyphAdvances& advances = AdvancesOf(body_);
    // The indent is the bullet, its space and one em, so continuation lines start under the
    // entry's text; the first line is drawn one em in and begins with the bullet.
    const int indent = advances.Width(bullet + U' ') + em_;
    for (int item = 0; item < 4; ++item) {
      const std::vector<std::u32string> lines =
          Wrap(Sentence(), columns_.front().width - indent, body_, AdvancesOf(body_), info_.spacing);
      for (size_t n = 0; n < lines.size(); ++n) {
        int x = 0, y = 0, width = 0;
        if (!Place(pitch, item == 0 && n == 0 ? pitch / 2 : 0, x, y, width)) return false;
        // The bullet and its entry are one printed line: the text from the bullet on.
        const std::u32string text = n == 0 ? bullet + U' ' + lines[n] : lines[n];
        const int at = n == 0 ? x + em_ : x + indent;
        if (!Draw(at, y, text, body_, LineKind::ListItem)) return false;
      }
    }
    return true;
  }

  bool TableAcross() {
    const bool ruled = options_.table == TableStyle::Ruled;
    // The table has 3 or 4 rows and 3 or 4 columns of single words; cells in columns dropped later
    // are made but never drawn.
    const int rows = 3 + random_.Below(2);
    int cols = 3 + random_.Below(2);
    std::vector<std::vector<std::u32string>> cells(static_cast<size_t>(rows));
    for (auto& row : cells) {
      for (int c = 0; c < cols; ++c) row.push_back(ToUtf32(Pick(info_.words)));
    }
    GlyphAdvances& advances = AdvancesOf(body_);
    // Each column is as wide as its widest word plus padding on both sides: half an em when ruled,
    // a whole em otherwise.
    const int pad = ruled ? em_ / 2 : em_;
    std::vector<int> widths(static_cast<size_t>(cols), 0);
    for (const auto& row : cells) {
      for (int c = 0; c < cols; ++c) {
        widths[static_cast<size_t>(c)] =
            std::max(widths[static_cast<size_t>(c)], advances.Width(row[static_cast<size_t>(c)]) + 2 * pad);
      }
    }
    const int available = columns_.front().width;
    auto total = [&] {
      int sum = 0;
      for (int c = 0; c < cols; ++c) sum += widths[static_cast<size_t>(c)];
      return sum;
    };
    while (cols > 2 && total() > available) --cols;
    if (total() > available) return true;  // no table fits this column; the page goes on without it
    const int rowHeight = static_cast<int>(std::lround(em_ * 1.8));
    const int thickness = RuleThickness();
    int x = 0, y = 0, width = 0;
    // The whole table is one block: all rows plus one rule's thickness below, placed after half a
    // line and half an em of space.
    if (!Place(rows * rowHeight + thickness, LinePitch(body_) / 2 + em_ / 2, x, y, width)) return false;
    for (int r = 0; r < rows; ++r) {
      int left = x;
      for (int c = 0; c < cols; ++c) {
        // Each word sits pad in from its column's left edge and a quarter em below its row's top.
        if (!Draw(left + pad, y + r * rowHeight + em_ / 4,
                  cells[static_cast<size_t>(r)][static_cast<size_t>(c)], body_, LineKind::TableCell)) {
          return false;
        }
        left += widths[static_cast<size_t>(c)];
      }
    }
    if (ruled) {
      const int right = x + total();
      // There are rows + 1 horizontal rules and cols + 1 vertical ones, each thickness wide; the
      // last rule in each direction reaches thickness past the table so the corners meet.
      for (int r = 0; r <= rows; ++r)
        Rule({x, y + r * rowHeight, right + thickness, y + r * rowHeight + thickness});
      int left = x;
      for (int c = 0; c <= cols; ++c) {
        Rule({left, y, left + thickness, y + rows * rowHeight + thickness});
        if (c < cols) left += widths[static_cast<size_t>(c)];
      }
    }
    return true;
  }

  // Sets the footnote at the foot of the text area, below a short rule, and lowers bottom_ above it.
  void FootnoteAcross(int textWidth) {
    const Font font =
        FontOf(typeface_, PixelsOf(std::max(6.5, options_.bodyPoints * 0.8), options_.dpi), false);
    const std::vector<std::u32string> lines =
        Wrap(U"1 " + Sentence(), textWidth, font, AdvancesOf(font), info_.spacing);
    const int pitch = LinePitch(font);
    const int thickness = RuleThickness();
    // The height is the lines, plus half the font's size between the rule and the first line, plus
    // the rule itself.
    const int height = static_cast<int>(lines.size()) * pitch + font.pixels / 2 + thickness;
    const int top = area_.bottom - height;
    if (top < area_.top + 4 * em_) return;  // no room for a footnote on so small a page
    Rule({area_.left, top, area_.left + textWidth / 3, top + thickness});
    // Truth lines are in reading order; the footnote's are held back until the text above is drawn.
    std::vector<TruthLine> above;
    // page_.lines is swapped out so the footnote's lines collect in an empty list; they are then
    // moved to footnotes_ and the earlier lines are put back.
    above.swap(page_.lines);
    for (size_t n = 0; n < lines.size(); ++n) {
      if (!Draw(area_.left, top + thickness + font.pixels / 2 + static_cast<int>(n) * pitch, lines[n], font,
                LineKind::Footnote)) {
        return;
      }
    }
    footnotes_.swap(page_.lines);
    page_.lines.swap(above);
    // The text above ends one em over the footnote's rule.
    bottom_ = top - em_;
  }

  // ---- Text set down the page ----

  void MakeDown() {
    const int textHeight = area_.bottom - area_.top;
    // x walks left one column at a time, and each column is drawn in the em, or heading size, just
    // to the left of x.
    int x = area_.right;  // the right edge of the next column
    if (options_.headingPoints > 0) {
      const Font heading = FontOf(typeface_, PixelsOf(options_.headingPoints, options_.dpi), true);
      // The heading is cut into pieces of as many characters as fit down the area, one piece per
      // column; a 10-character title with 4 per column takes 3 columns.
      const int perColumn = std::max(1, textHeight / heading.pixels);
      const std::u32string title = ToUtf32(Pick(info_.headings));
      for (size_t at = 0; at < title.size(); at += static_cast<size_t>(perColumn)) {
        // Returning here when columns pass the left margin ends the whole page, body included.
        if (x - heading.pixels < area_.left) return;
        if (!Draw(x - heading.pixels, area_.top, title.substr(at, static_cast<size_t>(perColumn)), heading,
                  LineKind::Heading, true)) {
          return;
        }
        x -= static_cast<int>(std::lround(heading.pixels * 1.25));
      }
      x -= em_;
    }
    // Body columns are columnSpacing ems apart and at least one em; 40 pixels at 1.5 give 60.
    const int pitch = static_cast<int>(std::lround(em_ * std::max(1.0, options_.columnSpacing)));
    const int wanted = options_.paragraphs > 0 ? options_.paragraphs : 1000;
    for (int paragraph = 0; paragraph < wanted; ++paragraph) {
      // Each paragraph starts a column one character down.
      const std::vector<std::u32string> columns = ParagraphLines(textHeight - em_, body_);
      for (size_t n = 0; n < columns.size(); ++n) {
        // Once a column would pass the left margin the page ends, even in the middle of a
        // paragraph.
        if (x - em_ < area_.left) return;
        const bool shortEnd = options_.lastLineShort && n + 1 == columns.size() && columns.size() > 1;
        const int top = area_.top + (n == 0 ? em_ : 0);
        if (!Draw(x - em_, top, columns[n], body_, shortEnd ? LineKind::LastShort : LineKind::Vertical, true))
          return;
        x -= pitch;
      }
    }
  }

  const std::string& Pick(const std::vector<std::string>& from) {
    // from must not be empty.
    return from[static_cast<size_t>(random_.Below(static_cast<int>(from.size())))];
  }

  const PageOptions& options_;
  const LanguageInfo& info_;
  GeneratedPage& page_;
  Random random_;
  Typeface typeface_;
  int em_ = 0;
  Font body_;
  int next_sentence_ = 0;
  Box area_;
  // This is the lowest y a block set across may reach, one em above the footnote's rule when there
  // is a footnote.
  int bottom_ = 0;
  std::vector<Column> columns_;
  size_t column_ = 0;
  // y_ is the bottom of the last block placed in the current column, or the area's top when the
  // column is empty.
  int y_ = 0;
  std::vector<TruthLine> footnotes_;
  // One advances table for each face file, face index and pixel size, made on first use and kept
  // for the page.
  std::map<std::tuple<std::string, int, int>, std::unique_ptr<GlyphAdvances>> advances_;
};

// The fax of a page drawn at its horizontal resolution: every two rows made one, inked where either is,
// at 1 bit; the truth's boxes follow.
void MakeFax(GeneratedPage& page) {
  const imaging::Image& square = page.image;
  // The height is halved rounding up, so 7 rows make 4 and the last comes from a single row.
  const int width = square.Width(), height = (square.Height() + 1) / 2;
  imaging::Image fax;
  if (!fax.Create(width, height, 1)) {
    page.error = "cannot make the fax page";
    return;
  }
  fax.SetXDpi(square.XDpi());
  fax.SetYDpi(std::max(1, square.YDpi() / 2));
  for (int y = 0; y < height; ++y) {
    // Rows are paired from the highest row index down: fax row height − 1 − y takes rows Height −
    // 1 − 2y and Height − 2 − 2y, and with an odd height the row at index 0 is paired with itself.
    uint8_t* to = fax.Row(height - 1 - y);
    std::fill(to, to + fax.Stride(), uint8_t{0xFF});  // palette entry 1 is white
    const uint8_t* first = square.Row(square.Height() - 1 - 2 * y);
    const uint8_t* second = 2 * y + 1 < square.Height() ? square.Row(square.Height() - 2 - 2 * y) : first;
    for (int x = 0; x < width; ++x) {
      // A pixel darker than 128 in either row clears its bit, with bits taken most significant
      // first within each byte.
      if (first[x] < 128 || second[x] < 128) to[x / 8] = static_cast<uint8_t>(to[x / 8] & ~(0x80 >> (x % 8)));
    }
  }
  fax.SetTiffCodec(imaging::kTiffCodecGroup4);
  page.image = std::move(fax);
  // Truth y coordinates are halved to match, the top rounding down and the bottom up, so a box
  // from 5 to 7 becomes 2 to 4.
  auto halve = [](Box& box) {
    box.top /= 2;
    box.bottom = (box.bottom + 1) / 2;
  };
  for (TruthLine& line : page.lines) halve(line.box);
  for (Box& rule : page.rules) halve(rule);
}

std::string Points(double points) {
  char text[32];
  // %g drops a trailing .0, so 12 prints as 12 and 10.5 as 10.5.
  std::snprintf(text, sizeof text, "%g", points);
  return text;
}

}  // namespace

GeneratedPage GeneratePage(const PageOptions& options) {
  GeneratedPage page;
  // Values outside these bounds are refused before any drawing.
  if (options.dpi < 20 || options.dpi > 1200 || options.bodyPoints < 4 || options.bodyPoints > 72 ||
      options.headingPoints < 0 || options.headingPoints > 144 || options.widthInches <= 0 ||
      options.heightInches <= 0 || options.widthInches > 20 || options.heightInches > 20) {
    page.error = "page options out of range";
    return page;
  }
  PageMaker maker(options, page);
  maker.Make();
  // A fax is made only from a page drawn without error.
  if (page.error.empty() && options.fax) MakeFax(page);
  // On any error the caller gets only the message, with no image, lines or rules from a partly
  // drawn page.
  if (!page.error.empty()) {
    page.image.Destroy();
    page.lines.clear();
    page.rules.clear();
  }
  return page;
}

std::vector<std::string> TextsOf(const std::vector<TruthLine>& lines) {
  std::vector<std::string> texts;
  for (const TruthLine& line : lines) texts.push_back(line.text);
  return texts;
}

int CountOfKind(const std::vector<TruthLine>& lines, LineKind kind) {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [kind](const TruthLine& line) { return line.kind == kind; }));
}

PageOptions ShortLastLinesPage(Language language, uint32_t seed, FaceStyle style, int typeface, double points,
                               int dpi) {
  // A preset for short-last-line pages: six paragraphs on a 5.5 by 6 inch page with 0.4 inch
  // margins, every other option as PageOptions leaves it.
  PageOptions options;
  options.language = language;
  options.seed = seed;
  options.style = style;
  options.typeface = typeface;
  options.bodyPoints = points;
  options.dpi = dpi;
  options.paragraphs = 6;
  options.lastLineShort = true;
  options.widthInches = 5.5;
  options.heightInches = 6;
  options.marginInches = 0.4;
  return options;
}

std::vector<std::string> LinesNotReadAsPrinted(const std::vector<TruthLine>& printed, LineKind kind,
                                               std::vector<std::string> read) {
  std::vector<std::string> missing;
  // Only lines of the given kind are checked, and each read line answers one printed line only
  // because it is erased once matched; printed a, a against read a reports one a missing.
  for (const TruthLine& line : printed) {
    if (line.kind != kind) continue;
    const auto found = std::find(read.begin(), read.end(), line.text);
    if (found == read.end())
      missing.push_back(line.text);
    else
      read.erase(found);
  }
  return missing;
}

PageOptions RandomPageOptions(Language language, uint32_t seed) {
  // Seed and language are mixed, so each pair starts its own stream.
  Random random(seed * 2654435761u + static_cast<uint32_t>(language) * 40503u + 1u);
  const LanguageInfo& info = InfoOf(language);
  PageOptions options;
  options.language = language;
  options.seed = seed;
  // Each option below consumes draws in turn, so reordering or adding a draw changes every later
  // choice for the same seed; the heading size draws only when its chance passes.
  options.style = random.Chance(0.5) ? FaceStyle::Serif : FaceStyle::Sans;
  options.typeface = random.Below(3);
  // Body text is 8 to 16 points in half-point steps.
  options.bodyPoints = 8 + 0.5 * random.Below(17);
  if (random.Chance(0.8))
    options.headingPoints = std::round(options.bodyPoints * random.Between(1.2, 2.0) * 2) / 2;
  options.lineSpacing = random.Between(1.2, 1.6);
  // Only languages with a tesseractVertical entry are ever set down.
  options.vertical = !info.tesseractVertical.empty() && random.Chance(0.4);
  const double spacings[] = {1.0, 1.2, 1.5};
  options.columnSpacing = spacings[random.Below(3)];
  // Two columns are chosen only for pages set across with body text of 12 points or less.
  options.columns = !options.vertical && options.bodyPoints <= 12 && random.Chance(0.4) ? 2 : 1;
  options.lastLineShort = random.Chance(0.5);
  options.list = random.Chance(0.4);
  if (random.Chance(0.4)) options.table = random.Chance(0.5) ? TableStyle::Ruled : TableStyle::Unruled;
  options.footnote = random.Chance(0.4);
  const int resolutions[] = {150, 200, 300, 400};
  options.dpi = resolutions[random.Below(4)];
  return options;
}

Ink RandomInk(Language language, uint32_t seed) {
  // A stream of its own (another multiplier than RandomPageOptions'), so that no other option moves.
  Random random(seed * 2246822519u + static_cast<uint32_t>(language) * 3266489917u + 7u);
  return random.Chance(0.5) ? Ink::Coverage : Ink::Bilevel;
}

std::string Describe(const PageOptions& options) {
  const LanguageInfo& info = InfoOf(options.language);
  const std::vector<Typeface>& faces = options.style == FaceStyle::Serif ? info.serif : info.sans;
  std::ostringstream text;
  // This is the same typeface choice as PageMaker's constructor, so the name matches the face
  // drawn.
  text << info.name << ", " << faces[static_cast<size_t>(std::max(0, options.typeface)) % faces.size()].name
       << ' ' << Points(options.bodyPoints) << "pt";
  if (options.headingPoints > 0) text << ", heading " << Points(options.headingPoints) << "pt";
  if (options.vertical) {
    text << ", vertical at " << Points(options.columnSpacing) << " em";
  } else {
    text << ", " << options.columns << (options.columns == 1 ? " column" : " columns");
    // A gutter of 2 ems is not mentioned.
    if (options.columns > 1 && options.gutterEms != 2) text << " " << options.gutterEms << " em apart";
  }
  if (options.lastLineShort) text << ", short last lines";
  // Pages set down have no lists, tables or footnotes.
  const bool across = !options.vertical || info.spacing != Spacing::None;
  if (across && options.list) text << ", list";
  if (across && options.table != TableStyle::None) {
    text << (options.table == TableStyle::Ruled ? ", ruled table" : ", table");
  }
  if (across && options.footnote) text << ", footnote";
  text << ", " << options.dpi << " dpi" << (options.fax ? " fax" : "");
  // A fax is always drawn bilevel, so grey is named only for other pages.
  if (!options.fax && options.ink == Ink::Coverage) text << ", grey";
  return text.str();
}

// One row per line: kind, left, top, right, bottom and text, separated by tabs.
std::string TruthFileText(const std::vector<TruthLine>& lines) {
  std::string text;
  for (const TruthLine& line : lines) {
    text += std::string(NameOf(line.kind)) + '\t' + std::to_string(line.box.left) + '\t' +
            std::to_string(line.box.top) + '\t' + std::to_string(line.box.right) + '\t' +
            std::to_string(line.box.bottom) + '\t' + line.text + '\n';
  }
  return text;
}

// Reads rows in TruthFileText's form and skips blank rows. It fails on the first bad row, leaving
// in lines the rows read before it.
bool ParseTruthFile(const std::string& text, std::vector<TruthLine>& lines) {
  lines.clear();
  std::istringstream in(text);
  std::string row;
  while (std::getline(in, row)) {
    if (row.empty()) continue;
    std::vector<std::string> fields;
    size_t start = 0;
    for (int field = 0; field < 5; ++field) {
      const size_t tab = row.find('\t', start);
      if (tab == std::string::npos) return false;
      fields.push_back(row.substr(start, tab - start));
      start = tab + 1;
    }
    TruthLine line;
    // Everything after the fifth tab is the text, so tabs within it survive a round trip.
    line.text = row.substr(start);
    bool known = false;
    for (LineKind kind : {LineKind::Body, LineKind::Heading, LineKind::LastShort, LineKind::ListItem,
                          LineKind::TableCell, LineKind::Footnote, LineKind::Vertical}) {
      if (fields[0] == NameOf(kind)) {
        line.kind = kind;
        known = true;
      }
    }
    if (!known) return false;
    int* edges[] = {&line.box.left, &line.box.top, &line.box.right, &line.box.bottom};
    for (int k = 0; k < 4; ++k) {
      const std::string& field = fields[static_cast<size_t>(k) + 1];
      // Only plain digits are accepted, at most nine of them, so std::stoi cannot overflow an int
      // and a negative coordinate is refused.
      if (field.empty() || field.size() > 9 || field.find_first_not_of("0123456789") != std::string::npos)
        return false;
      *edges[k] = std::stoi(field);
    }
    lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace pagegen
