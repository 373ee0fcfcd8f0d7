// Recognition: the layout's text columns go to the segmenter and recogniser of the page's language (Latin
// regions and Latin pages to alpha20), their lists become the result, Latin region texts are spliced in
// and the text is laid out again in layout order with tables drawn as text.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CColumn.h"
#include "COCREngine.h"
#include "CTable.h"
#include "CharBoxLines.h"
#include "MergedResult.h"
#include "RegionKinds.h"
#include "ResultFile.h"
#include "RuleRemnants.h"
#include "SdkWindows.h"
#include "TableText.h"
#include "TextOutOfTables.h"
#include "UnreadInk.h"
#include "WorkingResolution.h"

namespace kvsdk {
namespace {

// The table text buffers of the two re-layouts.
constexpr size_t kCjkTableBuffer = 512000;
constexpr size_t kLatinTableBuffer = 256000;

// The recognisers' line callback (the line texts are not used) and their cancel question (never).
void OnRecogText(char* /*text*/) {}
int IsRecogCancelled() { return 0; }

bool HasArea(const CRect& rect) { return rect.left < rect.right && rect.top < rect.bottom; }

bool IsTextColumnKind(int32_t kind) { return kind == kKindHorizontal || kind == kKindVertical; }

CTable* AsTableWithGrid(CRectRoot* region) {
  auto* table = region->GetKind() == kKindTable ? dynamic_cast<CTable*>(region) : nullptr;
  return table && table->grid() ? table : nullptr;
}

// Calls visit(column) for the text columns in order: the root's text and vertical children, and a
// table's cell columns at the table's place.
template <typename Visit>
void ForEachTextColumn(CRectRoot& root, Visit visit) {
  for (int i = 0; i < root.Count(); ++i) {
    CRectRoot* child = root.GetAt(i);
    if (IsTextColumnKind(child->GetKind())) {
      if (auto* column = dynamic_cast<CColumn*>(child)) visit(*column);
    } else if (child->GetKind() == kKindTable) {
      for (int j = 0; j < child->Count(); ++j) {
        if (auto* cell = dynamic_cast<CColumn*>(child->GetAt(j))) visit(*cell);
      }
    }
  }
}

// Each text column that gave a block takes the next record's line count as its region value. Columns
// without area gave no block, so they take no record either (the records would shift otherwise).
template <typename Record>
void PairLineCounts(CRectRoot& root, const Record* list) {
  ForEachTextColumn(root, [&](CColumn& column) {
    if (list == nullptr || !HasArea(column)) return;
    column.setRegionValue(list->lineCount);
    list = list->next;
  });
}

// A page image's working bits locked for the time of a view.
class LockedBits {
 public:
  explicit LockedBits(const CPageImage& page) : handle_(page.GetBitsHandle()) {
    auto [width, height] = page.GetSize();
    view_ = PageBits{static_cast<uint8_t*>(win::GlobalLock(handle_)), width, height};
  }
  ~LockedBits() {
    if (view_.rows) win::GlobalUnlock(handle_);
  }
  LockedBits(const LockedBits&) = delete;
  LockedBits& operator=(const LockedBits&) = delete;
  const PageBits& view() const { return view_; }

 private:
  win::HGLOBAL handle_;
  PageBits view_;
};

// The table's grid found anew on `bits` (whose ruling lines formstrip removes), with its cell columns.
void RebuildGrid(CTable& table, const PageBits& bits) {
  if (table.grid()) table.ReleaseContent();
  table.DetectGrid(bits);
  if (table.grid() && table.Count() == 0) table.BuildCells();
}

// Every table's grid found anew on `bits` (a page of `dpi` dots per inch), the pieces of its rules that
// stay in its cells cleared, then the text columns cut out of the tables that have one, so that a table's
// words are read once, as its cells.
void PrepareTables(CRectRoot& root, const PageBits& bits, int dpi) {
  for (int i = 0; i < root.Count(); ++i) {
    if (auto* table =
            root.GetAt(i)->GetKind() == kKindTable ? dynamic_cast<CTable*>(root.GetAt(i)) : nullptr) {
      RebuildGrid(*table, bits);
      ClearRuleRemnants(*table, bits, dpi);
    }
  }
  CutTextOutOfTables(root, bits);
}

// Links a vector of records into a list; null when it is empty.
template <typename Block>
Block* Link(std::vector<Block>& blocks) {
  for (size_t i = 0; i + 1 < blocks.size(); ++i) blocks[i].next = &blocks[i + 1];
  return blocks.empty() ? nullptr : blocks.data();
}

// The Latin-recogniser blocks of the text columns that have area, the tables prepared on `bits` (a page
// of `dpi` dots per inch).
std::vector<kvx::_recblockeng> LatinBlocksOfColumns(CRectRoot& root, const PageBits& bits, int dpi) {
  PrepareTables(root, bits, dpi);
  std::vector<kvx::_recblockeng> blocks;
  auto add = [&](const CRect& rect) {
    if (!HasArea(rect)) return;
    blocks.push_back({static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.bottom),
                      static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.right), nullptr});
  };
  for (int i = 0; i < root.Count(); ++i) {
    CRectRoot* child = root.GetAt(i);
    if (IsTextColumnKind(child->GetKind())) {
      add(*child);
    } else if (const CTable* table = AsTableWithGrid(child)) {
      for (int j = 0; j < table->Count(); ++j) add(*table->GetAt(j));
    }
  }
  return blocks;
}

bool HasCharacters(const kvx::_regioninfo* list) {
  for (; list; list = list->next) {
    for (const kvx::_lineinfo* line = list->lines; line; line = line->next) {
      if (line->chars) return true;
    }
  }
  return false;
}

bool HasLatinCharacters(const kvx::_regioninfoeng* list) {
  int64_t count = 0;
  for (; list; list = list->next) {
    for (const kvx::_lineinfoeng* line = list->lines; line; line = line->next) {
      for (const kvx::_wordinfoeng* word = line->words; word; word = word->next) count += word->charCount;
    }
  }
  return count > 0;
}

// Appends `lines` lines of `source` from `pos` to `out` and moves `pos` past them.
void TakeLines(TextBytes source, size_t& pos, int lines, std::vector<uint8_t>& out) {
  pos = std::min(pos, source.size());
  const size_t length = OffsetAfterLines(source.subspan(pos), lines);
  out.insert(out.end(), source.begin() + static_cast<ptrdiff_t>(pos),
             source.begin() + static_cast<ptrdiff_t>(pos + length));
  pos += length;
}

// A recogniser's line is read when it holds a character (Latin lines count the characters of their
// words).
bool IsRead(const kvx::_lineinfo& line) { return line.chars != nullptr; }
bool IsRead(const kvx::_lineinfoeng& line) {
  for (const kvx::_wordinfoeng* word = line.words; word; word = word->next)
    if (word->charCount > 0) return true;
  return false;
}

template <typename Line>
CRect RectOf(const Line& line) {
  return {line.left, line.top, line.right, line.bottom};
}

// A line read from ink the first reading left out is kept when the recogniser is sure or in doubt of at
// least half of its characters: ink that only looked like a line (a smudge, a mark of a scan) reads as
// characters rated wrong, which would make up a line the page does not hold.
bool IsReadWithConfidence(const kvx::_lineinfo& line) {
  int total = 0, wrong = 0;
  for (const kvx::_charinfo* c = line.chars; c; c = c->next, ++total)
    if (c->candidateCount < 1 || c->scores[0] > kCjkThresholds.doubtfulMax) ++wrong;
  return total > 0 && wrong * 2 <= total;
}
bool IsReadWithConfidence(const kvx::_lineinfoeng& line) {
  int total = 0, wrong = 0;
  for (const kvx::_wordinfoeng* word = line.words; word; word = word->next) {
    for (const kvx::_charinfoeng* c = word->chars; c; c = c->next, ++total)
      if (c->candidateCount < 1 || c->distance > kLatinPageThresholds.doubtfulMax) ++wrong;
  }
  return total > 0 && wrong * 2 <= total;
}

// The read lines of a result, and whether most of them run down the page.
template <typename Region>
std::vector<CRect> ReadLinesOf(const Region* list, int& vertical, int& horizontal) {
  std::vector<CRect> lines;
  for (; list; list = list->next) {
    bool down = false;
    if constexpr (requires { list->attributes; }) down = (list->attributes & 1) != 0;
    for (const auto* line = list->lines; line; line = line->next) {
      if (!IsRead(*line)) continue;
      lines.push_back(RectOf(*line));
      ++(down ? vertical : horizontal);
    }
  }
  return lines;
}

// A new text column for an unread line that lies in none, placed in the layout's reading order: before
// the first child that begins past it (below it, or left of it in vertical writing) and shares its
// columns (rows); at the end when none does.
CColumn* InsertColumnFor(CRectRoot& root, const CRect& line, bool vertical) {
  int index = root.Count();
  for (int i = 0; i < root.Count(); ++i) {
    const CRectRoot& child = *root.GetAt(i);
    const bool past = vertical
                          ? child.right < line.left && child.top <= line.bottom && line.top <= child.bottom
                          : child.top > line.top && child.left <= line.right && line.left <= child.right;
    if (past) {
      index = i;
      break;
    }
  }
  std::unique_ptr<CRectRoot> column = root.CreateChild(line, vertical ? kKindVertical : kKindHorizontal);
  auto* made = dynamic_cast<CColumn*>(column.get());
  if (!made || root.InsertAt(std::move(column), index) == 0) return nullptr;
  return made;
}

// The text column of the layout (of those `regions` pairs records with) in which `line` lies: the one
// holding its middle.
template <typename Region>
CColumn* HostOf(const std::vector<std::pair<CColumn*, Region*>>& regions, const CRect& line) {
  const CPoint middle{line.left + (line.right - line.left) / 2, line.top + (line.bottom - line.top) / 2};
  for (const auto& [column, region] : regions) {
    if (column->ContainsPoint(middle)) return column;
  }
  return nullptr;
}

template <typename Region>
bool IsVerticalRegion(const Region& region) {
  if constexpr (requires { region.attributes; })
    return (region.attributes & 1) != 0;
  else
    return false;
}

// Whether `line` is one of the `cut` read lines and a line read again (one of `readAgain`, which took its
// ink) meets it.
bool IsReadAgain(const CRect& line, const std::vector<CRect>& cut, const std::vector<CRect>& readAgain) {
  if (std::find(cut.begin(), cut.end(), line) == cut.end()) return false;
  return std::any_of(readAgain.begin(), readAgain.end(),
                     [&line](const CRect& whole) { return SharesPixels(line, whole); });
}

// Puts the lines read from unread ink (`again`, one region per line of `unread`, in that order) into the
// result: a line lying in a text column joins the lines of that column's region in reading order; any
// other becomes a text column of its own in the layout. A read line of `cut` (a part of a line that was
// read again whole) goes when a line read again meets it. `merged` receives the result; false when the
// lists do not pair up (the result then stays as it was).
template <typename Region, typename Line>
bool MergeUnread(CRectRoot& root, Region* result, const std::vector<CRect>& unread,
                 const std::vector<CRect>& cut, bool vertical, const Region* again,
                 MergedResult<Region, Line>& merged) {
  std::vector<std::pair<CColumn*, Region*>> paired;
  Region* record = result;
  ForEachTextColumn(root, [&](CColumn& column) {
    if (!HasArea(column)) return;
    paired.emplace_back(&column, record);
    if (record) record = record->next;
  });
  std::vector<const Region*> read;
  for (const Region* r = again; r; r = r->next) read.push_back(r);
  if (read.size() != unread.size()) return false;
  std::vector<std::pair<CColumn*, std::vector<const Line*>>> hosted;
  std::vector<std::pair<CColumn*, const Region*>> added;
  std::vector<CRect> readAgain;
  for (size_t i = 0; i < unread.size(); ++i) {
    std::vector<const Line*> lines;
    for (const Line* line = read[i]->lines; line; line = line->next)
      if (IsReadWithConfidence(*line)) lines.push_back(line);
    if (lines.empty()) continue;
    readAgain.push_back(unread[i]);
    if (CColumn* host = HostOf(paired, unread[i])) {
      hosted.emplace_back(host, std::move(lines));
    } else if (CColumn* column = InsertColumnFor(root, unread[i], vertical)) {
      added.emplace_back(column, read[i]);
    }
  }
  if (hosted.empty() && added.empty()) return false;
  ForEachTextColumn(root, [&](CColumn& column) {
    if (!HasArea(column)) return;
    for (const auto& [made, region] : added) {
      if (made != &column) continue;
      std::vector<const Line*> lines;
      for (const Line* line = region->lines; line; line = line->next)
        if (IsReadWithConfidence(*line)) lines.push_back(line);
      merged.Add(*region, std::move(lines), IsVerticalRegion(*region));
      return;
    }
    for (const auto& [original, region] : paired) {
      if (original != &column || region == nullptr) continue;
      std::vector<const Line*> lines;
      for (const Line* line = region->lines; line; line = line->next)
        if (!IsReadAgain(RectOf(*line), cut, readAgain)) lines.push_back(line);
      for (const auto& [host, more] : hosted)
        if (host == &column) lines.insert(lines.end(), more.begin(), more.end());
      merged.Add(*region, std::move(lines), IsVerticalRegion(*region));
      return;
    }
  });
  return true;
}

// The bands of the page ruled by the grids of the layout's tables on a page of `dpi` dots per inch.
std::vector<CRect> RuleBandsOfTables(CRectRoot& root, int dpi) {
  std::vector<CRect> bands;
  for (int i = 0; i < root.Count(); ++i) {
    if (const CTable* table = AsTableWithGrid(root.GetAt(i))) {
      const std::vector<CRect> more = RuleBandsOf(*table, dpi);
      bands.insert(bands.end(), more.begin(), more.end());
    }
  }
  return bands;
}

// Reads the text-like ink of `pageWithRules` (the copy the recognisers read, a page of `dpi` dots per inch)
// outside the bands the tables' grids rule that no read line of `result` covers, nor one of `covered`
// (pictures, Latin regions' lines), with `read` (the masked page's bits, the lines'
// rectangles, whether they run down; it answers the recogniser's list, one region per line) and puts the
// lines in their places. Answers the list to build the result from: `reading`'s merged list, or `result`.
template <typename Region, typename Line, typename Read>
Region* WithUnreadInkRead(CRectRoot& root, const PageBits& pageWithRules, int dpi, Region* result,
                          std::vector<CRect> covered, Read read, UnreadReading<Region, Line>& reading) {
  // The rules of the tables are no text, nor are the pieces of them that formstrip left (a scan's broken
  // rules, an empty table's frame): they are cleared.
  const std::vector<CRect> rules = RuleBandsOfTables(root, dpi);
  std::vector<uint8_t> withoutRules;
  PageBits page = pageWithRules;
  if (!rules.empty()) {
    withoutRules = BitsOutside(pageWithRules, rules);
    page.rows = withoutRules.data();
  }
  int down = 0, across = 0;
  const std::vector<CRect> readLines = ReadLinesOf(result, down, across);
  const bool vertical = down > across;
  const int32_t size = CharacterSizeOf(readLines, vertical);
  covered.insert(covered.end(), readLines.begin(), readLines.end());
  std::vector<CRect> unreadInk;
  std::vector<CRect> thinInk;
  std::vector<CRect> unread = UnreadLines(page, covered, size, vertical, &unreadInk, &thinInk);
  // A read line that is only a part of a line (a block's edge cut through its characters) is read again
  // whole, with the parts left out: lines of their own, or ink too thin for one.
  std::vector<CRect> parts = unread;
  parts.insert(parts.end(), thinInk.begin(), thinInk.end());
  std::vector<CRect> cut = CutReadLines(readLines, parts, size, vertical);
  // A read line whose full stop a block's edge left out is read again with it; so is a full stop that was
  // read alone, with the line it ends.
  std::vector<CRect> ended = ReadLinesEndedByAMark(readLines, thinInk, size, vertical);
  const std::vector<CRect> marks = MarksReadAsLines(readLines, unread, size, vertical);
  ended.insert(ended.end(), marks.begin(), marks.end());
  for (const CRect& line : ended)
    if (std::find(cut.begin(), cut.end(), line) == cut.end()) cut.push_back(line);
  if (!cut.empty()) {
    for (const CRect& line : cut) {
      if (const auto at = std::find(covered.begin(), covered.end(), line); at != covered.end())
        covered.erase(at);
    }
    unread = UnreadLines(page, covered, size, vertical, &unreadInk);
  }
  if (unread.empty()) return result;
  std::sort(unread.begin(), unread.end(), [vertical](const CRect& a, const CRect& b) {
    return vertical ? a.right > b.right : a.top < b.top;
  });
  // Only the unread lines' own ink comes back: the read ink their boxes reach over is read once.
  std::vector<uint8_t> left = BitsOutside(page, covered, unreadInk);
  reading.again = read(left, unread, vertical);
  if (reading.again == nullptr ||
      !MergeUnread(root, result, unread, cut, vertical, reading.again, reading.merged))
    return result;
  return reading.merged.first();
}

// The rectangles of a layout's pictures, whose ink is no text.
std::vector<CRect> PicturesOf(CRectRoot& root) {
  std::vector<CRect> pictures;
  for (int i = 0; i < root.Count(); ++i)
    if (root.GetAt(i)->GetKind() == kKindPicture) pictures.push_back(*root.GetAt(i));
  return pictures;
}

// The grey of the working page handed to the recogniser for the time of a reading (ReadsThinLinesInGrey),
// let go of at its end; nothing when the recogniser takes none.
class GreyPageOfReading {
 public:
  GreyPageOfReading(const LineRecognizer& recognizer, const CPageImage& page, bool wanted)
      : setGreyPage_(recognizer.setGreyPage) {
    if (!wanted || setGreyPage_ == nullptr) return;
    win::HGLOBAL rows = GreyRowsOf(page);
    if (rows == nullptr) return;
    const auto [width, height] = page.GetSize();
    set_ = setGreyPage_(rows, static_cast<short>(width), static_cast<short>(height)) != 0;
    win::GlobalFree(rows);
  }
  ~GreyPageOfReading() {
    if (set_) setGreyPage_(nullptr, 0, 0);
  }
  GreyPageOfReading(const GreyPageOfReading&) = delete;
  GreyPageOfReading& operator=(const GreyPageOfReading&) = delete;

 private:
  decltype(LineRecognizer::setGreyPage) setGreyPage_;
  bool set_ = false;
};

}  // namespace

std::unique_ptr<CPageImage> COCREngine::CopyWorkingBits() const {
  auto [width, height] = OpenPage->GetSize();
  const size_t bytes = static_cast<size_t>(OpenPage->RowBytes()) * static_cast<size_t>(height);
  win::HGLOBAL copy = win::GlobalAlloc(win::GHND, std::max<size_t>(bytes, 1));
  if (copy == nullptr) return nullptr;
  if (bytes > 0) {
    auto* dst = static_cast<uint8_t*>(win::GlobalLock(copy));
    ReadGlobalBytes(OpenPage->GetBitsHandle(), 0, dst, static_cast<int>(bytes));
    win::GlobalUnlock(copy);
  }
  auto image = std::make_unique<CPageImage>();
  image->AttachBits(copy, width, height);
  return image;
}

void COCREngine::BinarizeRegions() {
  const int depth = OpenPage->GetDepth();
  if (depth == 1) return;
  if (depth == 24 && ColorMode != 0) {
    PageRect unused{};
    OpenPage->BinarizeFindRedInk(&unused);
    return;
  }
  for (int i = 0; i < LayoutRoot->Count(); ++i) {
    const CRectRoot* child = LayoutRoot->GetAt(i);
    OpenPage->BinarizeRect(child->left, child->top, child->right, child->bottom);
  }
}

int COCREngine::SegmentRegions(kvx::_seg_regioninfo*& segments) {
  segments = nullptr;
  BinarizeRegions();
  // The rest of the reading reads the working image alone: a grey or colour page's source waits in its
  // file until a step reads it.
  OpenPage->SetSourceAside();
  OpenPage->FreeExtraBlock();
  std::unique_ptr<CPageImage> copy = CopyWorkingBits();
  if (!copy) return 0;
  auto [width, height] = copy->GetSize();
  std::vector<kvx::_recblock> blocks;
  {
    LockedBits bits(*copy);
    PrepareTables(*LayoutRoot, bits.view(), OpenPage->GetDpi());
    for (int i = 0; i < LayoutRoot->Count(); ++i) {
      CRectRoot* child = LayoutRoot->GetAt(i);
      if (IsTextColumnKind(child->GetKind())) {
        if (HasArea(*child)) {
          blocks.push_back({child->GetKind() == kKindVertical ? 1 : 0, child->left, child->top, child->right,
                            child->bottom, nullptr});
        }
      } else if (const CTable* table = AsTableWithGrid(child)) {
        for (int j = 0; j < table->Count(); ++j) {
          const CRectRoot* cell = table->GetAt(j);
          if (HasArea(*cell))
            blocks.push_back({0, cell->left, cell->top, cell->right, cell->bottom, nullptr});
        }
      }
    }
  }
  const LineRecognizer& recognizer = LineRecognizerFor(LanguageCode);
  if (recognizer.segment) {
    const std::string folder = SdkFolder() + "/";
    segments = recognizer.segment(copy->GetBitsHandle(), static_cast<short>(width),
                                  static_cast<short>(height), Link(blocks), folder.c_str());
  }
  PairLineCounts(*LayoutRoot, segments);
  // The copy without ruling lines is what the recogniser reads; the page keeps it until then.
  OpenPage->SetExtraBlock(copy->GetBitsHandle());
  copy->DetachBits();
  return 1;
}

int COCREngine::RecognizeCJK(kvx::_seg_regioninfo* segments, kvx::_regioninfo*& result) {
  result = nullptr;
  RegisterPopupWindowClass(nullptr);
  RegisterChildWindowClass(nullptr);
  const LineRecognizer& recognizer = LineRecognizerFor(LanguageCode);
  auto [width, height] = OpenPage->GetSize();
  const auto w = static_cast<short>(width), h = static_cast<short>(height);
  win::HGLOBAL extra = OpenPage->GetExtraBlock();
  try {
    if (recognizer.recognise == nullptr) {
      result = nullptr;
    } else if (LanguageCode == 'J' || LanguageCode == 'K') {
      const std::string folder = SdkFolder() + "/";
      result = recognizer.recognise(segments, extra, w, h, folder.c_str(), 0, 0, 0, &OnRecogText, nullptr);
    } else {
      // The Chinese recogniser codes its results in the output character set; a Latin output code asks
      // for the language's own.
      const char output = OutputCode == 'E' ? LanguageCode : OutputCode;
      result = recognizer.recognise(segments, extra, w, h, SdkFolder().c_str(), output,
                                    LanguageCode == 'B' ? 1 : 0, 0, &OnRecogText, &IsRecogCancelled);
    }
  } catch (...) {
    result = nullptr;
  }
  if (result) PairLineCounts(*LayoutRoot, result);
  return HasCharacters(result) ? 1 : 0;
}

int COCREngine::RecognizeLatin(kvx::_regioninfoeng*& result) {
  result = nullptr;
  if (LanguageCode != 'E') return 0;
  BinarizeRegions();
  OpenPage->SetSourceAside();
  OpenPage->FreeExtraBlock();
  std::unique_ptr<CPageImage> copy = CopyWorkingBits();
  if (!copy) return 0;
  std::vector<kvx::_recblockeng> blocks;
  const Alpha20Functions& alpha20 = Alpha20();
  {
    // alpha20 reads the copy whose tables' rules, and the pieces of them a turned scan leaves beside the
    // cells, are cleared, as the CJK recognisers do: read off the page itself, a cell's block took in the
    // steps of its straightened rules ("| Paper", "Total —") and rows of them ("|").
    LockedBits bits(*copy);
    blocks = LatinBlocksOfColumns(*LayoutRoot, bits.view(), OpenPage->GetDpi());
    if (alpha20.recognise) {
      auto [width, height] = copy->GetSize();
      result = alpha20.recognise(bits.view().rows, static_cast<short>(width), static_cast<short>(height),
                                 Link(blocks), nullptr, nullptr);
    }
  }
  // The copy stays with the page for the reading of the ink left unread.
  OpenPage->SetExtraBlock(copy->GetBitsHandle());
  copy->DetachBits();
  if (!HasLatinCharacters(result)) return 0;
  PairLineCounts(*LayoutRoot, result);
  return 1;
}

int COCREngine::RecognizeLatinRegions(kvx::_regioninfoeng*& result) {
  result = nullptr;
  OpenPage->FreeExtraBlock();
  // A page without a Latin region gives the recogniser nothing to read: no copy of the page is made for it.
  bool anyLatin = false;
  for (int i = 0; i < LayoutRoot->Count(); ++i)
    anyLatin = anyLatin || LayoutRoot->GetAt(i)->GetKind() == kKindLatin;
  if (!anyLatin) return 0;
  std::unique_ptr<CPageImage> copy = CopyWorkingBits();
  if (!copy) return 0;
  std::vector<kvx::_recblockeng> blocks;
  std::vector<CColumn*> latinChildren;
  for (int i = 0; i < LayoutRoot->Count(); ++i) {
    CRectRoot* child = LayoutRoot->GetAt(i);
    if (child->GetKind() != kKindLatin) continue;
    if (auto* column = dynamic_cast<CColumn*>(child)) latinChildren.push_back(column);
    blocks.push_back({static_cast<int16_t>(child->top), static_cast<int16_t>(child->bottom),
                      static_cast<int16_t>(child->left), static_cast<int16_t>(child->right), nullptr});
  }
  const Alpha20Functions& alpha20 = Alpha20();
  if (alpha20.recognise == nullptr) return 0;
  {
    auto [width, height] = copy->GetSize();
    LockedBits bits(*copy);
    result = alpha20.recognise(bits.view().rows, static_cast<short>(width), static_cast<short>(height),
                               Link(blocks), nullptr, nullptr);
  }
  const kvx::_regioninfoeng* record = result;
  for (CColumn* column : latinChildren) {
    if (record == nullptr) break;
    column->ReleaseContent();
    column->setRegionValue(record->lineCount);
    record = record->next;
  }
  return result ? 1 : 0;
}

int COCREngine::MergeLatinResults(kvx::_regioninfoeng* list) {
  if (list == nullptr) return 0;
  try {
    const size_t existing = records_.size() >= kCharRecordSize ? records_.size() / kCharRecordSize - 1 : 0;
    std::vector<uint8_t> latinText;
    std::vector<uint8_t> latinRecords;
    // Record indices are 16-bit: the Latin records take what room the CJK ones leave.
    const size_t room = kMaxCharacters > existing ? kMaxCharacters - existing : 0;
    const size_t latinCount = BuildLatinParts(list, kCjkThresholds, room, latinText, latinRecords);

    // Records: the existing ones, then the Latin ones with their regions after the existing regions.
    const int16_t regionShift =
        existing > 0 ? static_cast<int16_t>(ReadCharRecord(records_, existing - 1)->region + 1) : 0;
    std::vector<uint8_t> merged(records_.begin(),
                                records_.begin() + static_cast<ptrdiff_t>(existing * kCharRecordSize));
    for (size_t i = 0; i <= latinCount; ++i) {
      CharRecord record = *ReadCharRecord(latinRecords, i);
      if (i < latinCount) record.region = static_cast<int16_t>(record.region + regionShift);
      const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
      merged.insert(merged.end(), bytes, bytes + kCharRecordSize);
    }
    // The Latin escapes name their records after the existing ones.
    for (size_t pos = 0; WholeElementAt(latinText, pos); pos += ElementLength(latinText[pos])) {
      if (const std::optional<Escape> escape = EscapeAt(latinText, pos)) {
        const auto index = static_cast<uint16_t>(escape->index + existing);
        latinText[pos + 3] = static_cast<uint8_t>(index & 0xFF);
        latinText[pos + 4] = static_cast<uint8_t>(index >> 8);
      }
    }

    // Text: the lines of each region in the order of the layout.
    const TextBytes cjk = text();
    const TextBytes latin(latinText);
    size_t cjkPos = 0, latinPos = 0;
    std::vector<uint8_t> out;
    out.reserve(cjk.size() + latin.size());
    for (int i = 0; i < LayoutRoot->Count(); ++i) {
      CRectRoot* child = LayoutRoot->GetAt(i);
      if (AsTableWithGrid(child)) {
        for (int j = 0; j < child->Count(); ++j) {
          if (auto* cell = dynamic_cast<CColumn*>(child->GetAt(j)))
            TakeLines(cjk, cjkPos, cell->regionValue(), out);
        }
        continue;
      }
      const auto* column = dynamic_cast<CColumn*>(child);
      if (!column || column->regionValue() == 0) continue;
      if (IsTextColumnKind(child->GetKind())) TakeLines(cjk, cjkPos, column->regionValue(), out);
      if (child->GetKind() == kKindLatin) TakeLines(latin, latinPos, column->regionValue(), out);
    }
    records_ = std::move(merged);
    // The length is that of the lines copied, which may be fewer than both texts hold.
    text_ = std::move(out);
    textLength_ = text_.size();
    textCapacity_ = std::max(textCapacity_, text_.size());
    lineCount_ = textLength_ ? CountLines(0, textLength_ - 1) : 0;
    hasResult_ = true;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

void COCREngine::PostProcess(bool latinPage) {
  // The text stays where it is while the new one is made apart; it is the copy the walk reads.
  const TextBytes copy = text();
  std::vector<uint8_t> out;
  out.reserve(copy.size());
  size_t pos = 0;
  int region = 0;
  uint32_t recordBase = 0;
  for (int i = 0; i < LayoutRoot->Count(); ++i) {
    CRectRoot* child = LayoutRoot->GetAt(i);
    if (CTable* table = AsTableWithGrid(child)) {
      const size_t start = std::min(pos, copy.size());
      const TableTextInput input = CollectTableText(*table, *this, pos);
      std::vector<uint8_t> buffer(latinPage ? kLatinTableBuffer : kCjkTableBuffer, 0);
      size_t length = 0;
      TableToText(input.cells, input.columns, input.rows, input.linePositions, input.rowLines, buffer,
                  OutputCode, &length);
      // The drawing numbers the cells' characters from 0 in cell order, the order of their records,
      // which begin at the record base: character n names record base + n, wherever its row puts it.
      const uint32_t tableBase = recordBase;
      const TextBytes drawn(buffer.data(), length);
      for (size_t p = 0; WholeElementAt(drawn, p); p += ElementLength(drawn[p])) {
        if (const std::optional<Escape> escape = EscapeAt(drawn, p)) {
          AppendEscape(out, (escape->first & 0x80) ? escape->first : 0, escape->second,
                       static_cast<uint16_t>(escape->index + tableBase));
        } else {
          out.insert(out.end(), drawn.begin() + static_cast<ptrdiff_t>(p),
                     drawn.begin() + static_cast<ptrdiff_t>(p + ElementLength(drawn[p])));
        }
      }
      // The next region's records follow those of every character in the table's lines, drawn or not.
      for (size_t p = start; p < pos && WholeElementAt(copy, p); p += ElementLength(copy[p])) {
        if (EscapeAt(copy, p)) ++recordBase;
      }
      for (int j = 0; j < table->Count(); ++j) {
        const auto* cell = dynamic_cast<const CColumn*>(table->GetAt(j));
        if (cell && cell->regionValue() != 0) ++region;
      }
      continue;
    }
    const auto* column = dynamic_cast<const CColumn*>(child);
    if (!column || column->regionValue() == 0) continue;
    if (IsTextColumnKind(child->GetKind())) {
      const size_t start = std::min(pos, copy.size());
      TakeLines(copy, pos, column->regionValue(), out);
      // The records of this region end where the next table's records begin.
      for (size_t p = start; p < pos && WholeElementAt(copy, p); p += ElementLength(copy[p])) {
        const std::optional<Escape> escape = EscapeAt(copy, p);
        if (!escape) continue;
        const std::optional<CharRecord> record = RecordFor(escape->index);
        if (record && record->region == region) recordBase = escape->index + 1u;
      }
      ++region;
    } else if (child->GetKind() == kKindLatin && !latinPage) {
      TakeLines(copy, pos, column->regionValue(), out);
    }
  }
  text_ = std::move(out);
  textLength_ = text_.size();
  textCapacity_ = std::max(textCapacity_, text_.size());
  lineCount_ = textLength_ ? CountLines(0, textLength_ - 1) : 0;
}

int COCREngine::Recognize() {
  // Each recognition replaces the result whole: no record of an earlier page stays in front.
  Reset();
  DropResult();
  if (!OpenPage || LayoutRoot->Count() == 0) return KVOCR_ERR_NOTEXT;
  WorkingPage working = WorkingPageOf(*OpenPage, kMaxPageSide);
  const bool thinLinesInGrey = working.copy && ReadsThinLinesInGrey(*OpenPage, working.scale);
  int failure = -1;
  if (!working.copy) {
    failure = ReadWorkingPage();
  } else {
    // The copy stands in for the page while it is read; then the page, its layout and the result's places
    // come back to the page's pixels, whatever happened. The page's own source waits in its file.
    LayoutToWork(*LayoutRoot, working.scale);
    std::swap(OpenPage, working.copy);
    working.copy->SetSourceAside();
    auto back = [&] {
      std::swap(OpenPage, working.copy);
      LayoutToPage(*LayoutRoot, working.scale);
      RecordsToPage(records_, working.scale);
      // The page's own ink of the regions, as reading it there would have left it.
      BinarizeRegions();
    };
    try {
      failure = ReadWorkingPage(thinLinesInGrey);
    } catch (...) {
      back();
      throw;
    }
    back();
  }
  if (failure >= 0) return failure;
  // A source set aside that did not come back (its file changed or went under the engine): the regions
  // were read from the page binarised whole.
  if (OpenPage->SourceLost()) return KVOCR_ERR_IMAGE;
  if (SaveResult() == 0) return KVOCR_ERR_SAVE;
  return textLength_ > 0 ? KVOCR_OK : KVOCR_ERR_NOTEXT;
}

int COCREngine::ReadWorkingPage(bool thinLinesInGrey) {
  const Alpha20Functions& alpha20 = Alpha20();
  if (LanguageCode == 'E') {
    kvx::_regioninfoeng* list = nullptr;
    UnreadReading<kvx::_regioninfoeng, kvx::_lineinfoeng> unread(alpha20.freeResult);
    const bool recognised = RecognizeLatin(list) != 0;
    kvx::_regioninfoeng* built = recognised ? ReadUnreadLatinInk(list, unread) : list;
    // The recogniser read the copy without ruling lines until here.
    OpenPage->FreeExtraBlock();
    if (recognised && BuildFromRegionInfoEng(built)) {
      setModified(true);
      PostProcess(true);
    }
    if (list && alpha20.freeResult) alpha20.freeResult(list);
  } else {
    kvx::_regioninfoeng* latin = nullptr;
    const bool latinFound = RecognizeLatinRegions(latin) != 0;
    if (!latinFound) {
      for (int i = 0; i < LayoutRoot->Count(); ++i) {
        CRectRoot* child = LayoutRoot->GetAt(i);
        if (child->GetKind() == kKindLatin) LayoutRoot->ReplaceChild(child, kKindHorizontal);
      }
    }
    const LineRecognizer& recognizer = LineRecognizerFor(LanguageCode);
    const GreyPageOfReading grey(recognizer, *OpenPage, thinLinesInGrey);
    kvx::_seg_regioninfo* segments = nullptr;
    SegmentRegions(segments);
    int failure = -1;
    if (segments) {
      kvx::_regioninfo* result = nullptr;
      const bool recognised = RecognizeCJK(segments, result) != 0;
      if (recognizer.freeSegments) recognizer.freeSegments(segments);
      UnreadReading<kvx::_regioninfo, kvx::_lineinfo> unread(recognizer.freeResult);
      kvx::_regioninfo* built = recognised ? ReadUnreadInk(result, latin, unread) : result;
      // The recognisers read the copy without ruling lines until here.
      OpenPage->FreeExtraBlock();
      if (recognised && BuildFromRegionInfo(built)) {
        if (latinFound) MergeLatinResults(latin);
        PostProcess(false);
        setModified(true);
      } else if (latinFound) {
        MergeLatinResults(latin);
        setModified(true);
      } else {
        failure = KVOCR_ERR_NOTEXT;
      }
      if (result && recognizer.freeResult) recognizer.freeResult(result);
    } else if (latinFound) {
      MergeLatinResults(latin);
      setModified(true);
    } else {
      failure = LastError == KVOCR_ERR_EXCEPTION ? KVOCR_ERR_NOTEXT : LastError;
    }
    if (latin && alpha20.freeResult) alpha20.freeResult(latin);
    return failure;
  }
  return -1;
}

void COCREngine::GetText(int& length, char* buffer) const {
  if (buffer == nullptr || length <= 0) {
    length = 0;
    return;
  }
  const size_t room = static_cast<size_t>(length) - 1;
  const TextBytes all = text();
  size_t written = 0;
  for (size_t pos = 0; WholeElementAt(all, pos); pos += ElementLength(all[pos])) {
    std::string character;
    AppendExpanded(all, pos, character);
    if (written + character.size() > room) break;
    std::memcpy(buffer + written, character.data(), character.size());
    written += character.size();
  }
  buffer[written] = '\0';
  length = static_cast<int>(written);
}

kvx::_regioninfo* COCREngine::ReadUnreadInk(kvx::_regioninfo* result, const kvx::_regioninfoeng* latin,
                                            UnreadReading<kvx::_regioninfo, kvx::_lineinfo>& reading) {
  win::HGLOBAL extra = OpenPage->GetExtraBlock();
  const LineRecognizer& recognizer = LineRecognizerFor(LanguageCode);
  if (extra == nullptr || !recognizer.segment || !recognizer.recognise) return result;
  auto [width, height] = OpenPage->GetSize();
  const auto w = static_cast<short>(width), h = static_cast<short>(height);
  std::vector<CRect> covered = PicturesOf(*LayoutRoot);
  int unusedDown = 0, unusedAcross = 0;
  for (const CRect& line : ReadLinesOf(latin, unusedDown, unusedAcross)) covered.push_back(line);
  auto read = [&](const std::vector<uint8_t>& left, const std::vector<CRect>& lines,
                  bool vertical) -> kvx::_regioninfo* {
    win::HGLOBAL handle = win::GlobalAlloc(win::GHND, std::max<size_t>(left.size(), 1));
    if (handle == nullptr) return nullptr;
    std::memcpy(win::GlobalLock(handle), left.data(), left.size());
    win::GlobalUnlock(handle);
    std::vector<kvx::_recblock> blocks;
    for (const CRect& line : lines)
      blocks.push_back({vertical ? 1 : 0, line.left, line.top, line.right, line.bottom, nullptr});
    kvx::_regioninfo* list = nullptr;
    try {
      const std::string folder = SdkFolder() + "/";
      kvx::_seg_regioninfo* segments = recognizer.segment(handle, w, h, Link(blocks), folder.c_str());
      if (segments) {
        if (LanguageCode == 'J' || LanguageCode == 'K') {
          list = recognizer.recognise(segments, handle, w, h, folder.c_str(), 0, 0, 0, &OnRecogText, nullptr);
        } else {
          const char output = OutputCode == 'E' ? LanguageCode : OutputCode;
          list = recognizer.recognise(segments, handle, w, h, SdkFolder().c_str(), output,
                                      LanguageCode == 'B' ? 1 : 0, 0, &OnRecogText, &IsRecogCancelled);
        }
        if (recognizer.freeSegments) recognizer.freeSegments(segments);
      }
    } catch (...) {
      list = nullptr;
    }
    win::GlobalFree(handle);
    return list;
  };
  const uint8_t* rows = static_cast<const uint8_t*>(win::GlobalLock(extra));
  if (rows == nullptr) return result;
  const PageBits page{const_cast<uint8_t*>(rows), width, height};
  kvx::_regioninfo* built =
      WithUnreadInkRead(*LayoutRoot, page, OpenPage->GetDpi(), result, covered, read, reading);
  win::GlobalUnlock(extra);
  if (built != result) PairLineCounts(*LayoutRoot, built);
  return built;
}

kvx::_regioninfoeng* COCREngine::ReadUnreadLatinInk(
    kvx::_regioninfoeng* result, UnreadReading<kvx::_regioninfoeng, kvx::_lineinfoeng>& reading) {
  const Alpha20Functions& alpha20 = Alpha20();
  if (result == nullptr || alpha20.recognise == nullptr) return result;
  // The page the recogniser read: the copy without the tables' rules.
  win::HGLOBAL extra = OpenPage->GetExtraBlock();
  if (extra == nullptr) return result;
  auto [width, height] = OpenPage->GetSize();
  const auto w = static_cast<short>(width), h = static_cast<short>(height);
  auto read = [&](std::vector<uint8_t>& left, const std::vector<CRect>& lines,
                  bool /*vertical*/) -> kvx::_regioninfoeng* {
    std::vector<kvx::_recblockeng> blocks;
    for (const CRect& line : lines)
      blocks.push_back({static_cast<int16_t>(line.top), static_cast<int16_t>(line.bottom),
                        static_cast<int16_t>(line.left), static_cast<int16_t>(line.right), nullptr});
    try {
      return alpha20.recognise(left.data(), w, h, Link(blocks), nullptr, nullptr);
    } catch (...) {
      return nullptr;
    }
  };
  const uint8_t* rows = static_cast<const uint8_t*>(win::GlobalLock(extra));
  if (rows == nullptr) return result;
  const PageBits page{const_cast<uint8_t*>(rows), width, height};
  kvx::_regioninfoeng* built = WithUnreadInkRead(*LayoutRoot, page, OpenPage->GetDpi(), result,
                                                 PicturesOf(*LayoutRoot), read, reading);
  win::GlobalUnlock(extra);
  if (built != result) PairLineCounts(*LayoutRoot, built);
  return built;
}

int COCREngine::RecognizeFile(const char* image, const char* output) {
  ClosePage();
  if (OpenImageFile(image) != 0) return KVOCR_ERR_IMAGE;
  std::remove(ReplaceExtension(ImagePath, "PST").c_str());
  std::remove(ReplaceExtension(ImagePath, "BKI").c_str());
  if (DeskewFlag != 0) Deskew();
  AutoLayout();
  const int result = Recognize();
  if (output != nullptr) ExportToFile(output);
  ClosePage();
  return result;
}

}  // namespace kvsdk
