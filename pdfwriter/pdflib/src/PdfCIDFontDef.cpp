// PdfCIDFontDef: name, width ranges and styles.
#include "pdflib/PdfCIDFontDef.h"

#include <new>
#include <string>

PdfCIDFontDef::PdfCIDFontDef() = default;

PdfCIDFontDef::~PdfCIDFontDef() = default;

// hasName_ tells a null name from an empty one; both store an empty string.
void PdfCIDFontDef::SetName(const char* name) {
  hasName_ = name != nullptr;
  name_ = name != nullptr ? name : "";
}

// Adds a kind 0 range in which every CID of first..last has the one width. It returns false rather
// than throwing when last is before first or memory runs out.
bool PdfCIDFontDef::AddWidthRange(uint16_t first, uint16_t last, int width) {
  if (last < first) return false;
  try {
    ranges_.push_back(PdfCIDWidthRange{0, first, last, std::vector<int>{width}});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Adds a kind 1 range: widths must hold last - first + 1 values, which are copied, so 10..12 reads
// three ints.
bool PdfCIDFontDef::AddWidthArray(uint16_t first, uint16_t last, const int widths[]) {
  if (last < first || widths == nullptr) return false;
  try {
    std::vector<int> copy(widths, widths + (last - first + 1));
    ranges_.push_back(PdfCIDWidthRange{1, first, last, std::move(copy)});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The first matching range in insertion order wins, so an earlier range hides a later one that
// overlaps it; a CID in no range gets dw_.
int PdfCIDFontDef::GetWidth(uint16_t cid) const {
  for (const PdfCIDWidthRange& range : ranges_) {
    if (cid < range.first || cid > range.last) continue;
    return range.kind == 0 ? range.widths.front() : range.widths[static_cast<std::size_t>(cid - range.first)];
  }
  return dw_;
}

const PdfCIDWidthRange* PdfCIDFontDef::GetWidthRange(int index) const {
  if (index < 0 || index >= GetWidthRangeCount()) return nullptr;
  return &ranges_[static_cast<std::size_t>(index)];
}

void PdfCIDFontDef::SetCommonMetrics() {
  ascent_ = 859;
  descent_ = -141;
  capHeight_ = 859;
  bbox_[0] = 0;
  bbox_[1] = -141;
  bbox_[2] = 1000;
  bbox_[3] = 859;
  italicAngle_ = 0;
  stemV_ = 78;
  missingWidth_ = 500;
}

// The style indexes kSuffix, so kBold appends ",Bold". Bold and BoldItalic add the force-bold bit
// 0x40000 to the flags and double the stem width to 156; Italic and BoldItalic get italic angle
// -11.
void PdfCIDFontDef::ApplyStyle(const char* baseName, Style style) {
  static const char* const kSuffix[] = {",Bold", ",Italic", ",BoldItalic"};
  SetName((std::string(baseName) + kSuffix[style]).c_str());
  bool bold = style != kItalic;
  if (bold) flags_ += 0x40000;
  italicAngle_ = style == kBold ? 0 : -11;
  stemV_ = bold ? 156 : 78;
}
