// Ink that no read line covers: every printed line is to end up in a read line, so after recognition the
// ink the recognisers left out (a paragraph's short last line, a heading, lines a scan's layout missed) is
// found and read as lines of its own. What is sought is ink that looks like a line of text: pieces of
// ink of the page's character size or larger, set side by side along a line; specks, rules and pictures
// are passed over. Every size is a share of the page's character size, the median thickness of its read
// lines.
#pragma once

#include <cstdint>
#include <vector>

#include "CRect.h"
#include "PageBits.h"

namespace kvsdk {

// A piece of ink smaller than this share of the character size both ways is a speck (noise, a dot of a
// scan); a line's own full stops and commas join it only through the characters beside them.
constexpr int kSpeckPercentOfSize = 20;
// An unread line at least this share of the character size thick holds characters of the page's size or
// larger (a heading), or Latin letters of the x-height alone ("so.", "on."), under half the size; thinner
// ink is a rule, an underline or dots. (The edge of a read character that its line's box cut off is that
// line's: kReadPiecePercent.)
constexpr int kThinnestLinePercentOfSize = 40;
// ... and at most this many times as thick: larger ink is a picture or a logo, not a line of print.
constexpr int kThickestLineTimesSize = 4;
// A piece of ink at least this share of whose box lies in read lines (or pictures) is theirs: its part
// outside is the edge of a read character that the line's box cut off.
constexpr int kReadPiecePercent = 50;
// Pieces set one above the other across the writing are parts of one character when they lie at most this
// share of the wider one's extent along the writing apart (the jamo of a Korean syllable, the strokes of
// 三): lines of print lie farther apart.
constexpr int kWidestGapInCharacterPercent = 20;
// ... and together they are no taller across the writing than this share of their width: characters are
// about square, and the characters of two lines set tight, one above the other, are twice as tall.
constexpr int kTallestCharacterPercentOfWidth = 130;
// Pieces of ink belong to one line when they share at least half of the thinner one's rows, and lie at
// most this share of the line's thickness apart along it (a word space, a gap in a heading set wide).
constexpr int kWidestGapInLinePercentOfThickness = 150;
// A piece of ink that fills nearly all of its box and is this many times as long as it is thick is a bar
// or a heavy rule, not a character.
constexpr int kBarElongation = 4;
constexpr int kBarFillPercent = 80;

// A read line thinner than this share of the character size holds parts of characters only when unread
// ink is stacked on it (CutReadLines): a block's edge that ran through a line (through 끝, between its ㅡ
// and its ㅌ) left the line's lower parts to be read as one line and its upper parts as another. Of two read
// lines beside each other along the writing, one shorter than this share is a part of a character that two
// blocks' ends met in.
constexpr int kCutLinePercentOfSize = 75;
// ... the two lie at most this share of the character size apart across the writing (a syllable's parts
// nearly touch; lines lie a line gap apart) and together are no thicker than kTallestCharacterPercentOfWidth
// of the size (one line of characters, not two). Unread ink at most this share of the size before or after
// a read line along the writing, within its rows, is a part of the line its end left out (a character's
// parts, or two characters of a line, nearly touch; a word space is wider): a vertical block's end that ran
// through a column's first character (点, a paragraph's last column) left its foot to be read alone
// ("ANMMnn") and its top as a line of its own (占).
constexpr int kWidestGapInCutLinePercentOfSize = 20;

// A mark (a full stop, a comma) too thin for a line alone that stands within a read line's rows, after it
// along the writing and at most this share of the line's thickness away (in the em after its last
// character), is that line's: the line is read again with it. A layout block that ended before a short last
// line's full stop ("來。") left it out of the line and of its reading.
constexpr int kWidestGapBeforeMarkPercentOfThickness = 100;

// The page's character size: the lower median thickness of the read lines (across their writing); 0
// when there is none.
int32_t CharacterSizeOf(const std::vector<CRect>& readLines, bool vertical);

// The lines of text-like ink of `page` outside every one of `covered` (the read lines, and the areas whose
// ink is no text: pictures), on a page whose characters are `size` pixels across their lines and whose
// lines run down when `vertical`. Ink too thin for a line alone that lies stacked on a line (at most
// kWidestGapInCutLinePercentOfSize of the size away, together no thicker than
// kTallestCharacterPercentOfWidth of it) is part of its characters and joins it. Each line is the box of its
// ink, in no particular order. `ink`, when
// given, receives the boxes of the pieces of ink the lines are made of: a line's box reaches over the
// read ink beside it (columns set tight), which is read once, in its own line. `thin`, when given,
// receives the boxes of the unread ink too thin for a line alone (no specks): beside a read line, such
// ink is the part of its characters that a block's edge cut off (CutReadLines). `page` is left as it is.
std::vector<CRect> UnreadLines(const PageBits& page, const std::vector<CRect>& covered, int32_t size,
                               bool vertical, std::vector<CRect>* ink = nullptr,
                               std::vector<CRect>* thin = nullptr);

// The read lines (of `readLines`) that are parts of a line cut apart across the writing, its other parts
// being lines or thinner ink of `unread` (UnreadLines' lines and its `thin` ink: the left half of 明 that
// a block's edge cut off a one-character column, which read alone gave 用) or other read lines (two blocks'
// edges, or a segmenter, that ran between its parts): a read line thinner than kCutLinePercentOfSize of the
// size, sharing at least half of the shorter one's extent along the writing with another part, at most
// kWidestGapInCutLinePercentOfSize of the size away from it and together no thicker than
// kTallestCharacterPercentOfWidth of the size. So are the read lines whose end (a block's end across the
// writing) left a part of them out: a read line and an unread part that share at least half of the thinner
// one's extent across the writing and lie at most kWidestGapInCutLinePercentOfSize of the size apart along
// it, or overlap (the foot of 点 read below a vertical block's end, its top unread above it); or two such
// read lines, one of them shorter along the writing than kCutLinePercentOfSize of the size (two blocks'
// ends that met in a character). Such a line is read again whole, with its unread parts.
std::vector<CRect> CutReadLines(const std::vector<CRect>& readLines, const std::vector<CRect>& unread,
                                int32_t size, bool vertical);

// The read lines (of `readLines`) that a mark of `thin` (UnreadLines' ink too thin for a line alone) ends:
// the mark no longer along the writing than kThinnestLinePercentOfSize of the size, within the line's rows,
// after its end along the writing by at most kWidestGapBeforeMarkPercentOfThickness of its thickness. Such
// a line is read again whole, with its mark.
std::vector<CRect> ReadLinesEndedByAMark(const std::vector<CRect>& readLines, const std::vector<CRect>& thin,
                                         int32_t size, bool vertical);

// The read lines (of `readLines`) that are only a mark ending a line, with the read lines they end: a read
// line that ends (as ReadLinesEndedByAMark's marks do: no longer along the writing than
// kThinnestLinePercentOfSize of the size, within the line's rows, at most its thickness after it) a line of
// `unread` (UnreadLines' lines) or another read line. The layout made a block of a vertical
// column's full stop alone, set below the column's one character ("讀。"), and read alone the ring was
// "0". Such a line is read again with the line it ends.
std::vector<CRect> MarksReadAsLines(const std::vector<CRect>& readLines, const std::vector<CRect>& unread,
                                    int32_t size, bool vertical);

// A copy of `page`'s rows with every pixel inside one of `covered` cleared, but those inside one of `kept`
// (the pieces of ink of the unread lines, whose edges may reach into a read line's box): what is left to
// read.
std::vector<uint8_t> BitsOutside(const PageBits& page, const std::vector<CRect>& covered,
                                 const std::vector<CRect>& kept = {});

}  // namespace kvsdk
