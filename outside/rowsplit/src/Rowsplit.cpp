// Line segmentation and recognition of CJK text blocks over Tesseract.
#include "Rowsplit.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "leptpix/LeptonicaPix.h"
#include "pagerules/Blocks.h"
#include "pagerules/Cells.h"
#include "pagerules/Digits.h"
#include "pagerules/FinalFullStop.h"
#include "pagerules/InkPicture.h"
#include "pagerules/Lines.h"
#include "pagerules/VerticalMarks.h"
#include "recordlists/DeleteList.h"
#include "tesskit/Tesskit.h"
#include "win/cjk.h"
#include "win/codepage.h"
#include "win/globalmem.h"

namespace rowsplit {
namespace {

using leptpix::PixPtr;

// The resolution of every page kvsdk hands over, which Tesseract is told.
constexpr int kResolution = kvx::kWorkingResolution;
// Blank put around a line before it is recognised, 0.053 inch: the line models read best with a margin.
constexpr int kLineBorder = kResolution * 4 / 75;
// Lines at least 2/15 inch thick (12 pt print) are read from a grey copy at half the size.
constexpr int kHalvedThickness = kResolution * 2 / 15;
// A thinner line of a page the SDK brought up from a coarser grey scan is read from that page's grey
// (SetGreyPage), kept this far around the line's own ink (a pixel of a 150 dpi page): the 1-bit cut of the
// enlarged scan of small print merges the strokes its blur spread (上 came out as a blot, read as 卜), where
// the grey keeps them apart; beyond the ink's reach the picture stays white, so that the ink of the lines
// beside, and rules the SDK cleared, stay out as they do from the bits.
constexpr int kGreyReachOfInk = kResolution / 150;
// Ink of a horizontal line beyond its last read character by more than this share of the character size
// was left unread: Tesseract's line finding takes a line's last full stop in small print (a speck of two
// or three pixels) for noise and leaves it out of the last word, which is all the line model sees.
constexpr int kUnreadTailShareOfSize = 5;  // a fifth
// A horizontal line at most this many times as long as it is thick is short (a paragraph's last word, "끝."):
// the line model finds the line's band inside the picture before it reads it, and on a line of one or two
// syllables and a full stop it misplaces that band often enough to misread the syllable (끝 as 곧 or 글,
// often rated sure). Such a line is read again raw, the whole picture taken as the line, and the reading
// whose least sure character is surer is kept.
constexpr int kShortLineLengthInThicknesses = 4;
// The white margins, as shares of its thickness, around a short horizontal line with no line above it (a
// table's cell, a line alone) in which it is read again raw, besides its own reading and the raw one
// (ReadShortLineAgainRaw), the surest reading kept: an eighth and a quarter of the line. Without a line's
// context the model's reading of a cell of two characters turns on the margin around it: 台北 of Noto Sans
// CJK TC 10.5 pt at 300 dpi came out as 台此 (rated doubtful) in the line's own margin and raw, and as 台北
// (rated sure) raw at 0.12 of its thickness. Over generated tables of Chinese each single margin misread
// some cells others read as printed, and where the readings differed the surest was right; a tighter
// margin (0.05) besides these two mended no more of them.
constexpr int kShortLineMarginsPercentOfThickness[] = {12, 25};
// A blank across a horizontal line at least this share of its thickness wide parts the cells of a table
// row, which the layout gives as one line: a table without rules sets its cells two ems apart and more,
// print sets no blank of even an em and a half inside a line (a Japanese 、 and a space after it leave
// about one). Read as one line across such blanks, the model misread the row's last cell (日期 as 日其, 合計
// as 合村) that it reads as printed alone; each cell is read as a line of its own (ReadCellsOfARowApart).
constexpr int kCellBlankPercentOfThickness = 150;
// A horizontal line at least this share of the thickness of the page's text lines is set larger than the
// text (a heading: 1.2 times the body and more), not a cell of a table, which a page sets in its text's
// size: a short one is read as any thick line is, from the grey copy (Script::shortLinesAtPagePixels is
// for the cells). The share sits between the thickest cell (a word of full-height characters, about one
// text line thick) and the thinnest heading.
constexpr int kHeadingPercentOfTextThickness = 115;
// A column of a vertical block, at the block's edge, whose ink runs on past that edge and which is thinner
// than this share of the block's thickest column, is the edge of a column beside the block that the
// block's box reached into (lines found on a scan's unread ink, their boxes widened by a character of the
// column beside that touched theirs): the larger part of that column lies outside the block and is read
// there. Read alone, the edge of a column's characters gave a made-up line of signs ("-3,-]-,2-}-").
constexpr int kColumnEdgePercentOfThickest = 50;
// A column at most this many times as long as it is thick is short (a paragraph's last column, a character
// or two and a full stop): the vertical models misread such a column through their own line finding, and it
// is read again as one line (ReadColumnTurnedWhenInDoubt).
constexpr int kShortColumnLengthInThicknesses = 3;
// A column's reading through the vertical model's own line finding holds at least this share of the
// characters its length holds (its length over its thickness: CJK characters are square and set an em
// apart). On a straightened scan the line finding found one line in a column of 80 characters of Noto
// Serif CJK 9 pt at 150 dpi and read it as its first 8 and junk ("この町には古い寺静/2)*TE"), where the
// column read as one line came out whole; a reading that lost half the column is in doubt
// (ReadColumnTurnedWhenInDoubt).
constexpr int kLeastCharactersReadPercentOfColumnLength = 50;
// Korean and Latin print set a full stop on the line's foot and hang a comma below it: in the Korean faces
// a full stop ends 4 to 11 % of the character size above the foot of the syllables beside it, a comma
// reaches to or below it. A mark read as a comma whose ink ends at least this share of the size above the
// syllables' foot is a full stop (MendFullStopsReadAsCommas).
constexpr int kFullStopAboveFootPercentOfSize = 3;
// A horizontal line at most this many times as long as it is thick (a paragraph's last line of a character
// or two and a sign) has no context for the line model: read alone, Korean 네. came out as 데. and Chinese
// 久 as 入, often rated sure. Such a line under a line of the same size in its block is read again joined
// after the end of that line (ReadLastLineAfterLineAbove).
constexpr int kLoneLineLengthInThicknesses = 3;
// The characters of the line above that the joined reading takes as context: a few, where the line model
// reads every character in the light of its neighbours.
constexpr int kContextCharacters = 6;
// The joined reading reads its context as the line above was read but for at most one character in every
// kContextCharacters (an edit: one read otherwise, lost or gained). The context's first character, cut from
// its neighbour's side, may read as another or as nothing (一斉 read as こ), and the line above's own
// reading may hold a misread the joined one has not (ゆっく read ゆめっく); more differences say the model
// read the joined picture otherwise than the page.
constexpr int kContextCharactersPerEdit = kContextCharacters;
// The line above is of the same size when the two lines' thicknesses differ by at most this share of the
// line above's, and it stands above the short line by at most this many of its thicknesses.
constexpr int kSameThicknessPercent = 25;
constexpr int kLineAboveWithinThicknesses = 2;
// The blank set between the context and the short line in the joined picture, as a share of the line
// above's thickness: a word space where words are spaced (a paragraph's last line begins a word), else
// the blank between two characters.
constexpr int kJoinSpacedPercentOfThickness = 50;
constexpr int kJoinUnspacedPercentOfThickness = 12;
// A candidate of a character read at this distance (a confidence of nought) is no alternative the model
// saw in the character, only a filler of the candidate list.
constexpr uint16_t kNoConfidenceDistance = 500;
// The code that stands for a character the code page cannot hold, rated wrong.
constexpr uint16_t kUnknownCode = '?';
constexpr uint16_t kUnknownDistance = 999;
// The type letter of every character: Tesseract does not tell type faces apart.
constexpr int32_t kTypeLetter = 'S';
constexpr int32_t kVerticalBit = 0x80;

// The page's rectangles are the rules' boxes: edges inclusive.
using Rect = pagerules::Box;

// The library's engines (tesskit's kept ones) and its kept grey page serve every call of the process: the
// calls that use them run one at a time. The OCR bridge's worker loads the line model on a thread of its own
// (a recognition of a blank block) while the SDK opens and lays out the page; the SDK's first call here
// waits for that load to end, and a recognition never sees another call's grey page.
std::mutex& CallLock() {
  static std::mutex lock;
  return lock;
}

// The page bits of a global-memory handle as a 1-bit PIX; null when the block is smaller than the page.
PixPtr PagePix(void* handle, short width, short height) {
  const size_t needed = leptpix::PageBitsSize(width, height);
  if (needed == 0 || handle == nullptr || win::GlobalSize(handle) < needed) return nullptr;
  const auto* bits = static_cast<const uint8_t*>(win::GlobalLock(handle));
  if (bits == nullptr) return nullptr;
  PixPtr pix = leptpix::PixFromPageBits(bits, width, height);
  win::GlobalUnlock(handle);
  if (pix) pixSetResolution(pix.get(), kResolution, kResolution);
  return pix;
}

// `rect` clipped to a page of `width` x `height`; empty when nothing of it lies on the page.
Rect ClipToPage(const Rect& rect, int width, int height) {
  return pagerules::Intersection(rect, {0, 0, width - 1, height - 1});
}

PixPtr Cut(PIX* page, const Rect& rect) {
  return leptpix::ClipPix(page, rect.left, rect.top, rect.right, rect.bottom);
}

// The grey page set with SetGreyPage, and while a recognition reads it, the page bits it stands beside.
struct GreyPage {
  PixPtr grey;  // 8-bit, the page bits' size
  PIX* bits = nullptr;
};

GreyPage& KeptGreyPage() {
  static GreyPage page;
  return page;
}

// Makes `bits` the page whose thin lines are read from the kept grey page while it lives, when that page is
// as large; else no line is read in grey.
class GreyBesideBits {
 public:
  explicit GreyBesideBits(PIX* bits) {
    GreyPage& kept = KeptGreyPage();
    const bool sameSize = kept.grey && pixGetWidth(kept.grey.get()) == pixGetWidth(bits) &&
                          pixGetHeight(kept.grey.get()) == pixGetHeight(bits);
    kept.bits = sameSize ? bits : nullptr;
  }
  ~GreyBesideBits() { KeptGreyPage().bits = nullptr; }
  GreyBesideBits(const GreyBesideBits&) = delete;
  GreyBesideBits& operator=(const GreyBesideBits&) = delete;
};

// The grey of `area` of the kept grey page framed in `border` white pixels, white beyond kGreyReachOfInk of
// the ink of `framedBits` (the same area's bits in the same frame); null when `page` has no grey beside it.
PixPtr GreyPictureOf(PIX* page, const Rect& area, PIX* framedBits, int border) {
  const GreyPage& kept = KeptGreyPage();
  if (page == nullptr || page != kept.bits) return nullptr;
  PixPtr cut = Cut(kept.grey.get(), area);
  if (!cut) return nullptr;
  PixPtr framed(pixAddBorder(cut.get(), border, 255));
  const int reach = 2 * kGreyReachOfInk + 1;
  PixPtr nearInk(pixDilateBrick(nullptr, framedBits, reach, reach));
  if (!framed || !nearInk || pixGetWidth(framed.get()) != pixGetWidth(nearInk.get()) ||
      pixGetHeight(framed.get()) != pixGetHeight(nearInk.get()))
    return nullptr;
  PixPtr beyond(pixInvert(nullptr, nearInk.get()));
  if (!beyond || pixSetMasked(framed.get(), beyond.get(), 255) != 0) return nullptr;
  return framed;
}

// The ink of `area` of a 1-bit pix (clipped to it), as the line and cell rules read it: pixel (0, 0) of
// the picture is the area's top left corner.
pagerules::InkPicture InkOf(PIX* pix, const Rect& area) {
  const Rect on = ClipToPage(area, static_cast<int>(pixGetWidth(pix)), static_cast<int>(pixGetHeight(pix)));
  pagerules::InkPicture ink(on.Width(), on.Height());
  if (on.Empty()) return ink;
  const l_int32 wpl = pixGetWpl(pix);
  for (int y = on.top; y <= on.bottom; ++y) {
    const l_uint32* row = pixGetData(pix) + static_cast<size_t>(y) * static_cast<size_t>(wpl);
    for (int x = on.left; x <= on.right; ++x)
      if (GET_DATA_BIT(row, x) != 0) ink.Set(x - on.left, y - on.top);
  }
  return ink;
}

// `box` moved by (dx, dy).
Rect Moved(const Rect& box, int dx, int dy) {
  return {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
}

// Where the data of `language` is taken from: `folder` (or its tessdata folder) when it holds it, else
// Tesseract's own folder (empty).
std::string ModelFolder(const char* folder, const std::string& language) {
  return tesskit::DataFolderFor(folder ? folder : "", language).value_or("");
}

// The recogniser of `language` with data from `folder` (or Tesseract's own folder).
tesseract::TessBaseAPI* Recogniser(const char* folder, const std::string& language) {
  tesseract::TessBaseAPI* api = tesskit::KeptEngine(ModelFolder(folder, language), language);
  // Alternatives of each character from the line model.
  if (api != nullptr) api->SetVariable("lstm_choice_mode", "2");
  return api;
}

// The lines of Tesseract's layout analysis of a block (coordinates of `block`), in its order; none when
// the analyser cannot be had.
std::vector<Rect> LayoutLines(PIX* block, bool vertical) {
  std::vector<Rect> lines;
  tesseract::TessBaseAPI* api = tesskit::KeptLayoutAnalyser();
  if (api == nullptr) return lines;
  api->SetPageSegMode(vertical ? tesseract::PSM_SINGLE_BLOCK_VERT_TEXT : tesseract::PSM_SINGLE_BLOCK);
  api->SetImage(block);
  std::unique_ptr<tesseract::PageIterator> it(api->AnalyseLayout());
  if (it) {
    do {
      int left = 0, top = 0, right = 0, bottom = 0;
      // Tesseract's boxes end one past their last pixel.
      if (it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
        lines.push_back({left, top, right - 1, bottom - 1});
    } while (it->Next(tesseract::RIL_TEXTLINE));
  }
  api->Clear();
  return lines;
}

// Text lines of a block (coordinates of `block`, whose ink is `ink`) in reading order: top to bottom, or
// right to left for vertical writing. Lines that stand apart as they are; else Tesseract's layout
// analysis, mended by the line rules; vertical columns set side by side without a blank cut apart.
std::vector<Rect> LinesOf(PIX* block, const pagerules::InkPicture& ink, bool vertical) {
  std::vector<Rect> lines = pagerules::BlankSeparatedLines(ink, vertical);
  if (lines.empty()) lines = pagerules::LinesFromLayout(ink, vertical, LayoutLines(block, vertical));
  lines = pagerules::JoinPartsOfOneLine(ink, std::move(lines), vertical);
  return vertical ? pagerules::SplitColumnsSetSideBySide(ink, lines) : lines;
}

// The columns of a vertical block (`lines`, coordinates of `area` of the page) without the edges of
// columns beside the block that its box reached into (kColumnEdgePercentOfThickest): such an edge is read
// with the rest of its column.
std::vector<Rect> WithoutEdgesOfColumnsBeside(PIX* page, const Rect& area, std::vector<Rect> lines) {
  int thickest = 0;
  for (const Rect& line : lines) thickest = std::max(thickest, line.Width());
  std::erase_if(lines, [&](const Rect& line) {
    if (int64_t{line.Width()} * 100 >= int64_t{thickest} * kColumnEdgePercentOfThickest) return false;
    const int top = area.top + line.top, bottom = area.top + line.bottom;
    return (line.left == 0 && pagerules::ColumnInkedOnPage(page, area.left - 1, top, bottom)) ||
           (line.right == area.Width() - 1 &&
            pagerules::ColumnInkedOnPage(page, area.right + 1, top, bottom));
  });
  return lines;
}

// Segments one block into a new region (lines of page coordinates).
kvx::_seg_regioninfo* SegmentBlock(PIX* page, const kvx::_recblock& block) {
  auto* region = new kvx::_seg_regioninfo{};
  region->left = block.left;
  region->top = block.top;
  region->right = block.right;
  region->bottom = block.bottom;
  const bool vertical = block.vertical == 1;
  region->attributes = vertical ? 1 : 0;
  Rect area = ClipToPage({block.left, block.top, block.right, block.bottom},
                         static_cast<int>(pixGetWidth(page)), static_cast<int>(pixGetHeight(page)));
  if (area.Empty()) return region;
  // Whole columns: a column the block's side cuts is read with the block that holds most of it (a block that
  // is only a sliver of a column keeps nothing).
  if (vertical) area = pagerules::WithWholeColumns(page, area);
  if (area.Empty()) return region;
  PixPtr pix = Cut(page, area);
  if (!pix) return region;
  const pagerules::InkPicture ink = InkOf(pix.get(), {0, 0, area.Width() - 1, area.Height() - 1});
  kvx::_seg_lineinfo** lineTail = &region->lines;
  std::vector<Rect> lines = LinesOf(pix.get(), ink, vertical);
  if (vertical) lines = WithoutEdgesOfColumnsBeside(page, area, std::move(lines));
  for (const Rect& line : lines) {
    if (region->lineCount == INT16_MAX) break;
    std::vector<Rect> cells = pagerules::CellsOf(ink, line, vertical);
    if (cells.empty()) continue;
    auto* lineInfo = new kvx::_seg_lineinfo{};
    *lineTail = lineInfo;
    lineTail = &lineInfo->next;
    ++region->lineCount;
    lineInfo->left = area.left + line.left;
    lineInfo->top = area.top + line.top;
    lineInfo->right = area.left + line.right;
    lineInfo->bottom = area.top + line.bottom;
    kvx::_seg_charinfo** boxTail = &lineInfo->boxes;
    for (const Rect& cell : cells) {
      if (lineInfo->boxCount == UINT16_MAX) break;
      auto* box = new kvx::_seg_charinfo{};
      *boxTail = box;
      boxTail = &box->next;
      ++lineInfo->boxCount;
      box->left = area.left + cell.left;
      box->top = area.top + cell.top;
      box->right = area.left + cell.right;
      box->bottom = area.top + cell.bottom;
      box->attributes = vertical ? kVerticalBit : 0;
    }
  }
  return region;
}

// Whether line `inner` lies wholly inside line `outer`.
bool LiesInside(const kvx::_seg_lineinfo& inner, const kvx::_seg_lineinfo& outer) {
  return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
         inner.bottom <= outer.bottom;
}

// Drops every line of a vertical region that lies wholly inside a line of another vertical region: its ink
// is read there. The analysis gave a short column's foot (a character's lower right strokes and its full
// stop) as a block of its own, beside the block that holds most of the column and so reads it whole
// (pagerules::WithWholeColumns); read in both, the foot made up a line ("NO").
void DropLinesReadInAnotherBlock(kvx::_seg_regioninfo* regions) {
  const auto isVertical = [](const kvx::_seg_regioninfo& r) { return (r.attributes & 1) != 0; };
  for (kvx::_seg_regioninfo* region = regions; region != nullptr; region = region->next) {
    if (!isVertical(*region)) continue;
    for (kvx::_seg_lineinfo** at = &region->lines; *at != nullptr;) {
      kvx::_seg_lineinfo* line = *at;
      bool readElsewhere = false;
      for (const kvx::_seg_regioninfo* other = regions; other != nullptr && !readElsewhere;
           other = other->next) {
        if (other == region || !isVertical(*other)) continue;
        for (const kvx::_seg_lineinfo* o = other->lines; o != nullptr && !readElsewhere; o = o->next)
          readElsewhere = o->boxCount > 0 && LiesInside(*line, *o) && !LiesInside(*o, *line);
      }
      if (!readElsewhere) {
        at = &line->next;
        continue;
      }
      *at = line->next;
      recordlists::DeleteList(line->boxes);
      delete line;
      --region->lineCount;
    }
  }
}

// The code of the first character of `utf8` in `codePage` (a double-byte code with its lead byte low),
// or nothing when the code page lacks it.
std::optional<uint16_t> CodeOf(const char* utf8, uint32_t codePage) {
  if (utf8 == nullptr) return std::nullopt;
  const std::u16string text = win::Utf8ToUtf16(utf8);
  if (text.empty()) return std::nullopt;
  const size_t units = text.size() >= 2 && text[0] >= 0xD800 && text[0] < 0xDC00 ? 2 : 1;
  const std::optional<std::string> bytes =
      win::FromUtf16(std::u16string_view(text).substr(0, units), codePage, win::OnInvalid::kFail);
  if (!bytes || bytes->empty() || bytes->size() > 2) return std::nullopt;
  const auto lead = static_cast<uint8_t>((*bytes)[0]);
  if (bytes->size() == 1) return lead;
  return static_cast<uint16_t>(lead | static_cast<uint8_t>((*bytes)[1]) << 8);
}

void AppendCode(std::string& text, uint16_t code) {
  text += static_cast<char>(code & 0xFF);
  if (code > 0xFF) text += static_cast<char>(code >> 8);
}

// The first character of a UTF-8 text; 0 for none.
char32_t FirstCharacter(const char* utf8) {
  if (utf8 == nullptr) return 0;
  const std::u16string text = win::Utf8ToUtf16(utf8);
  if (text.empty()) return 0;
  if (text.size() >= 2 && text[0] >= 0xD800 && text[0] < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000)
    return 0x10000 + ((static_cast<char32_t>(text[0]) - 0xD800) << 10) + (text[1] - 0xDC00);
  return text[0];
}

struct FullWidthSign {
  char32_t character;
  uint16_t code;  // in the script's code page
};

// Tesseract's Chinese and Japanese models hold no full-width ，！？：；（） and give the ASCII sign where
// one is printed: beside a character of the script it is the full-width one (CJK text sets its own
// signs, and the ASCII one brought a space after it). Nothing for another character.
std::optional<FullWidthSign> FullWidthSignOf(char32_t ascii, uint32_t codePage) {
  static constexpr std::pair<char32_t, const char*> kSigns[] = {
      {U',', "\uFF0C"}, {U'!', "\uFF01"}, {U'?', "\uFF1F"}, {U':', "\uFF1A"},
      {U';', "\uFF1B"}, {U'(', "\uFF08"}, {U')', "\uFF09"}};
  for (const auto& [sign, wide] : kSigns) {
    if (sign != ascii) continue;
    const std::optional<uint16_t> code = CodeOf(wide, codePage);
    if (!code) return std::nullopt;
    return FullWidthSign{FirstCharacter(wide), *code};
  }
  return std::nullopt;
}

// Fills the candidates of one recognised character from the iterator at its symbol.
void FillCandidates(tesseract::ResultIterator& it, uint32_t codePage, kvx::_charinfo& info) {
  std::unique_ptr<char[]> best(it.GetUTF8Text(tesseract::RIL_SYMBOL));
  if (std::optional<uint16_t> code = CodeOf(best.get(), codePage)) {
    info.codes[0] = *code;
    info.scores[0] = DistanceOf(it.Confidence(tesseract::RIL_SYMBOL));
  } else {
    info.codes[0] = kUnknownCode;
    info.scores[0] = kUnknownDistance;
  }
  info.candidateCount = 1;
  tesseract::ChoiceIterator choices(it);
  do {
    if (info.candidateCount >= kvx::kMaxCandidates) break;
    std::optional<uint16_t> code = CodeOf(choices.GetUTF8Text(), codePage);
    if (!code) continue;
    const auto end = info.codes + info.candidateCount;
    if (std::find(info.codes, end, *code) != end) continue;
    info.codes[info.candidateCount] = *code;
    info.scores[info.candidateCount] = DistanceOf(choices.Confidence());
    ++info.candidateCount;
  } while (choices.Next());
}

// The middle of a character along its line.
int Middle(const kvx::_charinfo& info, bool vertical) {
  return vertical ? (info.top + info.bottom) / 2 : (info.left + info.right) / 2;
}

// Which positions along a line (columns, rows in vertical writing, from the line's start) hold ink of the
// line itself. `cut` is the line's rectangle of the page; its connected pieces of ink are measured by the
// cell rules, which pass over the pieces of the line beside.
std::vector<bool> OwnInkAlong(PIX* cut, bool vertical) {
  const int length = static_cast<int>(vertical ? pixGetHeight(cut) : pixGetWidth(cut));
  const int thickness = static_cast<int>(vertical ? pixGetWidth(cut) : pixGetHeight(cut));
  std::vector<Rect> pieces;
  BOXA* found = pixConnCompBB(cut, 8);
  if (found != nullptr) {
    for (l_int32 i = 0; i < boxaGetCount(found); ++i) {
      l_int32 x = 0, y = 0, w = 0, h = 0;
      if (boxaGetBoxGeometry(found, i, &x, &y, &w, &h) == 0) pieces.push_back({x, y, x + w - 1, y + h - 1});
    }
    boxaDestroy(&found);
  }
  return pagerules::OwnInkAlong(pieces, length, thickness, vertical);
}

using pagerules::BlankBetween;

// What decides the space before a character: whether Tesseract begins a word there, the gap to the
// character before, and the character itself.
struct Break {
  bool wordStart;
  int gap;
  char32_t character;
};

// The full-width sign that the ASCII sign read at `i` of a line's characters (`breaks`) stands for when a
// CJK character stands beside it (FullWidthSignOf); nothing otherwise.
std::optional<FullWidthSign> FullWidthSignAt(const std::vector<Break>& breaks, size_t i, uint32_t codePage) {
  const bool besideCjk = (i > 0 && win::IsCjkCharacter(breaks[i - 1].character)) ||
                         (i + 1 < breaks.size() && win::IsCjkCharacter(breaks[i + 1].character));
  return besideCjk ? FullWidthSignOf(breaks[i].character, codePage) : std::nullopt;
}

// The share of a line's length a character takes along a horizontal line of Chinese or Japanese: a
// full-width character (an ideograph, kana, a CJK sign) an em, any other (a Latin letter, a digit, an ASCII
// sign) half of one. An ASCII sign read beside a CJK character stands for a full-width one (FullWidthSignAt).
constexpr int kFullWidthShare = 2;
constexpr int kHalfWidthShare = 1;

// Sets the boxes of a line's characters (`chars` in `codePage`, what decides their spaces `breaks`), in
// reading order, from the line's own ink (`line` of the page): its cells in order when there are as many
// as characters; a vertical line's characters otherwise take even shares of its inked length. A
// horizontal line whose cells and characters differ in number (a sign the model read as nothing, a speck, a
// character whose parts stand apart) has its characters set one after another over the cells its reading
// spans, each a share of their length by its width (kFullWidthShare, kHalfWidthShare): Tesseract's boxes
// drift along a line of CJK print by up to two characters and catch up again, and a text layer placed on them
// set the line's characters over the print of others and squeezed and broke the line into pieces. True when
// the characters were set so, by shares.
bool PlaceOnInkCells(PIX* page, const Rect& line, bool vertical, uint32_t codePage,
                     std::vector<kvx::_charinfo>& chars, const std::vector<Break>& breaks) {
  if (chars.empty()) return false;
  const pagerules::InkPicture ink = InkOf(page, line);
  std::vector<Rect> places =
      pagerules::PlacesOnInk(ink, ink.Whole(), vertical, static_cast<int>(chars.size()));
  // The picture begins at the line's first pixel on the page.
  const int dx = std::max(line.left, 0), dy = std::max(line.top, 0);
  const bool byShares = places.empty() && !vertical && breaks.size() == chars.size();
  if (byShares) {
    const int readFrom = chars.front().left - dx, readTo = chars.back().right - dx;
    std::optional<Rect> span;
    for (const Rect& cell : pagerules::CellsOf(ink, ink.Whole(), false)) {
      if (cell.right < readFrom || cell.left > readTo) continue;
      span = span ? Rect{span->left, std::min(span->top, cell.top), cell.right,
                         std::max(span->bottom, cell.bottom)}
                  : cell;
    }
    if (span) {
      std::vector<int> weights;
      for (size_t i = 0; i < breaks.size(); ++i) {
        const bool fullWidth =
            win::IsCjkCharacter(breaks[i].character) || FullWidthSignAt(breaks, i, codePage).has_value();
        weights.push_back(fullWidth ? kFullWidthShare : kHalfWidthShare);
      }
      places = pagerules::WeightedShares(*span, weights, false);
    }
  }
  if (places.size() != chars.size()) return false;
  for (size_t i = 0; i < chars.size(); ++i) {
    const Rect place = Moved(places[i], dx, dy);
    chars[i].left = place.left;
    chars[i].top = place.top;
    chars[i].right = place.right;
    chars[i].bottom = place.bottom;
  }
  return byShares;
}

// Whether a horizontal line (`area`) is short: at most kShortLineLengthInThicknesses times as long as it is
// thick.
bool IsShortLine(const Rect& area) {
  return int64_t{area.Width()} <= int64_t{area.Height()} * kShortLineLengthInThicknesses;
}

// Whether a horizontal line (`area`) is set larger than the page's text lines, `textThickness` thick (0:
// not known): kHeadingPercentOfTextThickness.
bool IsSetLargerThanText(const Rect& area, int textThickness) {
  return textThickness > 0 &&
         int64_t{area.Height()} * 100 >= int64_t{textThickness} * kHeadingPercentOfTextThickness;
}

// The pixels a picture of the page is read from.
enum class Pixels {
  kOfThickness,  // the grey half-size copy for a thick line (kHalvedThickness), else the page's pixels
  kOfLineAlone,  // as kOfThickness, but a short line of a script that reads those at the page's pixels
                 // (Script::shortLinesAtPagePixels) keeps them: a line alone in its block, no line above it,
                 // in the page's text size (a table's cell; not a heading: IsSetLargerThanText)
  kOfPage,       // the page's pixels
};

// Whether `area` of a page, `thickness` thick, is read from the grey half-size copy.
bool ReadFromGreyCopy(const Rect& area, int thickness, bool vertical, const Script& script, Pixels pixels) {
  if (pixels == Pixels::kOfPage || thickness < kHalvedThickness || script.spacedWords) return false;
  return pixels == Pixels::kOfThickness || vertical || !script.shortLinesAtPagePixels || !IsShortLine(area);
}

// Reads `area` of the page (a line, or one character cell of a line) in `mode` and appends its characters,
// in reading order with page coordinates, to `chars` and what decides their spaces to `breaks`. Tesseract's
// own word starts mark the breaks, and `area`'s first character when `startsWord`. `linesFound`, when
// given, counts the text lines Tesseract's own line finding gave in the area.
void ReadArea(tesseract::TessBaseAPI& api, PIX* page, const Rect& area, bool vertical, const Script& script,
              tesseract::PageSegMode mode, bool startsWord, std::vector<kvx::_charinfo>& chars,
              std::vector<Break>& breaks, Pixels pixels = Pixels::kOfThickness, int* linesFound = nullptr,
              std::optional<int> marginPercentOfThickness = std::nullopt) {
  const int thickness = vertical ? area.Width() : area.Height();
  // The area alone, in a white margin of a quarter of its thickness and the border: the ink around it
  // belongs to the lines beside it, which a word processor sets a few pixels away, and parts of them read
  // as characters of this line.
  // A line read raw is normalised on the whole picture: its margin stays within the line's own scale.
  // A caller may set the margin as a share of the thickness, and a pixel so that no ink touches the edge.
  const int border = marginPercentOfThickness
                         ? thickness * *marginPercentOfThickness / 100 + 1
                         : (mode == tesseract::PSM_RAW_LINE ? 0 : kLineBorder) + thickness / 4 + 2;
  PixPtr cut = Cut(page, area);
  if (!cut) return;
  PixPtr framed(pixAddBorder(cut.get(), border, 0));
  if (!framed) return;
  // The line models were trained on grey, anti-aliased print and read grey lines best: from the hard edges
  // of a 1-bit line they misread strokes (門 as "站]"). A line thick enough is read from a grey copy at
  // half the size, each pixel the share of ink of the four it stands for, which gives back the soft edges;
  // the boxes Tesseract reports there are scaled back to the page. Korean lines keep the page's pixels:
  // its words, which its spaces follow, begin less reliably in the grey copy.
  // A caller may keep the page's pixels: a column's character read alone across (饭 at 12.5 pt) reads as
  // nothing in the grey copy; so does a short line of Chinese alone in its block (Pixels::kOfLineAlone).
  const int shrink = ReadFromGreyCopy(area, thickness, vertical, script, pixels) ? 2 : 1;
  PixPtr shown(shrink == 2 ? pixScaleToGray2(framed.get()) : nullptr);
  if (shrink == 1 && thickness < kHalvedThickness) shown = GreyPictureOf(page, area, framed.get(), border);
  if (!shown) shown = PixPtr(pixClone(framed.get()));
  if (!shown) return;
  // A column read as one line is turned a quarter anticlockwise, its top to the left: the vertical models
  // read a column's characters so, as the layout analysis turns a block of columns before it reads them.
  const bool turned = vertical && (mode == tesseract::PSM_RAW_LINE || mode == tesseract::PSM_SINGLE_LINE);
  const int shownWidth = static_cast<int>(pixGetWidth(shown.get()));
  if (turned) {
    shown = PixPtr(pixRotate90(shown.get(), -1));
    if (!shown) return;
  }
  pixSetResolution(shown.get(), kResolution / shrink, kResolution / shrink);
  api.SetPageSegMode(mode);
  api.SetImage(shown.get());
  api.SetSourceResolution(kResolution / shrink);
  if (api.Recognize(nullptr) != 0) {
    api.Clear();
    return;
  }
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  const int dx = area.left - border, dy = area.top - border;
  const size_t before = chars.size();
  if (it && !it->Empty(tesseract::RIL_SYMBOL)) {
    do {
      int left = 0, top = 0, right = 0, bottom = 0;
      if (!it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom)) continue;
      if (linesFound != nullptr && it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) ++*linesFound;
      if (turned) {
        // Back from the turned picture: its columns are the shown picture's rows, its rows the shown
        // picture's columns from the right.
        const int turnedLeft = left, turnedRight = right;
        left = shownWidth - bottom;
        right = shownWidth - top;
        top = turnedLeft;
        bottom = turnedRight;
      }
      kvx::_charinfo info{};
      info.left = dx + left * shrink;
      info.top = dy + top * shrink;
      info.right = dx + right * shrink - 1;
      info.bottom = dy + bottom * shrink - 1;
      info.flags = kTypeLetter | (vertical ? kVerticalBit : 0);
      std::unique_ptr<char[]> symbol(it->GetUTF8Text(tesseract::RIL_SYMBOL));
      const bool wordStart =
          !chars.empty() && (chars.size() == before ? startsWord : it->IsAtBeginningOf(tesseract::RIL_WORD));
      breaks.push_back({wordStart, 0, FirstCharacter(symbol.get())});
      FillCandidates(*it, script.codePage, info);
      chars.push_back(info);
    } while (chars.size() < INT16_MAX && it->Next(tesseract::RIL_SYMBOL));
  }
  api.Clear();
}

// When the own ink of a horizontal line (`ownInk`, along `area`) reaches past its last read character by
// more than kUnreadTailShareOfSize of the character size, the line is read again raw (the whole picture is
// the line, nothing left out as noise) and its characters beyond the last one read are appended.
void ReadUnreadTail(tesseract::TessBaseAPI& api, PIX* page, const Rect& area, const std::vector<bool>& ownInk,
                    const Script& script, std::vector<kvx::_charinfo>& chars, std::vector<Break>& breaks,
                    Pixels pixels) {
  const auto lastInk = std::find(ownInk.rbegin(), ownInk.rend(), true);
  if (lastInk == ownInk.rend()) return;
  const int inkEnd = area.left + static_cast<int>(ownInk.rend() - lastInk) - 1;
  const int readEnd = chars.back().right;
  const int size = CharacterSize(chars, false);
  if ((inkEnd - readEnd) * kUnreadTailShareOfSize <= size) return;
  std::vector<kvx::_charinfo> raw;
  std::vector<Break> rawBreaks;
  ReadArea(api, page, area, false, script, tesseract::PSM_RAW_LINE, false, raw, rawBreaks, pixels);
  const size_t before = chars.size();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (Middle(raw[i], false) <= readEnd || chars.size() >= INT16_MAX) continue;
    chars.push_back(raw[i]);
    breaks.push_back(rawBreaks[i]);
    // What was left out belongs to the last word read (a full stop): no space before it.
    if (chars.size() == before + 1) breaks.back().wordStart = false;
  }
}

// The distance of the least sure character of a reading (0 for none).
uint16_t WorstDistance(const std::vector<kvx::_charinfo>& chars) {
  uint16_t worst = 0;
  for (const kvx::_charinfo& c : chars) worst = std::max(worst, c.scores[0]);
  return worst;
}

// Reads a short horizontal line (kShortLineLengthInThicknesses; also a short column's cells set side by
// side) again raw, in a margin of `marginPercentOfThickness` of its thickness when given, and keeps the
// reading whose least sure character is surer.
void ReadShortLineAgainRaw(tesseract::TessBaseAPI& api, PIX* page, const Rect& area, const Script& script,
                           std::vector<kvx::_charinfo>& chars, std::vector<Break>& breaks,
                           Pixels pixels = Pixels::kOfThickness,
                           std::optional<int> marginPercentOfThickness = std::nullopt) {
  if (!IsShortLine(area)) return;
  const uint16_t worst = WorstDistance(chars);
  std::vector<kvx::_charinfo> raw;
  std::vector<Break> rawBreaks;
  ReadArea(api, page, area, false, script, tesseract::PSM_RAW_LINE, false, raw, rawBreaks, pixels, nullptr,
           marginPercentOfThickness);
  if (raw.empty() || WorstDistance(raw) >= worst) return;
  // The raw reading begins a word of its own at a line's last full stop; a sign that closes a word belongs
  // to the word before it.
  for (Break& at : rawBreaks) {
    if (std::u32string_view(U".,!?;:)").find(at.character) != std::u32string_view::npos) at.wordStart = false;
  }
  chars = std::move(raw);
  breaks = std::move(rawBreaks);
}

// How sure a mark read from its shape is: as sure as a character the model is sure of.
constexpr float kMarkConfidence = 90;

// The marks (full stops and commas) of a vertical line of a script whose vertical model leaves them unread,
// in page coordinates, top to bottom; none for other lines.
std::vector<pagerules::Mark> UnreadMarksOf(PIX* page, const Rect& area, bool vertical, const Script& script) {
  if (!vertical || !script.verticalMarksUnread) return {};
  std::vector<pagerules::Mark> marks =
      pagerules::VerticalMarksOf(InkOf(page, area), {0, 0, area.Width() - 1, area.Height() - 1});
  for (pagerules::Mark& mark : marks) mark.box = Moved(mark.box, area.left, area.top);
  return marks;
}

// A copy of the page without the marks' ink; null when memory runs out.
PixPtr WithoutMarks(PIX* page, const std::vector<pagerules::Mark>& marks) {
  PixPtr copy(pixCopy(nullptr, page));
  if (!copy) return nullptr;
  for (const pagerules::Mark& mark : marks) {
    BOX* box = boxCreate(mark.box.left, mark.box.top, mark.box.Width(), mark.box.Height());
    if (box == nullptr) return nullptr;
    pixClearInRect(copy.get(), box);
    boxDestroy(&box);
  }
  return copy;
}

// The character of a mark read from its shape, in the script's code page (with its box on the page).
std::optional<std::pair<kvx::_charinfo, Break>> MarkCharacter(const pagerules::Mark& mark,
                                                              const Script& script) {
  const char* text = mark.kind == pagerules::MarkKind::kFullStop ? "\u3002"
                     : mark.kind == pagerules::MarkKind::kComma  ? "\uFF0C"
                                                                 : "\u3001";
  const std::optional<uint16_t> code = CodeOf(text, script.codePage);
  if (!code) return std::nullopt;
  kvx::_charinfo info{};
  info.left = mark.box.left;
  info.top = mark.box.top;
  info.right = mark.box.right;
  info.bottom = mark.box.bottom;
  info.flags = kTypeLetter | kVerticalBit;
  info.codes[0] = *code;
  info.scores[0] = DistanceOf(kMarkConfidence);
  info.candidateCount = 1;
  return std::pair{info, Break{false, 0, FirstCharacter(text)}};
}

// Puts the marks of a vertical line among its characters, read on `page` without the marks (`area` of it,
// the characters top to bottom). The line's cells are its character cells (pagerules::CharacterCellsOfColumn:
// down a fax's columns characters touch, and a cell two ems long holds two of them: taken for one, the
// column's cells were fewer than its characters, the characters read across stood where the line model put
// them, a step behind, and "以後，他" came out as "以，後他"). When the cells are as many as its characters,
// the characters stand on them and each mark follows the last character above it.
// Otherwise characters that already stand on their character cells (`onCells`: the column read across) keep
// them, and each mark follows the characters whose middle lies above its own: a reading that merged two
// characters into one or lost one moved every mark after it by a character in an even row of ems. Else the
// line is an even row of ems from its first ink to its last, the marks, and the characters in order, each
// taking one.
void PutMarksAmongCharacters(PIX* page, const Rect& area, const std::vector<pagerules::Mark>& marks,
                             const Script& script, bool onCells, std::vector<kvx::_charinfo>& chars,
                             std::vector<Break>& breaks) {
  const pagerules::InkPicture ink = InkOf(page, area);
  std::vector<Rect> cells = pagerules::CharacterCellsOfColumn(ink, ink.Whole());
  for (Rect& cell : cells) cell = Moved(cell, area.left, area.top);
  std::vector<Rect> places;
  std::vector<int> markPlace;  // for each mark, its place among all of them
  if (cells.size() == chars.size()) {
    places = cells;
    for (size_t m = 0; m < marks.size(); ++m) {
      const auto above = std::count_if(cells.begin(), cells.end(),
                                       [&](const Rect& cell) { return cell.top < marks[m].box.top; });
      markPlace.push_back(static_cast<int>(above + m));
    }
  } else if (onCells) {
    for (const kvx::_charinfo& c : chars) places.push_back({c.left, c.top, c.right, c.bottom});
    for (size_t m = 0; m < marks.size(); ++m) {
      const int middle = (marks[m].box.top + marks[m].box.bottom) / 2;
      const auto above = std::count_if(chars.begin(), chars.end(),
                                       [&](const kvx::_charinfo& c) { return Middle(c, true) < middle; });
      markPlace.push_back(static_cast<int>(above + m));
    }
  } else {
    Rect span = marks.front().box;
    for (const Rect& cell : cells) span = pagerules::Union(span, cell);
    for (const pagerules::Mark& mark : marks) span = pagerules::Union(span, mark.box);
    const int count = static_cast<int>(chars.size() + marks.size());
    const std::vector<Rect> ems = pagerules::EvenShares(span, count, true);
    int next = 0;
    for (const pagerules::Mark& mark : marks) {
      const int middle = (mark.box.top + mark.box.bottom) / 2;
      int em = static_cast<int>(
          std::count_if(ems.begin(), ems.end(), [&](const Rect& e) { return e.bottom < middle; }));
      em = std::clamp(em, next, count - static_cast<int>(marks.size() - markPlace.size()));
      markPlace.push_back(em);
      next = em + 1;
    }
    for (int em = 0, m = 0; em < count; ++em) {
      if (m < static_cast<int>(markPlace.size()) && markPlace[static_cast<size_t>(m)] == em)
        ++m;
      else
        places.push_back(ems[static_cast<size_t>(em)]);
    }
  }
  std::vector<kvx::_charinfo> allChars;
  std::vector<Break> allBreaks;
  for (size_t i = 0, m = 0; i < chars.size() || m < marks.size();) {
    if (m < marks.size() && markPlace[m] == static_cast<int>(i + m)) {
      if (auto mark = MarkCharacter(marks[m], script)) {
        allChars.push_back(mark->first);
        allBreaks.push_back(mark->second);
      }
      ++m;
      continue;
    }
    if (i >= chars.size()) {
      ++m;
      continue;
    }
    kvx::_charinfo c = chars[i];
    if (i < places.size()) {
      c.left = places[i].left;
      c.top = places[i].top;
      c.right = places[i].right;
      c.bottom = places[i].bottom;
    }
    allChars.push_back(c);
    allBreaks.push_back(breaks[i]);
    ++i;
  }
  if (allChars.size() > INT16_MAX) return;
  chars = std::move(allChars);
  breaks = std::move(allBreaks);
}
// The blank set between two character squares of a column laid side by side: an eighth of the column's
// thickness, so that the squares stand about an em apart as the characters of horizontal CJK print do.
constexpr int kCellsSideBySideGapShareOfThickness = 8;  // an eighth

// The character cells of a vertical column (`cells` of the page, top to bottom, each drawn in to its ink)
// set side by side, left to right, in one horizontal line as thick as the column is wide (or its longest
// cell), each in the middle across (一 stays a stroke in the middle of its em) and in its square: the
// column's whole thickness across, the character where the column sets it, as horizontal print sets each
// character in an em of its own (`CellsInTheirSquares`). The squares stand
// kCellsSideBySideGapShareOfThickness of the thickness apart; `starts` gets where each square begins along
// the line. Null when memory runs out.
// Set side by side by their ink alone, narrow characters (了, 口, 中) stood a few pixels from their
// neighbours, closer than any horizontal print sets them, and the model read them into one another: small
// serif print at a low resolution, whose thin strokes the 1-bit cut lost, read far worse down its columns
// than the same characters set across (Noto Serif CJK 8 pt at 150 dpi: 公司門口開了 as 公屆加了).
PixPtr CellsInTheirSquares(PIX* page, const Rect& column, const std::vector<Rect>& cells,
                           std::vector<int>& starts) {
  const int gap = std::max(column.Width() / kCellsSideBySideGapShareOfThickness, 1);
  const int square = column.Width();
  int thickness = square;
  for (const Rect& cell : cells) thickness = std::max(thickness, cell.Height());
  const int64_t length = int64_t{square + gap} * static_cast<int64_t>(cells.size());
  if (length > INT32_MAX) return nullptr;
  PixPtr strip(pixCreate(std::max(static_cast<int>(length), 1), thickness, 1));
  if (!strip) return nullptr;
  int x = 0;
  for (const Rect& cell : cells) {
    starts.push_back(x);
    pixRasterop(strip.get(), x, (thickness - cell.Height()) / 2, square, cell.Height(), PIX_SRC, page,
                column.left, cell.top);
    x += square + gap;
  }
  pixSetResolution(strip.get(), kResolution, kResolution);
  return strip;
}

// Reads a vertical column (`area` of the page) by the horizontal model `across`, its character cells
// (pagerules::CharacterCellsOfColumn) set side by side in their squares (CellsInTheirSquares), and appends
// its characters, top to bottom, each on the cell its middle fell in. The cells of a short column (a
// paragraph's last column of a character or two) make a short line, which is read raw as well
// (ReadShortLineAgainRaw): the line model read 興 alone in Noto Sans CJK 11 pt at 150 dpi as 尋 or 與,
// unsure, which the raw reading gives as printed.
void ReadColumnAcross(tesseract::TessBaseAPI& across, PIX* page, const Rect& area, const Script& script,
                      std::vector<kvx::_charinfo>& chars, std::vector<Break>& breaks) {
  const pagerules::InkPicture ink = InkOf(page, area);
  std::vector<Rect> cells = pagerules::CharacterCellsOfColumn(ink, ink.Whole());
  if (cells.empty()) return;
  for (Rect& cell : cells) cell = Moved(cell, area.left, area.top);
  std::vector<int> starts;
  PixPtr strip = CellsInTheirSquares(page, area, cells, starts);
  if (!strip) return;
  const Rect whole{0, 0, static_cast<int>(pixGetWidth(strip.get())) - 1,
                   static_cast<int>(pixGetHeight(strip.get())) - 1};
  std::vector<kvx::_charinfo> read;
  std::vector<Break> readBreaks;
  ReadArea(across, strip.get(), whole, false, script, tesseract::PSM_SINGLE_LINE, false, read, readBreaks);
  if (!read.empty()) ReadShortLineAgainRaw(across, strip.get(), whole, script, read, readBreaks);
  // The line model reads some lines of one or two characters as nothing (饭 alone at 12.5 pt): each cell is
  // then read alone as one character.
  if (read.empty()) {
    for (size_t k = 0; k < cells.size(); ++k) {
      const int inkStart = starts[k] + cells[k].left - area.left;
      const Rect cell{inkStart, whole.top, inkStart + cells[k].Width() - 1, whole.bottom};
      ReadArea(across, strip.get(), cell, false, script, tesseract::PSM_SINGLE_CHAR, true, read, readBreaks,
               Pixels::kOfPage);
    }
  }
  for (kvx::_charinfo& c : read) {
    const int middle = Middle(c, false);
    const auto after = std::upper_bound(starts.begin(), starts.end(), middle);
    const Rect& cell = cells[static_cast<size_t>(std::max(after - starts.begin() - 1, std::ptrdiff_t{0}))];
    c.left = area.left;
    c.right = area.right;
    c.top = cell.top;
    c.bottom = cell.bottom;
    c.flags = kTypeLetter | kVerticalBit;
  }
  if (chars.size() + read.size() >= INT16_MAX) return;
  chars.insert(chars.end(), read.begin(), read.end());
  breaks.insert(breaks.end(), readBreaks.begin(), readBreaks.end());
}

// Whether `c` is a letter or digit of the Latin script, as wide as a character or half that.
bool EndsInLatinLetterOrDigit(char32_t c) {
  if (c >= U'\uFF01' && c <= U'\uFF5E') c -= 0xFEE0;  // the full-width forms
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// A horizontal line of Chinese or Japanese (whose full stops are rings) whose ink ends in a ring
// (pagerules::FinalFullStopOf) ends in a full stop. When its reading does not end in one, the line is read
// again without the ring (by the line model, raw as well when it is short, raw alone when the model reads
// nothing) and the full stop is put after its last character: the models read a short line's ring on a fax
// as signs ("校。" as "校-#", "興。" as "興‧") or took it into the character before ("久。" as "入。‧").
void ReadWithoutFinalFullStop(tesseract::TessBaseAPI& api, PIX* page, const Rect& area, const Script& script,
                              std::vector<kvx::_charinfo>& chars, std::vector<Break>& breaks, Pixels pixels) {
  if (script.spacedWords || (!breaks.empty() && breaks.back().character == U'\u3002')) return;
  // A line read to a letter or digit of the Latin script ends in it: the o of "Tokyo" is a ring of a full
  // stop's size too.
  if (!breaks.empty() && EndsInLatinLetterOrDigit(breaks.back().character)) return;
  const pagerules::InkPicture ink = InkOf(page, area);
  const std::optional<Rect> ring = pagerules::FinalFullStopOf(ink, ink.Whole());
  if (!ring) return;
  const pagerules::Mark mark{Moved(*ring, area.left, area.top), pagerules::MarkKind::kFullStop};
  std::optional<std::pair<kvx::_charinfo, Break>> stop = MarkCharacter(mark, script);
  PixPtr without = WithoutMarks(page, {mark});
  if (!stop || !without) return;
  std::vector<kvx::_charinfo> read;
  std::vector<Break> readBreaks;
  ReadArea(api, without.get(), area, false, script, tesseract::PSM_SINGLE_LINE, false, read, readBreaks,
           pixels);
  if (!read.empty())
    ReadShortLineAgainRaw(api, without.get(), area, script, read, readBreaks, pixels);
  else
    ReadArea(api, without.get(), area, false, script, tesseract::PSM_RAW_LINE, false, read, readBreaks,
             pixels);
  if (read.empty() || read.size() >= INT16_MAX) return;
  stop->first.flags = kTypeLetter;
  read.push_back(stop->first);
  readBreaks.push_back(stop->second);
  chars = std::move(read);
  breaks = std::move(readBreaks);
}

// A digit the line model read where the face prints a slashed zero (pagerules::IsSlashedZero), or where a
// faint scan left only its ring (pagerules::IsZeroRing; asked of a 6 or 9 only: a 4's counter may be a
// ring), is a zero: the models read IPA Gothic's as 9 or 6.
// Each character of the horizontal line (`area` of the page) is
// judged by the run of inked columns under its middle.
void MendSlashedZeros(PIX* page, const Rect& area, const Script& script, std::vector<kvx::_charinfo>& chars,
                      std::vector<Break>& breaks) {
  const auto isDigit = [](const Break& at) { return at.character >= U'1' && at.character <= U'9'; };
  if (std::none_of(breaks.begin(), breaks.end(), isDigit)) return;
  const std::optional<uint16_t> zero = CodeOf("0", script.codePage);
  if (!zero) return;
  const pagerules::InkPicture ink = InkOf(page, area);
  // The runs of inked columns, none joined.
  const std::vector<Rect> runs = pagerules::InkedRowRuns(ink, ink.Whole(), true, 0);
  for (size_t i = 0; i < chars.size(); ++i) {
    if (!isDigit(breaks[i])) continue;
    const int middle = Middle(chars[i], false) - area.left;
    const auto run = std::find_if(runs.begin(), runs.end(),
                                  [middle](const Rect& r) { return r.left <= middle && middle <= r.right; });
    const bool sixOrNine = breaks[i].character == U'6' || breaks[i].character == U'9';
    if (run == runs.end() ||
        !(pagerules::IsSlashedZero(ink, *run) || (sixOrNine && pagerules::IsZeroRing(ink, *run))))
      continue;
    chars[i].codes[0] = *zero;
    breaks[i].character = U'0';
  }
}

// A mark the line model read as a comma that stands above the line's foot is a full stop
// (kFullStopAboveFootPercentOfSize): a fax's rows, half its width's resolution, make a full stop taller
// than wide, and the Korean model read every full stop of a Nanum Myeongjo fax as a comma. The line's foot
// is the median foot of its characters (the runs of inked columns at least half as high as the line's
// ink); the mark is the run of inked columns under its box, as long as it is a mark alone: at most half as
// high and as wide as the characters.
void MendFullStopsReadAsCommas(PIX* page, const Rect& area, const Script& script,
                               std::vector<kvx::_charinfo>& chars, std::vector<Break>& breaks) {
  const auto isComma = [](const Break& at) { return at.character == U','; };
  if (std::none_of(breaks.begin(), breaks.end(), isComma)) return;
  const std::optional<uint16_t> fullStop = CodeOf(".", script.codePage);
  if (!fullStop) return;
  const pagerules::InkPicture ink = InkOf(page, area);
  const std::vector<Rect> runs = pagerules::InkedRowRuns(ink, ink.Whole(), true, 0);
  const int inkHeight = pagerules::InkBounds(ink, ink.Whole()).Height();
  std::vector<int> feet, sizes;
  for (const Rect& run : runs) {
    if (run.Height() * 2 < inkHeight) continue;
    feet.push_back(run.bottom);
    sizes.push_back(run.Height());
  }
  if (feet.empty()) return;
  std::sort(feet.begin(), feet.end());
  std::sort(sizes.begin(), sizes.end());
  const int foot = feet[feet.size() / 2], size = sizes[sizes.size() / 2];
  const int least = std::max(1, size * kFullStopAboveFootPercentOfSize / 100);
  for (size_t i = 0; i < chars.size(); ++i) {
    if (!isComma(breaks[i])) continue;
    const int left = chars[i].left - area.left, right = chars[i].right - area.left;
    const auto mark = std::find_if(runs.begin(), runs.end(), [&](const Rect& r) {
      return r.left <= right && left <= r.right && r.Width() * 2 <= size && r.Height() * 2 <= size;
    });
    if (mark == runs.end() || foot - mark->bottom < least) continue;
    chars[i].codes[0] = *fullStop;
    breaks[i].character = U'.';
  }
}

// The mean distance of the best choices of a reading (smaller is surer).
double MeanDistance(const std::vector<kvx::_charinfo>& chars) {
  double sum = 0;
  for (const kvx::_charinfo& c : chars) sum += c.scores[0];
  return chars.empty() ? 0 : sum / static_cast<double>(chars.size());
}

// The vertical model reads a column through its own line finding, which does not always find one column
// in it: a short column of small print (長い旅の後で… of Noto Serif 8.5 pt at 150 dpi) came out as fifteen
// lines, most of them read across ("いい L（、い旅|"), and a paragraph's last column of a character and a
// full stop (た。 of IPA Mincho 8 pt) as Latin letters ("ro"), and it found no line at all in a bold
// heading set down the page (春季活動通知 of Noto Serif CJK TC 24.5 pt at 300 dpi), which it read as
// nothing, leaving the column to its reading across, which lost characters (春季活通|); on a straightened
// scan it found one line in a long column and read only its first characters and junk. A column its line
// finding gave as more than one line, a column longer than short (kShortColumnLengthInThicknesses) in which
// it found none, or, of a script whose columns are not also read across, a short one or a longer one whose
// reading holds fewer characters than half its length holds (kLeastCharactersReadPercentOfColumnLength), is
// read again as the one line it is, turned a quarter anticlockwise as the model reads its lines (ReadArea),
// and the reading whose characters are surer on the mean is kept.
void ReadColumnTurnedWhenInDoubt(tesseract::TessBaseAPI& api, PIX* page, const Rect& area,
                                 const Script& script, int linesFound, std::vector<kvx::_charinfo>& chars,
                                 std::vector<Break>& breaks) {
  const bool isShort = int64_t{area.Height()} <= int64_t{area.Width()} * kShortColumnLengthInThicknesses;
  // Chinese short columns are read across as well (Script::verticalReadAcross), as printed: a third reading
  // only added a chance of a sure misreading (久 alone in a column of a fax read as 入).
  const bool shortUnreadAcross = isShort && !script.verticalReadAcross;
  const bool noLineFound = linesFound == 0 && !isShort;
  // A longer column whose reading lost half its characters (kLeastCharactersReadPercentOfColumnLength); a
  // Chinese column's reading across stands in for such a reading.
  const bool fewCharactersRead = !isShort && !script.verticalReadAcross &&
                                 int64_t{area.Width()} * static_cast<int64_t>(chars.size()) * 100 <
                                     int64_t{area.Height()} * kLeastCharactersReadPercentOfColumnLength;
  if (linesFound <= 1 && !shortUnreadAcross && !noLineFound && !fewCharactersRead) return;
  std::vector<kvx::_charinfo> turned;
  std::vector<Break> turnedBreaks;
  ReadArea(api, page, area, true, script, tesseract::PSM_RAW_LINE, false, turned, turnedBreaks);
  if (turned.empty() || (!chars.empty() && MeanDistance(turned) > MeanDistance(chars))) return;
  chars = std::move(turned);
  breaks = std::move(turnedBreaks);
}

// Whether `c` is a sign rather than a letter or digit: ASCII punctuation, general punctuation (‧), CJK
// punctuation (。、) and the full-width forms of ASCII punctuation.
bool IsSign(char32_t c) {
  if (c >= U'\uFF01' && c <= U'\uFF5E') c -= 0xFEE0;  // the full-width forms
  if (c < 0x80) return c > U' ' && !EndsInLatinLetterOrDigit(c);
  return (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F);
}

// A line's characters in reading order with page coordinates, what decides the space before each, and the
// measures of the line that decide it.
struct LineReading {
  std::vector<kvx::_charinfo> chars;
  std::vector<Break> breaks;
  int size = 1;       // the characters' size across the line
  double stroke = 0;  // the strokes' thickness (spaced scripts)
  // The model's own boxes of a line whose characters were set by shares (PlaceOnInkCells): a line below
  // cuts the context it is read after by the places of the characters read there.
  std::vector<kvx::_charinfo> modelChars;
};

// The places by which a line below cuts its context from `reading`.
const std::vector<kvx::_charinfo>& ContextPlaces(const LineReading& reading) {
  return reading.modelChars.empty() ? reading.chars : reading.modelChars;
}

// The line read just before in the same block: its rectangle of the page and its reading.
struct LineAbove {
  Rect area;
  const LineReading* reading = nullptr;
};

// Where the context of the line above begins on the page: at a blank column of the line's own ink near the
// start of its last kContextCharacters characters (the model's boxes are a few pixels off), so that no
// character is cut; the line's start when it holds no more characters, or no blank is near. The blank is
// looked for between the boxes of the context's first character and the one before it, or, where the two
// boxes meet or overlap (the model's boxes of neighbours often do), between the two characters' middles:
// nearest where the boxes meet.
int ContextStart(PIX* page, const LineAbove& above) {
  const std::vector<kvx::_charinfo>& chars = ContextPlaces(*above.reading);
  if (chars.size() <= static_cast<size_t>(kContextCharacters)) return above.area.left;
  const kvx::_charinfo& first = chars[chars.size() - kContextCharacters];
  const kvx::_charinfo& before = chars[chars.size() - kContextCharacters - 1];
  PixPtr cut = Cut(page, above.area);
  if (!cut) return above.area.left;
  const std::vector<bool> ownInk = OwnInkAlong(cut.get(), false);
  const bool apart = before.right < first.left;
  const int middle = (before.right + first.left) / 2 - above.area.left;
  const int from = std::max((apart ? before.right : Middle(before, false)) - above.area.left, 0);
  const int to = std::min((apart ? first.left : Middle(first, false)) - above.area.left,
                          static_cast<int>(ownInk.size()) - 1);
  for (int step = 0; middle - step >= from || middle + step <= to; ++step) {
    for (const int x : {middle - step, middle + step}) {
      if (x >= from && x <= to && x >= 0 && !ownInk[static_cast<size_t>(x)]) return above.area.left + x;
    }
  }
  return above.area.left;
}

// Whether `area` is a paragraph's last line of a character or two (kLoneLineLengthInThicknesses) under
// `above`, a line of the same size (kSameThicknessPercent) just above it (kLineAboveWithinThicknesses).
bool IsLoneLineUnder(const Rect& area, const LineAbove& above) {
  if (above.reading == nullptr || above.reading->chars.empty()) return false;
  const int64_t thickness = area.Height(), aboveThickness = above.area.Height();
  if (int64_t{area.Width()} > thickness * kLoneLineLengthInThicknesses) return false;
  if (std::abs(thickness - aboveThickness) * 100 > aboveThickness * kSameThicknessPercent) return false;
  return area.top > above.area.bottom &&
         int64_t{area.top} - above.area.bottom <= aboveThickness * kLineAboveWithinThicknesses;
}

// The least number of characters read otherwise, lost or gained that turn `from` into `to`.
size_t EditsBetween(const std::u32string& from, const std::u32string& to) {
  std::vector<size_t> row(to.size() + 1);
  for (size_t j = 0; j < row.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= from.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= to.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] == to[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[to.size()];
}

// Whether the joined reading read the context as the line above was read (kContextCharactersPerEdit). Its
// last character stands as the line above's does: where the two part the joined reading elsewhere, a
// character of the short line was read into the context or one of the context into the short line.
bool ContextReadAsLineAbove(const std::u32string& joinedContext, const std::u32string& aboveContext) {
  if (joinedContext.empty() || aboveContext.empty() || joinedContext.back() != aboveContext.back())
    return false;
  const size_t allowed = std::max<size_t>(aboveContext.size() / kContextCharactersPerEdit, 1);
  return EditsBetween(joinedContext, aboveContext) <= allowed;
}

// Whether each character the joined reading gives over the short line is the one the line's own reading
// gave or one of the alternatives that reading saw in it (a candidate of some confidence,
// kNoConfidenceDistance): the context then chose among the line's own readings, and its choice stands
// however sure the model rated it. Read alone, a Japanese す came out 9 (す its second candidate) and a
// Chinese 多 on a fax 密 (多 second), each surer than the joined reading that read them as printed.
bool ContextPicksAmongOwnAlternatives(std::span<const kvx::_charinfo> joined,
                                      std::span<const kvx::_charinfo> own) {
  if (joined.size() != own.size() || own.empty()) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    const kvx::_charinfo& c = own[i];
    const int candidates = std::clamp<int>(c.candidateCount, 0, kvx::kMaxCandidates);
    bool among = false;
    for (int k = 0; k < candidates && !among; ++k)
      among = c.codes[k] == joined[i].codes[0] && (k == 0 || c.scores[k] < kNoConfidenceDistance);
    if (!among) return false;
  }
  return true;
}

// A paragraph's last line of a character or two (IsLoneLineUnder) is read again joined after the last
// kContextCharacters characters of the line above, in one picture as high as that line, the short line
// set in its middle after a blank (kJoinSpacedPercentOfThickness, kJoinUnspacedPercentOfThickness). Where
// the joined reading reads the context as the line above was read, its characters over the short line
// are the line's reading: the model read them in context.
void ReadLastLineAfterLineAbove(tesseract::TessBaseAPI& api, PIX* page, const Rect& area,
                                const LineAbove& above, const Script& script,
                                std::vector<kvx::_charinfo>& chars, std::vector<Break>& breaks) {
  if (!IsLoneLineUnder(area, above)) return;
  const int contextStart = ContextStart(page, above);
  const int contextWidth = above.area.right - contextStart + 1;
  const int height = above.area.Height();
  const int blank =
      height * (script.spacedWords ? kJoinSpacedPercentOfThickness : kJoinUnspacedPercentOfThickness) / 100;
  const int shortLeft = contextWidth + blank;
  const int shortTop = std::max((height - area.Height()) / 2, 0);
  PixPtr joined(pixCreate(shortLeft + area.Width(), std::max(height, area.Height()), 1));
  if (!joined) return;
  pixRasterop(joined.get(), 0, 0, contextWidth, height, PIX_SRC, page, contextStart, above.area.top);
  pixRasterop(joined.get(), shortLeft, shortTop, area.Width(), area.Height(), PIX_SRC, page, area.left,
              area.top);
  pixSetResolution(joined.get(), kResolution, kResolution);
  std::vector<kvx::_charinfo> read;
  std::vector<Break> readBreaks;
  ReadArea(api, joined.get(),
           {0, 0, static_cast<int>(pixGetWidth(joined.get())) - 1,
            static_cast<int>(pixGetHeight(joined.get())) - 1},
           false, script, tesseract::PSM_SINGLE_LINE, false, read, readBreaks);
  // Each character has its break; readings that do not pair them up are left as they are. The joined
  // reading's last characters, as many as the short line's own reading holds, read the short line; the
  // characters before them read the context (the line model's boxes are too loose to part them by place).
  if (read.size() <= chars.size() || readBreaks.size() != read.size() || breaks.size() != chars.size())
    return;
  const size_t split = read.size() - chars.size();
  // The context read as the line above was (ContextReadAsLineAbove). Letters are compared, a sign stands
  // for any sign: the line above's were mended after it was read (a Korean full stop read as a comma, a
  // sign made full-width).
  const auto asRead = [](char32_t c) { return IsSign(c) ? U'.' : c; };
  std::u32string aboveContext, joinedContext;
  const std::vector<kvx::_charinfo>& aboveChars = ContextPlaces(*above.reading);
  for (size_t i = 0; i < aboveChars.size() && i < above.reading->breaks.size(); ++i)
    if (Middle(aboveChars[i], false) >= contextStart)
      aboveContext += asRead(above.reading->breaks[i].character);
  for (size_t i = 0; i < split; ++i) joinedContext += asRead(readBreaks[i].character);
  if (!ContextReadAsLineAbove(joinedContext, aboveContext)) return;
  // The joined reading over the short line replaces the line's own where its least sure character is no
  // less sure: a joined reading that rated one lower read the short line worse; unless the context only
  // chose among the line's own readings (ContextPicksAmongOwnAlternatives).
  const std::vector<kvx::_charinfo> joinedShort(read.begin() + static_cast<std::ptrdiff_t>(split),
                                                read.end());
  if (!ContextPicksAmongOwnAlternatives(joinedShort, chars) &&
      WorstDistance(joinedShort) > WorstDistance(chars))
    return;
  for (size_t i = 0; i < chars.size(); ++i) {
    const kvx::_charinfo& joinedChar = read[split + i];
    std::copy(std::begin(joinedChar.codes), std::end(joinedChar.codes), std::begin(chars[i].codes));
    std::copy(std::begin(joinedChar.scores), std::end(joinedChar.scores), std::begin(chars[i].scores));
    chars[i].candidateCount = joinedChar.candidateCount;
    breaks[i].character = readBreaks[split + i].character;
  }
}

LineReading RecogniseLine(tesseract::TessBaseAPI& api, tesseract::TessBaseAPI* across, PIX* page,
                          const Rect& line, bool vertical, const Script& script, const LineAbove& above,
                          bool partCells = true, int textThickness = 0);

// The cells of a table row that the layout gave as one horizontal line (`area` of `page`): the runs of its
// inked columns parted by blanks of at least kCellBlankPercentOfThickness of its thickness; one for a line
// of print. All the area's ink counts, a neighbour line's strokes that poke in too: a Japanese 、 low in the
// line, which the line's own ink leaves to the line below, stands in the blank after the character before.
std::vector<Rect> CellsOfARow(PIX* page, const Rect& area) {
  const int widest = static_cast<int>(int64_t{area.Height()} * kCellBlankPercentOfThickness / 100);
  const pagerules::InkPicture ink = InkOf(page, area);
  std::vector<Rect> cells;
  for (const Rect& run : pagerules::InkedRowRuns(ink, ink.Whole(), true, std::max(widest - 1, 0)))
    cells.push_back({area.left + run.left, area.top, area.left + run.right, area.bottom});
  return cells;
}

// Reads each of a table row's `cells` (CellsOfARow of `area`) as a line of its own and joins the readings
// into the row's: each cell begins a word, the blank before it the blank between the cells.
LineReading ReadCellsOfARowApart(tesseract::TessBaseAPI& api, tesseract::TessBaseAPI* across, PIX* page,
                                 const Rect& area, const std::vector<Rect>& cells, const Script& script) {
  LineReading row;
  std::vector<size_t> cellStarts;  // where each cell's characters begin in the row's, but the first
  int previousRight = area.left;
  for (const Rect& cell : cells) {
    LineReading part = RecogniseLine(api, across, page, cell, false, script, LineAbove{}, false);
    if (part.chars.empty() || part.breaks.size() != part.chars.size()) continue;
    if (!row.chars.empty()) {
      part.breaks.front().wordStart = true;
      part.breaks.front().gap = cell.left - previousRight - 1;
      cellStarts.push_back(row.chars.size());
    }
    previousRight = cell.right;
    row.chars.insert(row.chars.end(), part.chars.begin(), part.chars.end());
    row.breaks.insert(row.breaks.end(), part.breaks.begin(), part.breaks.end());
  }
  if (row.chars.empty()) return row;
  row.size = CharacterSize(row.chars, false);
  if (script.spacedWords) {
    row.stroke = pagerules::StrokeWidth(InkOf(page, area), {0, 0, area.Width() - 1, area.Height() - 1});
    return row;
  }
  for (const size_t i : cellStarts) {
    if (SpaceBefore(script, row.breaks[i - 1].character, row.breaks[i].character, row.breaks[i].gap, row.size,
                    row.stroke))
      row.chars[i].spacesBefore = 1;
  }
  return row;
}

// Recognises one line of the page; its characters in reading order with page coordinates. A line the
// line model reads as nothing, also raw, is read again character cell by character cell, each cell alone
// as one character: the Chinese models give nothing for some short lines whose characters they read one by
// one (玉米 alone in a table cell). A line that reads as nothing either way holds no character. The spaces of
// a script without spaced words are set here; those of a spaced script are left to the page's blanks
// (SetWordSpaces).
LineReading RecogniseLine(tesseract::TessBaseAPI& api, tesseract::TessBaseAPI* across, PIX* page,
                          const Rect& line, bool vertical, const Script& script, const LineAbove& above,
                          bool partCells, int textThickness) {
  LineReading reading;
  std::vector<kvx::_charinfo>& chars = reading.chars;
  std::vector<Break>& breaks = reading.breaks;
  const Rect area =
      ClipToPage(line, static_cast<int>(pixGetWidth(page)), static_cast<int>(pixGetHeight(page)));
  if (area.Empty()) return reading;
  // The marks of a Chinese column are read from their shape; the model reads the column without them.
  const std::vector<pagerules::Mark> marks = UnreadMarksOf(page, area, vertical, script);
  PixPtr withoutMarks = marks.empty() ? nullptr : WithoutMarks(page, marks);
  if (withoutMarks) page = withoutMarks.get();
  PixPtr cut = Cut(page, area);
  if (!cut) return reading;
  const std::vector<bool> ownInk = OwnInkAlong(cut.get(), vertical);
  // The cells of a table row are lines of their own (kCellBlankPercentOfThickness).
  if (!vertical && partCells) {
    const std::vector<Rect> cells = CellsOfARow(page, area);
    if (cells.size() > 1) return ReadCellsOfARowApart(api, across, page, area, cells, script);
  }
  bool onCells = false;  // the characters stand on the column's character cells (read across)
  int linesFound = 0;
  // A line alone in its block, no line above it (a ruled table's cell) and not a cell of a row read apart,
  // has no context for the model; a paragraph's last line has the line above (ReadLastLineAfterLineAbove).
  // A heading, set larger than the page's text, is read as the text's thick lines are.
  const bool alone = above.reading == nullptr && partCells && !IsSetLargerThanText(area, textThickness);
  const Pixels pixels = alone ? Pixels::kOfLineAlone : Pixels::kOfThickness;
  ReadArea(api, page, area, vertical, script,
           vertical ? tesseract::PSM_SINGLE_BLOCK_VERT_TEXT : tesseract::PSM_SINGLE_LINE, false, chars,
           breaks, pixels, &linesFound);
  if (vertical) ReadColumnTurnedWhenInDoubt(api, page, area, script, linesFound, chars, breaks);
  if (vertical && across != nullptr) {
    // The column is read across too, and the reading the models are surer of is kept.
    std::vector<kvx::_charinfo> acrossChars;
    std::vector<Break> acrossBreaks;
    ReadColumnAcross(*across, page, area, script, acrossChars, acrossBreaks);
    if (!acrossChars.empty() && (chars.empty() || MeanDistance(acrossChars) <= MeanDistance(chars))) {
      chars = std::move(acrossChars);
      breaks = std::move(acrossBreaks);
      onCells = true;
    }
  }
  if (!vertical && !chars.empty()) {
    ReadUnreadTail(api, page, area, ownInk, script, chars, breaks, pixels);
    ReadShortLineAgainRaw(api, page, area, script, chars, breaks, pixels);
  }
  // A horizontal line the line model reads as nothing is read again raw, the whole picture taken as the
  // line: with Tesseract's own line finding in the picture the model gives nothing for some short lines
  // and headings it reads whole raw ("黑板" of Noto Sans CJK 12 pt at 200 dpi, a 28 pt bold heading at
  // 150 dpi).
  if (chars.empty() && !vertical)
    ReadArea(api, page, area, false, script, tesseract::PSM_RAW_LINE, false, chars, breaks, pixels);
  if (!vertical) ReadLastLineAfterLineAbove(api, page, area, above, script, chars, breaks);
  if (!vertical) ReadWithoutFinalFullStop(api, page, area, script, chars, breaks, pixels);
  // A short line of Chinese with no line above it (a table's cell) is read raw in a few margins too
  // (kShortLineMarginsPercentOfThickness, Script::shortLinesReadInMargins).
  for (const int margin : kShortLineMarginsPercentOfThickness) {
    if (vertical || above.reading != nullptr || chars.empty() || !script.shortLinesReadInMargins) break;
    ReadShortLineAgainRaw(api, page, area, script, chars, breaks, pixels, margin);
  }
  if (chars.empty()) {
    const pagerules::InkPicture ink = InkOf(page, area);
    for (const Rect& cell : pagerules::CellsOf(ink, ink.Whole(), vertical))
      ReadArea(api, page, Moved(cell, area.left, area.top), vertical, script, tesseract::PSM_SINGLE_CHAR,
               true, chars, breaks, pixels);
  }
  // Korean keeps Tesseract's boxes: its spaces and Latin words break the cells apart.
  if (withoutMarks)
    PutMarksAmongCharacters(page, area, marks, script, onCells, chars, breaks);
  else if (vertical || !script.spacedWords) {
    std::vector<kvx::_charinfo> modelChars = chars;
    if (PlaceOnInkCells(page, area, vertical, script.codePage, chars, breaks))
      reading.modelChars = std::move(modelChars);
  }
  if (!vertical) {
    MendSlashedZeros(page, area, script, chars, breaks);
    if (script.spacedWords) MendFullStopsReadAsCommas(page, area, script, chars, breaks);
  }
  // The gap is the blank printed between the two characters' middles: Tesseract's symbol boxes come
  // from its recogniser's steps and are often several pixels off either way.
  const int lineStart = vertical ? area.top : area.left;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (breaks[i].wordStart) {
      breaks[i].gap = BlankBetween(ownInk, Middle(chars[i - 1], vertical) - lineStart,
                                   Middle(chars[i], vertical) - lineStart);
    }
  }
  if (!script.spacedWords) {
    for (size_t i = 0; i < chars.size(); ++i) {
      if (std::optional<FullWidthSign> sign = FullWidthSignAt(breaks, i, script.codePage)) {
        chars[i].codes[0] = sign->code;
        breaks[i].character = sign->character;
      }
    }
  }
  if (!chars.empty()) {
    reading.size = CharacterSize(chars, vertical);
    if (script.spacedWords)
      reading.stroke = pagerules::StrokeWidth(InkOf(page, area), {0, 0, area.Width() - 1, area.Height() - 1});
    for (size_t i = 1; i < chars.size() && !script.spacedWords; ++i) {
      if (breaks[i].wordStart && SpaceBefore(script, breaks[i - 1].character, breaks[i].character,
                                             breaks[i].gap, reading.size, reading.stroke))
        chars[i].spacesBefore = 1;
    }
  }
  return reading;
}

// Sets the word spaces of the lines of a spaced script read on one page: each blank where Tesseract begins
// a word is judged against the page's own blanks (pagerules::WordSpaceSplit), or alone (SpaceBefore) when
// the page has too few of them to tell its syllable gaps from its word spaces.
void SetWordSpaces(const Script& script, const std::vector<LineReading*>& lines) {
  std::vector<double> shares;
  for (const LineReading* line : lines)
    for (size_t i = 1; i < line->chars.size(); ++i)
      if (line->breaks[i].wordStart) shares.push_back(static_cast<double>(line->breaks[i].gap) / line->size);
  const std::optional<double> split = pagerules::WordSpaceSplit(std::move(shares));
  for (LineReading* line : lines) {
    for (size_t i = 1; i < line->chars.size(); ++i) {
      const Break& at = line->breaks[i];
      if (!at.wordStart) continue;
      const bool space = split ? at.gap > *split * line->size
                               : SpaceBefore(script, line->breaks[i - 1].character, at.character, at.gap,
                                             line->size, line->stroke);
      if (space) line->chars[i].spacesBefore = 1;
    }
  }
}

}  // namespace

bool SpaceBefore(const Script& script, char32_t previous, char32_t current, int gap, int size,
                 double stroke) {
  if (!script.spacedWords && win::IsCjkCharacter(previous) && win::IsCjkCharacter(current)) return false;
  return pagerules::IsWordSpace(gap, size, stroke);
}

int CharacterSize(const std::vector<kvx::_charinfo>& chars, bool vertical) {
  std::vector<int> extents;
  for (const kvx::_charinfo& c : chars)
    extents.push_back(vertical ? c.right - c.left + 1 : c.bottom - c.top + 1);
  return std::max(pagerules::LowerMedian(std::move(extents)), 1);
}

int TextLineThickness(const kvx::_seg_regioninfo* regions) {
  std::vector<int> thicknesses;
  for (const kvx::_seg_regioninfo* region = regions; region != nullptr; region = region->next) {
    if ((region->attributes & 1) != 0) continue;
    for (const kvx::_seg_lineinfo* line = region->lines; line != nullptr; line = line->next)
      thicknesses.push_back(line->bottom - line->top + 1);
  }
  return thicknesses.empty() ? 0 : pagerules::LowerMedian(std::move(thicknesses));
}

bool SetGreyPage(void* greyHandle, short width, short height) {
  const std::lock_guard<std::mutex> lock(CallLock());
  GreyPage& kept = KeptGreyPage();
  kept.grey.reset();
  if (greyHandle == nullptr) return true;
  if (width <= 0 || height <= 0) return false;
  const size_t rowBytes = static_cast<size_t>(width);
  if (win::GlobalSize(greyHandle) < rowBytes * static_cast<size_t>(height)) return false;
  PixPtr grey(pixCreate(width, height, 8));
  if (!grey) return false;
  const auto* bytes = static_cast<const uint8_t*>(win::GlobalLock(greyHandle));
  if (bytes == nullptr) return false;
  l_uint32* data = pixGetData(grey.get());
  const auto wordsPerLine = static_cast<size_t>(pixGetWpl(grey.get()));
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    l_uint32* line = data + wordsPerLine * y;
    const uint8_t* row = bytes + rowBytes * y;
    for (size_t x = 0; x < rowBytes; ++x) SET_DATA_BYTE(line, static_cast<l_int32>(x), row[x]);
  }
  win::GlobalUnlock(greyHandle);
  pixSetResolution(grey.get(), kResolution, kResolution);
  kept.grey = std::move(grey);
  return true;
}

uint16_t DistanceOf(float confidence) {
  const float clamped = std::clamp(confidence, 0.0f, 100.0f);
  return static_cast<uint16_t>(std::lround((100.0f - clamped) * 5.0f));
}

kvx::_seg_regioninfo* Segment(void* bitsHandle, short width, short height, const kvx::_recblock* blocks) {
  try {
    const std::lock_guard<std::mutex> lock(CallLock());
    if (blocks == nullptr) return nullptr;
    PixPtr page = PagePix(bitsHandle, width, height);
    if (!page) return nullptr;
    tesskit::KeepOnThisThread();
    kvx::_seg_regioninfo* first = nullptr;
    kvx::_seg_regioninfo** tail = &first;
    try {
      for (const kvx::_recblock* block = blocks; block != nullptr; block = block->next) {
        *tail = SegmentBlock(page.get(), *block);
        tail = &(*tail)->next;
      }
      DropLinesReadInAnotherBlock(first);
    } catch (...) {
      FreeSegmentation(first);
      return nullptr;
    }
    return first;
  } catch (...) {
    return nullptr;
  }
}

kvx::_regioninfo* Recognise(const kvx::_seg_regioninfo* regions, void* bitsHandle, short width, short height,
                            const char* folder, const Script& script, kvx::RecogTextCallback onText,
                            kvx::RecogCancelCallback isCancelled) {
  kvx::_regioninfo* first = nullptr;
  try {
    const std::lock_guard<std::mutex> lock(CallLock());
    if (regions == nullptr) return nullptr;
    PixPtr page = PagePix(bitsHandle, width, height);
    if (!page) return nullptr;
    const GreyBesideBits grey(page.get());
    tesskit::KeepOnThisThread();
    kvx::_regioninfo** tail = &first;
    const int textThickness = TextLineThickness(regions);
    std::vector<std::pair<kvx::_lineinfo*, LineReading>> read;
    for (const kvx::_seg_regioninfo* seg = regions; seg != nullptr; seg = seg->next) {
      auto* region = new kvx::_regioninfo{};
      *tail = region;
      tail = &region->next;
      region->left = seg->left;
      region->top = seg->top;
      region->right = seg->right;
      region->bottom = seg->bottom;
      region->attributes = seg->attributes;
      const bool vertical = (seg->attributes & 1) != 0;
      tesseract::TessBaseAPI* api = Recogniser(folder, vertical ? script.vertical : script.horizontal);
      tesseract::TessBaseAPI* across =
          vertical && script.verticalReadAcross ? Recogniser(folder, script.horizontal) : nullptr;
      if (api == nullptr || (vertical && script.verticalReadAcross && across == nullptr)) {
        FreeRecognition(first);
        return nullptr;
      }
      kvx::_lineinfo** lineTail = &region->lines;
      std::optional<size_t> lineAbove;  // the region's line read last, in `read`
      for (const kvx::_seg_lineinfo* segLine = seg->lines; segLine != nullptr; segLine = segLine->next) {
        if (segLine->boxCount == 0) continue;
        if (isCancelled != nullptr && isCancelled() != 0) {
          FreeRecognition(first);
          return nullptr;
        }
        // Lines are clipped to the page before any arithmetic on their edges.
        const Rect lineRect =
            ClipToPage({segLine->left, segLine->top, segLine->right, segLine->bottom}, width, height);
        if (lineRect.Empty()) continue;
        LineAbove above;
        if (lineAbove) {
          const kvx::_lineinfo& line = *read[*lineAbove].first;
          above = {ClipToPage({line.left, line.top, line.right, line.bottom}, width, height),
                   &read[*lineAbove].second};
        }
        LineReading reading =
            RecogniseLine(*api, across, page.get(), lineRect, vertical, script, above, true, textThickness);
        if (reading.chars.empty() || region->lineCount == INT16_MAX) continue;
        lineAbove = read.size();
        auto* line = new kvx::_lineinfo{};
        *lineTail = line;
        lineTail = &line->next;
        ++region->lineCount;
        line->left = segLine->left;
        line->top = segLine->top;
        line->right = segLine->right;
        line->bottom = segLine->bottom;
        read.emplace_back(line, std::move(reading));
      }
    }
    // The characters go into their lines once the page's word spaces are known.
    if (script.spacedWords) {
      std::vector<LineReading*> readings;
      for (auto& [line, reading] : read) readings.push_back(&reading);
      SetWordSpaces(script, readings);
    }
    for (auto& [line, reading] : read) {
      std::string text;
      kvx::_charinfo** charTail = &line->chars;
      for (const kvx::_charinfo& info : reading.chars) {
        auto* node = new kvx::_charinfo(info);
        *charTail = node;
        charTail = &node->next;
        ++line->charCount;
        text.append(static_cast<size_t>(info.spacesBefore), ' ');
        AppendCode(text, info.codes[0]);
      }
      if (onText != nullptr) onText(text.data());
    }
    return first;
  } catch (...) {
    FreeRecognition(first);
    return nullptr;
  }
}

void FreeSegmentation(kvx::_seg_regioninfo* regions) {
  recordlists::DeleteList(regions, [](kvx::_seg_regioninfo& region) {
    recordlists::DeleteList(region.lines,
                            [](kvx::_seg_lineinfo& line) { recordlists::DeleteList(line.boxes); });
  });
}

void FreeRecognition(kvx::_regioninfo* regions) {
  recordlists::DeleteList(regions, [](kvx::_regioninfo& region) {
    recordlists::DeleteList(region.lines, [](kvx::_lineinfo& line) { recordlists::DeleteList(line.chars); });
  });
}

bool HasModel(const char* folder, const std::string& language) {
  try {
    const std::lock_guard<std::mutex> lock(CallLock());
    return tesskit::HasLanguageData(ModelFolder(folder, language), language);
  } catch (...) {
    return false;
  }
}

}  // namespace rowsplit
