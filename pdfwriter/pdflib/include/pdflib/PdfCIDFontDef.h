// PdfCIDFontDef: the metrics of a CJK font that a composite font names without embedding it: the font
// name, the font descriptor values, the default widths and the CID width ranges. The concrete families
// fill it in their Init; the document's PdfAutoPtrMgr owns a definition once it is handed over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdflib/PdfAutoPtrObject.h"

// One width range of a definition.
struct PdfCIDWidthRange {
  int kind;                 // 0: one width for the whole range; 1: one width per CID
  uint16_t first;           // first CID
  uint16_t last;            // last CID
  std::vector<int> widths;  // kind 0: one entry; kind 1: last - first + 1 entries, the first for first
};

class PdfCIDFontDef : public PdfAutoPtrObject {
 public:
  // No name, all metrics 0, DW 1000, DW2 880 -1000, no width ranges.
  PdfCIDFontDef();
  ~PdfCIDFontDef() override;

  // Sets the definition's values; each concrete definition implements it.
  void Init() override = 0;

  // Replaces the name by a copy; null leaves no name.
  void SetName(const char* name);
  // The name (written as BaseFont and FontName), or null.
  const char* GetName() const { return hasName_ ? name_.c_str() : nullptr; }

  // Appends a range in which every CID from first to last has the width. Returns false, storing nothing,
  // when the list cannot grow or last lies below first.
  bool AddWidthRange(uint16_t first, uint16_t last, int width);
  // Appends a range with one width per CID, copied from widths (last - first + 1 entries, borrowed).
  // Returns false, storing nothing, when the list cannot grow, widths is null or last lies below first.
  bool AddWidthArray(uint16_t first, uint16_t last, const int widths[]);
  // The width of the first range in list order that holds the CID; DW when none does.
  int GetWidth(uint16_t cid) const;

  int GetAscent() const { return ascent_; }
  int GetDescent() const { return descent_; }
  int GetCapHeight() const { return capHeight_; }
  int GetFlags() const { return flags_; }
  // The font box: left, bottom, right, top.
  const int* GetFontBBox() const { return bbox_; }
  int GetItalicAngle() const { return italicAngle_; }
  int GetStemV() const { return stemV_; }
  int GetMissingWidth() const { return missingWidth_; }
  int GetDW() const { return dw_; }
  // The default vertical metrics: index 0 the position, 1 the advance (880 and -1000 by default).
  int GetDW2(int index) const { return index == 0 ? dw2_[0] : dw2_[1]; }
  int GetWidthRangeCount() const { return static_cast<int>(ranges_.size()); }
  // The range at index, or null outside 0..count-1; it stays the definition's.
  const PdfCIDWidthRange* GetWidthRange(int index) const;

 protected:
  // The styles of a family, for ApplyStyle.
  enum Style { kBold, kItalic, kBoldItalic };

  // The values all CJK families share: ascent 859, descent -141, cap height 859, box 0 -141 1000 859,
  // italic angle 0, StemV 78, missing width 500.
  void SetCommonMetrics();
  void SetFlags(int flags) { flags_ = flags; }
  void SetDW(int width) { dw_ = width; }
  // Turns the plain definition into a style: the name becomes baseName and ",Bold", ",Italic" or
  // ",BoldItalic"; the bold styles add the force-bold flag (0x40000) and StemV 156, the italic styles
  // ItalicAngle -11.
  void ApplyStyle(const char* baseName, Style style);

 private:
  std::string name_;
  bool hasName_ = false;
  int ascent_ = 0;
  int descent_ = 0;
  int capHeight_ = 0;
  int flags_ = 0;
  int bbox_[4] = {0, 0, 0, 0};
  int italicAngle_ = 0;
  int stemV_ = 0;
  int missingWidth_ = 0;
  int dw_ = 1000;
  int dw2_[2] = {880, -1000};
  std::vector<PdfCIDWidthRange> ranges_;
};
