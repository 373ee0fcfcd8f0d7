// ImportTextCodec: the text side of the page importer. It picks the facade's font for each font of the
// source page, decides whether a font's strings are converted from their Unicode values into the code
// page of their script or passed on as bytes, and writes each string as a text object of its own, unless
// it falls inside one of the facade's exclusion rectangles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GfxState;
class GooString;
class PdfWriter;

// The script and code page of a CID font from its CMap name and collection (case-sensitive substrings):
// "GB" in either: Simplified Chinese, 936; "CNS1" in the collection or "B5", "CNS" or "ETen" in the CMap
// name: Traditional Chinese, 950; "JIS" in the CMap name or "Japan" in the collection: Japanese, 932;
// "Korea" in the collection or "KS" in the CMap name: Korean, 949; else Latin, 1252. Returns whether the
// font's strings are converted through Unicode: for a Unicode CMap ("Uni" in its name) and for the
// Identity CMaps, whose bytes are glyph numbers no code page knows.
bool EncodingKindOfCollection(const char* cmapName, const char* collection, int* kind, int* codePage);

// The values' low 16 bits as UTF-16 units, converted into the code page; characters the code page lacks
// become '?'. Empty for an unknown code page.
std::string UnicodeToCodePage(const std::vector<uint32_t>& values, int codePage);

class ImportTextCodec {
 public:
  explicit ImportTextCodec(PdfWriter* writer) : writer_(writer) {}

  // Chooses the facade's font for the state's font at the state's font size ("Tf"). Failures of the
  // facade pass on.
  void UpdateFont(GfxState* state);
  // Writes the string at the state's current point as "BT", "Tr" (render mode above 0 only), "Td", "Tm"
  // (when the text matrix scales, |a + d| > 2.01), "Tj", "ET"; a string inside an exclusion rectangle is
  // dropped. Failures of the facade pass on.
  void DrawString(GfxState* state, const GooString* text);
  // Whether the string's box (its horizontal extent overlapping a rectangle, its vertical extent lying
  // inside it, strictly) falls in one of the facade's exclusion rectangles.
  bool IsExcluded(GfxState* state, const GooString* text) const;

  int CodePage() const { return codePage_; }
  bool ThroughUnicode() const { return throughUnicode_; }

 private:
  PdfWriter* writer_;  // not owned
  int codePage_ = 0;
  bool throughUnicode_ = false;
};
