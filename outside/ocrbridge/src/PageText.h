// The text recognised on one page, as every engine hands it to the output writers: lines in reading order,
// each with its text and, where the engine gives them, its characters with their boxes in page pixels.
#pragma once

#include <string>
#include <vector>

namespace ocrbridge {

// One recognised character (a UTF-16 code point, two units for a surrogate pair) and its place: the box
// in page pixels (rows counted from the top, right and bottom exclusive) and the baseline row under it,
// or, in vertical writing, the column of the line's middle.
struct Glyph {
  std::u16string text;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int baseline = 0;
  bool startsWord = false;  // the first character of a word (a space goes before it, except at line start)
  bool vertical = false;    // set in vertical writing: the line runs down the page
};

struct TextLine {
  std::u16string text;         // the line's words joined by single spaces
  std::vector<Glyph> glyphs;   // empty when the engine gives no boxes
  bool endsParagraph = false;  // an empty line follows in the text outputs
  // The engine placed the line: its glyphs are all of it that a text layer shows, none for a line that
  // only draws a table's rules.
  bool placed = false;
};

struct PageText {
  std::vector<TextLine> lines;
  int width = 0;  // size of the cleaned page in pixels and its resolution
  int height = 0;
  int xDpi = 0;
  int yDpi = 0;
  // How sure an engine that rates its characters (kvsdk) is of its reading: the characters it rated, and
  // those of them it rated sure. None rated for other engines.
  int ratedCharacters = 0;
  int sureCharacters = 0;
};

}  // namespace ocrbridge
