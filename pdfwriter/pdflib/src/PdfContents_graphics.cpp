// PdfContents: path construction, painting, clipping, line style and colour operators.
#include <climits>
#include <cmath>

#include "PdfLineBuffer.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfException.h"

namespace {

// One bit per mode; an operation ORs together the modes in which it may run.
constexpr unsigned kMode0 = 1u << kModePageDescription;
constexpr unsigned kMode1 = 1u << kModePath;
constexpr unsigned kMode2 = 1u << kModeText;
constexpr unsigned kMode3 = 1u << kModeClipping;

// True when the value compares as inside lo..hi; NaN never does.
bool InRange(double value, double lo, double hi) { return value >= lo && value <= hi; }

// A value cut toward zero to an int for a message; NaN gives 0 and values beyond an int its limits.
int CutToInt(double value) {
  // NaN is tested first because every comparison with it is false and casting it to int is
  // undefined.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  // E.g. -2.7 gives -2 and 3e10 gives INT_MAX.
  return static_cast<int>(value);
}

}  // namespace

void PdfContents::MoveTo(double x, double y) {
  // A path may start in page description or inside a path; afterwards only path, clip or
  // path-ending operators are accepted.
  CheckMode("MoveTo", kMode0 | kMode1);
  WriteOp("m", {x, y});
  mode_ = kModePath;
}

void PdfContents::LineTo(double x, double y) {
  // Segments need an open path, i.e. a MoveTo or Rectangle before them.
  CheckMode("LineTo", kMode1);
  WriteOp("l", {x, y});
}

void PdfContents::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  CheckMode("CurveTo", kMode1);
  WriteOp("c", {x1, y1, x2, y2, x3, y3});
}

void PdfContents::CurveTo2(double x2, double y2, double x3, double y3) {
  CheckMode("CurveTo2", kMode1);
  WriteOp("v", {x2, y2, x3, y3});
}

void PdfContents::CurveTo3(double x1, double y1, double x3, double y3) {
  CheckMode("CurveTo3", kMode1);
  WriteOp("y", {x1, y1, x3, y3});
}

void PdfContents::ClosePath() {
  CheckMode("ClosePath", kMode1);
  WriteOp("h", {});
}

// Like MoveTo, a rectangle may open a path or add to one.
void PdfContents::Rectangle(double x, double y, double width, double height) {
  CheckMode("Rectangle", kMode0 | kMode1);
  WriteOp("re", {x, y, width, height});
  mode_ = kModePath;
}

// The operators that paint or end a path: modes 1 and 3, mode 0 afterwards.
#define PDF_PATH_END(Operation, Op)         \
  void PdfContents::Operation() {           \
    CheckMode(#Operation, kMode1 | kMode3); \
    WriteOp(Op, {});                        \
    mode_ = kModePageDescription;           \
  }

// Each expands to a method that runs only in path or clipping mode and returns to page
// description; e.g. MoveTo, LineTo, Stroke takes the mode 0 to 1 to 1 to 0.
PDF_PATH_END(Stroke, "S")
PDF_PATH_END(ClosePathStroke, "s")
PDF_PATH_END(Fill, "f")
PDF_PATH_END(Eofill, "f*")
PDF_PATH_END(FillStroke, "B")
PDF_PATH_END(EofillStroke, "B*")
PDF_PATH_END(ClosePathFillStroke, "b")
PDF_PATH_END(ClosePathEofillStroke, "b*")
PDF_PATH_END(EndPath, "n")

#undef PDF_PATH_END

void PdfContents::Clip() {
  // Clip keeps the path open in clipping mode, so one of the path-ending operators such as EndPath
  // must follow before other drawing.
  CheckMode("Clip", kMode1);
  WriteOp("W", {});
  mode_ = kModeClipping;
}

void PdfContents::Eolip() {
  CheckMode("Eolip", kMode1);
  WriteOp("W*", {});
  mode_ = kModeClipping;
}

void PdfContents::SetLineWidth(double width) {
  CheckMode("SetLineWidth", kMode0 | kMode2);
  // The negated test refuses negative widths and NaN alike; -0.5 appears in the message as 0 by
  // CutToInt.
  if (!(width >= 0))
    throw PdfException(kPdfErrRange, "ERROR: SetLineWidth invalid value(%d).", CutToInt(width));
  WriteOp("w", {width});
}

namespace {

// "<value> <op>\n" with the value written as "%u".
void UnsignedLine(PdfLineBuffer& line, unsigned int value, const char* op) {
  line.WriteUnsigned(value);
  line.WriteChar(' ');
  line.WriteString(op);
  line.WriteChar('\n');
}

}  // namespace

void PdfContents::SetLineCap(int cap) {
  CheckMode("SetLineCap", kMode0 | kMode2);
  PdfLineBuffer line;
  // The cap is cast to unsigned and written without a range check.
  UnsignedLine(line, static_cast<unsigned int>(cap), "J");
  Emit(line.Data(), line.Size());
}

void PdfContents::SetLineJoin(int join) {
  CheckMode("SetLineJoin", kMode0 | kMode2);
  PdfLineBuffer line;
  UnsignedLine(line, static_cast<unsigned int>(join), "j");
  Emit(line.Data(), line.Size());
}

void PdfContents::SetMiterLimit(double limit) {
  CheckMode("SetMiterLimit", kMode0 | kMode2);
  if (!(limit >= 1)) {
    throw PdfException(kPdfErrRange,
                       "ERROR: PdfContents::SetLineJoin (%d))--linejoin must be more than or equal to 1.",
                       CutToInt(limit));
  }
  WriteOp("M", {limit});
}

void PdfContents::SetDash(int on, int off, int phase) {
  CheckMode("SetDash", kMode0 | kMode2);
  int first = on;
  // The off length is written only when it differs from on and on is nonzero: (3,5,2) writes [3
  // 5]2 d, (3,3,0) writes [3]0 d and (0,5,1) writes []1 d.
  int second = off != on && on != 0 ? off : 0;
  PdfLineBuffer line;
  line.WriteChar('[');
  if (first != 0) line.WriteUnsigned(static_cast<unsigned int>(first));
  if (first != 0 && second != 0) {
    line.WriteChar(' ');
    line.WriteUnsigned(static_cast<unsigned int>(second));
  }
  line.WriteChar(']');
  line.WriteUnsigned(static_cast<unsigned int>(phase));
  line.WriteString(" d\n");
  Emit(line.Data(), line.Size());
}

void PdfContents::SetFlat(unsigned int flatness) {
  CheckMode("SetFlat", kMode0 | kMode2);
  // Flatness is unsigned, so only the upper bound of 100 needs a test.
  if (flatness > 100) {
    throw PdfException(kPdfErrRange, "ERROR: PdfContents::SetFlat flatness must be between 0 to 100.(%d).\n",
                       static_cast<int>(flatness));
  }
  PdfLineBuffer line;
  UnsignedLine(line, flatness, "i");
  Emit(line.Data(), line.Size());
}

void PdfContents::SetGrayFill(double gray) {
  CheckMode("SetGrayFill", kMode0 | kMode2);
  // InRange is false for NaN, so NaN is refused like any value outside 0..1.
  if (!InRange(gray, 0, 1)) throw PdfException(kPdfErrRange, "ERROR: SetGrayFill out of range(%f)", gray);
  WriteOp("g", {gray});
}

void PdfContents::SetGrayStroke(double gray) {
  CheckMode("SetGrayStroke", kMode0 | kMode2);
  if (!InRange(gray, 0, 1)) throw PdfException(kPdfErrRange, "ERROR: SetGrayStroke out of range(%f).", gray);
  WriteOp("G", {gray});
}

void PdfContents::SetRGBFill(double red, double green, double blue) {
  CheckMode("SetRGBFill", kMode0 | kMode2);
  // All components are checked before anything is written, so one bad value emits nothing.
  if (!InRange(red, 0, 1) || !InRange(green, 0, 1) || !InRange(blue, 0, 1)) {
    throw PdfException(kPdfErrRange, "ERROR: SetRGBFill out of range(%f:%f:%f).", red, green, blue);
  }
  WriteOp("rg", {red, green, blue});
}

void PdfContents::SetRGBFill(int red, int green, int blue) {
  // Ints are scaled by 1/255, e.g. 128 gives about 0.502; values below 0 or above 255 land outside
  // 0..1 and the double overload refuses them.
  SetRGBFill(static_cast<double>(red) / 255, static_cast<double>(green) / 255,
             static_cast<double>(blue) / 255);
}

void PdfContents::SetRGBStroke(double red, double green, double blue) {
  CheckMode("SetRGBStroke", kMode0 | kMode2);
  if (!InRange(red, 0, 1) || !InRange(green, 0, 1) || !InRange(blue, 0, 1)) {
    throw PdfException(kPdfErrRange, "ERROR: SetRGBStroke out of range(%f:%f:%f).", red, green, blue);
  }
  WriteOp("RG", {red, green, blue});
}

void PdfContents::SetRGBStroke(int red, int green, int blue) {
  SetRGBStroke(static_cast<double>(red) / 255, static_cast<double>(green) / 255,
               static_cast<double>(blue) / 255);
}

void PdfContents::SetCMYKFill(double cyan, double magenta, double yellow, double black) {
  CheckMode("SetCMYKFill", kMode0 | kMode2);
  // As for RGB, the four components are all checked before the line is written.
  if (!InRange(cyan, 0, 1) || !InRange(magenta, 0, 1) || !InRange(yellow, 0, 1) || !InRange(black, 0, 1)) {
    throw PdfException(kPdfErrRange, "ERROR: SetCYMKFill out of range(%f:%f:%f:%f).", cyan, magenta, yellow,
                       black);
  }
  WriteOp("k", {cyan, magenta, yellow, black});
}

void PdfContents::SetCMYKStroke(double cyan, double magenta, double yellow, double black) {
  CheckMode("SetCMYKStroke", kMode0 | kMode2);
  if (!InRange(cyan, 0, 1) || !InRange(magenta, 0, 1) || !InRange(yellow, 0, 1) || !InRange(black, 0, 1)) {
    throw PdfException(kPdfErrRange, "ERROR: SetCMYKStroke out of range(%f:%f:%f:%f).", cyan, magenta, yellow,
                       black);
  }
  WriteOp("K", {cyan, magenta, yellow, black});
}
