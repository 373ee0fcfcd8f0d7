// The work shared by rowsplit (Chinese), rowsplitj (Japanese) and rowsplitk (Korean): line segmentation
// of text blocks by Tesseract's layout analysis, and line recognition by Tesseract's models of the script,
// the characters handed back in the script's code page. Each library's exports name its script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kvexchange.h"

namespace rowsplit {

// What one library recognises: Tesseract's models for horizontal and vertical lines and the code page
// its characters travel in.
struct Script {
  std::string horizontal;  // e.g. "jpn"
  std::string vertical;    // e.g. "jpn_vert"
  uint32_t codePage;       // 936, 950, 932 or 949
  // Whether words are set apart by spaces (Korean). Chinese and Japanese are not: no space stands
  // between two of their characters, only beside letters, digits and signs of other scripts.
  bool spacedWords = false;
  // Whether the vertical model leaves the full stops and commas of a column unread (Chinese): they are then
  // found on the column's ink (pagerules::VerticalMarksOf), read from their shape and the column is read
  // without them.
  bool verticalMarksUnread = false;
  // Whether a vertical column is read by the horizontal model, its character cells set side by side in one
  // horizontal line (Chinese): the vertical models misread a column of one or a few characters (a
  // paragraph's last column, 饭 as "瞩", 兴 as "兴N/"), which the horizontal models read as printed.
  bool verticalReadAcross = false;
  // Whether a short horizontal line (a table cell, a paragraph's last word) is read at the page's pixels
  // rather than from the grey half-size copy of a thick line (Chinese): alone, without the context of a
  // line, the Chinese models misread the characters of a short line from the half copy's halved detail (台北
  // of Noto Sans CJK TC at 10.5 to 15 pt as 台此), which they read as printed at the page's pixels; the
  // Japanese model reads such cells as well or better from the grey copy.
  bool shortLinesAtPagePixels = false;
  // Whether a short horizontal line with no line above it is read again in a few margins, the surest
  // reading kept (kShortLineMarginsPercentOfThickness; Chinese): the Chinese models' surest reading of a
  // cell was the printed one. Not Korean or Japanese: their models rated some misreadings in those
  // margins surer than the print (서울 of Nanum Myeongjo as 저울; 数量 of a turned Japanese scan as 数重).
  bool shortLinesReadInMargins = false;
};

// Whether a space goes before a character that begins a word of Tesseract's, with `gap` blank pixels
// printed between it and the character before, on a line whose characters are `size` pixels across it
// (their median height, or width in vertical writing) and whose strokes are `stroke` pixels thick: when
// the blank makes a word space (pagerules::IsWordSpace). Tesseract's words alone break Korean inside its
// words (its model begins a word at nearly every syllable). Chinese and Japanese get no space between two
// of their own characters, wherever Tesseract's words begin.
bool SpaceBefore(const Script& script, char32_t previous, char32_t current, int gap, int size, double stroke);

// The thickness of the text lines of a page's horizontal blocks among `regions`: the lower median of their
// lines' heights in pixels, so that a heading or a few larger lines do not set it; 0 when there are none.
int TextLineThickness(const kvx::_seg_regioninfo* regions);

// The size of a line's characters across it, in pixels (a box's height, its width in vertical writing), from
// the boxes of its characters: the lower median, so that a line's brackets and the boxes of characters
// merged, taller than its characters and as many as they may be, do not set it. 1 at least.
int CharacterSize(const std::vector<kvx::_charinfo>& chars, bool vertical);

// The distance (smaller is better; the SDK takes up to 80 as sure, up to 150 as doubtful) of a
// Tesseract confidence from 0 to 100.
uint16_t DistanceOf(float confidence);

// One _seg_regioninfo per block, in block order, or null when the bits handle does not hold a
// `width` x `height` page or memory runs out. `bitsHandle` is a global-memory handle of page bits.
kvx::_seg_regioninfo* Segment(void* bitsHandle, short width, short height, const kvx::_recblock* blocks);

// One _regioninfo per segmented region, in order, or null on failure or when `isCancelled` answers
// nonzero. `folder` may hold Tesseract's data (in it or its "tessdata" folder); otherwise Tesseract's own
// data folder is used.
kvx::_regioninfo* Recognise(const kvx::_seg_regioninfo* regions, void* bitsHandle, short width, short height,
                            const char* folder, const Script& script, kvx::RecogTextCallback onText,
                            kvx::RecogCancelCallback isCancelled);

// Keeps a copy of the grey page `greyHandle` holds (a global-memory handle of `width` x `height` bytes, top
// row first, 0 black to 255 white), the SDK's working page before it was cut to 1 bit, for the recognitions
// that follow on page bits of its size: their lines thinner than 2/15 inch are read in grey. A null handle
// lets go of it. False, with none kept, when the handle is too small or memory runs out.
bool SetGreyPage(void* greyHandle, short width, short height);

void FreeSegmentation(kvx::_seg_regioninfo* regions);
void FreeRecognition(kvx::_regioninfo* regions);

// Whether the data of the recogniser of `language` is there for `folder`, found without loading it (it
// loads at its first use).
bool HasModel(const char* folder, const std::string& language);

}  // namespace rowsplit
