// The records and calls that kvsdk exchanges with the outside recognisers (rowsplit, rowsplitj,
// rowsplitk, alpha20), the table analyser formstrip, the export library outwriter and the Japanese line
// recogniser glyphjp32.
// Every side includes this one header, so a record has one definition across the separately built
// libraries. Records keep their field order with fixed-width integers and native pointers; the pointer-free
// table cell is byte-exact (checked below).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvx {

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

// The page description that kvsdk hands to outwriter for a PDF, HTML, RTF or spreadsheet export. kvsdk
// allocates and frees every record; outwriter only reads them during the call. Positions are page
// pixels from the top-left corner; inside a table cell, pixels from the table's corner.

enum SPageBlockType : int32_t { kBlockEmpty = 0, kBlockText = 1, kBlockPicture = 2, kBlockTable = 3 };

// Picture kinds of SPictureBlock.
enum SPictureKind : int32_t {
  kPictureRectBits = 1,  // the 1-bit pixels of the rectangle: rows of (width + 7) / 8 bytes, set bit black
  kPictureRectDib = 3,   // a packed DIB cut out of the page's source image
  kPicturePageBits = 4,  // the whole page's 1-bit working image, rows as for kind 1
  kPicturePageDib = 5,   // the whole packed DIB of the page's source image (8 or 24 bits)
};

struct SPictureBlock {
  int32_t left;
  int32_t top;
  int32_t kind;  // SPictureKind
  int32_t width;
  int32_t height;
  uint8_t* data;    // the pixels, or null
  size_t dataSize;  // bytes at data
};

struct STextBlock {
  int32_t left;
  int32_t top;
  int32_t direction;  // 8 horizontal, 1 vertical, 0 inside a table cell
  int32_t width;
  int32_t height;
  int32_t fontCode;  // 21, 22, 23, 24, 41, 43, 51 (Latin page)
  int32_t charHeight;
  int32_t colour;  // RGB, red in the low byte
  int32_t gaps;    // line gap * 65536 + character gap
  int32_t reserved1;
  int32_t lineCount;
  void* reserved2;
  int32_t textLength;  // bytes of text before its NUL
  // NUL-terminated text in the multibyte character set of the output code; lines end with CR LF, or with
  // CR and LF as separate line-end bytes taken from the result.
  char* text;
};

struct STableCell {
  int32_t row;             // from 0
  int32_t span;            // the grid cell's first span value
  int32_t topBorder;       // 1 line, or the grid's ruling value
  int32_t topBorderStyle;  // always 3
  int32_t leftBorder;
  int32_t leftBorderStyle;
  int32_t bottomBorder;
  int32_t bottomBorderStyle;
  int32_t rightBorder;
  int32_t rightBorderStyle;
  int32_t right;  // right and top edge of the grid cell, pixels from the table's corner
  int32_t top;
  int32_t height;
  int32_t width;
  int32_t reserved1;
  int32_t contentType;  // 0 none, 1 text block
  STextBlock* content;
  int32_t reserved2;
};

struct STable {
  int32_t width;  // of the table region, edges inclusive
  int32_t height;
  int32_t cellCount;
  int32_t left;
  int32_t top;
  STableCell* cells;  // cellCount cells, row by row
};

struct SPageBlock {
  int32_t type;  // SPageBlockType
  void* record;  // SPictureBlock, STextBlock or STable by type; null for an empty block
};

struct SPage {
  int32_t width;
  int32_t height;
  int32_t dpi;
  int32_t blockCount;
  SPageBlock* blocks;
  SPage* next;  // always null from kvsdk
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

// formstrip (its ordinals 3 and 5 on the original platform). FormstripAnalyzeTable takes a table's 1-bit
// pixels (height rows of (width + 7) / 8 bytes, set bit black) and the reserved value 0; on success
// (nonzero) *grid receives a new TableGrid and the pixels come back with the ruling lines removed.
// FormstripFreeGrid frees such a grid and clears the pointer.
int FormstripAnalyzeTable(uint8_t* bits, int width, int height, int reserved, TableGrid** grid);
void FormstripFreeGrid(TableGrid** grid);

// outwriter: writes `page` to `path` as the export type asks. Types by the character set of the texts:
// PDF 0 (GB, Big5 and Latin alike), 20 Shift-JIS, 30 Korean; HTML 1 GB, 4 Big5, 21, 31; RTF 2 GB, 3 Big5,
// 22, 32; spreadsheet 5 GB, 6 Big5, 23, 33. `pdfImageType` (1 or 2) and `pdfRatio` (0.01 to 1.0) choose
// how a PDF codes the page picture. kvsdk does not use the result.
int ExportToFile(SPage* page, const char* path, int type, int pdfImageType, float pdfRatio);

}  // extern "C"

}  // namespace kvx
