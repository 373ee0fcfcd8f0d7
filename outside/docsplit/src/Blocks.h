// The text blocks of a page: blocks that lie inside others, and which way a block's lines run.
#pragma once

#include <allheaders.h>

#include <cstdint>
#include <vector>

#include "docsplit.h"

namespace docsplit {

// A rectangle of the page, edges inclusive.
struct Rect {
  int left, top, right, bottom;
  int64_t Area() const { return int64_t{right - left + 1} * (bottom - top + 1); }
};

// A block found on the page and its kind (kDocSplitText, kDocSplitVertical, ...).
struct Block {
  Rect rect;
  int32_t kind;
};

inline bool IsTextKind(int32_t kind) { return kind == kDocSplitText || kind == kDocSplitVertical; }

// Blocks that lie inside a text block are read with it: Tesseract sometimes also reports a part of a
// block (the first words of its last line) as a block of its own, and reading both would give that part
// twice. A block that lies mostly (nine tenths of it) inside a larger text block is dropped; two text
// blocks that share more than half of the smaller one are merged into the larger, which grows to cover
// both. The order of the blocks that stay is kept.
void DropNestedBlocks(std::vector<Block>& blocks);

// Tesseract's analysis sometimes leaves the end of a block's lines out of every block, or gives it as a
// block of its own (after a word space): a text block that lies within the rows of a horizontal text
// block, at most `widestGap` pixels beside it, joins it; then each horizontal text block grows to the
// right and to the left over the ink of its rows that continues with gaps of at most `widestGap` pixels,
// up to the next block, and the joining is done again. CJK print set on a grid leaves narrow blank
// rivers down a paragraph, which the analysis takes for column gaps: horizontal text blocks at most a
// quarter of `widestGap` apart that share most of the rows of the shorter one join as well, and
// horizontal text blocks that overlap become one.
void ExtendOverLineEnds(PIX* page, std::vector<Block>& blocks, int widestGap);

// Which way the lines of the text block `rect` of the 1-bit `page` run, kDocSplitText across or
// kDocSplitVertical down: Tesseract's kind of the block, mended where the ink clearly says otherwise.
int32_t DirectionOfLines(PIX* page, Rect rect, int32_t tesseractKind);

}  // namespace docsplit
