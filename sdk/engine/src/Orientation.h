// The pieces of the orientation trials that tests reach on their own: the sample choice, the rectangles a
// turned page's samples take, and the choice among the trials' ratios.
#pragma once

#include <vector>

#include "CImageBound.h"
#include "PageBits.h"
#include "kvsdk.h"

namespace kvsdk {

// A trial whose share of sure characters reaches this many per cent is taken at once.
inline constexpr double kOrientationAccepted = 85.0;

// The sample regions of a laid-out page: with more horizontal than vertical text regions (those with
// area), the only one, else the first more than 150 pixels high, else the first two (kind 0); the same
// with vertical regions and widths (kind 1); with as many of each, up to 10 cell columns of the first
// table, its grid found anew on `bits` (kind 0); else none.
std::vector<KVOCR_REGION> PickSamples(CImageBound& root, const PageBits& bits);

// The region on a page of width x height turned by `turn`: 2 a half turn, 1 a quarter turn clockwise,
// 3 counter-clockwise (the quarter turns swap horizontal and vertical kinds).
KVOCR_REGION TurnRegion(const KVOCR_REGION& region, int turn, int32_t width, int32_t height);

// The index of the largest ratio (the first of equal ones), 0 when all are 0.
int PickOrientation(const double ratios[4]);

}  // namespace kvsdk
