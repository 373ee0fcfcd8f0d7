// The scroll positions by which the text pane keeps the page view in step: the caret's line against the
// number of lines, its column against the longest line, and the pane's own sideways position. Computed in
// 64 bits, so tall pages and long texts cannot overflow.
#pragma once

#include <cstdint>
#include <optional>

namespace vtlocr {

// A scroll bar as the rules read it: its maximum, page size and position in the Windows sense (the
// position runs from 0 to maximum - page).
struct ScrollInfo {
  int64_t maximum = 0;
  int64_t page = 0;
  int64_t position = 0;
};

// Vertical: (maximum - page) x line / (lines - 1); none when the page size is 0 or the text has one line.
std::optional<int64_t> CaretLinePosition(const ScrollInfo& view, int64_t line, int64_t lines);

// Sideways: (maximum - page) x column / longest; none when the page size is 0 or the longest line is empty.
std::optional<int64_t> CaretColumnPosition(const ScrollInfo& view, int64_t column, int64_t longest);

// The pane's sideways scroll: (view maximum - view page) x pane position / (pane maximum - pane page);
// none when the view's page size or the pane's range is 0.
std::optional<int64_t> PaneScrollPosition(const ScrollInfo& view, const ScrollInfo& pane);

}  // namespace vtlocr
