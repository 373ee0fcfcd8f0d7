// Text columns and their character-box line sets.
#include "CColumn.h"

#include <algorithm>
#include <optional>

#include "PageBits.h"

namespace kvsdk {
namespace {

// Boxes narrower or lower than this are refused; edits of this size or less change nothing.
constexpr int32_t kMinBoxSide = 8;

// Edges are inclusive: left 10 and right 17 give a width of 8, the smallest side kMinBoxSide lets
// through.
int32_t WidthOf(const CRect& r) { return r.right - r.left + 1; }
int32_t HeightOf(const CRect& r) { return r.bottom - r.top + 1; }

// `r` cut to `limit` (possibly empty: right < left or bottom < top).
CRect CutTo(const CRect& r, const CRect& limit) {
  // Example: 0,0,50,50 cut to 10,10,30,30 gives 10,10,30,30, and a disjoint pair gives right <
  // left, which the callers' size checks then refuse.
  return CRect{std::max(r.left, limit.left), std::max(r.top, limit.top), std::min(r.right, limit.right),
               std::min(r.bottom, limit.bottom)};
}

// Stops at the first pixel of column x, from top to bottom inclusive, for which IsInk holds.
bool ColumnHasInk(const PageBits& image, int32_t x, int32_t top, int32_t bottom) {
  for (int32_t y = top; y <= bottom; ++y) {
    if (IsInk(image, x, y)) return true;
  }
  return false;
}

// `r` shrunk to the ink inside it; `r` itself when it holds none.
CRect TrimToInk(const PageBits& image, const CRect& r) {
  // Every pixel of r is visited; each ink pixel joins the bounds through UnionOf, the first one
  // seeding them.
  std::optional<CRect> ink;
  for (int32_t y = r.top; y <= r.bottom; ++y) {
    for (int32_t x = r.left; x <= r.right; ++x) {
      if (IsInk(image, x, y)) ink = UnionOf(ink.value_or(CRect{x, y, x, y}), CRect{x, y, x, y});
    }
  }
  return ink.value_or(r);
}

}  // namespace

// Afterwards every box edit answers 0 until BuildLines or AddBox makes a new set.
void CColumn::ReleaseContent() {
  lines_.reset();
  regionValue_ = 0;
  selected_ = -1;
  ClearBoxSelection();
}

void CColumn::LinesChanged() { regionValue_ = lines_ ? static_cast<int32_t>(lines_->size()) : 0; }

void CColumn::ClearBoxSelection() {
  selectedLine_ = -1;
  selectedSegment_ = -1;
  selectedBox_ = -1;
}

// No range check here: callers pass a line and box they have just found or inserted, and the
// segment is looked up again so it follows boxes moved by the edit.
void CColumn::SelectBox(int line, int box) {
  selectedLine_ = line;
  selectedBox_ = box;
  selectedSegment_ = (*lines_)[static_cast<size_t>(line)].SegmentOf(box);
}

// A selection left stale by a removal gives null rather than a wrong box, and each box edit uses
// this as its gate.
CharBoxRecord* CColumn::SelectedBox() {
  if (!lines_ || selectedLine_ < 0 || static_cast<size_t>(selectedLine_) >= lines_->size()) return nullptr;
  BoxLine& line = (*lines_)[static_cast<size_t>(selectedLine_)];
  if (selectedBox_ < 0 || static_cast<size_t>(selectedBox_) >= line.boxes.size()) return nullptr;
  return &line.boxes[static_cast<size_t>(selectedBox_)];
}

void CColumn::BuildLines(const kvx::_seg_lineinfo* first) {
  auto lines = std::make_unique<BoxLineSet>();
  for (const kvx::_seg_lineinfo* segLine = first; segLine; segLine = segLine->next) {
    BoxLine line;
    line.rect = CRect{segLine->left, segLine->top, segLine->right, segLine->bottom};
    // Boxes past kMaxBoxes in a segmented line are dropped; the record's third field takes the low
    // eight bits of the box attributes.
    for (const kvx::_seg_charinfo* c = segLine->boxes; c && line.boxes.size() < BoxLine::kMaxBoxes;
         c = c->next) {
      line.boxes.push_back(CharBoxRecord{CRect{c->left, c->top, c->right, c->bottom}, kBoxFound,
                                         static_cast<uint8_t>(c->attributes & 0xFF)});
    }
    // Every line kept holds at least one box; DeleteSelectedBox keeps this true by erasing a line
    // it empties.
    if (line.boxes.empty()) continue;
    line.segments.push_back(BoxSegment{0, static_cast<int32_t>(line.boxes.size()), 0, kBoxFound});
    lines->push_back(std::move(line));
  }
  lines_ = std::move(lines);
  ClearBoxSelection();
  LinesChanged();
}

int CColumn::HitTestBox(CPoint point, int32_t tolerance) {
  ClearBoxSelection();
  if (!lines_) return 0;
  for (size_t l = 0; l < lines_->size(); ++l) {
    const BoxLine& line = (*lines_)[l];
    const int32_t widen = tolerance + HeightOf(line.rect) / 10;
    const CRect band{line.rect.left, line.rect.top - widen, line.rect.right, line.rect.bottom + widen};
    if (!band.ContainsPoint(point)) continue;
    for (size_t b = 0; b < line.boxes.size(); ++b) {
      const CRect& box = line.boxes[b].rect;
      if (box.EdgeCode(point, tolerance) != 0 || box.ContainsPoint(point)) {
        SelectBox(static_cast<int>(l), static_cast<int>(b));
        return 1;
      }
    }
    // The first band holding the point decides, even when a later line's band also holds it and
    // has a box there.
    return 0;
  }
  return 0;
}

// Lines are taken as ordered top to bottom and boxes left to right, since both searches stop at
// the first element past the new box.
int CColumn::AddBox(const CRect& rect) {
  CRect box = CutTo(rect, *this);
  if (WidthOf(box) < kMinBoxSide || HeightOf(box) < kMinBoxSide) return 0;
  if (!lines_) lines_ = std::make_unique<BoxLineSet>();
  BoxLineSet& lines = *lines_;
  const CharBoxRecord added{box, kBoxEdited, 0};
  auto newLineAt = [&](size_t at) {
    BoxLine line;
    line.rect = box;
    line.boxes.push_back(added);
    line.segments.push_back(BoxSegment{0, 1, 0, kBoxEdited});
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    SelectBox(static_cast<int>(at), 0);
    LinesChanged();
    return 1;
  };
  size_t l = 0;
  while (l < lines.size() && box.top > lines[l].rect.bottom) ++l;
  if (l == lines.size() || box.bottom < lines[l].rect.top) return newLineAt(l);

  // The box joins line l, kept above the next line.
  BoxLine& line = lines[l];
  if (l + 1 < lines.size()) box.bottom = std::min(box.bottom, lines[l + 1].rect.top - 1);
  if (HeightOf(box) < kMinBoxSide) return 0;
  for (size_t b = 0; b < line.boxes.size(); ++b) {
    CharBoxRecord& other = line.boxes[b];
    // Tested before overlap, so the new box goes before this one, in this box's segment (0 when
    // SegmentOf gives -1).
    if (other.rect.left >= box.right) {
      if (line.boxes.size() >= BoxLine::kMaxBoxes) return 0;
      line.InsertBox(static_cast<int>(b), std::max(0, line.SegmentOf(static_cast<int>(b))),
                     CharBoxRecord{box, kBoxEdited, 0});
      line.Include(box);
      SelectBox(static_cast<int>(l), static_cast<int>(b));
      return 1;
    }
    // The drawn box is not stored itself: the overlapped box grows to cover both and is marked
    // edited.
    if (SharesPixels(other.rect, box)) {
      other.rect = UnionOf(other.rect, box);
      other.flag = kBoxEdited;
      line.Include(other.rect);
      SelectBox(static_cast<int>(l), static_cast<int>(b));
      return 1;
    }
  }
  if (line.boxes.size() >= BoxLine::kMaxBoxes) return 0;
  // The segment is pushed first, starting at the current box count, so InsertBox places the box in
  // it as the line's last segment.
  line.segments.push_back(BoxSegment{static_cast<int32_t>(line.boxes.size()), 0, 0, kBoxEdited});
  line.InsertBox(static_cast<int>(line.boxes.size()), static_cast<int>(line.segments.size()) - 1,
                 CharBoxRecord{box, kBoxEdited, 0});
  line.Include(box);
  SelectBox(static_cast<int>(l), static_cast<int>(line.boxes.size()) - 1);
  return 1;
}

int CColumn::DeleteSelectedBox() {
  if (SelectedBox() == nullptr) return 0;
  BoxLine& line = (*lines_)[static_cast<size_t>(selectedLine_)];
  line.RemoveBox(selectedBox_);
  if (line.boxes.empty()) {
    lines_->erase(lines_->begin() + selectedLine_);
    LinesChanged();
  }
  ClearBoxSelection();
  return 1;
}

int CColumn::GetSelectedBox(CRect& rect) const {
  const CharBoxRecord* box = const_cast<CColumn*>(this)->SelectedBox();
  if (box == nullptr) return 0;
  rect = box->rect;
  return 1;
}

int CColumn::ReplaceSelectedBox(const CRect& rect) {
  CharBoxRecord* selected = SelectedBox();
  const CRect box = CutTo(rect, *this);
  if (selected == nullptr || WidthOf(box) < kMinBoxSide || HeightOf(box) < kMinBoxSide) return 0;
  BoxLine& line = (*lines_)[static_cast<size_t>(selectedLine_)];
  selected->rect = box;
  selected->flag = kBoxEdited;
  // Boxes of the line that the new box meets become part of it.
  for (int b = static_cast<int>(line.boxes.size()) - 1; b >= 0; --b) {
    // Walking down means a removal never moves a box still to be visited; a removal before the
    // selected box shifts it, e.g. selected 3 with box 1 merged becomes 2.
    if (b == selectedBox_ || !SharesPixels(line.boxes[static_cast<size_t>(b)].rect, box)) continue;
    CharBoxRecord& kept = line.boxes[static_cast<size_t>(selectedBox_)];
    kept.rect = UnionOf(kept.rect, line.boxes[static_cast<size_t>(b)].rect);
    line.RemoveBox(b);
    if (b < selectedBox_) --selectedBox_;
  }
  line.Include(line.boxes[static_cast<size_t>(selectedBox_)].rect);
  SelectBox(selectedLine_, selectedBox_);
  return 1;
}

int CColumn::ExtendSelectedBox(int32_t x) {
  CharBoxRecord* box = SelectedBox();
  if (box == nullptr) return 0;
  // Example: a box 40..60 with x 30 gets left 30; with x 50 nothing changes and 0 is answered.
  x = std::clamp(x, left, right);
  if (x < box->rect.left) {
    box->rect.left = x;
  } else if (x > box->rect.right) {
    box->rect.right = x;
  } else {
    return 0;
  }
  box->flag = kBoxEdited;
  (*lines_)[static_cast<size_t>(selectedLine_)].Include(box->rect);
  return 1;
}

int CColumn::SplitSelectedBox(const PageBits& image, int32_t x) {
  CharBoxRecord* selected = SelectedBox();
  if (selected == nullptr) return 0;
  BoxLine& line = (*lines_)[static_cast<size_t>(selectedLine_)];
  const CRect box = selected->rect;
  // Example: a box 100..140 splits only for x from 108 to 132.
  if (line.boxes.size() >= BoxLine::kMaxBoxes || x - box.left <= 7 || box.right - x <= 7) return 0;
  // The cut moves to the nearest blank pixel column strictly inside the box, if there is one.
  int32_t cut = x;
  // Tries left before right at each distance d; when every column strictly inside has ink, the cut
  // stays at x.
  for (int32_t d = 0; x - d > box.left || x + d < box.right; ++d) {
    if (x - d > box.left && !ColumnHasInk(image, x - d, box.top, box.bottom)) {
      cut = x - d;
      break;
    }
    if (x + d < box.right && !ColumnHasInk(image, x + d, box.top, box.bottom)) {
      cut = x + d;
      break;
    }
  }
  // The cut column starts the right part; a part without ink keeps its untrimmed rectangle.
  const CRect leftPart = TrimToInk(image, CRect{box.left, box.top, cut - 1, box.bottom});
  const CRect rightPart = TrimToInk(image, CRect{cut, box.top, box.right, box.bottom});
  selected->rect = leftPart;
  selected->flag = kBoxEdited;
  // The selection stays on the left part, and the line rectangle and region value are left
  // unchanged.
  line.InsertBox(selectedBox_ + 1, std::max(0, line.SegmentOf(selectedBox_)),
                 CharBoxRecord{rightPart, kBoxEdited, 0});
  return 1;
}

}  // namespace kvsdk
