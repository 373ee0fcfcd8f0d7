// PdfCIDType2Font: the descendant of a composite font: a CID font dictionary that carries the widths of a
// CJK font definition and refers to its font descriptor. No font program is embedded.
#pragma once

#include "pdflib/PdfFont.h"

class PdfCIDFontDef;
class PdfDictionary;

class PdfCIDType2Font : public PdfFont {
 public:
  // A font on the document's table (not owned) without attributes.
  explicit PdfCIDType2Font(PdfXref* owner);
  ~PdfCIDType2Font() override;

  // Writes the dictionary from the definition (borrowed; the document's registry keeps it): Type /Font,
  // Subtype /CIDFontType0, BaseFont, DW, DW2, W, then the font descriptor (WriteFontDescriptor). Called
  // once per font. A null definition throws code -9 "error: PdfCIDType2Font::SetAttributes()." and
  // writes nothing; errors of the containers pass on and leave the entries set before them.
  void SetAttributes(PdfCIDFontDef* definition);
  // Creates the font descriptor as an indirect dictionary of the font's table, names it in
  // FontDescriptor and fills it: Type, FontName, Ascent, Descent, CapHeight, MissingWidth, Flags,
  // FontBBox, ItalicAngle, StemV. Needs the definition set by SetAttributes (throws code -9 without).
  void WriteFontDescriptor();

  // The definition, or null before SetAttributes.
  PdfCIDFontDef* GetFontDef() const { return definition_; }
  // The descriptor (owned by the table), or null before SetAttributes.
  PdfDictionary* GetFontDescriptor() const { return descriptor_; }
  bool HasAttributes() const { return attributesSet_; }

  // The definition's ascent and descent once the attributes are set, else 0.
  int GetAscent() const override;
  int GetDescent() const override;

 private:
  bool attributesSet_ = false;
  PdfCIDFontDef* definition_ = nullptr;  // borrowed
  PdfDictionary* descriptor_ = nullptr;  // owned by the table
};
