// The touching-character splitter: cuts a box that likely holds more than one character into pieces that
// each read well on their own (along columns of low ink, at thin diagonal joins, at the middle or the
// thirds, or by connected components), reads two or three digits set side by side in one cell of vertical
// text, and checks a two-piece split of a narrow box against the neighbouring characters.
#pragma once

#include <cstdint>
#include <span>

#include "CandidateRing.h"
#include "Candidates.h"
#include "GlyphPreparation.h"

namespace glyphjp {

// A box's rectangle on the page, both edges inclusive.
struct PageRect {
  int x1, y1, x2, y2;
};
PageRect PageRectOf(const BoxRecord& box);
// The box with its rectangle set from a page rectangle (horizontal or vertical as the box is).
BoxRecord WithPageRect(BoxRecord box, const PageRect& rect);

// Splits the box of `box` whose cut image (rows of CutRowBytes(along extent) bytes, as the walk cut it:
// turned along the line for vertical text) is `cut`. `forcedCut` 2 asks for a cut at the middle when no
// column of the box is white. Fills `pieces` and returns their number, 0 when the box is not split;
// `weak` tells that only the connected components gave the pieces, and one of them only as a symbol.
int SplitTouchingCharacters(std::span<const uint8_t> cut, const BoxContext& box, int forcedCut,
                            std::span<SplitPiece> pieces, bool& weak);

// What VerifySplit may join a piece with: the page to cut the union from, the character pushed last
// (ring counter - 1) when it belongs to the current line, and the next box of the line's work array.
struct SplitNeighbours {
  PageView page;
  RingSlot* previous = nullptr;  // null when no character of the line has been pushed
  BoxRecord* next = nullptr;     // null for the line's last box
};

// Checks a two-piece split of a narrow box: when the first piece joined with the previous character, or
// the last piece joined with the next box, reads as one character, that piece goes to the neighbour and
// `count` becomes 1. Returns 1 when it merged, else 0. Only a neighbour that the walk reads
// (IsRecognisedBox) takes a piece.
int VerifySplit(std::span<SplitPiece> pieces, int& count, const BoxContext& box,
                const SplitNeighbours& neighbours);

}  // namespace glyphjp
