// PdfContents: text objects, text state, fonts, text positioning and showing, measuring and the text box.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "PdfLineBuffer.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfFont.h"
#include "pdflib/PdfFontMgr.h"
#include "pdflib/PdfFormat.h"
#include "pdflib/PdfPage.h"

namespace {

constexpr unsigned kMode0 = 1u << kModePageDescription;
constexpr unsigned kMode2 = 1u << kModeText;
// All four mode bits set, so the font may be chosen in any mode.
constexpr unsigned kAnyMode = 0xF;

const char kNoFontForWidth[] = "ERROR: PdfContents::TextWidth current font has not been set.";
const char kNoFontForMeasure[] = "ERROR: PdfContents::MeasureText current font has not been set.";
const char kNoFontForWidths[] = "ERROR: PdfContents::CharWidths current font has not been set.";

// The largest magnitude a number of the content stream may have.
constexpr double kLargestNumber = 32767;

bool InRange(double value, double lo, double hi) { return value >= lo && value <= hi; }

// Null and "" both count as empty, and the show operations then return without writing.
bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

// Throws the number writer's failure for a value it cannot write, before anything reaches the stream.
void CheckNumbers(std::initializer_list<double> values) {
  PdfLineBuffer scratch;
  for (double value : values) scratch.WriteDouble(value);
}

}  // namespace

void PdfContents::RequireFont(const char* message) const {
  if (font_ == nullptr) throw PdfException(kPdfErrInvalid, "%s", message);
}

void PdfContents::BeginText() {
  CheckMode("BeginText", kMode0);
  // The page gets the text procedure set, and the tracked position and matrix reset to the origin
  // and the identity, as BT does to the text state.
  page_->AddProcSet(kProcSetText);
  WriteOp("BT", {});
  textPos_ = PdfPoint{0, 0};
  textMatrix_ = PdfMatrix{1, 0, 0, 1, 0, 0};
  mode_ = kModeText;
}

void PdfContents::EndText() {
  CheckMode("EndText", kMode2);
  WriteOp("ET", {});
  mode_ = kModePageDescription;
}

void PdfContents::SetCharSpace(double spacing) {
  CheckMode("SetCharSpace", kMode0 | kMode2);
  if (!InRange(spacing, kMinCharSpacing, kMaxCharSpacing))
    throw PdfException(kPdfErrRange, "ERROR: SetCharSpace out of range(%f)", spacing);
  WriteOp("Tc", {spacing});
  // The spacing is kept because TextWidth adds it into every measured width.
  charSpace_ = spacing;
}

void PdfContents::SetWordSpace(double spacing) {
  CheckMode("SetWordSpace", kMode0 | kMode2);
  if (!InRange(spacing, kMinCharSpacing, kMaxCharSpacing))
    throw PdfException(kPdfErrRange, "ERROR: SetWordSpace out of range(%f)", spacing);
  WriteOp("Tw", {spacing});
  wordSpace_ = spacing;
}

void PdfContents::SetHorizontalScalling(double scaling) {
  CheckMode("SetHorizontalScalling", kMode0 | kMode2);
  if (!InRange(scaling, kMinHorizontalScaling, kMaxHorizontalScaling)) {
    throw PdfException(kPdfErrRange, "ERROR: SetHorizontalScalling out of range(%f)", scaling);
  }
  WriteOp("Tz", {scaling});
}

void PdfContents::SetTextLeading(double leading) {
  CheckMode("SetTextLeading", kMode0 | kMode2);
  WriteOp("TL", {leading});
  // The leading is kept for NextLine, which moves the line start by it.
  leading_ = leading;
}

void PdfContents::SetTextRenderingMode(int mode) {
  CheckMode("SetTextRenderingMode", kMode0 | kMode2);
  PdfLineBuffer line;
  line.WriteInt(mode);
  line.WriteString(" Tr\n");
  Emit(line.Data(), line.Size());
}

void PdfContents::SetTextRaise(double rise) {
  CheckMode("SetTextRaise", kMode0 | kMode2);
  WriteOp("Ts", {rise});
}

void PdfContents::SetFontAndSize(PdfFont* font, double size) {
  CheckMode("SetFontAndSize", kAnyMode);
  // Only a font the document's table owns can be listed by reference; a free-standing one would be taken
  // over by the resource dictionary.
  if (font == nullptr || font->GetObjectClass() != 1) {
    throw PdfException(kPdfErrInvalid, "ERROR: Invalid paramator[font].");
  }
  // The negated test refuses zero, negative sizes and NaN.
  if (!(size > 0)) throw PdfException(kPdfErrInvalid, "ERROR: Invalid font size[%f].", size);
  const char* listed = page_->FontResourceName(font);
  char made[24];
  // A font the page does not list gets a name made from the page's font count, e.g. F2 when two
  // fonts are listed.
  if (listed == nullptr) PdfFormat(made, sizeof made, "F%d", page_->FontResourceCount());
  PdfLineBuffer line;
  PdfObject::WriteEscapedName(line, listed != nullptr ? listed : made);
  line.WriteChar(' ');
  line.WriteDouble(size);
  line.WriteString(" Tf\n");
  // The font is added only after the size was written into the line, so a size the number writer
  // refuses leaves the page's resources unchanged.
  if (listed == nullptr) page_->AddFontResource(font, made);
  Emit(line.Data(), line.Size());
  // The current font and size change only after the operator was emitted.
  font_ = font;
  fontSize_ = size;
}

void PdfContents::SetFontAndSize(const char* fontName, double size) {
  // Without a font manager every name counts as not found.
  PdfFont* font = fontMgr_ != nullptr ? fontMgr_->FindFont(fontName) : nullptr;
  if (font == nullptr) {
    throw PdfException(kPdfErrInvalid, "ERROR: font[%s] is not found.", fontName != nullptr ? fontName : "");
  }
  SetFontAndSize(font, size);
}

void PdfContents::MoveTextPos(double tx, double ty) {
  CheckMode("MoveTextPos", kMode2);
  WriteOp("Td", {tx, ty});
  MoveLineStart(tx, ty);
}

void PdfContents::MoveTextPos2(double tx, double ty) {
  CheckMode("MoveTextPos2", kMode2);
  WriteOp("TD", {tx, ty});
  MoveLineStart(tx, ty);
  // TD also sets the leading to the negated vertical move: ty -14 gives leading 14.
  leading_ = -ty;
}

void PdfContents::MoveLineStart(double tx, double ty) {
  // The move is added to e and f directly; x becomes the new line start while y only moves by ty.
  textMatrix_.e += tx;
  textMatrix_.f += ty;
  textPos_.x = textMatrix_.e;
  textPos_.y += ty;
}

void PdfContents::SetTextMatrix(double a, double b, double c, double d, double e, double f) {
  CheckMode("SetTextMatrix", kMode2);
  WriteOp("Tm", {a, b, c, d, e, f});
  textMatrix_ = PdfMatrix{a, b, c, d, e, f};
  textPos_ = PdfPoint{e, f};
}

void PdfContents::MoveToNextLine() {
  CheckMode("MoveToNextLine", kMode2);
  WriteOp("T*", {});
  NextLine();
}

void PdfContents::NextLine() {
  // The line start moves by the leading against the matrix: with the identity and leading 12, f
  // drops by 12 and e stays.
  textMatrix_.e += leading_ * textMatrix_.b;
  textMatrix_.f -= leading_ * textMatrix_.a;
  textPos_ = PdfPoint{textMatrix_.e, textMatrix_.f};
}

void PdfContents::AdvanceBy(double width) {
  // Writing mode 0 advances along the matrix's a,b direction; any other mode moves down instead.
  if (font_->GetWritingMode() == 0) {
    textPos_.x += width * textMatrix_.a;
    textPos_.y += width * textMatrix_.b;
  } else {
    textPos_.y -= width * textMatrix_.a;
    textPos_.x -= width * textMatrix_.b;
  }
}

void PdfContents::ShowText(const char* text) {
  CheckMode("ShowText", kMode2);
  // Empty text returns before the font check, so it writes nothing and needs no font.
  if (IsEmpty(text)) return;
  RequireFont(kNoFontForWidth);
  PdfLineBuffer line;
  PdfObject::WriteEscapedText(line, text);
  line.WriteString(" Tj\n");
  Emit(line.Data(), line.Size());
  AdvanceBy(TextWidth(reinterpret_cast<const unsigned char*>(text), nullptr, nullptr));
}

void PdfContents::ShowTextNextLine(const char* text) {
  CheckMode("ShowTextNextLine", kMode2);
  if (IsEmpty(text)) return;
  RequireFont(kNoFontForWidth);
  PdfLineBuffer line;
  PdfObject::WriteEscapedText(line, text);
  line.WriteString(" '\n");
  // The position moves to the next line before the advance, so the width is added from the new
  // line start.
  NextLine();
  Emit(line.Data(), line.Size());
  AdvanceBy(TextWidth(reinterpret_cast<const unsigned char*>(text), nullptr, nullptr));
}

void PdfContents::ShowTextNextLine(double wordSpace, double charSpace, const char* text) {
  CheckMode("ShowTextNextLine", kMode2);
  if (IsEmpty(text)) return;
  RequireFont(kNoFontForWidth);
  PdfLineBuffer line;
  line.WriteDouble(wordSpace);
  line.WriteChar(' ');
  line.WriteDouble(charSpace);
  line.WriteChar(' ');
  PdfObject::WriteEscapedText(line, text);
  line.WriteString(" \"\n");
  // The operator's spacing values are stored before measuring, so the advance uses them.
  wordSpace_ = wordSpace;
  charSpace_ = charSpace;
  NextLine();
  Emit(line.Data(), line.Size());
  AdvanceBy(TextWidth(reinterpret_cast<const unsigned char*>(text), nullptr, nullptr));
}

void PdfContents::ShowTextArray(const std::vector<TextRun>& runs) {
  CheckMode("ShowTextArray", kMode2);
  // Nothing is written only when every run is empty; otherwise empty runs still write their
  // adjustments.
  if (std::all_of(runs.begin(), runs.end(), [](const TextRun& r) { return IsEmpty(r.text.c_str()); })) return;
  RequireFont(kNoFontForWidth);
  PdfLineBuffer line;
  line.WriteChar('[');
  double width = 0;
  for (const TextRun& run : runs) {
    if (!IsEmpty(run.text.c_str())) {
      PdfObject::WriteEscapedText(line, run.text.c_str());
      width += TextWidth(reinterpret_cast<const unsigned char*>(run.text.c_str()), nullptr, nullptr);
    }
    // A move beyond the largest number is written as several, up to a thousand; the number writer refuses
    // anything further (and NaN) with its failure.
    if (!(std::fabs(run.adjustment) <= 1000 * kLargestNumber)) line.WriteDouble(run.adjustment);
    // E.g. 70000 is written as 32767 32767 4466; an adjustment of 0 writes no number.
    for (double left = run.adjustment; left != 0;) {
      const double part = std::clamp(left, -kLargestNumber, kLargestNumber);
      // A space is added only when the buffer does not already end in one; the buffer always holds
      // at least the opening bracket.
      if (line.Data()[line.Size() - 1] != ' ') line.WriteChar(' ');
      line.WriteDouble(part);
      line.WriteChar(' ');
      left -= part;
    }
    // Adjustments are thousandths of the font size and move backwards, so 100 at size 10 takes 1
    // off the advance.
    width -= run.adjustment * fontSize_ / 1000;
  }
  line.WriteString("] TJ\n");
  Emit(line.Data(), line.Size());
  AdvanceBy(width);
}

double PdfContents::TextWidth(const unsigned char* text, int* byteCount, int* count) {
  RequireFont(kNoFontForWidth);
  TextMetrics metrics = font_->TextWidth(reinterpret_cast<const char*>(text));
  if (byteCount != nullptr) *byteCount = metrics.byteCount;
  if (count != nullptr) *count = metrics.count;
  // E.g. widthSum 1500 at size 10 over 3 bytes, with char spacing 1 and count 1, gives 15 + 2 + 0
  // = 17.
  return metrics.widthSum * fontSize_ / 1000 + (metrics.byteCount - 1) * charSpace_ +
         (metrics.count - 1) * wordSpace_;
}

void PdfContents::CharWidths(const char* text, double* widths) {
  RequireFont(kNoFontForWidths);
  if (text == nullptr || widths == nullptr) return;
  std::size_t n = std::strlen(text);
  // widths must hold one entry per byte of text; each raw width is scaled by size/1000, e.g. 500
  // at size 12 gives 6.
  std::vector<int> work(n, 0);
  font_->MeasureChars(text, work.data());
  for (std::size_t i = 0; i < n; ++i) widths[i] = static_cast<unsigned int>(work[i]) * fontSize_ / 1000;
}

int PdfContents::MeasureText(const char* text, double width, double* realWidth) {
  RequireFont(kNoFontForMeasure);
  return font_->MeasureText(text, width, fontSize_, charSpace_, wordSpace_, realWidth);
}

void PdfContents::TextOut(double x, double y, const char* text) {
  // Mode, font and coordinates are checked before BeginText, so a failure writes nothing, not even
  // BT.
  CheckMode("BeginText", kMode0);
  if (!IsEmpty(text)) RequireFont(kNoFontForWidth);
  CheckNumbers({x, y});
  BeginText();
  MoveTextPos(x, y);
  ShowText(text);
  EndText();
}

void PdfContents::TextRect(const char* text, double left, double bottom, double right, double top,
                           int lineBytes) {
  if (IsEmpty(text)) return;
  CheckMode("BeginText", kMode0);
  RequireFont(kNoFontForMeasure);
  // The first baseline sits one ascent below the top: top 800 with ascent 900 at size 10 gives
  // 791.
  double firstBaseline = top - font_->GetAscent() * fontSize_ / 1000;
  CheckNumbers({left, firstBaseline});

  // Line feeds are dropped; each carriage return becomes a line end (NUL), so that measuring a line stops
  // at its end.
  std::string copy;
  copy.reserve(std::strlen(text));
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n') continue;
    copy.push_back(*p == '\r' ? '\0' : *p);
  }
  // A negative lineBytes counts as 0, which shows nothing on each line but still moves down line
  // by line.
  const std::size_t shownMax = static_cast<std::size_t>(std::max(lineBytes, 0));
  std::string shown;

  BeginText();
  MoveTextPos(left, firstBaseline);
  std::size_t p = 0;
  while (p < copy.size()) {
    if (copy[p] == '\0') {
      MoveToNextLine();
      ++p;
      continue;
    }
    std::size_t lineEnd = copy.find('\0', p);
    if (lineEnd == std::string::npos) lineEnd = copy.size();
    // Measuring starts at p and cannot pass the NUL that ends this line.
    int fitted = MeasureText(copy.c_str() + p, right - left, nullptr);
    // A negative count is taken as 0, and the count never goes past the line's end.
    std::size_t n = std::min(static_cast<std::size_t>(std::max(fitted, 0)), lineEnd - p);
    shown.assign(copy, p, std::min(n, shownMax));
    ShowText(shown.c_str());
    MoveToNextLine();
    // The box ends once the new baseline is below bottom plus leading: with bottom 100 and leading
    // 12, a baseline at 110 stops the flow.
    if (bottom + leading_ > textPos_.y) break;
    // When nothing of the line fits (a glyph wider than the box, or a font that fits no bytes), the flow
    // goes on at the line's end instead of measuring the same bytes for ever.
    p = n > 0 ? p + n : lineEnd;
  }
  EndText();
}
