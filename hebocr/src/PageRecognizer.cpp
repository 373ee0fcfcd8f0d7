// The page driver: stages in order, glyph statistics, layout marks and text assembly.
#include "PageRecognizer.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

#include "Components.h"
#include "GlyphClassifier.h"

namespace textmill {
namespace {

// The layout tables of one call, indexed [column][line][glyph].
struct Layout {
  // Holds kMaxColumns column boxes, of which FindColumns fills the first columnCount; the other
  // tables are sized by the same capacities.
  std::vector<LayoutBox> columns;
  std::vector<LayoutBox> lines;
  std::vector<LayoutBox> glyphs;
  // lineCounts has one count per column; glyphCounts has one per line, and MeasureGlyphs zeroes it
  // for lines it drops.
  std::vector<int> lineCounts;
  std::vector<int> glyphCounts;
  // foundCounts keeps the glyph count FindGlyphs gave before any drop, so the indent test in
  // WriteText still sees the first glyph of a dropped line.
  std::vector<int> foundCounts;
  std::vector<LineEdges> edges;
  // The mean right edge (x2) of a column's lines, or 0 for a column without lines; the indent test
  // measures against it.
  std::vector<int32_t> columnRight;

  // Every table is sized to full capacity up front, so each span LinesOf and GlyphsOf return lies
  // inside its vector; the glyph size is multiplied in size_t.
  Layout()
      : columns(kMaxColumns),
        lines(kMaxColumns * kMaxLines),
        glyphs(static_cast<size_t>(kMaxColumns) * kMaxLines * kMaxGlyphs),
        lineCounts(kMaxColumns),
        glyphCounts(kMaxColumns * kMaxLines),
        foundCounts(kMaxColumns * kMaxLines),
        edges(kMaxColumns * kMaxLines),
        columnRight(kMaxColumns) {}

  // Flattens (column, line) to one index, column-major: line l of column c sits at c * kMaxLines +
  // l.
  static size_t Line(int c, int l) { return static_cast<size_t>(c) * kMaxLines + static_cast<size_t>(l); }
  std::span<LayoutBox> LinesOf(int c) { return {lines.data() + Line(c, 0), kMaxLines}; }
  std::span<LayoutBox> GlyphsOf(int c, int l) {
    // Each line owns kMaxGlyphs consecutive glyph slots, starting at its flattened line index
    // times kMaxGlyphs.
    return {glyphs.data() + Line(c, l) * kMaxGlyphs, kMaxGlyphs};
  }
};

// True when the driver classifies (and draws) a glyph of this size.
bool Classifiable(const LayoutBox& g, int32_t meanWidth, int32_t meanHeight) {
  // The 3.5 factor is applied in floating point: with meanWidth 10, width 35 passes and 36 fails.
  // When both means are 0, no glyph passes, since width must be at least 3.
  return g.width >= 3 && g.height >= 3 && g.width <= 3.5 * meanWidth && g.height <= 3.5 * meanHeight;
}

// The glyph statistics of a page, over the lines taller than the average component.
struct GlyphStatistics {
  int64_t totalGlyphs = 0;
  int32_t meanWidth = 0;
  int32_t meanHeight = 0;
};

// Finds the columns, the lines of each column and the glyphs of each line. Returns the number of columns.
int FindLayout(PageImage& page, Layout& t) {
  int columnCount = 0;
  FindColumns(page, t.columns, columnCount);
  for (int c = 0; c < columnCount; ++c) {
    const LayoutBox& column = t.columns[static_cast<size_t>(c)];
    FindLines(page, column, t.LinesOf(c), t.lineCounts[static_cast<size_t>(c)]);
    int64_t sumRight = 0;
    const int lineCount = t.lineCounts[static_cast<size_t>(c)];
    // Summed in int64_t so that many wide lines cannot overflow before the division.
    for (int l = 0; l < lineCount; ++l) sumRight += t.lines[Layout::Line(c, l)].x2;
    t.columnRight[static_cast<size_t>(c)] = lineCount == 0 ? 0 : static_cast<int32_t>(sumRight / lineCount);
    for (int l = 0; l < lineCount; ++l) {
      int& n = t.glyphCounts[Layout::Line(c, l)];
      FindGlyphs(page, t.lines[Layout::Line(c, l)], t.GlyphsOf(c, l), n);
      // Recorded before MeasureGlyphs may zero glyphCounts for this line.
      t.foundCounts[Layout::Line(c, l)] = n;
    }
  }
  return columnCount;
}

// Drops the glyphs of lines no taller than the average component, and measures the glyphs of the others:
// their mean size, and the page's most frequent glyph width and height (page.glyphWidthMode, Height).
GlyphStatistics MeasureGlyphs(PageImage& page, Layout& t, int columnCount) {
  GlyphStatistics stats;
  int64_t sumWidth = 0, sumHeight = 0;
  std::array<int32_t, kGlyphSizeBins> widthVotes{}, heightVotes{};
  for (int c = 0; c < columnCount; ++c) {
    for (int l = 0; l < t.lineCounts[static_cast<size_t>(c)]; ++l) {
      int& n = t.glyphCounts[Layout::Line(c, l)];
      // Both sides are widened to int64_t; comparing an int32_t height with the uint32_t average
      // directly would convert the height to unsigned.
      if (int64_t{t.lines[Layout::Line(c, l)].height} <= int64_t{page.avgComponentHeight}) {
        n = 0;
        continue;
      }
      // Only kept lines add to totalGlyphs; this keeps the progress division in WriteText nonzero
      // whenever a line has glyphs.
      stats.totalGlyphs += n;
      for (const LayoutBox& g : t.GlyphsOf(c, l).first(static_cast<size_t>(n))) {
        sumWidth += g.width;
        sumHeight += g.height;
        // Only glyphs 5 to 1199 wide and 5 to 99 tall vote for the modes, but every glyph of a
        // kept line counts in the means.
        if (g.width >= 5 && g.width < 1200 && g.height >= 5 && g.height < 100) {
          VoteGlyphSize(widthVotes, g.width);
          VoteGlyphSize(heightVotes, g.height);
        }
      }
    }
  }
  stats.meanWidth = stats.totalGlyphs == 0 ? 0 : static_cast<int32_t>(sumWidth / stats.totalGlyphs);
  stats.meanHeight = stats.totalGlyphs == 0 ? 0 : static_cast<int32_t>(sumHeight / stats.totalGlyphs);
  // The mode is a bin index, so it is itself a size in pixels.
  page.glyphHeightMode = HistogramMode(heightVotes);
  page.glyphWidthMode = HistogramMode(widthVotes);
  return stats;
}

// Fits the top and bottom edges of every line that kept glyphs.
void FitLines(PageImage& page, Layout& t, int columnCount) {
  // Reset so the count covers only this call.
  page.fittedLineCount = 0;
  for (int c = 0; c < columnCount; ++c) {
    for (int l = 0; l < t.lineCounts[static_cast<size_t>(c)]; ++l) {
      const int n = t.glyphCounts[Layout::Line(c, l)];
      if (n == 0) continue;
      FitLineSegment(page, t.lines[Layout::Line(c, l)], t.GlyphsOf(c, l).first(static_cast<size_t>(n)),
                     t.edges[Layout::Line(c, l)]);
      page.fittedLineCount += 1;
    }
  }
}

// Draws the columns, the line edges and the classifiable glyphs into the page (kFlagDrawLayout).
void DrawLayout(PageImage& page, Layout& t, int columnCount, const GlyphStatistics& stats) {
  for (int c = 0; c < columnCount; ++c) {
    MarkBox(page, t.columns[static_cast<size_t>(c)], 1, 0);
    for (int l = 0; l < t.lineCounts[static_cast<size_t>(c)]; ++l) {
      const int n = t.glyphCounts[Layout::Line(c, l)];
      if (n == 0) continue;
      const LayoutBox& line = t.lines[Layout::Line(c, l)];
      // Bottom edges go to channel 1 and top edges to channel 2; SetPixelValue writes only where
      // the page has that channel.
      MarkLineEdge(page, t.edges[Layout::Line(c, l)].bottom, line.x1, line.x2, 1, 100);
      MarkLineEdge(page, t.edges[Layout::Line(c, l)].top, line.x1, line.x2, 2, 100);
      for (const LayoutBox& g : t.GlyphsOf(c, l).first(static_cast<size_t>(n))) {
        if (Classifiable(g, stats.meanWidth, stats.meanHeight)) MarkBox(page, g, 1, 0);
      }
    }
  }
}

// Classifies every glyph of every line and writes the text: spaces and tabs by the gaps, a tab before an
// indented line (kFlagIndentMark), a line break after each line and a blank line where the page has one.
void WriteText(PageImage& page, Layout& t, int columnCount, const GlyphStatistics& stats,
               TextBuffer& buffer) {
  const char* tab = (page.flags & kFlagSpacesForTab) ? "    " : "\t";
  int64_t done = 0;
  std::string glyphText;
  for (int c = 0; c < columnCount; ++c) {
    const int lineCount = t.lineCounts[static_cast<size_t>(c)];
    for (int l = 0; l < lineCount; ++l) {
      const LayoutBox& line = t.lines[Layout::Line(c, l)];
      const std::span<LayoutBox> glyphs = t.GlyphsOf(c, l);
      const int n = t.glyphCounts[Layout::Line(c, l)];
      // Example: with columnRight 500 and meanWidth 10, a tab is written when the first glyph's x2
      // is below 470.
      if ((page.flags & kFlagIndentMark) && t.foundCounts[Layout::Line(c, l)] >= 1 &&
          glyphs[0].x2 < t.columnRight[static_cast<size_t>(c)] - 3 * stats.meanWidth) {
        AppendText(buffer, tab);
      }
      const std::span<const LayoutBox> kept = glyphs.first(static_cast<size_t>(n));
      for (int j = 0; j < n; ++j) {
        // Maps progress into 128..255; e.g. glyph 50 of 100 gives 191.
        page.progress = static_cast<uint8_t>(
            static_cast<double>(done) / static_cast<double>(stats.totalGlyphs) * 127 + 128);
        ++done;
        const LayoutBox& g = kept[static_cast<size_t>(j)];
        // After the last glyph of a line neither a space nor a tab follows.
        GapMarks marks;
        // The next glyph lies to the left, so the gap is this glyph's x1 minus the next glyph's
        // x2. With meanWidth 10, a gap of 6 gives a space and no tab, and a gap of 130 gives a
        // space and two tabs.
        if (j + 1 < n) marks = GapBetween(g.x1 - kept[static_cast<size_t>(j + 1)].x2, stats.meanWidth);
        const bool space = marks.space;
        const int32_t tabs = marks.tabs;
        // A glyph too small or too large is not classified; it adds only its space, never its
        // tabs.
        if (!Classifiable(g, stats.meanWidth, stats.meanHeight)) {
          if (space) AppendText(buffer, " ");
          continue;
        }
        ClassifyGlyph(page, kept, j, t.edges[Layout::Line(c, l)], glyphText);
        // Text that is empty or starts with '*' counts as unrecognised.
        if ((glyphText.empty() || glyphText[0] == '*') && (page.flags & kFlagMarkUnknown)) {
          MarkGlyph(page, g, 1, 255, true);
        }
        AppendText(buffer, glyphText);
        if (space) AppendText(buffer, " ");
        for (int32_t k = 0; k < tabs; ++k) AppendText(buffer, tab);
      }
      AppendText(buffer, "\n");
      if (l + 1 < lineCount && BlankLineBetween(line, t.lines[Layout::Line(c, l + 1)])) {
        AppendText(buffer, "\n");
      }
    }
    // An extra line break ends each column.
    AppendText(buffer, "\n");
  }
}

}  // namespace

// Ties go to the lowest index; an empty or all-zero histogram gives 0.
int32_t HistogramMode(std::span<const int32_t> votes) {
  size_t best = 0;
  for (size_t i = 1; i < votes.size(); ++i) {
    if (votes[i] > votes[best]) best = i;
  }
  return static_cast<int32_t>(best);
}

void VoteGlyphSize(std::span<int32_t> votes, int32_t size) {
  // Adds 4 to bins size - 2 through size and skips those outside the span; size 12 votes for 10,
  // 11 and 12.
  for (int32_t i = size - 2; i <= size; ++i) {
    if (i >= 0 && static_cast<size_t>(i) < votes.size()) votes[static_cast<size_t>(i)] += 4;
  }
}

GapMarks GapBetween(int32_t gap, int32_t meanGlyphWidth) {
  GapMarks marks;
  // Strictly more than half the mean, in integer division; a negative gap gives no space and,
  // through max, no tabs.
  marks.space = gap > meanGlyphWidth / 2;
  // A zero mean gives no tabs instead of dividing by zero.
  marks.tabs = meanGlyphWidth == 0 ? 0 : std::max<int32_t>(0, gap / (6 * meanGlyphWidth));
  return marks;
}

bool BlankLineBetween(const LayoutBox& line, const LayoutBox& next) {
  // With a line height of 20, the next line must start more than 60 rows below this line's bottom.
  return next.y1 - line.y2 > 3 * line.height;
}

// Draws the outline including x2 and y2; SetPixelValue skips pixels off the page.
int MarkBox(PageImage& page, const LayoutBox& box, int32_t channel, uint8_t value) {
  for (int32_t y = box.y1; y <= box.y2; ++y) {
    SetPixelValue(page, box.x1, y, channel, value);
    SetPixelValue(page, box.x2, y, channel, value);
  }
  for (int32_t x = box.x1; x <= box.x2; ++x) {
    SetPixelValue(page, x, box.y1, channel, value);
    SetPixelValue(page, x, box.y2, channel, value);
  }
  return 0;
}

int MarkLineEdge(PageImage& page, const LineEdge& edge, int32_t xFrom, int32_t xTo, int32_t channel,
                 uint8_t value) {
  // xTo is exclusive; each column of pixels gets the edge's row at that x.
  for (int32_t x = xFrom; x < xTo; ++x) SetPixelValue(page, x, LineEdgeAt(edge, x), channel, value);
  return 0;
}

// Marks only pixels strictly inside the box. With onlyLargest, only pixels carrying the label
// ComponentsInRect returns are marked; when that label is 0, every interior pixel is marked.
int MarkGlyph(PageImage& page, const LayoutBox& box, int32_t channel, uint8_t value, bool onlyLargest) {
  uint32_t largest = 0;
  if (onlyLargest) {
    std::array<int32_t, 6> list{};
    largest = ComponentsInRect(page, box, list);  // visits x1..x2 - 1 and y1..y2 - 1
  }
  for (int32_t y = box.y1 + 1; y < box.y2; ++y) {
    for (int32_t x = box.x1 + 1; x < box.x2; ++x) {
      if (largest == 0 || GetLabel(page, x, y) == largest) SetPixelValue(page, x, y, channel, value);
    }
  }
  return 0;
}

// Returns -1 when the layout tables cannot be allocated or labelling leaves no label map or
// components, otherwise 0. Without kFlagRecognize, the layout is still measured and may be drawn,
// but no text is written.
int RecognizePage(PageImage& page, TextBuffer& buffer) {
  page.progress = 0;
  page.phase = 0;
  std::unique_ptr<Layout> layout;
  try {
    // Allocated on the heap because the tables reserve every column, line and glyph slot at once;
    // running out of memory yields -1.
    layout = std::make_unique<Layout>();
  } catch (const std::bad_alloc&) {
    return -1;
  }
  Layout& t = *layout;

  page.phase = 1;
  LabelComponents(page);
  if (page.labelMap.empty() || page.components.empty()) return -1;
  SmoothComponents(page);

  page.phase = 2;
  const int columnCount = FindLayout(page, t);
  const GlyphStatistics stats = MeasureGlyphs(page, t, columnCount);
  FitLines(page, t, columnCount);
  if (page.flags & kFlagDrawLayout) DrawLayout(page, t, columnCount, stats);

  page.phase = 3;
  // The phase reads 3 even when recognition is off and the call returns without text.
  if ((page.flags & kFlagRecognize) == 0) return 0;
  WriteText(page, t, columnCount, stats, buffer);
  return 0;
}

}  // namespace textmill
