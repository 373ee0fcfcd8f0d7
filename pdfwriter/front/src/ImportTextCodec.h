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

// The values' low 16 bits as UTF-16 units, converted into the code page; the Latin ligatures (U+FB00 to
// U+FB06) become their letters, other characters the code page lacks '?'. Empty for an unknown code page.
std::string UnicodeToCodePage(const std::vector<uint32_t>& values, int codePage);

// One glyph of a replayed string: the facade's bytes for it, their width and the source glyph's advance,
// both in thousandths of the font size.
struct ReplayGlyph {
  std::string text;
  double width = 0;
  double advance = 0;
};

class ImportTextCodec {
 public:
  explicit ImportTextCodec(PdfWriter* writer) : writer_(writer) {}

  // A new page starts with the default render mode.
  void StartPage() { renderWritten_ = 0; }
  // Chooses the facade's font for the state's font at the size's magnitude ("Tf"); the sign is carried
  // by each string's text matrix. A font of size 0 shows nothing: its strings are skipped. Failures of the
  // facade pass on, and the font's strings are skipped until the next font change.
  void UpdateFont(GfxState* state);
  // Writes the string where a reader draws it, as one text object: "BT", "Tr" when the render mode
  // differs from the last one written, "Tm" with the whole placement (the current point, rise, text
  // matrix, transformation and the sign of the size and horizontal scaling, in the new page's space), and
  // the string's glyphs, each stretched or squeezed by a horizontal scaling ("Tz", or a "TJ" move beyond
  // its range) to the advance the source's widths, character and word spacing give it. No "Tc", "Tw" or
  // "Ts" is written and "Tz" is 100 again after each string, so text added after the replay starts from
  // the default text state. Returns false for a string that cannot be written (no usable font, no glyph the
  // facade can show, a degenerate placement, a number beyond what the page can hold); a string inside an
  // exclusion rectangle is dropped and counts as written. Failures of the facade pass on.
  bool DrawString(GfxState* state, const GooString* text);
  // Whether the string's box (its horizontal extent overlapping a rectangle, its vertical extent lying
  // inside it, strictly) falls in one of the facade's exclusion rectangles.
  bool IsExcluded(GfxState* state, const GooString* text) const;

  int CodePage() const { return codePage_; }
  bool ThroughUnicode() const { return throughUnicode_; }

 private:
  // Shows the glyphs, each over its source glyph's advance (see the .cpp).
  void ShowGlyphs(const std::vector<ReplayGlyph>& glyphs);

  PdfWriter* writer_;  // not owned
  int codePage_ = 0;
  bool throughUnicode_ = false;
  bool fontUsable_ = false;
  int renderWritten_ = 0;  // the render mode in force in the new content stream
};
