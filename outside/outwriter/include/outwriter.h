/* outwriter: writes a recognised page as PDF, HTML, RTF or a spreadsheet file.
 *
 * The caller (kvsdk) describes the page in an SPage: its size and resolution and a list of typed blocks
 * (text columns, pictures, tables). The caller allocates and frees every record and every buffer the
 * records point at; outwriter only reads them during the call. Records keep their field order with
 * 32-bit integers and native pointers. Coordinates are page pixels from the top-left corner. */
#ifndef OUTWRITER_H
#define OUTWRITER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Block types of SPageBlock. */
enum {
  OUTWRITER_BLOCK_EMPTY = 0,
  OUTWRITER_BLOCK_TEXT = 1,    /* record: STextBlock */
  OUTWRITER_BLOCK_PICTURE = 2, /* record: SPictureBlock */
  OUTWRITER_BLOCK_TABLE = 3    /* record: STable */
};

/* Picture kinds of SPictureBlock. */
enum {
  OUTWRITER_PICTURE_BITS = 1,      /* 1-bit pixels of the rectangle: top row first, rows of (width + 7) / 8
                                      bytes, most significant bit leftmost, a set bit black */
  OUTWRITER_PICTURE_DIB = 3,       /* a packed DIB (40-byte header, palette, bottom-up rows padded to 4
                                      bytes) of the rectangle, 1, 8 or 24 bits */
  OUTWRITER_PICTURE_PAGE_BITS = 4, /* the whole page's 1-bit pixels, laid out as kind 1 */
  OUTWRITER_PICTURE_PAGE_DIB = 5   /* the whole page as a packed DIB, 8 or 24 bits */
};

/* Text block directions. */
enum {
  OUTWRITER_DIRECTION_CELL = 0, /* inside a table cell */
  OUTWRITER_DIRECTION_VERTICAL = 1,
  OUTWRITER_DIRECTION_HORIZONTAL = 8
};

/* Export types: the format and the character set of the texts. Texts are multibyte in the code page the
 * type names (936 simplified Chinese, 950 traditional Chinese, 932 Japanese, 949 Korean); type 0 reads
 * them as 936, except text blocks with font code 51, which are Latin text (Windows-1252). */
enum {
  OUTWRITER_PDF = 0,
  OUTWRITER_HTML = 1,
  OUTWRITER_RTF = 2,
  OUTWRITER_RTF_BIG5 = 3,
  OUTWRITER_HTML_BIG5 = 4,
  OUTWRITER_XLS = 5,
  OUTWRITER_XLS_BIG5 = 6,
  OUTWRITER_PDF_JAPANESE = 20,
  OUTWRITER_HTML_JAPANESE = 21,
  OUTWRITER_RTF_JAPANESE = 22,
  OUTWRITER_XLS_JAPANESE = 23,
  OUTWRITER_PDF_KOREAN = 30,
  OUTWRITER_HTML_KOREAN = 31,
  OUTWRITER_RTF_KOREAN = 32,
  OUTWRITER_XLS_KOREAN = 33
};

/* Font codes of STextBlock: 21 the default (Song/Mincho style), 22, 23, 24, 41, 43 further styles of the
 * recogniser's character classes, 51 Latin text. */
enum { OUTWRITER_FONT_DEFAULT = 21, OUTWRITER_FONT_LATIN = 51 };

typedef struct SPictureBlock {
  int32_t left;
  int32_t top;
  int32_t kind; /* OUTWRITER_PICTURE_* */
  int32_t width;
  int32_t height;
  uint8_t* data; /* the pixels as the kind says; null: the picture is left out */
} SPictureBlock;

/* The place of one character of a text block: its box in page pixels, edges inclusive (right below left
 * for a character without a place, such as a space), and 1 in `vertical` when it stands in vertical
 * writing. */
typedef struct STextCharBox {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t vertical;
} STextCharBox;

typedef struct STextBlock {
  int32_t left; /* page pixels; inside a table cell, pixels from the table's corner */
  int32_t top;
  int32_t direction; /* OUTWRITER_DIRECTION_* */
  int32_t width;
  int32_t height;
  int32_t fontCode;     /* default 21 */
  int32_t charHeight;   /* pixels, default 48 */
  int32_t colour;       /* RGB, red in the low byte */
  int32_t gaps;         /* line gap * 65536 + character gap, pixels */
  int32_t charBoxCount; /* the records at charBoxes (0 without them) */
  int32_t lineCount;
  /* Null, or one record per character of `text` in text order (line ends not counted; a double-byte
   * character is one character): where each character is printed. The PDF writer then sets each character
   * at its box instead of laying the lines out from the block's corner; boxes whose count differs from the
   * characters of the text are not used. The other writers do not read them. */
  STextCharBox* charBoxes;
  int32_t textLength;
  char* text; /* NUL-terminated multibyte text, lines ending with CR LF (or CR alone before LF) */
} STextBlock;

typedef struct STableCell {
  int32_t row;            /* from 0 */
  int32_t span;           /* the grid column line where the cell starts */
  int32_t topBorder;      /* each border: 1 a ruled line, else the grid's ruling value (0 none) */
  int32_t topBorderStyle; /* always 3 */
  int32_t leftBorder;
  int32_t leftBorderStyle;
  int32_t bottomBorder;
  int32_t bottomBorderStyle;
  int32_t rightBorder;
  int32_t rightBorderStyle;
  int32_t right; /* right and top edges, pixels from the table's corner */
  int32_t top;
  int32_t height;
  int32_t width;
  int32_t reserved1;   /* 0 */
  int32_t contentType; /* 0 none, 1 text block */
  STextBlock* content;
  int32_t reserved2;
} STableCell;

typedef struct STable {
  int32_t width;
  int32_t height;
  int32_t cellCount;
  int32_t left;
  int32_t top;
  STableCell* cells; /* cellCount cells, row by row */
} STable;

typedef struct SPageBlock {
  int32_t type; /* OUTWRITER_BLOCK_* */
  void* record; /* STextBlock, SPictureBlock or STable; null for an empty block */
} SPageBlock;

typedef struct SPage {
  int32_t width;  /* default 2480 */
  int32_t height; /* default 3508 */
  int32_t dpi;    /* default 300 */
  int32_t blockCount;
  SPageBlock* blocks;
  struct SPage* next; /* a further page; null */
} SPage;

/* Writes `page` (and the pages chained after it) to `path` as `type` says. pdfImageType selects how the
 * grey and colour pictures of a PDF are stored (1 lossless, 2 JPEG at quality `ratio`, 0.01 to 1; 1-bit
 * pictures are always lossless). Returns 1 when the file was written, 0 when it was not (a file at `path`
 * is then left as it was). */
int ExportToFile(SPage* page, const char* path, int type, int pdfImageType, float ratio);

#ifdef __cplusplus
}
#endif

#endif
