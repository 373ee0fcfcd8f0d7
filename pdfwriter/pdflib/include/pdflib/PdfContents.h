// PdfContents: the content stream of one page, an indirect stream that the page's Contents entry names.
// Its operations write the page's drawing as content-stream operators, one a line, into the stream's data:
// graphics state, paths, clipping, line style, colour, text objects and XObjects. A graphics-mode state
// machine keeps the operators in the order PDF requires, and the text state (font, size, spacings,
// leading, text matrix and the position where the next text starts) is tracked for measuring and for the
// text box. The stream is always written as a stream, with Length 0 when nothing was drawn.
//
// Every operation checks the graphics mode first, then its operands, and writes nothing when a check
// fails; it then writes its whole line at once, so a failing operation never leaves part of a line.
// Failures are PdfExceptions: code -5 "ERROR: %s invalid graphics mode(%d)." with the operation's name
// and the current mode for an operation outside its modes, code -6 with the operator's message for an
// operand out of range, code -4 for a number the writer cannot write (beyond -32767..32767).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "pdflib/PdfRecords.h"
#include "pdflib/PdfStream.h"

class PdfFont;
class PdfFontMgr;
class PdfPage;
class PdfXObject;
class PdfXObjectMgr;

// The graphics modes.
enum GraphicsMode {
  kModePageDescription = 0,  // the initial mode
  kModePath = 1,             // a path is under construction
  kModeText = 2,             // inside a text object (BT ... ET)
  kModeClipping = 3,         // a clipping path was set (W, W*) and waits for painting or ending
};

// The character and word spacings "Tc" and "Tw" accept.
inline constexpr double kMinCharSpacing = -30;
inline constexpr double kMaxCharSpacing = 300;

// The horizontal scalings "Tz" accepts, in percent.
inline constexpr double kMinHorizontalScaling = 10;
inline constexpr double kMaxHorizontalScaling = 1000;

// One element of a "TJ" array: a text, then a move against the writing direction in thousandths of the
// font size (positive moves left in horizontal writing, as in the operator).
struct TextRun {
  std::string text;
  double adjustment = 0;
};

class PdfContents : public PdfStream {
 public:
  // A stream on the page's table, bound to the page (not owned), with the registries of the page's parent
  // node, in mode 0 with font size 10, no font and the identity text matrix. Only PdfPage::GetContents
  // creates content streams; the page must be attached to a node.
  explicit PdfContents(PdfPage* page);
  ~PdfContents() override;

  // Registers the stream in the table, sets the page's Contents to it, and registers an integer 0 right
  // after it as its Length. Errors of the table pass on; when the stream itself cannot be registered the
  // table has freed it.
  void Register();

  PdfPage* GetPage() const { return page_; }
  PdfFontMgr* GetFontMgr() const { return fontMgr_; }
  PdfXObjectMgr* GetXObjectMgr() const { return xobjectMgr_; }
  int GetGraphicsMode() const { return mode_; }

  // Graphics state, mode 0 only: "q", "Q", and "cm" with the six matrix values.
  void GSave();
  void GRestore();
  void Concat(double a, double b, double c, double d, double e, double f);

  // Path construction: "m" and "re" in modes 0 and 1, the others in mode 1; all leave mode 1.
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void CurveTo2(double x2, double y2, double x3, double y3);
  void CurveTo3(double x1, double y1, double x3, double y3);
  void ClosePath();
  void Rectangle(double x, double y, double width, double height);

  // Painting and ending a path ("S", "s", "f", "f*", "B", "B*", "b", "b*", "n"): modes 1 and 3; mode 0
  // afterwards.
  void Stroke();
  void ClosePathStroke();
  void Fill();
  void Eofill();
  void FillStroke();
  void EofillStroke();
  void ClosePathFillStroke();
  void ClosePathEofillStroke();
  void EndPath();
  // Clipping ("W", and "W*" even-odd): mode 1 only; mode 3 afterwards.
  void Clip();
  void Eolip();

  // Line style, modes 0 and 2. "w": width at least 0, else -6 "ERROR: SetLineWidth invalid value(%d)."
  // with the width cut to an integer. "J" and "j": written as "%u", unchecked. "M": at least 1, else -6
  // "ERROR: PdfContents::SetLineJoin (%d))--linejoin must be more than or equal to 1.". "d": see SetDash.
  // "i": at most 100, else -6 "ERROR: PdfContents::SetFlat flatness must be between 0 to 100.(%d).\n".
  void SetLineWidth(double width);
  void SetLineCap(int cap);
  void SetLineJoin(int join);
  void SetMiterLimit(double limit);
  // Writes the dash array and phase: [on off]phase d, with off left out when it equals on or on is 0, and
  // the array empty when on is 0 (a solid line): (3, 2, 0) gives [3 2]0 d, (3, 3, 1) [3]1 d.
  void SetDash(int on, int off, int phase);
  void SetFlat(unsigned int flatness);

  // Colour, modes 0 and 2; every component in 0..1 (NaN fails) else -6 with the operator's message:
  // "ERROR: SetGrayFill out of range(%f)", "ERROR: SetGrayStroke out of range(%f).",
  // "ERROR: SetRGBFill out of range(%f:%f:%f).", "ERROR: SetRGBStroke out of range(%f:%f:%f).",
  // "ERROR: SetCYMKFill out of range(%f:%f:%f:%f).", "ERROR: SetCMYKStroke out of range(%f:%f:%f:%f).".
  // The int forms of the RGB operations divide each component by 255.
  void SetGrayFill(double gray);
  void SetGrayStroke(double gray);
  void SetRGBFill(double red, double green, double blue);
  void SetRGBFill(int red, int green, int blue);
  void SetRGBStroke(double red, double green, double blue);
  void SetRGBStroke(int red, int green, int blue);
  void SetCMYKFill(double cyan, double magenta, double yellow, double black);
  void SetCMYKStroke(double cyan, double magenta, double yellow, double black);

  // Text objects: "BT" (mode 0 to 2; records the Text procedure set, resets the position and the text
  // matrix) and "ET" (mode 2 to 0).
  void BeginText();
  void EndText();
  // Text state, modes 0 and 2: "Tc" and "Tw" in -30..300 (-6 "ERROR: SetCharSpace out of range(%f)",
  // "ERROR: SetWordSpace out of range(%f)"), "Tz" in 10..1000 (-6
  // "ERROR: SetHorizontalScalling out of range(%f)"; PDF sets no bound, and an invisible text layer
  // stretches its narrow glyphs up to about 600% to reach the next character), "TL", "Tr" and "Ts"
  // unchecked.
  void SetCharSpace(double spacing);
  void SetWordSpace(double spacing);
  void SetHorizontalScalling(double scaling);
  void SetTextLeading(double leading);
  void SetTextRenderingMode(int mode);
  void SetTextRaise(double rise);
  // "Tf", in every mode: makes the font (borrowed; registered with the document) current at the size and
  // lists it in the page's Font resources under "F<n>" unless it is listed already. A null font, or one
  // that is not an indirect object, throws -5 "ERROR: Invalid paramator[font]."; a size not above 0 -5
  // "ERROR: Invalid font size[%f].".
  void SetFontAndSize(PdfFont* font, double size);
  // The same with a font found by name in the document's font registry; -5 "ERROR: font[%s] is not
  // found." when none bears the name.
  void SetFontAndSize(const char* fontName, double size);
  // Text positioning, mode 2: "Td" (the line start moves by tx, ty), "TD" (the same, and the leading
  // becomes -ty), "Tm" (the text matrix and the position are set), "T*" (next line).
  void MoveTextPos(double tx, double ty);
  void MoveTextPos2(double tx, double ty);
  void SetTextMatrix(double a, double b, double c, double d, double e, double f);
  void MoveToNextLine();
  // Text showing, mode 2: "Tj", "'" (next line first) and the double-quote operator (word and character
  // spacing set, then next line). A null or empty text writes and changes nothing. Without a current
  // font the operation throws -5 "ERROR: PdfContents::TextWidth current font has not been set." and
  // writes nothing. The text position then advances by the text's width.
  void ShowText(const char* text);
  void ShowTextNextLine(const char* text);
  void ShowTextNextLine(double wordSpace, double charSpace, const char* text);
  // "TJ", mode 2: each run's text (up to its first NUL) followed by its adjustment when that is not 0,
  // written as several numbers when it is beyond -32767..32767 (NaN, or beyond a thousand times that,
  // throws -4). An
  // array of no text writes and changes nothing; the current font is required as for ShowText. The line
  // is written whole or not at all. The text position advances by the texts' widths and the adjustments.
  void ShowTextArray(const std::vector<TextRun>& runs);

  // "Do", mode 0: draws the XObject (registered with the document) and lists it in the page's XObject
  // resources under its registration name unless it is listed already. A null XObject, or one the
  // document has not registered, throws -5 "ERROR: Invalid XObject.".
  void ExecuteXObject(PdfXObject* xobject);
  // The same with an XObject found by name; -5 "ERROR: XObject[%s] is not found." when none bears it.
  void ExecuteXObject(const char* name);

  // The width of the text in the current text state: the glyph widths at the font size, plus the
  // character spacing after every byte but the last, plus the word spacing times (spaces - 1). byteCount
  // and count (spaces, or characters of a composite font) are stored when not null. Without a font -5
  // "ERROR: PdfContents::TextWidth current font has not been set.".
  double TextWidth(const unsigned char* text, int* byteCount, int* count);

  // The text state.
  PdfPoint GetTextPos() const { return textPos_; }
  double GetTextLeading() const { return leading_; }
  double GetFontSize() const { return fontSize_; }
  PdfFont* GetFont() const { return font_; }
  double GetCharSpace() const { return charSpace_; }
  double GetWordSpace() const { return wordSpace_; }
  PdfMatrix GetTextMatrix() const { return textMatrix_; }

  // Stores the width of each byte of the text at the font size (no spacing) in widths[0] onwards, which
  // must hold one double per byte. Without a font -5 "ERROR: PdfContents::CharWidths current font has not
  // been set.".
  void CharWidths(const char* text, double* widths);
  // The number of bytes of the text that fit width at the font size and spacings (the font's
  // MeasureText); realWidth may be null. Without a font -5 "ERROR: PdfContents::MeasureText current font
  // has not been set.".
  int MeasureText(const char* text, double width, double* realWidth);
  // Writes "BT", "x y Td", the text's "Tj" and "ET". It needs mode 0 (else the BeginText mode failure)
  // and, for a text that is not empty, a current font (else the ShowText failure); either failure writes
  // nothing.
  void TextOut(double x, double y, const char* text);
  // Flows the text into the box line by line inside one text object: the first baseline lies the font's
  // ascent below top, each line holds what MeasureText fits into right - left (at most lineBytes bytes
  // are shown; a negative lineBytes counts as 0), every shown line is followed by "T*", a carriage return
  // adds one more "T*", line feeds are dropped, and the flow stops once the next line would start below
  // bottom + leading. A line whose first byte does not fit goes on at the next carriage return. An empty
  // text writes nothing. It needs mode 0 (else the BeginText mode failure) and a current font (else -5
  // "ERROR: PdfContents::MeasureText current font has not been set."); either failure writes nothing.
  void TextRect(const char* text, double left, double bottom, double right, double top, int lineBytes);

 private:
  // Throws the mode failure unless the mode is one of those in acceptedModes (bit n for mode n).
  void CheckMode(const char* operation, unsigned acceptedModes) const;
  // Appends a complete operator line to the data.
  void Emit(const char* line, int length);
  // Writes an operator with double operands: "a b ... op\n".
  void WriteOp(const char* op, std::initializer_list<double> operands);
  // The text state of "Td" and "TD": the matrix's e and f move by tx, ty, and so does the position.
  void MoveLineStart(double tx, double ty);
  void NextLine();
  void AdvanceBy(double width);
  void RequireFont(const char* message) const;

  PdfPage* page_;
  PdfFontMgr* fontMgr_;
  PdfXObjectMgr* xobjectMgr_;
  double charSpace_ = 0;
  double wordSpace_ = 0;
  double fontSize_ = 10;
  PdfFont* font_ = nullptr;  // not owned
  double leading_ = 0;
  PdfPoint textPos_{0, 0};
  PdfMatrix textMatrix_{1, 0, 0, 1, 0, 0};
  int mode_ = kModePageDescription;
};
