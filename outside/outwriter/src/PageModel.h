// The pages that kvsdk hands over, read once into checked values of our own: texts decoded to UTF-16,
// pictures as kit images, table cells in page pixels. Every writer works on these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "imaging/Image.h"
#include "outwriter.h"

namespace outwriter {

enum class Format { kPdf, kHtml, kRtf, kSpreadsheet };

struct ExportType {
  Format format;
  uint32_t codePage;          // of the texts (Latin text blocks aside)
  bool big5Possible = false;  // type 0, which the SDK also passes for Big5 pages
};

// The format and code page of an export type; std::nullopt for a type outwriter does not know.
std::optional<ExportType> ExportTypeOf(int type);

// The box of one character in page pixels, edges inclusive; `placed` false for a character without one.
struct CharPlace {
  bool placed = false;
  int left = 0, top = 0, right = 0, bottom = 0;
  bool vertical = false;
};

// A text block; rectangles in page pixels from the top-left corner.
struct Text {
  int left = 0, top = 0, width = 0, height = 0;
  bool vertical = false;
  int fontCode = OUTWRITER_FONT_DEFAULT;
  int charHeight = 48;
  uint32_t colour = 0;  // red in the low byte
  int lineGap = 8, charGap = 8;
  uint32_t codePage = 936;  // of the block's characters (1252 for Latin blocks)
  std::vector<std::u16string> lines;
  // Where each character of each line is printed (a box per code point of the line), when the block gives
  // a box for every character; empty otherwise.
  std::vector<std::vector<CharPlace>> places;
};

struct Picture {
  int left = 0, top = 0;
  bool wholePage = false;  // the page image itself (kinds 4 and 5)
  imaging::Image image;
};

struct Cell {
  int row = 0;
  int left = 0, top = 0, width = 0, height = 0;
  bool topBorder = true, leftBorder = true, bottomBorder = true, rightBorder = true;
  std::optional<Text> text;
};

struct Table {
  int left = 0, top = 0, width = 0, height = 0;
  int rows = 0;
  std::vector<Cell> cells;  // row by row
};

using Block = std::variant<Text, Picture, Table>;

struct Page {
  int width = 0, height = 0, dpi = 300;
  std::vector<Block> blocks;  // in the order given; empty blocks and pictures without data left out
};

// The code page of the Chinese texts of `page` and the pages chained after it (Latin blocks aside): 950
// when they read as Big5 and not as GB, or read as both and at least a fifth of their double-byte
// characters end in a byte from 0x40 to 0x7E, which Big5 uses and GB2312 never does; else 936.
uint32_t ChineseCodePageOf(const SPage* page);

// Reads `page` and the pages chained after it. std::nullopt when a page's size is not 1 to 32767 pixels or
// a record cannot be read (a picture's pixel data that does not match its size).
std::optional<std::vector<Page>> ReadPages(const SPage* page, uint32_t codePage);

}  // namespace outwriter
