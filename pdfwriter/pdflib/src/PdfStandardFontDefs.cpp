// The 14 standard font definitions over the generated glyph tables.
#include "pdflib/PdfStandardFontDefs.h"

#include "PdfFontTables.h"

// The four Courier variants pass the same two numbers, 629 and -157, with false for the third
// argument. Only the PostScript name and glyph table differ among them.
PdfCourierFontDef::PdfCourierFontDef() : PdfType1FontDef("Courier") {
  InitStandard(629, -157, false, kPdfCourierGlyphs);
}
PdfCourierBoldFontDef::PdfCourierBoldFontDef() : PdfType1FontDef("Courier-Bold") {
  InitStandard(629, -157, false, kPdfCourierBoldGlyphs);
}
PdfCourierBoldObliqueFontDef::PdfCourierBoldObliqueFontDef() : PdfType1FontDef("Courier-BoldOblique") {
  InitStandard(629, -157, false, kPdfCourierBoldObliqueGlyphs);
}
PdfCourierObliqueFontDef::PdfCourierObliqueFontDef() : PdfType1FontDef("Courier-Oblique") {
  InitStandard(629, -157, false, kPdfCourierObliqueGlyphs);
}
// The four Times variants share 683 and -217 and pass false. Only the name and glyph table change.
PdfTimesRomanFontDef::PdfTimesRomanFontDef() : PdfType1FontDef("Times-Roman") {
  InitStandard(683, -217, false, kPdfTimesRomanGlyphs);
}
PdfTimesBoldFontDef::PdfTimesBoldFontDef() : PdfType1FontDef("Times-Bold") {
  InitStandard(683, -217, false, kPdfTimesBoldGlyphs);
}
PdfTimesBoldItalicFontDef::PdfTimesBoldItalicFontDef() : PdfType1FontDef("Times-BoldItalic") {
  InitStandard(683, -217, false, kPdfTimesBoldItalicGlyphs);
}
PdfTimesItalicFontDef::PdfTimesItalicFontDef() : PdfType1FontDef("Times-Italic") {
  InitStandard(683, -217, false, kPdfTimesItalicGlyphs);
}
// The four Helvetica variants share 718 and -207 and pass false, like the other text families.
PdfHelveticaFontDef::PdfHelveticaFontDef() : PdfType1FontDef("Helvetica") {
  InitStandard(718, -207, false, kPdfHelveticaGlyphs);
}
PdfHelveticaBoldFontDef::PdfHelveticaBoldFontDef() : PdfType1FontDef("Helvetica-Bold") {
  InitStandard(718, -207, false, kPdfHelveticaBoldGlyphs);
}
PdfHelveticaBoldObliqueFontDef::PdfHelveticaBoldObliqueFontDef() : PdfType1FontDef("Helvetica-BoldOblique") {
  InitStandard(718, -207, false, kPdfHelveticaBoldObliqueGlyphs);
}
PdfHelveticaObliqueFontDef::PdfHelveticaObliqueFontDef() : PdfType1FontDef("Helvetica-Oblique") {
  InitStandard(718, -207, false, kPdfHelveticaObliqueGlyphs);
}
// Symbol and ZapfDingbats pass zeros for both numbers and true for the third argument. The other
// twelve definitions pass false.
PdfSymbolFontDef::PdfSymbolFontDef() : PdfType1FontDef("Symbol") {
  InitStandard(0, 0, true, kPdfSymbolGlyphs);
}
PdfZapfDingbatsFontDef::PdfZapfDingbatsFontDef() : PdfType1FontDef("ZapfDingbats") {
  InitStandard(0, 0, true, kPdfZapfDingbatsGlyphs);
}
