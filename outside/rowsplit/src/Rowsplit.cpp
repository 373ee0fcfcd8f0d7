// Line segmentation and recognition of CJK text blocks over Tesseract.
#include "Rowsplit.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "leptpix/LeptonicaPix.h"
#include "recordlists/DeleteList.h"
#include "tesskit/Tesskit.h"
#include "win/cjk.h"
#include "win/codepage.h"
#include "win/globalmem.h"

namespace rowsplit {
namespace {

using leptpix::PixPtr;

// Blank pixels put around a line before it is recognised: the line models read best with a margin.
constexpr int kLineBorder = 16;
// The resolution Tesseract is told: the SDK works at 300 dpi.
constexpr int kResolution = 300;
// Lines at least this thick (pixels of the 300 dpi page) are read from a grey copy at half the size.
constexpr int kHalvedThickness = 40;
// The code that stands for a character the code page cannot hold, rated wrong.
constexpr uint16_t kUnknownCode = '?';
constexpr uint16_t kUnknownDistance = 999;
// The type letter of every character: Tesseract does not tell type faces apart.
constexpr int32_t kTypeLetter = 'S';
constexpr int32_t kVerticalBit = 0x80;

struct Rect {
  int left = 0, top = 0, right = -1, bottom = -1;  // edges inclusive
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Empty() const { return right < left || bottom < top; }
};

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
Rect ClipToPage(Rect rect, int width, int height) {
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min(rect.right, width - 1);
  rect.bottom = std::min(rect.bottom, height - 1);
  return rect;
}

PixPtr Cut(PIX* page, const Rect& rect) {
  return leptpix::ClipPix(page, rect.left, rect.top, rect.right, rect.bottom);
}

bool Ink(PIX* pix, int x, int y) {
  const l_uint32* line = pixGetData(pix) + static_cast<size_t>(y) * pixGetWpl(pix);
  return GET_DATA_BIT(line, x) != 0;
}

// The inked part of `rect` of a 1-bit pix; empty when it holds no ink.
Rect InkBounds(PIX* pix, const Rect& rect) {
  Rect ink{rect.right + 1, rect.bottom + 1, rect.left - 1, rect.top - 1};
  for (int y = rect.top; y <= rect.bottom; ++y)
    for (int x = rect.left; x <= rect.right; ++x)
      if (Ink(pix, x, y)) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

// The recogniser of `language` with data from `folder` (or Tesseract's own folder).
tesseract::TessBaseAPI* Recogniser(const char* folder, const std::string& language) {
  const std::string dataFolder = tesskit::DataFolderFor(folder ? folder : "", language).value_or("");
  tesseract::TessBaseAPI* api = tesskit::KeptEngine(dataFolder, language);
  // Alternatives of each character from the line model.
  if (api != nullptr) api->SetVariable("lstm_choice_mode", "2");
  return api;
}

// The bands of `rect` of a 1-bit pix between its nearly blank rows (columns for vertical writing): rows
// with a thirtieth of the most ink or less, as lines set a few pixels apart touch here and there.
std::vector<Rect> BandsOf(PIX* pix, const Rect& rect, bool vertical) {
  const int first = vertical ? rect.left : rect.top, last = vertical ? rect.right : rect.bottom;
  std::vector<int> ink;
  for (int i = first; i <= last; ++i) {
    int count = 0;
    for (int j = vertical ? rect.top : rect.left; j <= (vertical ? rect.bottom : rect.right); ++j)
      count += (vertical ? Ink(pix, i, j) : Ink(pix, j, i)) ? 1 : 0;
    ink.push_back(count);
  }
  std::vector<Rect> bands;
  if (ink.empty()) return bands;
  const int faint = *std::max_element(ink.begin(), ink.end()) / 30;
  for (int i = 0, start = -1; i <= static_cast<int>(ink.size()); ++i) {
    const bool inked = i < static_cast<int>(ink.size()) && ink[static_cast<size_t>(i)] > faint;
    if (inked && start < 0) start = i;
    if (!inked && start >= 0) {
      const Rect band = vertical ? Rect{first + start, rect.top, first + i - 1, rect.bottom}
                                 : Rect{rect.left, first + start, rect.right, first + i - 1};
      const Rect bounds = InkBounds(pix, band);
      if (!bounds.Empty()) bands.push_back(bounds);
      start = -1;
    }
  }
  return bands;
}

// `line` of a 1-bit pix split in two at the widest of its nearly blank runs of rows (columns for vertical
// writing), when both sides are at least `least` pixels thick; else `line` alone. Only the widest run
// counts: beside the rows of a full line, those of a short one hold so little ink that it falls into bands
// itself.
std::vector<Rect> SplitAtWidestGap(PIX* block, const Rect& line, bool vertical, int least) {
  const std::vector<Rect> bands = BandsOf(block, line, vertical);
  if (bands.size() < 2) return {line};
  auto start = [vertical](const Rect& r) { return vertical ? r.left : r.top; };
  auto end = [vertical](const Rect& r) { return vertical ? r.right : r.bottom; };
  size_t widest = 0;
  for (size_t k = 1; k + 1 < bands.size(); ++k) {
    if (start(bands[k + 1]) - end(bands[k]) > start(bands[widest + 1]) - end(bands[widest])) widest = k;
  }
  const int cut = end(bands[widest]);
  const Rect first = InkBounds(block, vertical ? Rect{line.left, line.top, cut, line.bottom}
                                               : Rect{line.left, line.top, line.right, cut});
  const Rect second = InkBounds(block, vertical ? Rect{cut + 1, line.top, line.right, line.bottom}
                                                : Rect{line.left, cut + 1, line.right, line.bottom});
  auto thick = [&](const Rect& r) { return !r.Empty() && (vertical ? r.Width() : r.Height()) >= least; };
  if (!thick(first) || !thick(second)) return {line};
  return {first, second};
}

// Tesseract's layout analysis sometimes gives two tightly set lines as one line, beside one of them: a line
// more than half again as thick as the block's (lower) median line is split in two when that gives lines
// of at least half the median thickness, and a line mostly covered by one taken before is left out, so
// that no line is read twice. The one line of a block of one line (a paragraph of a full line and a short
// one) has none to be measured against: it is split when that gives lines a third as thick as it or more.
std::vector<Rect> SplitMergedLines(PIX* block, std::vector<Rect> lines, bool vertical) {
  if (lines.empty()) return lines;
  auto thickness = [vertical](const Rect& r) { return vertical ? r.Width() : r.Height(); };
  std::vector<int> sizes;
  for (const Rect& line : lines) sizes.push_back(thickness(line));
  // The lower median: of a line and the two lines merged, the line.
  const auto middle = sizes.begin() + static_cast<std::ptrdiff_t>((sizes.size() - 1) / 2);
  std::nth_element(sizes.begin(), middle, sizes.end());
  const int median = *middle;
  std::vector<Rect> out;
  // A line already taken covers more than half of `line`.
  auto taken = [&](const Rect& line) {
    return std::any_of(out.begin(), out.end(), [&](const Rect& other) {
      const int64_t w = std::min(line.right, other.right) - std::max(line.left, other.left) + 1;
      const int64_t h = std::min(line.bottom, other.bottom) - std::max(line.top, other.top) + 1;
      return w > 0 && h > 0 && w * h * 2 > int64_t{line.Width()} * line.Height();
    });
  };
  for (const Rect& line : lines) {
    std::vector<Rect> parts = {line};
    if (lines.size() == 1) {
      parts = SplitAtWidestGap(block, line, vertical, (thickness(line) + 2) / 3);
    } else if (thickness(line) * 2 > median * 3) {
      parts = SplitAtWidestGap(block, line, vertical, (median + 1) / 2);
    }
    for (const Rect& part : parts) {
      if (!taken(part)) out.push_back(part);
    }
  }
  return out;
}

// Whether column `i` (row `i` in vertical writing) of `line` holds ink anywhere across the line.
bool InkAcross(PIX* pix, const Rect& line, bool vertical, int i) {
  for (int j = vertical ? line.left : line.top; j <= (vertical ? line.right : line.bottom); ++j)
    if (vertical ? Ink(pix, j, i) : Ink(pix, i, j)) return true;
  return false;
}

// Ink Tesseract's layout analysis leaves out of every line it finds (a paragraph's last line of two
// characters under a full one): each run of the block's inked rows (columns in vertical writing) that no
// line reaches, at least a third as thick as the lines found, becomes a line of its own.
void AddLinesLeftOut(PIX* block, bool vertical, std::vector<Rect>& lines) {
  if (lines.empty()) return;
  const int width = static_cast<int>(pixGetWidth(block));
  const int height = static_cast<int>(pixGetHeight(block));
  const int across = vertical ? width : height;
  std::vector<bool> reached(static_cast<size_t>(across), false);
  std::vector<int> thicknesses;
  for (const Rect& line : lines) {
    const int first = vertical ? line.left : line.top, last = vertical ? line.right : line.bottom;
    for (int i = std::max(first, 0); i <= last && i < across; ++i) reached[static_cast<size_t>(i)] = true;
    thicknesses.push_back(last - first + 1);
  }
  std::nth_element(thicknesses.begin(),
                   thicknesses.begin() + static_cast<std::ptrdiff_t>(thicknesses.size() / 2),
                   thicknesses.end());
  const int least = std::max(thicknesses[thicknesses.size() / 2] / 3, 1);
  const Rect whole{0, 0, width - 1, height - 1};
  for (int i = 0, start = -1; i <= across; ++i) {
    const bool open = i < across && !reached[static_cast<size_t>(i)] && InkAcross(block, whole, !vertical, i);
    if (open && start < 0) start = i;
    if (!open && start >= 0) {
      if (i - start >= least) {
        const Rect band = vertical ? Rect{start, 0, i - 1, height - 1} : Rect{0, start, width - 1, i - 1};
        lines.push_back(InkBounds(block, band));
      }
      start = -1;
    }
  }
}

// Tesseract's boxes of tightly set lines overlap: a line's box reaches a few pixels into the line beside
// it, whose edge the recogniser then reads as characters of its own (the tops of 会 and 計 as "ーー") and
// which stretches a short line to its neighbour's length. Where the boxes of two lines overlap, both along
// and across, they are cut apart at the emptiest rows (columns in vertical writing) between their middles:
// the widest run of the rows with the least ink along the stretch the two lines share, when those rows are
// nearly blank (a thirtieth of the most ink there or less, as in BandsOf).
void SeparateOverlappingLines(PIX* block, std::vector<Rect>& lines, bool vertical) {
  auto acrossStart = [vertical](Rect& r) -> int& { return vertical ? r.left : r.top; };
  auto acrossEnd = [vertical](Rect& r) -> int& { return vertical ? r.right : r.bottom; };
  auto alongStart = [vertical](const Rect& r) { return vertical ? r.top : r.left; };
  auto alongEnd = [vertical](const Rect& r) { return vertical ? r.bottom : r.right; };
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = i + 1; j < lines.size(); ++j) {
      Rect* first = &lines[i];
      Rect* second = &lines[j];
      if (acrossStart(*first) + acrossEnd(*first) > acrossStart(*second) + acrossEnd(*second))
        std::swap(first, second);
      const int from = std::max(alongStart(*first), alongStart(*second));
      const int to = std::min(alongEnd(*first), alongEnd(*second));
      if (from > to || first->Empty() || second->Empty() || acrossEnd(*first) < acrossStart(*second))
        continue;
      const int low = (acrossStart(*first) + acrossEnd(*first)) / 2 + 1;
      const int high = (acrossStart(*second) + acrossEnd(*second)) / 2 - 1;
      if (low > high) continue;  // one line twice, or a line inside another: left as they are
      std::vector<int> counts;
      for (int k = low; k <= high; ++k) {
        int count = 0;
        for (int a = from; a <= to; ++a) count += (vertical ? Ink(block, k, a) : Ink(block, a, k)) ? 1 : 0;
        counts.push_back(count);
      }
      const int least = *std::min_element(counts.begin(), counts.end());
      // Lines set on a slant overlap without a blank between them: they stay as they are.
      if (least > *std::max_element(counts.begin(), counts.end()) / 30) continue;
      int bestStart = 0, bestLength = 0;
      for (int k = 0, run = 0; k < static_cast<int>(counts.size()); ++k) {
        run = counts[static_cast<size_t>(k)] == least ? run + 1 : 0;
        if (run > bestLength) {
          bestLength = run;
          bestStart = k - run + 1;
        }
      }
      // Each line keeps the blank rows: beyond the stretch the two share, a line's ink may reach into them.
      acrossEnd(*first) = std::min(acrossEnd(*first), low + bestStart + bestLength - 1);
      acrossStart(*second) = std::max(acrossStart(*second), low + bestStart);
    }
  }
}

// The runs of inked rows (columns in vertical writing) of a block between blank ones, each drawn in to its
// ink, top to bottom (left to right).
std::vector<Rect> InkedRuns(PIX* block, bool vertical) {
  const int width = static_cast<int>(pixGetWidth(block));
  const int height = static_cast<int>(pixGetHeight(block));
  const Rect whole{0, 0, width - 1, height - 1};
  const int across = vertical ? width : height;
  std::vector<Rect> runs;
  for (int i = 0, start = -1; i <= across; ++i) {
    const bool inked = i < across && InkAcross(block, whole, !vertical, i);
    if (inked && start < 0) start = i;
    if (!inked && start >= 0) {
      runs.push_back(
          InkBounds(block, vertical ? Rect{start, 0, i - 1, height - 1} : Rect{0, start, width - 1, i - 1}));
      start = -1;
    }
  }
  return runs;
}

// The lines of a block whose lines stand apart: its inked runs, when none is more than half again as thick
// as the median run or less than a third as thick (two lines that touch, a heading, specks); else nothing.
// A word processor's page gives such a block, and its runs are its lines exactly, where Tesseract's layout
// analysis gives a tightly set paragraph's short last line a box that cuts off its feet and one box to the
// two lines after it. In reading order: top to bottom, or right to left.
std::vector<Rect> BlankSeparatedLines(PIX* block, bool vertical) {
  std::vector<Rect> lines = InkedRuns(block, vertical);
  if (lines.empty()) return lines;
  std::vector<int> thicknesses;
  for (const Rect& line : lines) thicknesses.push_back(vertical ? line.Width() : line.Height());
  std::vector<int> sorted = thicknesses;
  std::sort(sorted.begin(), sorted.end());
  const int median = sorted[(sorted.size() - 1) / 2];
  const bool even = std::all_of(thicknesses.begin(), thicknesses.end(), [median](int thickness) {
    return thickness * 2 <= median * 3 && thickness * 3 >= median;
  });
  if (!even) lines.clear();
  if (vertical) std::reverse(lines.begin(), lines.end());
  return lines;
}

// Text lines of a block (coordinates of `block`) in reading order: top to bottom, or right to left for
// vertical writing. Lines that stand apart as they are; else Tesseract's layout analysis, and a block it
// finds no line in is split by its blank rows (or columns).
std::vector<Rect> LinesOf(PIX* block, bool vertical) {
  std::vector<Rect> lines = BlankSeparatedLines(block, vertical);
  if (!lines.empty()) return lines;
  const int width = static_cast<int>(pixGetWidth(block));
  const int height = static_cast<int>(pixGetHeight(block));
  if (tesseract::TessBaseAPI* api = tesskit::KeptLayoutAnalyser()) {
    api->SetPageSegMode(vertical ? tesseract::PSM_SINGLE_BLOCK_VERT_TEXT : tesseract::PSM_SINGLE_BLOCK);
    api->SetImage(block);
    std::unique_ptr<tesseract::PageIterator> it(api->AnalyseLayout());
    if (it) {
      do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) continue;
        Rect line = ClipToPage({left, top, right - 1, bottom - 1}, width, height);
        if (!line.Empty()) line = InkBounds(block, line);
        if (!line.Empty()) lines.push_back(line);
      } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    api->Clear();
  }
  // Without a line of Tesseract's: the runs of inked rows (columns).
  if (lines.empty()) lines = InkedRuns(block, vertical);
  AddLinesLeftOut(block, vertical, lines);
  lines = SplitMergedLines(block, std::move(lines), vertical);
  SeparateOverlappingLines(block, lines, vertical);
  for (Rect& line : lines) line = InkBounds(block, line);
  std::erase_if(lines, [](const Rect& line) { return line.Empty(); });
  std::sort(lines.begin(), lines.end(), [vertical](const Rect& a, const Rect& b) {
    return vertical ? a.right > b.right : a.top < b.top;
  });
  return lines;
}

// Character cells of a line: runs of inked columns (rows for vertical writing) joined while the cell
// stays about as long as the line is thick, since CJK characters are square and their parts lie apart.
std::vector<Rect> CellsOf(PIX* block, const Rect& line, bool vertical) {
  const int thickness = vertical ? line.Width() : line.Height();
  const int first = vertical ? line.top : line.left;
  const int last = vertical ? line.bottom : line.right;
  std::vector<std::pair<int, int>> runs;
  for (int i = first; i <= last; ++i) {
    if (!InkAcross(block, line, vertical, i)) continue;
    if (!runs.empty() && runs.back().second == i - 1) {
      runs.back().second = i;
    } else {
      runs.emplace_back(i, i);
    }
  }
  std::vector<Rect> cells;
  const int longest = thickness * 115 / 100;
  const int widestGap = thickness * 2 / 5;
  for (size_t k = 0; k < runs.size();) {
    int start = runs[k].first, end = runs[k].second;
    for (++k; k < runs.size() && runs[k].second - start < longest && runs[k].first - end - 1 <= widestGap;
         ++k)
      end = runs[k].second;
    Rect cell = vertical ? Rect{line.left, start, line.right, end} : Rect{start, line.top, end, line.bottom};
    cells.push_back(InkBounds(block, cell));
  }
  return cells;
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
  const Rect area = ClipToPage({block.left, block.top, block.right, block.bottom},
                               static_cast<int>(pixGetWidth(page)), static_cast<int>(pixGetHeight(page)));
  if (area.Empty()) return region;
  PixPtr pix = Cut(page, area);
  if (!pix) return region;
  kvx::_seg_lineinfo** lineTail = &region->lines;
  for (const Rect& line : LinesOf(pix.get(), vertical)) {
    if (region->lineCount == INT16_MAX) break;
    std::vector<Rect> cells = CellsOf(pix.get(), line, vertical);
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
// line itself. `cut` is the line's rectangle of the page; a piece of ink that touches its top or bottom
// edge (its sides in vertical writing) without reaching its middle third belongs to the line beside it,
// which a word processor sets a few pixels away, and is passed over. A connected piece covers every
// position from its first to its last, so the pieces' boxes give the positions.
std::vector<bool> OwnInkAlong(PIX* cut, bool vertical) {
  const int length = static_cast<int>(vertical ? pixGetHeight(cut) : pixGetWidth(cut));
  const int thickness = static_cast<int>(vertical ? pixGetWidth(cut) : pixGetHeight(cut));
  std::vector<bool> inked(static_cast<size_t>(std::max(length, 0)), false);
  BOXA* pieces = pixConnCompBB(cut, 8);
  if (pieces == nullptr) return inked;
  for (l_int32 i = 0; i < boxaGetCount(pieces); ++i) {
    l_int32 x = 0, y = 0, w = 0, h = 0;
    if (boxaGetBoxGeometry(pieces, i, &x, &y, &w, &h) != 0) continue;
    const int across = vertical ? x : y, acrossEnd = across + (vertical ? w : h);
    const bool atEdge = across == 0 || acrossEnd == thickness;
    const bool reachesMiddle = acrossEnd > thickness / 3 && across < thickness - thickness / 3;
    if (atEdge && !reachesMiddle) continue;
    const int along = vertical ? y : x, alongEnd = along + (vertical ? h : w);
    for (int k = std::max(along, 0); k < std::min(alongEnd, length); ++k)
      inked[static_cast<size_t>(k)] = true;
  }
  boxaDestroy(&pieces);
  return inked;
}

// The widest run of positions from `from` to `to` of `inked` without ink: the blank printed between two
// characters.
int BlankBetween(const std::vector<bool>& inked, int from, int to) {
  int widest = 0, run = 0;
  for (int i = std::max(from, 0); i <= to && i < static_cast<int>(inked.size()); ++i) {
    run = inked[static_cast<size_t>(i)] ? 0 : run + 1;
    widest = std::max(widest, run);
  }
  return widest;
}

// Sets the boxes of a line's characters, in reading order, from the line's own ink: its cells of ink in
// order when there are as many as characters. Tesseract's boxes for vertical text do not say where a
// character is printed (they lie across the column at its foot, without width): a vertical line's
// characters otherwise take equal shares of the length from the first cell to the last, as CJK
// characters stand an em apart down a column. A horizontal line otherwise keeps Tesseract's boxes, which
// drift along a line of CJK print by up to a character and catch up again.
void PlaceOnInkCells(PIX* page, const Rect& line, bool vertical, std::vector<kvx::_charinfo>& chars) {
  const std::vector<Rect> cells = CellsOf(page, line, vertical);
  if (cells.empty() || chars.empty() || (!vertical && cells.size() != chars.size())) return;
  const int first = cells.front().top, length = cells.back().bottom - first + 1;
  const auto count = static_cast<int>(chars.size());
  for (int i = 0; i < count; ++i) {
    kvx::_charinfo& c = chars[static_cast<size_t>(i)];
    if (cells.size() == chars.size()) {
      const Rect& cell = cells[static_cast<size_t>(i)];
      c.left = cell.left;
      c.top = cell.top;
      c.right = cell.right;
      c.bottom = cell.bottom;
    } else {
      c.left = line.left;
      c.right = line.right;
      c.top = first + length * i / count;
      c.bottom = first + length * (i + 1) / count - 1;
    }
  }
}

// What decides the space before a character: whether Tesseract begins a word there, the gap to the
// character before, and the character itself.
struct Break {
  bool wordStart;
  int gap;
  char32_t character;
};

// Reads `area` of the page (a line, or one character cell of a line) in `mode` and appends its characters,
// in reading order with page coordinates, to `chars` and what decides their spaces to `breaks`. Tesseract's
// own word starts mark the breaks, and `area`'s first character when `startsWord`.
void ReadArea(tesseract::TessBaseAPI& api, PIX* page, const Rect& area, bool vertical, const Script& script,
              tesseract::PageSegMode mode, bool startsWord, std::vector<kvx::_charinfo>& chars,
              std::vector<Break>& breaks) {
  const int thickness = vertical ? area.Width() : area.Height();
  // The area alone, in a white margin of a quarter of its thickness and the border: the ink around it
  // belongs to the lines beside it, which a word processor sets a few pixels away, and parts of them read
  // as characters of this line.
  const int border = kLineBorder + thickness / 4 + 2;
  PixPtr cut = Cut(page, area);
  if (!cut) return;
  PixPtr framed(pixAddBorder(cut.get(), border, 0));
  if (!framed) return;
  // The line models were trained on grey, anti-aliased print and read grey lines best: from the hard edges
  // of a 1-bit line they misread strokes (門 as "站]"). A line thick enough is read from a grey copy at
  // half the size, each pixel the share of ink of the four it stands for, which gives back the soft edges;
  // the boxes Tesseract reports there are scaled back to the page. Korean lines keep the page's pixels:
  // its words, which its spaces follow, begin less reliably in the grey copy.
  const int shrink = thickness >= kHalvedThickness && !script.spacedWords ? 2 : 1;
  PixPtr shown(shrink == 2 ? pixScaleToGray2(framed.get()) : pixClone(framed.get()));
  if (!shown) return;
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

// Recognises one line of the page; its characters in reading order with page coordinates. A line the
// line model reads as nothing is read again character cell by character cell, each cell alone as one
// character: the Chinese models give nothing for some short lines whose characters they read one by one
// (玉米 alone in a table cell). A line that reads as nothing either way holds no character.
std::vector<kvx::_charinfo> RecogniseLine(tesseract::TessBaseAPI& api, PIX* page, const Rect& line,
                                          bool vertical, const Script& script) {
  std::vector<kvx::_charinfo> chars;
  const Rect area =
      ClipToPage(line, static_cast<int>(pixGetWidth(page)), static_cast<int>(pixGetHeight(page)));
  if (area.Empty()) return chars;
  PixPtr cut = Cut(page, area);
  if (!cut) return chars;
  const std::vector<bool> ownInk = OwnInkAlong(cut.get(), vertical);
  std::vector<Break> breaks;
  ReadArea(api, page, area, vertical, script,
           vertical ? tesseract::PSM_SINGLE_BLOCK_VERT_TEXT : tesseract::PSM_SINGLE_LINE, false, chars,
           breaks);
  if (chars.empty()) {
    for (const Rect& cell : CellsOf(page, area, vertical))
      ReadArea(api, page, cell, vertical, script, tesseract::PSM_SINGLE_CHAR, true, chars, breaks);
  }
  std::vector<int> extents;
  // Korean keeps Tesseract's boxes: its spaces and Latin words break the cells apart.
  if (vertical || !script.spacedWords) PlaceOnInkCells(page, area, vertical, chars);
  // The gap is the blank printed between the two characters' middles: Tesseract's symbol boxes come
  // from its recogniser's steps and are often several pixels off either way.
  const int lineStart = vertical ? area.top : area.left;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (breaks[i].wordStart) {
      breaks[i].gap = BlankBetween(ownInk, Middle(chars[i - 1], vertical) - lineStart,
                                   Middle(chars[i], vertical) - lineStart);
    }
    extents.push_back(vertical ? chars[i].right - chars[i].left + 1 : chars[i].bottom - chars[i].top + 1);
  }
  if (!script.spacedWords) {
    for (size_t i = 0; i < chars.size(); ++i) {
      const bool besideCjk = (i > 0 && win::IsCjkCharacter(breaks[i - 1].character)) ||
                             (i + 1 < chars.size() && win::IsCjkCharacter(breaks[i + 1].character));
      if (!besideCjk) continue;
      if (std::optional<FullWidthSign> sign = FullWidthSignOf(breaks[i].character, script.codePage)) {
        chars[i].codes[0] = sign->code;
        breaks[i].character = sign->character;
      }
    }
  }
  // The size of the line's characters across it: the median, as a bracket or a merged box may stand out.
  if (!extents.empty()) {
    std::nth_element(extents.begin(), extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2),
                     extents.end());
    const int size = std::max(extents[extents.size() / 2], 1);
    for (size_t i = 1; i < chars.size(); ++i) {
      if (breaks[i].wordStart &&
          SpaceBefore(script, breaks[i - 1].character, breaks[i].character, breaks[i].gap, size))
        chars[i].spacesBefore = 1;
    }
  }
  return chars;
}

}  // namespace

bool SpaceBefore(const Script& script, char32_t previous, char32_t current, int gap, int size) {
  if (!script.spacedWords && win::IsCjkCharacter(previous) && win::IsCjkCharacter(current)) return false;
  return gap * 100 > size * 27;
}

uint16_t DistanceOf(float confidence) {
  const float clamped = std::clamp(confidence, 0.0f, 100.0f);
  return static_cast<uint16_t>(std::lround((100.0f - clamped) * 5.0f));
}

kvx::_seg_regioninfo* Segment(void* bitsHandle, short width, short height, const kvx::_recblock* blocks) {
  try {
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
    if (regions == nullptr) return nullptr;
    PixPtr page = PagePix(bitsHandle, width, height);
    if (!page) return nullptr;
    tesskit::KeepOnThisThread();
    kvx::_regioninfo** tail = &first;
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
      if (api == nullptr) {
        FreeRecognition(first);
        return nullptr;
      }
      kvx::_lineinfo** lineTail = &region->lines;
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
        std::vector<kvx::_charinfo> chars = RecogniseLine(*api, page.get(), lineRect, vertical, script);
        if (chars.empty() || region->lineCount == INT16_MAX) continue;
        auto* line = new kvx::_lineinfo{};
        *lineTail = line;
        lineTail = &line->next;
        ++region->lineCount;
        line->left = segLine->left;
        line->top = segLine->top;
        line->right = segLine->right;
        line->bottom = segLine->bottom;
        std::string text;
        kvx::_charinfo** charTail = &line->chars;
        for (const kvx::_charinfo& info : chars) {
          auto* node = new kvx::_charinfo(info);
          *charTail = node;
          charTail = &node->next;
          ++line->charCount;
          text.append(static_cast<size_t>(info.spacesBefore), ' ');
          AppendCode(text, info.codes[0]);
        }
        if (onText != nullptr) onText(text.data());
      }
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

bool Prepare(const char* folder, const std::string& language) {
  try {
    return Recogniser(folder, language) != nullptr;
  } catch (...) {
    return false;
  }
}

void ReleaseEngines() { tesskit::ReleaseKeptEngines(); }

}  // namespace rowsplit
