// The glyph-name table: the constant list of Unicode values and their PostScript glyph names, generated
// from the Adobe Glyph List (tools/gen_font_data.py). Encodings name their codes' glyphs through it.
#pragma once

#include <cstdint>

// One entry: a Unicode value and its glyph name.
struct PdfGlyphName {
  uint16_t unicode;
  const char* name;  // null only in the end marker
};

// The table, sorted by strictly ascending Unicode value: first (U+0000, ".notdef"), last the end marker
// (0xFFFF, null). A name mapped to several values has one entry per value.
extern const PdfGlyphName kPdfGlyphNameTable[];
// The number of entries, end marker included.
extern const int kPdfGlyphNameCount;
