// The records and calls that kvsdk exchanges with the outside recognisers (rowsplit, rowsplitj,
// rowsplitk, alpha20), the table analyser formstrip and the Japanese line recogniser glyphjp32.
// Every side includes this one header, so a record has one definition across the separately built
// libraries. Records keep their field order with fixed-width integers and native pointers; the
// pointer-free table cell is byte-exact (checked below).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvx {

// The resolution of every page kvsdk hands over (to these parts and to docsplit), in dots per inch, with
// square pixels: the parts' size rules are stated for it. kvsdk brings a page of another resolution to it
// on a copy and maps the places found there back to the page's own pixels.
inline constexpr int kWorkingResolution = 300;

// Character codes are 16-bit: a single-byte code as it is, a double-byte code of the language's
// multibyte character set with its lead byte in the low 8 bits and its trail byte in the high 8 bits.
// Rectangles are page pixels from the top-left corner, both edges inclusive. Every list is singly
// linked through `next`; a null `next` ends it. Writers fill unused fields with 0.

// One text block handed to a segmenter. Built and freed by kvsdk.
struct _recblock {
  int32_t vertical;  // 0 horizontal text block or table cell, 1 vertical text block
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  _recblock* next;
};

struct _seg_charinfo;
struct _seg_lineinfo;

// The segmentation result of one block: exactly one per _recblock, in the order of the block list.
// Allocated by the segmenter, freed by that library's FreeSegInfo function.
struct _seg_regioninfo {
  int16_t lineCount;  // number of text lines found in the block
  _seg_lineinfo* lines;
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t attributes;  // bit 0: vertical writing; other bits passed through unchanged
  _seg_regioninfo* next;
};

// One text line of a segmented block.
struct _seg_lineinfo {
  uint16_t boxCount;  // number of character boxes (0: the line is skipped)
  _seg_charinfo* boxes;
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  _seg_lineinfo* next;
};

// One character box of a segmented line. Coordinates lie within 0..32767.
struct _seg_charinfo {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  // Bits 0-6: the segmenter's character type code; bit 7: vertical writing; bit 8: a flag that the
  // recogniser carries into its result.
  int32_t attributes;
  _seg_charinfo* next;
};

struct _lineinfo;
struct _charinfo;

// The recognition result of one block, in the order of the _seg_regioninfo list it was made from.
// Allocated by the recogniser, freed by its free function.
struct _regioninfo {
  int16_t lineCount;  // number of _lineinfo records the recogniser emitted for the block
  _lineinfo* lines;
  int32_t left;  // copied from the _seg_regioninfo
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t attributes;  // copied from the _seg_regioninfo; bit 0 vertical writing
  _regioninfo* next;
};

// One recognised line.
struct _lineinfo {
  int16_t charCount;  // number of _charinfo records in the line
  _charinfo* chars;
  int32_t left;  // line rectangle, copied from the _seg_lineinfo
  int32_t top;
  int32_t right;
  int32_t bottom;
  _lineinfo* next;
};

inline constexpr int kMaxCandidates = 10;

// One recognised character.
struct _charinfo {
  int16_t candidateCount;           // 1 to 10
  int16_t spacesBefore;             // spaces that precede the character in the line text
  uint16_t codes[kMaxCandidates];   // candidate codes, best first; unused entries 0
  uint16_t scores[kMaxCandidates];  // distance of each candidate, smaller is better
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  // Bits 0-6: character type letter; bit 8: the flag carried from the _seg_charinfo; other bits the
  // recogniser's own.
  int32_t flags;
  _charinfo* next;
};

// One text block handed to the Latin-script recogniser. Built and freed by kvsdk.
struct _recblockeng {
  int16_t top;
  int16_t bottom;
  int16_t left;
  int16_t right;
  _recblockeng* next;
};

struct _lineinfoeng;
struct _wordinfoeng;
struct _charinfoeng;

// The Latin-script recognition result of one block, in the order of the _recblockeng list. Allocated by
// alpha20, freed with KV_ALPHA20_FREERGNINFO_ENGSTR. kvsdk reads the named fields only; the reserved
// ones belong to alpha20.
struct _regioninfoeng {
  int16_t lineCount;
  _lineinfoeng* lines;
  int32_t reserved[2];
  _regioninfoeng* next;
};

struct _lineinfoeng {
  int32_t reserved;
  _wordinfoeng* words;
  int16_t top;  // line rectangle
  int16_t bottom;
  int16_t left;
  int16_t right;
  _lineinfoeng* next;
};

struct _wordinfoeng {
  int16_t charCount;  // characters of the word; a page whose counts add up to 0 is a failed recognition
  _charinfoeng* chars;
  int16_t reserved1;
  int16_t spacesBefore;  // spaces that precede the word in the line text
  int32_t reserved2[3];
  _wordinfoeng* next;
};

struct _charinfoeng {
  int16_t candidateCount;          // 0 to 10
  uint16_t codes[kMaxCandidates];  // 8-bit character codes, best first
  uint16_t distance;               // of the best candidate
  uint16_t reserved1[9];
  int16_t top;  // character box
  int16_t bottom;
  int16_t left;
  int16_t right;
  int16_t reserved2;
  int32_t type;  // bits 0-6: character type letter
  _charinfoeng* next;
};

// Where a record's fields precede its first pointer they keep the offsets of the original layout.
static_assert(offsetof(_recblock, bottom) == 16);
static_assert(offsetof(_seg_charinfo, attributes) == 16);
static_assert(offsetof(_charinfo, spacesBefore) == 2 && offsetof(_charinfo, codes) == 4);
static_assert(offsetof(_charinfo, scores) == 24 && offsetof(_charinfo, left) == 44);
static_assert(offsetof(_charinfo, bottom) == 56 && offsetof(_charinfo, flags) == 60);
static_assert(offsetof(_charinfoeng, codes) == 2 && offsetof(_charinfoeng, distance) == 22);
static_assert(offsetof(_charinfoeng, top) == 42 && offsetof(_charinfoeng, right) == 48);
static_assert(offsetof(_charinfoeng, type) == 52);

// Receives the text of each finished line; the callee must not keep the pointer.
using RecogTextCallback = void (*)(char* text);
// Asked during recognition; nonzero stops it, and the recogniser then frees its partial result and
// returns null.
using RecogCancelCallback = int (*)();

// alpha20's progress (percent) and cancel callbacks.
using Alpha20ProgressCallback = int (*)(unsigned int percent);
using Alpha20CancelCallback = int (*)();

// One cell of a table grid, 72 bytes, stored in the result file byte for byte.
struct TableCell {
  int32_t firstColumn;  // first span value: the grid column line where the cell starts
  int32_t firstRow;     // the grid row line where the cell starts
  int32_t lastColumn;   // second span value: the grid column line where the cell ends
  int32_t lastRow;      // the grid row line where the cell ends
  int32_t left;         // edges in pixels from the table's left and top, inclusive
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t leftRule;  // ruling values, passed to export as the cell's borders
  int32_t topRule;
  int32_t rightRule;
  int32_t bottomRule;   // 0: the cell's text may continue into the row below
  int32_t formstrip48;  // formstrip's own; not read by kvsdk
  int32_t topRuleWidth;
  int32_t formstrip56;
  int32_t bottomRuleWidth;
  int32_t formstrip64;
  // 1 when a text cell begins here; 0 for an empty cell or the continuation of the cell above (a later
  // row's cell with the same firstColumn and lastColumn).
  int32_t textFlag;
};
static_assert(sizeof(TableCell) == 72);
static_assert(offsetof(TableCell, firstRow) == 4 && offsetof(TableCell, lastRow) == 12);
static_assert(offsetof(TableCell, left) == 16 && offsetof(TableCell, bottomRule) == 44);
static_assert(offsetof(TableCell, topRuleWidth) == 52 && offsetof(TableCell, bottomRuleWidth) == 60);
static_assert(offsetof(TableCell, textFlag) == 68);

// A table's cell grid as formstrip returns it: `rows` rows, row r holding cellsPerRow[r] cells at
// rowCells[r].
struct TableGrid {
  int32_t rows;
  int32_t columns;
  int32_t* cellsPerRow;
  TableCell** rowCells;
};

extern "C" {

// rowsplit (Chinese), rowsplitj (Japanese), rowsplitk (Korean). Page bits: one bit per pixel, top row
// first, rows of (width + 7) / 8 bytes, most significant bit leftmost, a set bit black; kvsdk passes
// them as a global-memory handle. A null result means nothing found or a failure: nothing to free.

// Prepares the Chinese recogniser's data from the SDK folder; 0 is failure.
int KV_CHN40_Init(const char* folder);
void KV_CHN40_Term();

_seg_regioninfo* KV_CHN40_SegImg(void* bits, short width, short height, _recblock* blocks,
                                 const char* folder);
_seg_regioninfo* KV_JPN40_SegImg(void* bits, short width, short height, _recblock* blocks,
                                 const char* folder);
_seg_regioninfo* KV_KR40_SegImg(void* bits, short width, short height, _recblock* blocks, const char* folder);

_regioninfo* KV_CHN40_Recog(_seg_regioninfo* regions, void* bits, short width, short height,
                            const char* folder, int outputCode, int traditional, int reserved,
                            RecogTextCallback onText, RecogCancelCallback isCancelled);
_regioninfo* KV_JPN40_Recog(_seg_regioninfo* regions, void* bits, short width, short height,
                            const char* folder, int outputCode, int traditional, int reserved,
                            RecogTextCallback onText, RecogCancelCallback isCancelled);
_regioninfo* KV_KR40_Recog(_seg_regioninfo* regions, void* bits, short width, short height,
                           const char* folder, int outputCode, int traditional, int reserved,
                           RecogTextCallback onText, RecogCancelCallback isCancelled);

// The grey working page the next recognitions read their thin lines from: `width` x `height` bytes, top row
// first, 0 black to 255 white, in a global-memory handle, copied; null lets go of it. 0 when it was not
// taken (the handle too small, no memory): the lines are then read from the page bits alone.
int KV_CHN40_SetGreyPage(void* grey, short width, short height);
int KV_JPN40_SetGreyPage(void* grey, short width, short height);
int KV_KR40_SetGreyPage(void* grey, short width, short height);

void KV_CHN40_FreeSegInfo(_seg_regioninfo* regions);
void KV_JPN40_FreeSegInfo(_seg_regioninfo* regions);
void KV_KR40_FreeSegInfo(_seg_regioninfo* regions);

// rowsplit's result free function (its ordinal 7 on the original platform).
void KV_CHN40_FREERGNINFO(_regioninfo* regions);
void KV_JPN40_FREERGNINFO(_regioninfo* regions);
void KV_KR40_FREERGNINFO(_regioninfo* regions);

// alpha20: `bits` points at the rows themselves.
_regioninfoeng* KV_ALPHA20_RECOGIMG_ENGSTR(unsigned char* bits, short width, short height,
                                           _recblockeng* blocks, Alpha20ProgressCallback progress,
                                           Alpha20CancelCallback cancel);
void KV_ALPHA20_FREERGNINFO_ENGSTR(_regioninfoeng* regions);
// How a Latin page (`bits`, rows of a width x height page at kWorkingResolution) must be turned to read
// upright, by Tesseract's orientation detection: 0 upright, 1 a quarter turn clockwise, 2 a half turn, 3 a
// quarter turn counter-clockwise; -1 when it cannot tell (too little text, no orientation data).
int KV_ALPHA20_ORIENTATION(unsigned char* bits, short width, short height);

// formstrip (its ordinals 3 and 5 on the original platform). FormstripAnalyzeTable takes a table's 1-bit
// pixels (height rows of (width + 7) / 8 bytes, set bit black) and the reserved value 0; on success
// (nonzero) *grid receives a new TableGrid and the pixels come back with the ruling lines removed.
// FormstripFreeGrid frees such a grid and clears the pointer.
int FormstripAnalyzeTable(uint8_t* bits, int width, int height, int reserved, TableGrid** grid);
void FormstripFreeGrid(TableGrid** grid);

}  // extern "C"

}  // namespace kvx
