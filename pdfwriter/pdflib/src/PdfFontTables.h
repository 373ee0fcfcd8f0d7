// The generated data tables of the fonts and encodings (src/generated, made by tools/gen_font_data.py):
// the glyph rows of the 14 standard fonts and the Unicode tables of the three predefined encodings.
#pragma once

#include <cstdint>

#include "pdflib/PdfType1FontDef.h"

// Glyph rows of each standard font, in the order of its AFM file, ended by a row with a null name.
extern const PdfGlyphRow kPdfCourierGlyphs[];
extern const PdfGlyphRow kPdfCourierBoldGlyphs[];
extern const PdfGlyphRow kPdfCourierBoldObliqueGlyphs[];
extern const PdfGlyphRow kPdfCourierObliqueGlyphs[];
extern const PdfGlyphRow kPdfTimesRomanGlyphs[];
extern const PdfGlyphRow kPdfTimesBoldGlyphs[];
extern const PdfGlyphRow kPdfTimesBoldItalicGlyphs[];
extern const PdfGlyphRow kPdfTimesItalicGlyphs[];
extern const PdfGlyphRow kPdfHelveticaGlyphs[];
extern const PdfGlyphRow kPdfHelveticaBoldGlyphs[];
extern const PdfGlyphRow kPdfHelveticaBoldObliqueGlyphs[];
extern const PdfGlyphRow kPdfHelveticaObliqueGlyphs[];
extern const PdfGlyphRow kPdfSymbolGlyphs[];
extern const PdfGlyphRow kPdfZapfDingbatsGlyphs[];

// Unicode values of the codes 32 to 255 (index = code - 32); 0 marks a code without a character.
extern const uint16_t kPdfStandardEncodingTable[224];
extern const uint16_t kPdfWinAnsiEncodingTable[224];
extern const uint16_t kPdfMacRomanEncodingTable[224];
