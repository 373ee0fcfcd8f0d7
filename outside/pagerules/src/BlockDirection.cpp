// Which way the lines of a text block run, told from its ink.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>

#include "pagerules/Blocks.h"
#include "pagerules/RuledTables.h"

namespace pagerules {
namespace {

// The ink of a block seen along one axis: for each row (or column) its inked pixels and the first and last
// inked position across it.
struct Profile {
  std::vector<int> count, first, last;
  explicit Profile(size_t size) : count(size, 0), first(size, INT_MAX), last(size, -1) {}
  void Add(size_t along, int across) {
    ++count[along];
    first[along] = std::min(first[along], across);
    last[along] = std::max(last[along], across);
  }
};

// How well the ink reads as lines running across the profile's positions: the ink splits into bands at its
// nearly blank rows (columns), and lines of text make long, thin bands with wide blank gaps between them,
// while the characters of lines running the other way make short bands with narrow gaps. The score is the
// bands' mean length over thickness (weighted by ink, each at most kMostElongation) times one plus the mean
// gap over the mean thickness.
double LineScore(const Profile& profile) {
  double weighted = 0, ink = 0, thickness = 0, gaps = 0;
  int gapCount = 0, lastEnd = -1;
  const std::vector<std::pair<int, int>> bands = RunsAbove(profile.count, FaintLimit(profile.count));
  for (const auto& [start, end] : bands) {
    int first = INT_MAX, last = -1, bandInk = 0;
    for (int i = start; i <= end; ++i) {
      first = std::min(first, profile.first[static_cast<size_t>(i)]);
      last = std::max(last, profile.last[static_cast<size_t>(i)]);
      bandInk += profile.count[static_cast<size_t>(i)];
    }
    const int bandThickness = end - start + 1;
    const double elongation = static_cast<double>(last - first + 1) / bandThickness;
    weighted += std::min(elongation, kMostElongation) * bandInk;
    ink += bandInk;
    thickness += bandThickness;
    if (lastEnd >= 0) {
      gaps += start - lastEnd;
      ++gapCount;
    }
    lastEnd = end + 1;
  }
  if (bands.empty() || ink == 0) return 0;
  const double meanThickness = thickness / static_cast<double>(bands.size());
  const double meanGap = gapCount > 0 ? gaps / gapCount : 0;
  return weighted / ink * (1.0 + meanGap / meanThickness);
}

// The widest run of blank entries between the first and the last inked one of a projection.
int WidestInnerGap(const std::vector<int>& counts) {
  const auto first = std::find_if(counts.begin(), counts.end(), [](int c) { return c > 0; });
  const auto last = std::find_if(counts.rbegin(), counts.rend(), [](int c) { return c > 0; }).base();
  int widest = 0, run = 0;
  for (auto it = first; it < last; ++it) {
    run = *it == 0 ? run + 1 : 0;
    widest = std::max(widest, run);
  }
  return widest;
}

// How far the lines of a profile stop short of the block's far edge: the mean, over the inked positions
// (a short line's last character is faint beside full lines), of the blank between the last ink and the
// far edge (`start` and `length`: the block's first position and size along the lines), as a share of
// the length. Lines of text start together and end where their paragraphs do, so the blank after the
// ends gathers along the lines: at the block's foot in vertical writing, along its right side across.
double RaggedEnds(const Profile& profile, int start, int length) {
  double blank = 0;
  int lines = 0;
  for (size_t i = 0; i < profile.count.size(); ++i) {
    if (profile.count[i] == 0) continue;
    blank += start + length - 1 - profile.last[i];
    ++lines;
  }
  return lines > 0 ? blank / lines / length : 0;
}

// Whether any pixel of `area` of the page holds ink (off the page is blank).
bool InkIn(PIX* page, Box area) {
  area = Intersection(
      area, {0, 0, static_cast<int>(pixGetWidth(page)) - 1, static_cast<int>(pixGetHeight(page)) - 1});
  const l_uint32* data = pixGetData(page);
  const int wpl = pixGetWpl(page);
  for (int y = area.top; y <= area.bottom; ++y) {
    const l_uint32* line = data + static_cast<size_t>(y) * wpl;
    for (int x = area.left; x <= area.right; ++x) {
      if (GET_DATA_BIT(line, x) != 0) return true;
    }
  }
  return false;
}

// Whether the ink of `mark` (on the page) is a ring: its middle blank, with ink on each of the four sides
// of the middle along its row and its column. A full stop is a ring; the strokes of a voicing mark, a
// kana's short stroke or a kanji's dot, as small and as free of other ink, are not.
bool IsRing(PIX* page, const Box& mark) {
  const int x = (mark.left + mark.right) / 2, y = (mark.top + mark.bottom) / 2;
  auto inked = [&](int px, int py) {
    return GET_DATA_BIT(pixGetData(page) + static_cast<size_t>(py) * pixGetWpl(page), px) != 0;
  };
  if (inked(x, y)) return false;
  auto reaches = [&](int dx, int dy) {
    for (int px = x + dx, py = y + dy;
         px >= mark.left && px <= mark.right && py >= mark.top && py <= mark.bottom; px += dx, py += dy) {
      if (inked(px, py)) return true;
    }
    return false;
  };
  return reaches(1, 0) && reaches(-1, 0) && reaches(0, 1) && reaches(0, -1);
}

// The character a mark follows: the box around the `pieces` that lie wholly before the mark (left of it on
// a line, `down` false; above it in a column) and reach within `blank` of it in its own rows (columns),
// grown by the pieces before the mark that overlap the box (a character's other strokes). Empty when no
// piece reaches.
Box CharacterFollowed(const std::vector<Box>& pieces, const Box& mark, int blank, bool down) {
  const Box strip = down ? Box{mark.left, mark.top - blank, mark.right, mark.top - 1}
                         : Box{mark.left - blank, mark.top, mark.left - 1, mark.bottom};
  auto before = [&](const Box& piece) { return down ? piece.bottom < mark.top : piece.right < mark.left; };
  Box followed;
  for (const Box& piece : pieces) {
    if (before(piece) && !Intersection(piece, strip).Empty()) followed = Union(followed, piece);
  }
  for (int pass = 0; pass < 2 && !followed.Empty(); ++pass) {
    Box grown = followed;
    for (const Box& piece : pieces) {
      if (before(piece) && !Intersection(piece, followed).Empty()) grown = Union(grown, piece);
    }
    followed = grown;
  }
  return followed;
}

// Whether `mark` sits in the lower left of its square after the character `before` on a line (see
// kMarkCornerShare): the character at least kFollowedShare of the size wide, its foot level with the mark's,
// and rising above the mark.
bool InLowerLeft(const Box& mark, const Box& before, double size) {
  return before.Width() >= size * kFollowedShare &&
         std::abs(before.bottom - mark.bottom) <= size * kMarkCornerShare &&
         mark.top - before.top >= size * kMarkRiseShare;
}

// Whether `mark` sits in the upper right of its square under the character `above` in a column: the
// character at least kFollowedShare of the size high, its right side level with the mark's, and reaching
// left of the mark.
bool InUpperRight(const Box& mark, const Box& above, double size) {
  return above.Height() >= size * kFollowedShare &&
         std::abs(above.right - mark.right) <= size * kMarkCornerShare &&
         mark.left - above.left >= size * kMarkRiseShare;
}

// The marks of a block (see kMarkShare) set as in horizontal writing and as in vertical writing.
struct MarkSides {
  int across = 0, down = 0;
};

// Where the full stops and commas of the block `box` sit in their squares. The character size is the
// upper quartile of the pieces' longer sides: a kana is one piece of a character's size, a kanji often
// several smaller ones. The blanks and the ink around a mark are looked for on the whole page, so that a
// mark at the block's edge is judged as one inside.
MarkSides PunctuationSides(PIX* page, const Box& box) {
  MarkSides sides;
  const leptpix::PixPtr block = leptpix::ClipPix(page, box.left, box.top, box.right, box.bottom);
  if (!block) return sides;
  std::vector<Box> pieces = ComponentBoxes(block.get());  // on the page
  for (Box& piece : pieces)
    piece = {piece.left + box.left, piece.top + box.top, piece.right + box.left, piece.bottom + box.top};
  std::vector<int> longer;
  for (const Box& piece : pieces) longer.push_back(std::max(piece.Width(), piece.Height()));
  if (longer.empty()) return sides;
  std::sort(longer.begin(), longer.end());
  const double size = longer[longer.size() * 3 / 4];
  const int blank = static_cast<int>(size * kMarkBlankShare);
  if (blank < 1) return sides;
  auto within = [&](int length, double share) { return length <= size * share; };
  for (const Box& mark : pieces) {
    if (!within(mark.Width(), kMarkShare) || !within(mark.Height(), kMarkShare) ||
        within(mark.Width(), kSpeckShare) || within(mark.Height(), kSpeckShare))
      continue;
    if (!IsRing(page, mark)) continue;
    const bool blankRight = !InkIn(page, {mark.right + 1, mark.top, mark.right + blank, mark.bottom});
    // Above a full stop of a line (and above right: the rest of its square) is blank; above right of one
    // set up left under its character in a column stands that character.
    const bool blankAbove = !InkIn(page, {mark.left, mark.top - blank, mark.right + blank, mark.top - 1});
    const bool blankLeft = !InkIn(page, {mark.left - blank, mark.top, mark.left - 1, mark.bottom});
    const bool blankBelow =
        !InkIn(page, {mark.left - blank, mark.bottom + 1, mark.right, mark.bottom + blank});
    // The character a mark follows: before it on its line, or above it in its column.
    const bool across =
        blankRight && blankAbove && InLowerLeft(mark, CharacterFollowed(pieces, mark, blank, false), size);
    const bool down =
        blankLeft && blankBelow && InUpperRight(mark, CharacterFollowed(pieces, mark, blank, true), size);
    if (across != down) ++(across ? sides.across : sides.down);
  }
  return sides;
}

// The ink of `box` (inside the page) seen along its rows and along its columns.
std::pair<Profile, Profile> ProfilesOf(PIX* page, const Box& box) {
  Profile rows(static_cast<size_t>(box.Height())), columns(static_cast<size_t>(box.Width()));
  const l_uint32* data = pixGetData(page);
  const int wpl = pixGetWpl(page);
  for (int y = box.top; y <= box.bottom; ++y) {
    const l_uint32* line = data + static_cast<size_t>(y) * wpl;
    for (int x = box.left; x <= box.right; ++x) {
      if (GET_DATA_BIT(line, x) == 0) continue;
      rows.Add(static_cast<size_t>(y - box.top), x);
      columns.Add(static_cast<size_t>(x - box.left), y);
    }
  }
  return {std::move(rows), std::move(columns)};
}

Box OnPage(PIX* page, const Box& box) {
  return Intersection(
      box, {0, 0, static_cast<int>(pixGetWidth(page)) - 1, static_cast<int>(pixGetHeight(page)) - 1});
}

}  // namespace

bool RunsAcrossBeyondDoubt(PIX* page, Box box) {
  box = OnPage(page, box);
  if (box.Empty()) return false;
  const auto [rows, columns] = ProfilesOf(page, box);
  return LineScore(rows) > LineScore(columns) * kBetterBeyondDoubt;
}

// Tesseract's analysis without language data takes short vertical CJK blocks for horizontal ones and
// fragments of tightly set horizontal lines for vertical ones; a rule of gaps alone (the widest blank
// column against the widest blank row) took blocks of two horizontal lines, a few pixels apart, for
// columns. The shape of the lines is the main evidence; as characters set on a grid line up both ways, a
// block Tesseract calls horizontal turns vertical only when it is also taller than wide, and either the
// lines' shape speaks beyond doubt or its widest blank column is much wider than its widest blank row. A
// block it calls vertical but that is wider than tall turns horizontal unless its lines clearly run down:
// tightly set horizontal paragraphs of several lines, their characters lined up in columns, were taken for
// vertical writing.
BlockKind DirectionOfLines(PIX* page, Box box, BlockKind tesseractKind) {
  box = OnPage(page, box);
  if (box.Empty()) return tesseractKind;
  const size_t height = static_cast<size_t>(box.Height());
  const size_t width = static_cast<size_t>(box.Width());
  const auto [rows, columns] = ProfilesOf(page, box);
  // Punctuation in its squares is the surest sign, when a block holds enough of it.
  const MarkSides marks = PunctuationSides(page, box);
  if (marks.across >= kLeastDecidingMarks && marks.across >= marks.down * kClearlyMoreMarks)
    return BlockKind::kText;
  // A wide block Tesseract calls across turns down only by its lines' shapes: on a fax brought to square
  // pixels the full stops of wide blocks of lines across were taken for those of columns. One it calls down
  // stays down by its full stops: the analysis cut columns set touching into wide slices, whose shapes run
  // across as much as down, and turned across, the slices joined into one block read across.
  if (marks.down >= kLeastDecidingMarks && marks.down >= marks.across * kClearlyMoreMarks &&
      (height > width || tesseractKind == BlockKind::kVertical))
    return BlockKind::kVertical;
  const double across = LineScore(rows), down = LineScore(columns);
  if (tesseractKind == BlockKind::kVertical) {
    const bool clearlyDown = down > across * kClearlyBetterScore;
    return width > height && !clearlyDown ? BlockKind::kText : BlockKind::kVertical;
  }
  if (height <= width) return BlockKind::kText;
  // Columns set touching on a grid (vertical writing at single spacing) look alike both ways, but the
  // paragraphs end short at the foot: their ends tell the direction.
  const double endsDown = RaggedEnds(columns, box.top, static_cast<int>(height));
  const double endsAcross = RaggedEnds(rows, box.left, static_cast<int>(width));
  if (endsDown >= kLeastRaggedEnds && endsDown > endsAcross * kClearlyMoreRagged) return BlockKind::kVertical;
  if (down <= across * kClearlyBetterScore) return BlockKind::kText;
  const bool gapsDown = MuchThicker(WidestInnerGap(columns.count), WidestInnerGap(rows.count));
  return down > across * kBetterBeyondDoubt || gapsDown ? BlockKind::kVertical : BlockKind::kText;
}

}  // namespace pagerules
