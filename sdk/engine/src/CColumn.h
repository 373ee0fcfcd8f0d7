// CColumn: a text region of the layout (kinds 1, 2 or 16, and the cells of a table). It has no child
// regions; it carries the region value, the number of text lines of the column in the result text, and
// the character-box line set an interactive editor may build (the region value then holds its line count).
#pragma once

#include <memory>

#include "CRectRoot.h"
#include "CharBoxLines.h"
#include "kvexchange.h"

namespace kvsdk {

struct PageBits;

class CColumn : public CRectRoot {
 public:
  CColumn(const CRect& rect, int32_t kind) : CRectRoot(rect, kind) {}

  // Frees the line set and clears the region value and the selections.
  void ReleaseContent() override;
  int RemoveCurrent() override { return 0; }
  int RemoveAt(int /*index*/) override { return 0; }
  void EraseRect(const CRect& /*rect*/) override {}
  int HitTestSelect(CPoint point, CRectRoot*& container, CRectRoot*& hit, int32_t tolerance) override {
    return LeafHitTestSelect(point, container, hit, tolerance);
  }
  int SetChildRect(CRectRoot* /*child*/, const CRect& /*rect*/) override { return 0; }
  int HitTest(CPoint point, int32_t tolerance) override { return EdgeCode(point, tolerance); }
  int Add(std::unique_ptr<CRectRoot> /*child*/) override { return 0; }
  int InsertAt(std::unique_ptr<CRectRoot> /*child*/, int /*index*/) override { return 0; }

  // Number of text lines of this column in the result text, set by recognition.
  int32_t regionValue() const { return regionValue_; }
  void setRegionValue(int32_t lines) { regionValue_ = lines; }

  // Makes one line per segmented line (`first` and those after it) holding all its boxes as one segment;
  // lines without boxes are left out. Replaces a line set built before.
  void BuildLines(const kvx::_seg_lineinfo* first);
  // Selects the first box near `point`: in the first line whose rectangle, widened up and down by the
  // tolerance and a tenth of the line's height, holds the point, the first box whose edge the point is
  // on or that holds it. Returns 1, or 0 with the selection cleared.
  int HitTestBox(CPoint point, int32_t tolerance);
  // Adds a drawn box, cut to the column (refused, 0, when it is then narrower or lower than 8 pixels):
  // into the line it overlaps (kept above the next line), else into a new line in top-to-bottom order;
  // within the line before the first box that begins at or right of its right edge, merged with a box it
  // overlaps, or as a new segment at the end. The box added or merged is selected. Returns 1 or 0.
  int AddBox(const CRect& rect);
  // The selected box: remove it, read it, replace it (cut to the column; 7 pixels or less across or down
  // does nothing, boxes of the line it meets are merged into it), move its nearer edge to x, or split it
  // at the blank pixel column nearest x (refused within 7 pixels of either edge or in a full line; both
  // parts are trimmed to their ink). Each returns 1, or 0 when nothing was changed.
  int DeleteSelectedBox();
  int GetSelectedBox(CRect& rect) const;
  int ReplaceSelectedBox(const CRect& rect);
  int ExtendSelectedBox(int32_t x);
  int SplitSelectedBox(const PageBits& image, int32_t x);

  // The line set, or null when none was built.
  const BoxLineSet* lines() const { return lines_.get(); }
  int selectedLine() const { return selectedLine_; }
  int selectedSegment() const { return selectedSegment_; }
  int selectedBox() const { return selectedBox_; }

 private:
  // The selected box, or null.
  CharBoxRecord* SelectedBox();
  void SelectBox(int line, int box);
  void ClearBoxSelection();
  // The region value follows the number of lines.
  void LinesChanged();

  std::unique_ptr<BoxLineSet> lines_;
  int32_t regionValue_ = 0;
  int selectedLine_ = -1;
  int selectedSegment_ = -1;
  int selectedBox_ = -1;
};

// CGraph: a picture region.
class CGraph : public CRectRoot {
 public:
  explicit CGraph(const CRect& rect) : CRectRoot(rect, kKindPicture) {}
};

}  // namespace kvsdk
