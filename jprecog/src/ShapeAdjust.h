// Shape-based score adjustment: the recogniser compares normalised glyphs, so it cannot tell characters
// that differ mainly in size, position or proportion (small and large kana, l / I / 1, dash and long-vowel
// mark, o and O). These rules raise distances, reorder look-alikes or replace codes by the box's size,
// the line's metrics, the small position and the glyph's ShapeStats.
#pragma once

#include "GlyphPreparation.h"
#include "LineGeometry.h"

namespace glyphjp {

// What the rules know of the box (or split piece) being read.
struct ShapeContext {
  LineMetrics metrics;  // exchanged for a vertical box (MetricsForBox)
  int width = 0;        // W and H in page pixels
  int height = 0;
  bool vertical = false;
  bool smallPosition = false;
};

// Applies the rules to every candidate of the list (ended by -1) in order, then FixLetterCase to the
// first. The caller sorts the list afterwards.
void AdjustScoresByShape(int* codes, int* distances, const ShapeContext& box, const ShapeStats& stats);

// The case of a letter whose two cases share one shape, by the box's height: lower case when
// H < tc + 3. Other codes are returned unchanged.
int FixLetterCase(int code, const LineMetrics& metrics, int width, int height);

}  // namespace glyphjp
