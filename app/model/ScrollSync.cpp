/*
 * Turns a place in the text pane (the caret's line or column, or the pane's own sideways scroll)
 * into a proportional scroll position for the page view. Each function scales the view's range,
 * maximum - page, by a fraction, and gives none when the view has no page size or the fraction's
 * denominator would be zero.
 */
#include "ScrollSync.h"

namespace vtlocr {
namespace {

// range x numerator / denominator; the product of two values below 2^31 each fits 64 bits, and larger
// inputs go through double.
int64_t Scale(int64_t range, int64_t numerator, int64_t denominator) {
  constexpr int64_t kSafe = int64_t{1} << 31;
  if (range > -kSafe && range < kSafe && numerator > -kSafe && numerator < kSafe)
    return range * numerator / denominator;
  return static_cast<int64_t>(static_cast<double>(range) * static_cast<double>(numerator) /
                              static_cast<double>(denominator));
}

}  // namespace

std::optional<int64_t> CaretLinePosition(const ScrollInfo& view, int64_t line, int64_t lines) {
  if (view.page == 0 || lines <= 1) return std::nullopt;
  return Scale(view.maximum - view.page, line, lines - 1);
}

std::optional<int64_t> CaretColumnPosition(const ScrollInfo& view, int64_t column, int64_t longest) {
  if (view.page == 0 || longest <= 0) return std::nullopt;
  return Scale(view.maximum - view.page, column, longest);
}

std::optional<int64_t> PaneScrollPosition(const ScrollInfo& view, const ScrollInfo& pane) {
  const int64_t paneRange = pane.maximum - pane.page;
  if (view.page == 0 || paneRange == 0) return std::nullopt;
  return Scale(view.maximum - view.page, pane.position, paneRange);
}

}  // namespace vtlocr
