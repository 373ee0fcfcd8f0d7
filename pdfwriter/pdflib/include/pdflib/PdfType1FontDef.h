// PdfType1FontDef: the metrics of a Type 1 font (name, glyph table of code, name and width, ascender,
// descender, font descriptor values) and, for a font loaded from files, its AFM metrics and PFA font
// program. The 14 standard fonts are subclasses (PdfStandardFontDefs.h); LoadFromFiles fills a definition
// from an AFM file and a PFA file. A document's PdfAutoPtrMgr owns the definitions its fonts use.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pdflib/PdfAutoPtrObject.h"
#include "pdflib/PdfRecords.h"

class PdfDictionary;
class PdfMemStream;

// One glyph row as tables and callers hand it over: the code in the font's own encoding (-1 for a glyph
// the encoding does not place), the glyph name, the advance width in thousandths of the font size. A row
// with a null name ends a table.
struct PdfGlyphRow {
  int code;
  const char* name;
  int width;
};

// Font descriptor flags.
enum PdfFontFlags {
  kPdfFontFixedPitch = 1,
  kPdfFontSymbolic = 4,
  kPdfFontNonSymbolic = 32,
  kPdfFontItalic = 64,
  kPdfFontForceBold = 0x40000,
};

class PdfType1FontDef : public PdfAutoPtrObject {
 public:
  // A definition with the given PostScript name (font name and FontName, each cut to 127 bytes; null
  // gives the empty name) and the values of Reset.
  explicit PdfType1FontDef(const char* fontName);
  // A definition with the values of Reset, to be filled by the loaders.
  PdfType1FontDef();
  // Frees the glyph table and the font file. The font descriptor belongs to the document's table.
  ~PdfType1FontDef() override;

  // No glyphs, empty names and character set, every number 0 except Flags 32 and encoding kind 2, no
  // built-in mark, no font file, no font descriptor. It frees nothing (callers free first).
  void Reset();
  // Replaces the glyph table with a copy of the rows up to the first row with a null name; a row named
  // "space" sets the space width. A null table, or memory running out, leaves no glyphs (no error).
  void LoadGlyphTable(const PdfGlyphRow* rows);
  // Frees the glyph table.
  void FreeGlyphTable();
  // The width of the first glyph of that name (exact comparison); the space width for ".notdef" and
  // unknown names; 0 when the definition has no glyphs.
  int WidthOfGlyph(const char* glyphName) const;
  // The width of the first glyph whose code equals the low 8 bits of code; the space width for none.
  int WidthOfCode(int code) const;

  // Frees the glyph table and the font file, resets, then LoadAfm(afmPath) and, when fontFilePath is not
  // null, LoadFontFile(fontFilePath). Their failures pass on.
  void LoadFromFiles(const char* afmPath, const char* fontFilePath);
  // Reads an AFM file's header and glyph rows. Failures throw PdfException whose code is the positive
  // error number: of the failed open, read or allocation, and EINVAL (22) for a file whose content is not
  // valid AFM; messages name the path:
  //  - "ERROR: file [%s] open failed"; "ERROR: file [%s] read failed" (no first line);
  //  - "ERROR: file [%s] is not afm file." (first line not StartFontMetrics);
  //  - "ERROR: file [%s] cannot parse AFM file." (ends inside the header);
  //  - "ERROR: reading CharMetrics from AFM file[%s]." (a row missing or empty);
  //  - "ERROR: invalid AFM file format[%s]." (a row not starting with C, a negative row count).
  // After a failure the definition keeps what was read so far and must be reset before use.
  void LoadAfm(const char* path);
  // Reads a PFA font program into the font file and sets Length1 (through "eexec" and the byte after it),
  // Length2 (up to the 520 bytes before "cleartomark") and Length3 (the rest); the three are never
  // negative and add up to the file's size. Failures throw PdfException with the error number:
  // "ERROR: file open failed[%s]" or "ERROR: file read failed[%s]"; the definition then has no font file.
  void LoadFontFile(const char* path);
  // A copy the caller owns: glyphs, every value, the built-in mark and its own copy of the font file; no
  // font descriptor. Memory running out throws ENOMEM "ERROR: cannot duplicate font.".
  std::unique_ptr<PdfType1FontDef> Duplicate() const;

  // Reads the token at position into output (which holds limit + 1 bytes): separators (space, CR, LF,
  // tab) are skipped, then at most limit bytes are copied up to the next separator, and output ends with
  // NUL. Returns the separator's position, or null when the text ended, the limit was reached, position
  // was null (output empty) or output is null.
  static const char* NextToken(const char* position, char* output, int limit);
  // The next token (limit 11) read as atoi reads it (sign and digits, 0 for none) into *value; returns
  // what NextToken returned.
  static const char* NextInt(const char* position, int* value);
  // The first position i in 0..count-1 at which the word lies in full within the count bytes, or -1.
  static int FindWord(const char* word, const unsigned char* bytes, int count);

  const char* GetFontName() const { return fontName_; }
  int GetGlyphCount() const { return static_cast<int>(glyphs_.size()); }
  // The row at index as a PdfGlyphRow (name valid while the table is), or a row with a null name.
  PdfGlyphRow GetGlyph(int index) const;
  int GetFirstChar() const { return firstChar_; }
  int GetLastChar() const { return lastChar_; }
  int GetAscender() const { return ascender_; }
  int GetDescender() const { return descender_; }
  int GetFlags() const { return flags_; }
  // The name written as the descriptor's FontName.
  const char* GetDescriptorFontName() const { return descriptorFontName_; }
  PdfRect GetFontBBox() const { return fontBBox_; }
  int GetItalicAngle() const { return italicAngle_; }
  int GetStemV() const { return stemV_; }
  int GetSpaceWidth() const { return spaceWidth_; }
  int GetStemH() const { return stemH_; }
  int GetXHeight() const { return xHeight_; }
  int GetCapHeight() const { return capHeight_; }
  const char* GetCharSet() const { return charSet_; }
  unsigned int GetLength1() const { return length1_; }
  unsigned int GetLength2() const { return length2_; }
  unsigned int GetLength3() const { return length3_; }
  // True for the 14 standard fonts: their fonts write no Widths and no font descriptor.
  bool IsBuiltIn() const { return builtIn_; }
  // The BaseEncodingKind a font gets when none is given.
  int GetEncodingKind() const { return encodingKind_; }
  // The PFA font program, or null; owned by the definition.
  const PdfMemStream* GetFontFile() const { return fontFile_.get(); }
  // The font descriptor the first font of this definition wrote in the current document, or null. The
  // document's table owns it; the document forgets it when it is freed.
  PdfDictionary* GetFontDescriptor() const { return fontDescriptor_; }
  void SetFontDescriptor(PdfDictionary* descriptor) { fontDescriptor_ = descriptor; }

 protected:
  // Fills a standard definition: ascender, descender, built-in mark, the glyph rows, and for a
  // font-specific font codes 32..254 with encoding kind 3.
  void InitStandard(int ascender, int descender, bool fontSpecific, const PdfGlyphRow* rows);

 private:
  struct Glyph {
    int code;
    std::string name;
    int width;
  };

  std::unique_ptr<PdfType1FontDef> DuplicateOrThrow() const;
  void ReadAfmHeader(std::FILE* file, const char* path, int* rowCount);
  void ReadAfmRows(std::FILE* file, const char* path, int rowCount);
  void ReadFontFile(const char* path);

  static constexpr int kNameSize = 128;

  char fontName_[kNameSize] = {};
  std::vector<Glyph> glyphs_;
  int firstChar_ = 0;
  int lastChar_ = 0;
  int ascender_ = 0;
  int descender_ = 0;
  int flags_ = kPdfFontNonSymbolic;
  char descriptorFontName_[kNameSize] = {};
  PdfRect fontBBox_{0, 0, 0, 0};
  int italicAngle_ = 0;
  int stemV_ = 0;
  int spaceWidth_ = 0;
  int stemH_ = 0;
  int xHeight_ = 0;
  int capHeight_ = 0;
  char charSet_[kNameSize] = {};
  unsigned int length1_ = 0;
  unsigned int length2_ = 0;
  unsigned int length3_ = 0;
  bool builtIn_ = false;
  int encodingKind_ = 2;
  std::unique_ptr<PdfMemStream> fontFile_;
  PdfDictionary* fontDescriptor_ = nullptr;  // owned by the document's table
};
