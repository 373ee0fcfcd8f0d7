// The touching-character splitter.
#include "Splitter.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "CodeIndex.h"
#include "Recog60j.h"

namespace glyphjp {
namespace {

constexpr uint8_t kInk = 255;
constexpr int kMaxSplitExtent = 500;  // boxes this long or thick are never split
constexpr int kMinSplitLength = 12;
constexpr int kMinSplitThickness = 8;
constexpr int kMaxSegments = 19;
constexpr int kMaxComponents = 5;
constexpr int kGoodDistance = 85;  // a piece reading below this counts for the split
constexpr int kBadDistance = 110;  // one reading this or worse counts against it
constexpr int kDigitDistance = 50;
constexpr int kUnionDistance = 75;
constexpr int kPieceGridSide = 62;  // rows and columns 1 ... 62 of the piece grid
constexpr int kDigitRemap = kSplitLettersFirst + 52 - kCodeZero;  // "0" -> the split-box "0"
constexpr int kLetterRemap = kSplitLettersFirst - (kCodeZero + 10);

// One byte a pixel: 0 white, 255 ink, or the label of the ink's component while components are labelled.
struct ByteImage {
  int rows = 0;
  int cols = 0;
  std::vector<uint8_t> px;

  ByteImage(int r, int c) : rows(r), cols(c), px(static_cast<size_t>(r) * static_cast<size_t>(c)) {}
  uint8_t& at(int r, int c) { return px[static_cast<size_t>(r) * static_cast<size_t>(cols) + c]; }
  uint8_t at(int r, int c) const { return px[static_cast<size_t>(r) * static_cast<size_t>(cols) + c]; }
};

bool CutInk(std::span<const uint8_t> cut, int rowLength, int x, int y) {
  const uint8_t byte = cut[static_cast<size_t>(y) * CutRowBytes(rowLength) + static_cast<size_t>(x / 8)];
  return (byte & (0x80 >> (x % 8))) != 0;
}

// Per column: the ink count, and the first and last row holding ink (0 and rows - 1 without ink).
struct ColumnProfile {
  std::vector<int> ink;
  std::vector<int> first;
  std::vector<int> last;
};

ColumnProfile ColumnProfiles(const ByteImage& image) {
  ColumnProfile p;
  p.ink.assign(static_cast<size_t>(image.cols), 0);
  p.first.assign(static_cast<size_t>(image.cols), 0);
  p.last.assign(static_cast<size_t>(image.cols), image.rows - 1);
  for (int c = 0; c < image.cols; ++c) {
    int first = -1, last = -1, count = 0;
    for (int r = 0; r < image.rows; ++r) {
      if (image.at(r, c) == 0) continue;
      ++count;
      if (first < 0) first = r;
      last = r;
    }
    p.ink[static_cast<size_t>(c)] = count;
    if (count > 0) {
      p.first[static_cast<size_t>(c)] = first;
      p.last[static_cast<size_t>(c)] = last;
    }
  }
  return p;
}

// A run of columns with ink, and the rows its ink spans.
struct Segment {
  int start = 0;
  int end = 0;
  int firstRow = 0;
  int lastRow = 0;
  int width() const { return end - start + 1; }
  int height() const { return lastRow - firstRow + 1; }
};

std::vector<Segment> FindColumnSegments(const std::vector<int>& ink, int length) {
  std::vector<Segment> segments;
  const int n = std::min(length, static_cast<int>(ink.size()));
  for (int c = 0; c < n && static_cast<int>(segments.size()) < kMaxSegments; ++c) {
    if (ink[static_cast<size_t>(c)] == 0) continue;
    Segment s;
    s.start = c;
    while (c + 1 < n && ink[static_cast<size_t>(c + 1)] != 0) ++c;
    s.end = c;
    segments.push_back(s);
  }
  return segments;
}

void SegmentRowExtent(const ByteImage& image, Segment& s) {
  auto rowHasInk = [&](int r) {
    for (int c = s.start; c <= s.end; ++c) {
      if (image.at(r, c) != 0) return true;
    }
    return false;
  };
  s.firstRow = 0;
  s.lastRow = image.rows - 1;
  for (int r = 0; r < image.rows; ++r) {
    if (rowHasInk(r)) {
      s.firstRow = r;
      break;
    }
  }
  for (int r = image.rows - 1; r >= 0; --r) {
    if (rowHasInk(r)) {
      s.lastRow = r;
      break;
    }
  }
}

std::vector<Segment> SegmentsWithRows(const ByteImage& image, const std::vector<int>& ink, int length) {
  std::vector<Segment> segments = FindColumnSegments(ink, length);
  for (Segment& s : segments) SegmentRowExtent(image, s);
  return segments;
}

// Clears the thinner column of a join where the ink of neighbouring columns does not overlap: a thin
// diagonal touch between two characters.
bool CutThinJoins(ColumnProfile& p, int width) {
  bool cut = false;
  auto clearThinner = [&](int a, int b) {  // b wins a tie
    int& inkA = p.ink[static_cast<size_t>(a)];
    int& inkB = p.ink[static_cast<size_t>(b)];
    (inkA < inkB ? inkA : inkB) = 0;
    cut = true;
  };
  const int last = std::min(width - 5, static_cast<int>(p.ink.size()) - 1);
  for (int k = 6; k <= last; ++k) {
    const size_t K = static_cast<size_t>(k);
    if (p.first[K - 1] > p.last[K]) {
      clearThinner(k - 1, k);
    } else if (p.first[K - 1] > p.last[K - 2]) {
      clearThinner(k - 1, k - 2);
    }
  }
  return cut;
}

// Clears the column with the least ink among the five around `centre` (the centre itself on a tie, then
// the first found).
void CutNear(std::vector<int>& ink, int centre) {
  const int n = static_cast<int>(ink.size());
  if (n == 0) return;
  int best = std::clamp(centre, 0, n - 1);
  for (int c = std::max(centre - 2, 0); c <= std::min(centre + 2, n - 1); ++c) {
    if (ink[static_cast<size_t>(c)] < ink[static_cast<size_t>(best)]) best = c;
  }
  ink[static_cast<size_t>(best)] = 0;
}

void CutAtMiddle(std::vector<int>& ink, int length) { CutNear(ink, length / 2); }

void CutAtThirds(std::vector<int>& ink, int length) {
  CutNear(ink, length / 3);
  CutNear(ink, 2 * length / 3);
}

// The part of the image a piece covers; with a label range, only ink of those labels counts.
struct PieceArea {
  int firstRow = 0;
  int lastRow = 0;
  int start = 0;
  int end = 0;
  int lowLabel = 0;  // 0: any ink
  int highLabel = 0;
};

using PieceGrid = std::array<std::array<uint8_t, kGrid>, kGrid>;

// Scales the piece into rows and columns 1 ... 62 of the grid. `turn` sets it upright from an image laid
// along a vertical line (rows running leftwards across the line), as the vertical glyph normalisation does.
void NormalizePiece(const ByteImage& image, const PieceArea& a, bool turn, PieceGrid& grid) {
  for (auto& row : grid) row.fill(0);
  const int rows = a.lastRow - a.firstRow + 1, cols = a.end - a.start + 1;
  for (int j = 0; j < kPieceGridSide; ++j) {
    const int r = std::min(a.lastRow, a.firstRow + j * rows / kPieceGridSide);
    for (int k = 0; k < kPieceGridSide; ++k) {
      const int c = std::min(a.end, a.start + k * cols / kPieceGridSide);
      const int v = image.at(r, c);
      const bool ink = a.lowLabel == 0 ? v != 0 : v >= a.lowLabel && v <= a.highLabel;
      if (!ink) continue;
      if (turn) {
        grid[static_cast<size_t>(k + 1)][static_cast<size_t>(kPieceGridSide - j)] = 1;
      } else {
        grid[static_cast<size_t>(j + 1)][static_cast<size_t>(k + 1)] = 1;
      }
    }
  }
}

// Reads a grid with the current box's context; keeps the first ten classes of the CodeIndex range.
void RecognizeGrid(PieceGrid& grid, const BoxContext& box, int width, int height, bool symbols,
                   SplitPiece& piece) {
  std::array<uint8_t, recog60j::kFeatureBytes> features{};
  Recog60j().extractFeatures(&grid[0][0], features.data());
  RecogContext context = RecogContextFor(box);
  auto call = symbols ? Recog60j().recogniseSymbol : Recog60j().recognise;
  const int n = std::min(
      call(features.data(), static_cast<short>(std::clamp(width, 0, SHRT_MAX)),
           static_cast<short>(std::clamp(height, 0, SHRT_MAX)), context.data(), recog60j::kModeHorizontal),
      recog60j::kMaxCandidates);
  piece.count = 0;
  for (int k = 0; k < n && piece.count < kvx::kMaxCandidates; ++k) {
    const int code = context[static_cast<size_t>(k)];
    if (code >= kCodeIndexCount) continue;
    piece.codes[static_cast<size_t>(piece.count)] = code;
    piece.distances[static_cast<size_t>(piece.count)] =
        context[static_cast<size_t>(recog60j::kDistanceWord + k)];
    ++piece.count;
  }
}

int FirstDistance(const SplitPiece& p) { return p.count > 0 ? p.distances[0] : INT_MAX; }
int FirstCode(const SplitPiece& p) { return p.count > 0 ? p.codes[0] : kEndOfList; }

int PieceScore(const SplitPiece& p) {
  const int d = FirstDistance(p);
  return d < kGoodDistance ? 1 : d >= kBadDistance ? -1 : 0;
}

// The BoxRecord of a piece of `base`'s image: columns run along the line, rows across it (leftwards from
// the right edge in vertical text); row and column 0 are the image's white border.
BoxRecord PieceBox(const BoxRecord& base, bool vertical, const PieceArea& a) {
  BoxRecord b = base;
  b.alongStart = static_cast<int16_t>(base.alongStart + a.start - 1);
  b.alongExtent = static_cast<uint16_t>(a.end - a.start + 1);
  b.acrossExtent = static_cast<uint16_t>(a.lastRow - a.firstRow + 1);
  b.acrossStart =
      static_cast<int16_t>(vertical ? base.acrossStart - a.firstRow + 1 : base.acrossStart + a.firstRow - 1);
  return b;
}

// Normalises and reads one piece; `vertical` lays it out along a vertical line.
void ReadPiece(const ByteImage& image, const PieceArea& a, const BoxContext& box, const BoxRecord& base,
               bool vertical, bool symbols, SplitPiece& piece) {
  PieceGrid grid{};
  NormalizePiece(image, a, vertical, grid);
  piece.box = PieceBox(base, vertical, a);
  const int width = vertical ? piece.box.acrossExtent : piece.box.alongExtent;
  const int height = vertical ? piece.box.alongExtent : piece.box.acrossExtent;
  RecognizeGrid(grid, box, width, height, symbols, piece);
}

// Reads the segments as pieces: + 1 for each that reads well, - 1 for each that reads badly; 0 when
// fewer than two, or when they read as symbols where several characters should be.
int RecognizeSegments(const ByteImage& image, const std::vector<Segment>& segments, const BoxContext& box,
                      const BoxRecord& base, bool vertical, std::span<SplitPiece> pieces) {
  const int n = static_cast<int>(segments.size());
  if (n <= 1 || n > static_cast<int>(pieces.size())) return 0;
  int score = 0, symbols = 0;
  for (int i = 0; i < n; ++i) {
    const Segment& s = segments[static_cast<size_t>(i)];
    SplitPiece& piece = pieces[static_cast<size_t>(i)];
    ReadPiece(image, PieceArea{s.firstRow, s.lastRow, s.start, s.end, 0, 0}, box, base, vertical, false,
              piece);
    score += PieceScore(piece);
    if (FirstCode(piece) >= kSymbolsFirst) ++symbols;
  }
  if ((symbols == n && n > 2) || (n == 3 && symbols == 2)) return 0;
  return score;
}

struct PieceComponent {
  int minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
  int lowLabel = 0, highLabel = 0;
  bool active = true;
  int height() const { return maxRow - minRow + 1; }
  int width() const { return maxCol - minCol + 1; }
};

// Labels the 8-connected ink components in the order their leftmost column is met (columns outer, rows
// inner). Returns false when a sixth component is found.
bool LabelComponents(ByteImage& image, std::vector<PieceComponent>& components) {
  components.clear();
  std::vector<std::pair<int, int>> stack;
  for (int c = 1; c < image.cols; ++c) {
    for (int r = 1; r < image.rows; ++r) {
      if (image.at(r, c) != kInk) continue;
      if (static_cast<int>(components.size()) == kMaxComponents) return false;
      const auto label = static_cast<uint8_t>(components.size() + 1);
      PieceComponent comp{r, r, c, c, label, label, true};
      image.at(r, c) = label;
      stack.assign(1, {r, c});
      while (!stack.empty()) {
        const auto [y, x] = stack.back();
        stack.pop_back();
        comp.minRow = std::min(comp.minRow, y);
        comp.maxRow = std::max(comp.maxRow, y);
        comp.minCol = std::min(comp.minCol, x);
        comp.maxCol = std::max(comp.maxCol, x);
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int ny = y + dy, nx = x + dx;
            if (ny < 1 || nx < 1 || ny > image.rows - 2 || nx > image.cols - 2) continue;
            if (image.at(ny, nx) != kInk) continue;
            image.at(ny, nx) = label;
            stack.emplace_back(ny, nx);
          }
        }
      }
      components.push_back(comp);
    }
  }
  return true;
}

// Drops specks and merges into a component the ones that belong to the same character: accents above
// it, parts that end inside its columns, or that span them. Returns the number of components left.
int MergeComponents(std::vector<PieceComponent>& comps, int height) {
  if (comps.size() <= 1) return static_cast<int>(comps.size());
  for (auto& c : comps) c.active = true;
  bool changed = false;
  size_t r = 0;
  for (size_t i = 1; i < comps.size(); ++i) {
    PieceComponent& P = comps[i];
    PieceComponent& R = comps[r];
    if (P.height() < 3 && P.width() < 3) {
      P.active = false;
      changed = true;
      continue;
    }
    const bool merge =
        (P.height() < height / 2 && P.height() < R.height() && P.maxRow < R.minRow + 2 * R.height() / 3) ||
        (P.maxCol < R.maxCol + P.width() / 4 && P.minRow >= R.minRow && P.minRow <= R.maxRow) ||
        (P.maxRow < R.minRow && P.minCol < R.maxCol) || (P.maxCol < R.maxCol && P.minCol > R.minCol) ||
        (P.minCol <= R.minCol && P.maxCol >= R.maxCol);
    if (merge) {
      P.active = false;
      R.minRow = std::min(R.minRow, P.minRow);
      R.maxRow = std::max(R.maxRow, P.maxRow);
      R.minCol = std::min(R.minCol, P.minCol);
      R.maxCol = std::max(R.maxCol, P.maxCol);
      R.highLabel = P.highLabel;  // the labels between belong to R or were dropped
      changed = true;
    } else {
      r = i;
    }
  }
  if (changed) std::erase_if(comps, [](const PieceComponent& c) { return !c.active; });
  return static_cast<int>(comps.size());
}

// Labels the components and merges those of one character; 1 (no split) when there are more than five.
int LabelPieceComponents(ByteImage& image, std::vector<PieceComponent>& comps) {
  if (!LabelComponents(image, comps)) return 1;
  MergeComponents(comps, image.rows - 2);
  return MergeComponents(comps, image.rows - 2);
}

int RecognizeComponents(const ByteImage& image, const std::vector<PieceComponent>& comps,
                        const BoxContext& box, std::span<SplitPiece> pieces) {
  int score = 0;
  for (size_t i = 0; i < comps.size() && i < pieces.size(); ++i) {
    const PieceComponent& c = comps[i];
    ReadPiece(image, PieceArea{c.minRow, c.maxRow, c.minCol, c.maxCol, c.lowLabel, c.highLabel}, box, box.box,
              box.vertical, true, pieces[i]);
    score += PieceScore(pieces[i]);
  }
  return score;
}

// Two or three digits side by side in one cell of a vertical line: the image set upright, its columns
// across the line. Returns the number of pieces, or 0 when the cell does not read as digits.
int SplitDigitsInCell(std::span<const uint8_t> cut, const BoxContext& box, int rowLength,
                      std::span<SplitPiece> pieces) {
  const int height = box.box.acrossExtent;
  const int L = (rowLength + 9) / 8 * 8;
  ByteImage upright(L, height + 2);
  for (int r = 0; r < rowLength; ++r) {
    for (int u = 1; u <= height; ++u) {
      if (CutInk(cut, rowLength, r, height - u)) upright.at(r + 1, u) = kInk;
    }
  }
  const ColumnProfile profile = ColumnProfiles(upright);
  const std::vector<Segment> segments = SegmentsWithRows(upright, profile.ink, upright.cols);
  const int n = static_cast<int>(segments.size());
  if (n != 2 && n != 3) return 0;
  // The cell in page coordinates: across down the page from its top, along rightwards from its left.
  BoxRecord cell = box.box;
  cell.acrossStart = box.box.alongStart;
  cell.alongStart = static_cast<int16_t>(box.box.acrossStart - box.box.acrossExtent + 1);
  cell.acrossExtent = box.box.alongExtent;
  cell.alongExtent = box.box.acrossExtent;
  if (RecognizeSegments(upright, segments, box, cell, false, pieces) != n) return 0;
  for (int i = 0; i < n; ++i) {
    const SplitPiece& p = pieces[static_cast<size_t>(i)];
    if (!InSplitDigitSet(FirstCode(p)) || FirstDistance(p) >= kDigitDistance) return 0;
  }
  for (int i = 0; i < n; ++i) {
    BoxRecord& b = pieces[static_cast<size_t>(i)].box;
    const BoxRecord flat = b;
    b.acrossStart = static_cast<int16_t>(flat.alongStart + flat.alongExtent - 1);
    b.alongStart = flat.acrossStart;
    b.acrossExtent = flat.alongExtent;
    b.alongExtent = flat.acrossExtent;
  }
  return n;
}

// Letters and digits read from split pieces take the split-box classes.
void RemapLettersAndDigits(std::span<SplitPiece> pieces, int n) {
  for (int i = 0; i < n; ++i) {
    SplitPiece& p = pieces[static_cast<size_t>(i)];
    for (int k = 0; k < p.count; ++k) {
      int& code = p.codes[static_cast<size_t>(k)];
      if (code >= kCodeZero && code < kCodeZero + 10) {
        code += kDigitRemap;
      } else if (code >= kCodeZero + 10 && code < kSymbolsFirst) {
        code += kLetterRemap;
      }
    }
  }
}

int Split(std::span<const uint8_t> cut, const BoxContext& box, int forcedCut, std::span<SplitPiece> pieces,
          bool& weak) {
  const int width = box.box.alongExtent, height = box.box.acrossExtent;
  if (width >= kMaxSplitExtent || width < kMinSplitLength || height < kMinSplitThickness ||
      height >= kMaxSplitExtent)
    return 0;
  if (cut.size() < static_cast<size_t>(height) * CutRowBytes(width)) return 0;

  if (box.vertical && width < 2 * box.metrics.s && height < 2 * box.metrics.e) {
    if (const int n = SplitDigitsInCell(cut, box, width, pieces); n > 0) return n;
  }

  const int L = (width + 9) / 8 * 8;
  ByteImage image(height + 2, L);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (CutInk(cut, width, x, y)) image.at(y + 1, x + 1) = kInk;
    }
  }
  const int length = width + 2;
  ColumnProfile profile = ColumnProfiles(image);
  const std::vector<int> savedInk = profile.ink;
  int n = static_cast<int>(FindColumnSegments(profile.ink, length).size());
  if (n <= 1 && CutThinJoins(profile, width))
    n = static_cast<int>(FindColumnSegments(profile.ink, length).size());
  bool forced = false;
  if (n <= 1) {
    if (forcedCut == 2) {
      CutAtMiddle(profile.ink, length);
      n = static_cast<int>(FindColumnSegments(profile.ink, length).size());
    }
    if (n <= 1 && width >= height && height > 8 && width > 8) {
      CutAtMiddle(profile.ink, length);
      forced = true;
      n = static_cast<int>(FindColumnSegments(profile.ink, length).size());
    }
    if (n <= 1) n = 0;
  }
  std::vector<Segment> segments;
  if (n > 0) segments = SegmentsWithRows(image, profile.ink, length);
  int score = RecognizeSegments(image, segments, box, box.box, box.vertical, pieces);
  if (score < n - 1) score = 0;
  if ((forced && score != n) || score == 0) {
    score = 0;
    if (L >= (height + 2) * 14 / 10 && L > 30) {
      profile.ink = savedInk;
      CutAtThirds(profile.ink, length);
      segments = SegmentsWithRows(image, profile.ink, length);
      n = static_cast<int>(segments.size());
      score = RecognizeSegments(image, segments, box, box.box, box.vertical, pieces);
    }
  }
  if (score < n - 1 || score == 0 || n == 0) {
    std::vector<PieceComponent> comps;
    n = LabelPieceComponents(image, comps);
    if (n >= 2) {
      score = RecognizeComponents(image, comps, box, pieces);
      if (score == 0 && n == 2) {
        for (int i = 0; i < 2; ++i) {
          const SplitPiece& p = pieces[static_cast<size_t>(i)];
          if (FirstDistance(p) < kUnionDistance && FirstCode(p) > kSymbolsFirst) weak = true;
        }
        if (weak) score = 2;
      }
    }
    if (n < 2 || score < n - 1 || score == 0) return 0;
  }
  RemapLettersAndDigits(pieces, n);
  return n;
}

// Reads the smallest rectangle holding both boxes as one symbol; true when it reads below 75.
bool ReadUnion(const PageView& page, const BoxContext& box, const BoxRecord& a, const BoxRecord& b,
               PageRect& u, int& code, int& distance) {
  const PageRect ra = PageRectOf(a), rb = PageRectOf(b);
  u = {std::min(ra.x1, rb.x1), std::min(ra.y1, rb.y1), std::max(ra.x2, rb.x2), std::max(ra.y2, rb.y2)};
  const long w = u.x2 - u.x1 + 1, h = u.y2 - u.y1 + 1;
  if (w <= 0 || h <= 0 || w * h > static_cast<long>(kCutBufferBytes)) return false;
  std::vector<uint8_t> cut(kCutBufferBytes);
  if (!CutBoxHorizontal(page, u.x1, u.y1, u.x2, u.y2, cut)) return false;
  GlyphWork glyph;
  NormalizeGlyphHorizontal(cut, glyph, static_cast<int>(w), static_cast<int>(h));
  Recog60j().extractFeatures(&glyph.grid[0][0], glyph.features.data());
  RecogContext context = RecogContextFor(box);
  const int n = Recog60j().recogniseSymbol(glyph.features.data(), static_cast<short>(std::min(w, 32767L)),
                                           static_cast<short>(std::min(h, 32767L)), context.data(),
                                           recog60j::kModeHorizontal);
  if (n <= 0 || context[0] >= kCodeIndexCount) return false;
  code = context[0];
  distance = context[recog60j::kDistanceWord];
  return distance < kUnionDistance;
}

}  // namespace

PageRect PageRectOf(const BoxRecord& b) {
  if (b.vertical()) {
    return {b.acrossStart - b.acrossExtent + 1, b.alongStart, b.acrossStart,
            b.alongStart + b.alongExtent - 1};
  }
  return {b.alongStart, b.acrossStart, b.alongStart + b.alongExtent - 1, b.acrossStart + b.acrossExtent - 1};
}

BoxRecord WithPageRect(BoxRecord b, const PageRect& r) {
  if (b.vertical()) {
    b.acrossStart = static_cast<int16_t>(r.x2);
    b.alongStart = static_cast<int16_t>(r.y1);
    b.acrossExtent = static_cast<uint16_t>(r.x2 - r.x1 + 1);
    b.alongExtent = static_cast<uint16_t>(r.y2 - r.y1 + 1);
  } else {
    b.alongStart = static_cast<int16_t>(r.x1);
    b.acrossStart = static_cast<int16_t>(r.y1);
    b.alongExtent = static_cast<uint16_t>(r.x2 - r.x1 + 1);
    b.acrossExtent = static_cast<uint16_t>(r.y2 - r.y1 + 1);
  }
  return b;
}

int SplitTouchingCharacters(std::span<const uint8_t> cut, const BoxContext& box, int forcedCut,
                            std::span<SplitPiece> pieces, bool& weak) {
  weak = false;
  try {
    return Split(cut, box, forcedCut, pieces, weak);
  } catch (const std::bad_alloc&) {
    return 0;  // the box stays whole
  }
}

int VerifySplit(std::span<SplitPiece> pieces, int& count, const BoxContext& box,
                const SplitNeighbours& neighbours) {
  if (count != 2 || pieces.size() < 2) return 0;
  if (box.vertical) {
    for (int i = 0; i < 2; ++i) {
      const SplitPiece& p = pieces[static_cast<size_t>(i)];
      const int code = FirstCode(p);
      if (code >= kCodeZero && code < kSymbolsFirst && FirstDistance(p) < kGoodDistance) return 0;
    }
  }
  const int s = box.metrics.s, e = box.metrics.e;
  auto joinable = [&](const BoxRecord& b) {
    return IsRecognisedBox(b) && b.acrossExtent < 3 * s / 2 && b.alongExtent < 3 * e / 2;
  };
  PageRect u{};
  int code = 0, distance = 0;
  try {
    if (neighbours.previous != nullptr && FirstDistance(pieces[0]) > kGoodDistance) {
      RingSlot& prev = *neighbours.previous;
      if (!joinable(prev.box) || !ReadUnion(neighbours.page, box, prev.box, pieces[0].box, u, code, distance))
        return 0;
      prev.box = WithPageRect(prev.box, u);
      prev.codes[0] = code;
      prev.distances[0] = distance;
      prev.codes[1] = kEndOfList;
      pieces[0] = pieces[1];
      count = 1;
      return 1;
    }
    if (neighbours.next != nullptr) {
      BoxRecord& next = *neighbours.next;
      if (!joinable(next) || !ReadUnion(neighbours.page, box, pieces[1].box, next, u, code, distance))
        return 0;
      next = WithPageRect(next, u);
      count = 1;
      return 1;
    }
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

}  // namespace glyphjp
