// Tests of the content stream: the graphics-mode machine (every operation in every mode), operand ranges
// and their messages, the lines each operator writes, the text state, measuring, the text box, and a
// page in the 14 standard fonts checked with qpdf, pdffonts, pdftotext and pdftoppm.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PdfTestObjects.h"
#include "PdfTestUtil.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfDictionary.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfMemStream.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfPredefinedEncodings.h"
#include "pdflib/PdfStandardFontDefs.h"
#include "pdflib/PdfType1Font.h"
#include "pdflib/PdfXref.h"

namespace {

using pdftest::CommandResult;
using pdftest::ExpectThrow;
using pdftest::RunCommand;
using pdftest::TempDir;

// A font that measures every byte 1000 wide, in either writing mode, and fits no bytes in a line, as a
// composite font does.
class FixedFont : public PdfFont {
 public:
  // The font is registered only when AddFixedFont adds it to the xref, and SetFontAndSize refuses
  // it until then.
  FixedFont(PdfXref* xref, const char* name, int writingMode) : PdfFont(xref) {
    SetFontName(name);
    SetWritingMode(writingMode);
    SetType("Font");
  }
  // The loop counts bytes up to the terminator and adds 1000 per byte; a null text gives all
  // zeros. Only byteCount and widthSum change, and the remaining field stays zero at every length.
  // The widths buffer must hold one slot per byte.
  TextMetrics MeasureChars(const char* text, int* widths) override {
    TextMetrics m{0, 0, 0};
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
      if (widths != nullptr) widths[m.byteCount] = 1000;
      ++m.byteCount;
      m.widthSum += 1000;
    }
    return m;
  }
  int GetAscent() const override { return 800; }
  int GetDescent() const override { return -200; }
};

// SetUp gives a document with one page and Helvetica registered; looping tests call it again to
// start over with a fresh page and stream.
class PdfContentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.NewDoc();
    page = doc.AddPage();
    contents = page->GetContents();
    helvetica = doc.AddType1Font(new PdfHelveticaFontDef(), nullptr, nullptr);
  }
  std::string Data() {
    pdftest::StringOut out;
    contents->GetData()->WriteTo(out);
    return out.bytes;
  }
  // Clear empties only the stream data and keeps the font and leading set before it, which the
  // text box cases rely on.
  void Clear() { contents->GetData()->Clear(); }
  // Brings a new stream into the given mode.
  void EnterMode(int mode) {
    if (mode == kModePath || mode == kModeClipping) contents->MoveTo(0, 0);
    if (mode == kModeClipping) contents->Clip();
    if (mode == kModeText) contents->BeginText();
    ASSERT_EQ(contents->GetGraphicsMode(), mode);
  }
  // Registering the font in the xref makes it an indirect object, which SetFontAndSize requires.
  FixedFont* AddFixedFont(const char* name, int writingMode) {
    auto* font = new FixedFont(doc.GetXref(), name, writingMode);
    doc.GetXref()->AddObject(font);
    return font;
  }

  PdfDoc doc;
  PdfPage* page = nullptr;
  PdfContents* contents = nullptr;
  PdfType1Font* helvetica = nullptr;
};

struct ModeCase {
  const char* name;
  unsigned accepted;  // bit n: mode n
  int after;          // -1: unchanged
  std::function<void(PdfContents&)> run;
};

// The modes are 0 page description, 1 path, 2 text and 3 clipping. Painting a path ends in mode 0
// from either path or clipping mode, and names listed twice cover both overloads, the integer one
// scaling by 255.
std::vector<ModeCase> ModeCases() {
  constexpr unsigned m0 = 1, m1 = 2, m2 = 4, m3 = 8, any = 15;
  using C = PdfContents&;
  return {
      {"GSave", m0, 0, [](C c) { c.GSave(); }},
      {"GRestore", m0, 0, [](C c) { c.GRestore(); }},
      {"Concat", m0, 0, [](C c) { c.Concat(1, 0, 0, 1, 10, 10); }},
      {"ExecuteXObject", m0, 0, [](C c) { c.ExecuteXObject("XOBJ1"); }},
      {"SetLineWidth", m0 | m2, -1, [](C c) { c.SetLineWidth(1); }},
      {"SetLineCap", m0 | m2, -1, [](C c) { c.SetLineCap(1); }},
      {"SetLineJoin", m0 | m2, -1, [](C c) { c.SetLineJoin(1); }},
      {"SetMiterLimit", m0 | m2, -1, [](C c) { c.SetMiterLimit(2); }},
      {"SetDash", m0 | m2, -1, [](C c) { c.SetDash(3, 2, 0); }},
      {"SetFlat", m0 | m2, -1, [](C c) { c.SetFlat(50); }},
      {"SetGrayFill", m0 | m2, -1, [](C c) { c.SetGrayFill(0.5); }},
      {"SetGrayStroke", m0 | m2, -1, [](C c) { c.SetGrayStroke(0.5); }},
      {"SetRGBFill", m0 | m2, -1, [](C c) { c.SetRGBFill(0.5, 0.5, 0.5); }},
      {"SetRGBFill", m0 | m2, -1, [](C c) { c.SetRGBFill(1, 2, 3); }},
      {"SetRGBStroke", m0 | m2, -1, [](C c) { c.SetRGBStroke(0.5, 0.5, 0.5); }},
      {"SetRGBStroke", m0 | m2, -1, [](C c) { c.SetRGBStroke(1, 2, 3); }},
      {"SetCMYKFill", m0 | m2, -1, [](C c) { c.SetCMYKFill(0, 0, 0, 1); }},
      {"SetCMYKStroke", m0 | m2, -1, [](C c) { c.SetCMYKStroke(0, 0, 0, 1); }},
      {"MoveTo", m0 | m1, 1, [](C c) { c.MoveTo(1, 2); }},
      {"Rectangle", m0 | m1, 1, [](C c) { c.Rectangle(1, 2, 3, 4); }},
      {"LineTo", m1, 1, [](C c) { c.LineTo(1, 2); }},
      {"CurveTo", m1, 1, [](C c) { c.CurveTo(1, 2, 3, 4, 5, 6); }},
      {"CurveTo2", m1, 1, [](C c) { c.CurveTo2(1, 2, 3, 4); }},
      {"CurveTo3", m1, 1, [](C c) { c.CurveTo3(1, 2, 3, 4); }},
      {"ClosePath", m1, 1, [](C c) { c.ClosePath(); }},
      {"Clip", m1, 3, [](C c) { c.Clip(); }},
      {"Eolip", m1, 3, [](C c) { c.Eolip(); }},
      {"Stroke", m1 | m3, 0, [](C c) { c.Stroke(); }},
      {"ClosePathStroke", m1 | m3, 0, [](C c) { c.ClosePathStroke(); }},
      {"Fill", m1 | m3, 0, [](C c) { c.Fill(); }},
      {"Eofill", m1 | m3, 0, [](C c) { c.Eofill(); }},
      {"FillStroke", m1 | m3, 0, [](C c) { c.FillStroke(); }},
      {"EofillStroke", m1 | m3, 0, [](C c) { c.EofillStroke(); }},
      {"ClosePathFillStroke", m1 | m3, 0, [](C c) { c.ClosePathFillStroke(); }},
      {"ClosePathEofillStroke", m1 | m3, 0, [](C c) { c.ClosePathEofillStroke(); }},
      {"EndPath", m1 | m3, 0, [](C c) { c.EndPath(); }},
      {"BeginText", m0, 2, [](C c) { c.BeginText(); }},
      {"EndText", m2, 0, [](C c) { c.EndText(); }},
      {"SetCharSpace", m0 | m2, -1, [](C c) { c.SetCharSpace(1); }},
      {"SetWordSpace", m0 | m2, -1, [](C c) { c.SetWordSpace(1); }},
      {"SetHorizontalScalling", m0 | m2, -1, [](C c) { c.SetHorizontalScalling(100); }},
      {"SetTextLeading", m0 | m2, -1, [](C c) { c.SetTextLeading(12); }},
      {"SetTextRenderingMode", m0 | m2, -1, [](C c) { c.SetTextRenderingMode(3); }},
      {"SetTextRaise", m0 | m2, -1, [](C c) { c.SetTextRaise(2); }},
      {"SetFontAndSize", any, -1, [](C c) { c.SetFontAndSize("Helvetica", 12); }},
      {"MoveTextPos", m2, 2, [](C c) { c.MoveTextPos(1, 2); }},
      {"MoveTextPos2", m2, 2, [](C c) { c.MoveTextPos2(1, 2); }},
      {"SetTextMatrix", m2, 2, [](C c) { c.SetTextMatrix(1, 0, 0, 1, 5, 5); }},
      {"MoveToNextLine", m2, 2, [](C c) { c.MoveToNextLine(); }},
      {"ShowText", m2, 2, [](C c) { c.ShowText("Hi"); }},
      {"ShowTextNextLine", m2, 2, [](C c) { c.ShowTextNextLine("Hi"); }},
      {"ShowTextNextLine", m2, 2, [](C c) { c.ShowTextNextLine(1, 1, "Hi"); }},
      {"ShowTextArray", m2, 2,
       [](C c) {
         // Each pair is a text and the move written after it.
         c.ShowTextArray({{"H", -50}, {"i", 0}});
       }},
  };
}

// Every operation in each of the four modes: accepted ones write and leave the mode the machine gives;
// refused ones fail with the operation's name and the mode and write nothing.
TEST(PdfContentsModes, EveryOperationInEveryMode) {
  // Each operation in each mode gets a fresh document with Helvetica and one image (XOBJ1), so
  // operations that need those resources can succeed. The font is set before the mode is entered.
  for (const ModeCase& op : ModeCases()) {
    for (int mode = 0; mode < 4; ++mode) {
      SCOPED_TRACE(std::string(op.name) + " in mode " + std::to_string(mode));
      PdfDoc doc;
      doc.NewDoc();
      PdfContents* c = doc.AddPage()->GetContents();
      doc.AddType1Font(new PdfHelveticaFontDef(), nullptr, nullptr);
      doc.AddXObject(new pdftest::TestImage(&doc, kCsDeviceRGB), nullptr);
      c->SetFontAndSize("Helvetica", 10);
      if (mode == kModePath || mode == kModeClipping) c->MoveTo(0, 0);
      if (mode == kModeClipping) c->Clip();
      if (mode == kModeText) c->BeginText();
      ASSERT_EQ(c->GetGraphicsMode(), mode);
      int before = c->GetData()->GetSize();
      // Bit n of the mask accepts mode n; an accepted operation has to grow the stream, and a
      // refused one must leave its size unchanged.
      if (op.accepted & (1u << mode)) {
        op.run(*c);
        EXPECT_EQ(c->GetGraphicsMode(), op.after < 0 ? mode : op.after);
        EXPECT_GT(c->GetData()->GetSize(), before);
      } else {
        ExpectThrow(
            [&] { op.run(*c); }, -5,
            "ERROR: " + std::string(op.name) + " invalid graphics mode(" + std::to_string(mode) + ").");
        EXPECT_EQ(c->GetGraphicsMode(), mode);
        EXPECT_EQ(c->GetData()->GetSize(), before);
      }
    }
  }
}

// The cases pin the accepted ranges: character spacing -30 to 300, horizontal scaling 10 to 1000,
// flatness 0 to 100, and colour components 0 to 1 after integer RGB is divided by 255. The
// line-width message shows the value cut to an integer (-7.9 gives -7, NaN gives 0).
TEST_F(PdfContentsTest, OperandsOutOfRangeFailAndWriteNothing) {
  struct Case {
    int mode;
    std::function<void()> run;
    int code;
    std::string message;
  };
  PdfContents& c = *contents;
  pdftest::TestImage unregistered(&doc, kCsDeviceRGB);  // never registered: stays with the test
  FixedFont freeStanding(doc.GetXref(), "Free", 0);     // not an indirect object
  const Case cases[] = {
      {0, [&] { c.SetCharSpace(300.5); }, -6, "ERROR: SetCharSpace out of range(300.500000)"},
      {2, [&] { c.SetCharSpace(-30.01); }, -6, "ERROR: SetCharSpace out of range(-30.010000)"},
      {0, [&] { c.SetWordSpace(NAN); }, -6, "ERROR: SetWordSpace out of range(nan)"},
      {0, [&] { c.SetHorizontalScalling(9.99); }, -6, "ERROR: SetHorizontalScalling out of range(9.990000)"},
      {0, [&] { c.SetHorizontalScalling(1000.01); }, -6,
       "ERROR: SetHorizontalScalling out of range(1000.010000)"},
      {0, [&] { c.SetLineWidth(-0.5); }, -6, "ERROR: SetLineWidth invalid value(0)."},
      {0, [&] { c.SetLineWidth(-7.9); }, -6, "ERROR: SetLineWidth invalid value(-7)."},
      {0, [&] { c.SetLineWidth(NAN); }, -6, "ERROR: SetLineWidth invalid value(0)."},
      {0, [&] { c.SetMiterLimit(0.5); }, -6,
       "ERROR: PdfContents::SetLineJoin (0))--linejoin must be more than or equal to 1."},
      {0, [&] { c.SetFlat(101); }, -6,
       "ERROR: PdfContents::SetFlat flatness must be between 0 to 100.(101).\n"},
      {0, [&] { c.SetFlat(static_cast<unsigned>(-1)); }, -6,
       "ERROR: PdfContents::SetFlat flatness must be between 0 to 100.(-1).\n"},
      {0, [&] { c.SetGrayFill(1.01); }, -6, "ERROR: SetGrayFill out of range(1.010000)"},
      {2, [&] { c.SetGrayStroke(-0.01); }, -6, "ERROR: SetGrayStroke out of range(-0.010000)."},
      {0, [&] { c.SetRGBFill(256, 0, 128); }, -6,
       "ERROR: SetRGBFill out of range(1.003922:0.000000:0.501961)."},
      {0, [&] { c.SetRGBStroke(0.0, 1.2, 0.0); }, -6,
       "ERROR: SetRGBStroke out of range(0.000000:1.200000:0.000000)."},
      {0, [&] { c.SetCMYKFill(0, -0.1, 0, 1); }, -6,
       "ERROR: SetCYMKFill out of range(0.000000:-0.100000:0.000000:1.000000)."},
      {0, [&] { c.SetCMYKStroke(0, 0, 2, 0); }, -6,
       "ERROR: SetCMYKStroke out of range(0.000000:0.000000:2.000000:0.000000)."},
      {0, [&] { c.SetFontAndSize(helvetica, 0); }, -5, "ERROR: Invalid font size[0.000000]."},
      {0, [&] { c.SetFontAndSize(static_cast<PdfFont*>(nullptr), 10); }, -5,
       "ERROR: Invalid paramator[font]."},
      {0, [&] { c.SetFontAndSize("Nofont", 10); }, -5, "ERROR: font[Nofont] is not found."},
      {0, [&] { c.ExecuteXObject(static_cast<PdfXObject*>(nullptr)); }, -5, "ERROR: Invalid XObject."},
      {0, [&] { c.ExecuteXObject(&unregistered); }, -5, "ERROR: Invalid XObject."},
      {0, [&] { c.SetFontAndSize(&freeStanding, 10); }, -5, "ERROR: Invalid paramator[font]."},
      {0, [&] { c.ExecuteXObject("XOBJ9"); }, -5, "ERROR: XObject[XOBJ9] is not found."},
      // A number the writer refuses leaves no part of the line behind.
      {0, [&] { c.Concat(1, 0, 0, 1, 10, 40000); }, -4, "error: operator<<(const double d)[40000.000000]\n."},
      {2, [&] { c.ShowTextNextLine(1, 50000, "x"); }, -4,
       "error: operator<<(const double d)[50000.000000]\n."},
      {0, [&] { c.TextOut(40000, 0, "x"); }, -4, "error: operator<<(const double d)[40000.000000]\n."},
      {2,
       [&] {
         c.ShowTextArray({{"x", NAN}, {"y", 0}});
       },
       -4, "error: operator<<(const double d)[nan]\n."},
      {2,
       [&] {
         c.ShowTextArray({{"x", 4e7}, {"y", 0}});
       },
       -4, "error: operator<<(const double d)[40000000.000000]\n."},
  };
  // Every case starts from the same state: a font set (its Tf line is already in `before`) and
  // text mode entered when the case needs it. The stream, the mode, the text position and the
  // character spacing must come through a failure unchanged.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    contents->SetFontAndSize(helvetica, 10);
    if (k.mode == kModeText) contents->BeginText();
    std::string before = Data();
    PdfPoint position = contents->GetTextPos();
    double charSpace = contents->GetCharSpace();
    ExpectThrow(k.run, k.code, k.message);
    EXPECT_EQ(Data(), before);
    EXPECT_EQ(contents->GetGraphicsMode(), k.mode);
    EXPECT_EQ(contents->GetTextPos().y, position.y);
    EXPECT_EQ(contents->GetCharSpace(), charSpace);
    // Leaving text mode lets the next case start again in mode 0.
    if (k.mode == kModeText) contents->EndText();
  }
}

// Resource names go by first use on the page, not by registration: the last case uses the vertical
// font first, so it gets F0 even though Helvetica was registered earlier.
TEST_F(PdfContentsTest, OperatorLines) {
  FixedFont* vertical = AddFixedFont("Vertical", 1);
  doc.AddXObject(new pdftest::TestImage(&doc, kCsDeviceGray), nullptr);
  struct Case {
    std::function<void(PdfContents&)> run;
    std::string lines;
  };
  // Equal dash on and off lengths collapse to one number, and an on length of 0 writes an empty
  // array. Spaces and parentheses in strings are written as octal escapes.
  const Case cases[] = {
      {[](PdfContents& c) { c.Rectangle(10, 20, 300, 40); }, "10 20 300 40 re\n"},
      {[](PdfContents& c) { c.MoveTo(10, 10), c.LineTo(20, 20), c.Stroke(); }, "10 10 m\n20 20 l\nS\n"},
      {[](PdfContents& c) { c.Rectangle(0, 0, 1, 1), c.Rectangle(2, 2, 1, 1), c.Stroke(); },
       "0 0 1 1 re\n2 2 1 1 re\nS\n"},
      {[](PdfContents& c) { c.Rectangle(0, 0, 1, 1), c.Clip(), c.EndPath(); }, "0 0 1 1 re\nW\nn\n"},
      {[](PdfContents& c) {
         c.MoveTo(0, 0), c.CurveTo(1, 2, 3, 4, 5, 6), c.CurveTo2(1, 2, 3, 4), c.CurveTo3(1, 2, 3, 4);
       },
       "0 0 m\n1 2 3 4 5 6 c\n1 2 3 4 v\n1 2 3 4 y\n"},
      {[](PdfContents& c) { c.MoveTo(0, 0), c.ClosePath(), c.Eolip(), c.ClosePathEofillStroke(); },
       "0 0 m\nh\nW*\nb*\n"},
      {[](PdfContents& c) { c.SetTextRenderingMode(3); }, "3 Tr\n"},
      {[](PdfContents& c) { c.SetFontAndSize("Helvetica", 8); }, "/F0 8 Tf\n"},
      {[](PdfContents& c) { c.SetFontAndSize("Helvetica", 8), c.SetFontAndSize("Helvetica", 9.5); },
       "/F0 8 Tf\n/F0 9.5 Tf\n"},
      {[](PdfContents& c) { c.SetDash(3, 2, 0); }, "[3 2]0 d\n"},
      {[](PdfContents& c) { c.SetDash(3, 3, 1); }, "[3]1 d\n"},
      {[](PdfContents& c) { c.SetDash(0, 5, 0); }, "[]0 d\n"},
      {[](PdfContents& c) { c.SetLineWidth(0), c.SetLineCap(2), c.SetLineJoin(1), c.SetMiterLimit(1); },
       "0 w\n2 J\n1 j\n1 M\n"},
      {[](PdfContents& c) { c.SetFlat(100); }, "100 i\n"},
      {[](PdfContents& c) { c.SetGrayFill(0.5), c.SetGrayStroke(1); }, "0.5 g\n1 G\n"},
      {[](PdfContents& c) { c.SetRGBFill(255, 0, 128); }, "1 0 0.50196 rg\n"},
      {[](PdfContents& c) { c.SetRGBStroke(0.0, 0.0, 1.0); }, "0 0 1 RG\n"},
      {[](PdfContents& c) { c.SetCMYKFill(0, 0, 0, 1), c.SetCMYKStroke(1, 0, 0, 0); },
       "0 0 0 1 k\n1 0 0 0 K\n"},
      {[](PdfContents& c) { c.GSave(), c.Concat(2, 0, 0, 2, 0.5, -3), c.GRestore(); },
       "q\n2 0 0 2 0.5 -3 cm\nQ\n"},
      {[](PdfContents& c) { c.ExecuteXObject("XOBJ1"), c.ExecuteXObject("XOBJ1"); },
       "/XOBJ1 Do\n/XOBJ1 Do\n"},
      {[](PdfContents& c) { c.SetCharSpace(300), c.SetWordSpace(-30), c.SetHorizontalScalling(10); },
       "300 Tc\n-30 Tw\n10 Tz\n"},
      {[](PdfContents& c) { c.SetTextLeading(12), c.SetTextRaise(-2); }, "12 TL\n-2 Ts\n"},
      {[](PdfContents& c) { c.SetFontAndSize("Helvetica", 10), c.TextOut(100, 700, "Hi"); },
       "/F0 10 Tf\nBT\n100 700 Td\n(Hi) Tj\nET\n"},
      {[](PdfContents& c) {
         c.SetFontAndSize("Helvetica", 10), c.BeginText(), c.ShowTextNextLine(2, 1, "ab");
       },
       "/F0 10 Tf\nBT\n2 1 (ab) \"\n"},
      {[](PdfContents& c) {
         c.SetFontAndSize("Helvetica", 10), c.BeginText(), c.ShowText("a b(c)"), c.ShowTextNextLine("d");
       },
       "/F0 10 Tf\nBT\n(a\\040b\\050c\\051) Tj\n(d) '\n"},
      // Moves beyond the largest number are split; runs without text only move.
      {[](PdfContents& c) {
         c.SetFontAndSize("Helvetica", 10), c.BeginText();
         // A move of 40000 is split into 32767 and 7233, and an empty text writes only its move.
         c.ShowTextArray({{"a b", -100.5}, {"", 40000}, {"c", 20}});
       },
       "/F0 10 Tf\nBT\n[(a\\040b) -100.5 32767 7233 (c) 20 ] TJ\n"},
      {[](PdfContents& c) {
         // An array holding only empty texts writes nothing at all, not even its moves.
         c.SetFontAndSize("Helvetica", 10), c.BeginText(), c.ShowTextArray({{"", 5}});
       },
       "/F0 10 Tf\nBT\n"},
      {[](PdfContents& c) {
         c.BeginText(), c.SetTextMatrix(1, 0, 0, 1, 72, 500), c.MoveTextPos2(0, -14), c.EndText();
       },
       "BT\n1 0 0 1 72 500 Tm\n0 -14 TD\nET\n"},
      {[&](PdfContents& c) { c.SetFontAndSize(vertical, 12), c.SetFontAndSize(helvetica, 12); },
       "/F0 12 Tf\n/F1 12 Tf\n"},
  };
  // The lambdas capture `vertical` by reference, so reassigning it after each SetUp hands the last
  // case the font of the current document.
  for (const Case& k : cases) {
    SetUp();
    vertical = AddFixedFont("Vertical", 1);
    doc.AddXObject(new pdftest::TestImage(&doc, kCsDeviceGray), nullptr);
    k.run(*contents);
    EXPECT_EQ(Data(), k.lines);
  }
  // One font and one image used twice are listed once.
  SetUp();
  doc.AddXObject(new pdftest::TestImage(&doc, kCsDeviceGray), nullptr);
  contents->SetFontAndSize(helvetica, 8);
  contents->SetFontAndSize(helvetica, 9);
  contents->ExecuteXObject("XOBJ1");
  contents->ExecuteXObject("XOBJ1");
  EXPECT_EQ(page->GetResource("Font")->PdfDictionary::GetCount(), 1);
  EXPECT_EQ(page->GetResource("XObject")->PdfDictionary::GetCount(), 1);
  // Using a gray image adds /ImageB to the page's ProcSet.
  EXPECT_EQ(pdftest::ValueBytes(*page->GetResources()).find("/ProcSet [/PDF /ImageB ]") != std::string::npos,
            true);
}

TEST_F(PdfContentsTest, TextStateFollowsTheOperators) {
  // A fresh stream has no font and a default size of 10.
  EXPECT_EQ(contents->GetFont(), nullptr);
  EXPECT_EQ(contents->GetFontSize(), 10);
  contents->SetFontAndSize(helvetica, 12);
  EXPECT_EQ(contents->GetFont(), helvetica);
  EXPECT_EQ(contents->GetFontSize(), 12);

  contents->BeginText();
  contents->SetTextLeading(12);
  // T* moves down by the leading, from 0 to -12.
  contents->MoveToNextLine();
  EXPECT_EQ(contents->GetTextPos().x, 0);
  EXPECT_EQ(contents->GetTextPos().y, -12);
  // TD sets the leading to minus its y offset, so later T* moves use 14: -12 becomes -26, then
  // -40.
  contents->MoveTextPos2(0, -14);
  EXPECT_EQ(contents->GetTextLeading(), 14);
  EXPECT_EQ(contents->GetTextPos().y, -26);
  contents->MoveToNextLine();
  EXPECT_EQ(contents->GetTextPos().y, -40);
  // Tm sets the text position to the matrix translation.
  contents->SetTextMatrix(1, 0, 0, 1, 72, 500);
  EXPECT_EQ(contents->GetTextPos().x, 72);
  EXPECT_EQ(contents->GetTextPos().y, 500);
  contents->EndText();

  // "Td" 100 700, then a text 50 wide: horizontal fonts move right, vertical ones down.
  FixedFont* horizontal = AddFixedFont("Horizontal", 0);
  FixedFont* vertical = AddFixedFont("Vertical", 1);
  for (FixedFont* font : {horizontal, vertical}) {
    contents->SetFontAndSize(font, 10);
    contents->BeginText();
    contents->MoveTextPos(100, 700);
    EXPECT_EQ(contents->GetTextPos().x, 100);
    EXPECT_EQ(contents->GetTextPos().y, 700);
    contents->ShowText("abcde");
    // Five bytes at 1000 units each and size 10 give 50 points.
    EXPECT_EQ(contents->GetTextPos().x, font == horizontal ? 150 : 100);
    EXPECT_EQ(contents->GetTextPos().y, font == horizontal ? 700 : 650);
    contents->EndText();
  }
  // A text array advances by its texts and its moves: 20 + 5 + 10 - 1 points.
  contents->SetFontAndSize(horizontal, 10);
  contents->BeginText();
  // A move of -500 thousandths at size 10 advances by 5 points and 100 moves back by 1, so 20 + 5
  // + 10 - 1 = 34.
  contents->ShowTextArray({{"ab", -500}, {"c", 100}});
  EXPECT_EQ(contents->GetTextPos().x, 34);
  contents->EndText();

  // The double-quote operator sets both spacings; an empty text changes nothing.
  contents->SetFontAndSize(helvetica, 10);
  contents->BeginText();
  contents->ShowTextNextLine(2, 1, "ab");
  EXPECT_EQ(contents->GetWordSpace(), 2);
  EXPECT_EQ(contents->GetCharSpace(), 1);
  std::string before = Data();
  // Empty and null texts write nothing and leave the spacings set by the earlier double-quote
  // operator.
  contents->ShowTextNextLine(5, 5, "");
  contents->ShowText("");
  contents->ShowText(nullptr);
  EXPECT_EQ(Data(), before);
  EXPECT_EQ(contents->GetWordSpace(), 2);
  contents->EndText();
}

// Each measuring call checks for a font first and names itself in the message.
TEST_F(PdfContentsTest, TextWidthAndMeasuring) {
  unsigned char text[] = "abc";
  ExpectThrow([&] { contents->TextWidth(text, nullptr, nullptr); }, -5,
              "ERROR: PdfContents::TextWidth current font has not been set.");
  ExpectThrow([&] { contents->MeasureText("abc", 10, nullptr); }, -5,
              "ERROR: PdfContents::MeasureText current font has not been set.");
  double widths[2] = {};
  ExpectThrow([&] { contents->CharWidths("A ", widths); }, -5,
              "ERROR: PdfContents::CharWidths current font has not been set.");

  // Three bytes, no space, widths 3 x 500 at size 10: 15 plus two character spacings, minus one word
  // spacing for the count of 0 spaces.
  FixedFont* fixed = AddFixedFont("Fixed", 0);
  contents->SetFontAndSize(fixed, 5);
  contents->SetCharSpace(1);
  int bytes = -1;
  int count = -1;
  EXPECT_DOUBLE_EQ(contents->TextWidth(text, &bytes, &count), 17);
  EXPECT_EQ(bytes, 3);
  EXPECT_EQ(count, 0);
  // With word spacing 3 and no spaces in the text, the width drops by 3, from 17 to 14.
  contents->SetWordSpace(3);
  EXPECT_DOUBLE_EQ(contents->TextWidth(text, nullptr, nullptr), 14);
  EXPECT_EQ(contents->MeasureText("abc", 100, nullptr), 0);  // fits no bytes, as a composite font

  contents->SetFontAndSize(helvetica, 10);
  // CharWidths gives each byte's width at the current size: 6.67 for the letter and 2.78 for the
  // space at size 10.
  contents->CharWidths("A ", widths);
  EXPECT_DOUBLE_EQ(widths[0], 6.67);
  EXPECT_DOUBLE_EQ(widths[1], 2.78);
  contents->SetCharSpace(0);
  contents->SetWordSpace(0);
  double real = 0;
  // The break falls after the space, so the first three bytes, "ab ", are counted.
  EXPECT_EQ(contents->MeasureText("ab cd", 24.45, &real), 3);
  EXPECT_DOUBLE_EQ(real, 18.9);
}

// Showing text without a font fails before anything is written, so the stream stays valid.
TEST_F(PdfContentsTest, TextWithoutAFontWritesNothing) {
  const std::string message = "ERROR: PdfContents::TextWidth current font has not been set.";
  contents->BeginText();
  std::string before = Data();
  ExpectThrow([&] { contents->ShowText("Hi"); }, -5, message);
  ExpectThrow([&] { contents->ShowTextNextLine("Hi"); }, -5, message);
  ExpectThrow([&] { contents->ShowTextNextLine(1, 1, "Hi"); }, -5, message);
  EXPECT_EQ(Data(), before);
  // The failed shows moved nothing and left word spacing at its value before the calls.
  EXPECT_EQ(contents->GetTextPos().y, 0);
  EXPECT_EQ(contents->GetWordSpace(), 0);
  contents->EndText();
  before = Data();
  ExpectThrow([&] { contents->TextOut(10, 10, "Hi"); }, -5, message);
  // TextRect measures before it writes, so its failure names MeasureText rather than TextWidth.
  ExpectThrow([&] { contents->TextRect("Hi", 0, 0, 100, 100, 10); }, -5,
              "ERROR: PdfContents::MeasureText current font has not been set.");
  EXPECT_EQ(Data(), before);
  EXPECT_EQ(contents->GetGraphicsMode(), kModePageDescription);
  contents->TextRect("", 0, 0, 100, 100, 10);  // an empty text needs no font
  EXPECT_EQ(Data(), before);

  contents->SetFontAndSize(helvetica, 10);
  contents->MoveTo(0, 0);
  before = Data();
  // In path mode TextOut and TextRect fail at their BeginText step, before any output.
  ExpectThrow([&] { contents->TextOut(100, 700, "Hi"); }, -5, "ERROR: BeginText invalid graphics mode(1).");
  ExpectThrow([&] { contents->TextRect("Hi", 0, 0, 100, 100, 10); }, -5,
              "ERROR: BeginText invalid graphics mode(1).");
  EXPECT_EQ(Data(), before);
}

TEST_F(PdfContentsTest, TextRectFlowsLinesIntoTheBox) {
  struct Case {
    const char* what;
    const char* text;
    double right;
    int lineBytes;
    double leading;
    std::string lines;  // after "BT\n0 100 Td\n"
  };
  // Helvetica at 10: the first baseline lies 7.18 below the top, so top 107.18 puts it at 100; bottom 50.
  const Case cases[] = {
      {"five lines, stop below the bottom", "a\rb\rc\rd\re", 500, 80, 12,
       "(a) Tj\nT*\nT*\n(b) Tj\nT*\nT*\n(c) Tj\nT*\n"},
      {"carriage return adds a line", "abc\rdef", 500, 80, 12, "(abc) Tj\nT*\nT*\n(def) Tj\nT*\n"},
      {"line bytes cut what is shown", "abcdefghij\rk", 500, 3, 5, "(abc) Tj\nT*\nT*\n(k) Tj\nT*\n"},
      {"line feeds are dropped", "ab\ncd", 500, 80, 12, "(abcd) Tj\nT*\n"},
      {"breaks after a space", "aaa bbb", 30, 80, 5, "(aaa\\040) Tj\nT*\n(bbb) Tj\nT*\n"},
      // Nothing fits: the flow goes on at the next line end instead of looping, even with no leading.
      {"glyph wider than the box", "WW\rX", 1, 80, 0, "T*\nT*\nT*\n"},
      {"negative line bytes show nothing", "ab", 500, -1, 12, "T*\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    contents->SetFontAndSize(helvetica, 10);
    contents->SetTextLeading(c.leading);
    Clear();
    contents->TextRect(c.text, 0, 50, c.right, 107.18, c.lineBytes);
    EXPECT_EQ(Data(), "BT\n0 100 Td\n" + c.lines + "ET\n");
    // The box always closes its text object, so the stream is back in mode 0.
    EXPECT_EQ(contents->GetGraphicsMode(), kModePageDescription);
  }
  // A font that fits no bytes (as a composite font) ends too.
  SetUp();
  contents->SetFontAndSize(AddFixedFont("Fixed", 0), 10);
  Clear();
  contents->TextRect("abc\rdef", 0, 0, 500, 108, 80);
  // Each line shows nothing and is followed by a T* step, and the flow still ends. An empty text
  // then writes nothing at all.
  EXPECT_EQ(Data(), "BT\n0 100 Td\nT*\nT*\nT*\nET\n");
  contents->TextRect("", 0, 0, 500, 108, 80);
  EXPECT_EQ(Data(), "BT\n0 100 Td\nT*\nT*\nT*\nET\n");
}

// The red at (x, y) of a P6 image of 596 x 842 pixels, as pdftoppm writes it at 72 dpi.
struct Pixel {
  int r, g, b;
};
// The loop skips four whitespace-separated fields (magic, width, height, maximum value), then one
// more byte for the single separator before the pixels. Rows run top down, three bytes per pixel:
// pixel (x, y) starts at (y * 596 + x) * 3. An offset past the data gives -1 in every channel.
Pixel PixelAt(const std::string& ppm, int x, int y) {
  // Header: "P6\n596 842\n255\n".
  std::size_t pos = 0;
  for (int fields = 0; fields < 4; ++fields) {
    while (pos < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[pos]))) ++pos;
    while (pos < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[pos]))) ++pos;
  }
  ++pos;
  std::size_t at = pos + (static_cast<std::size_t>(y) * 596 + static_cast<std::size_t>(x)) * 3;
  if (at + 2 >= ppm.size()) return Pixel{-1, -1, -1};
  return Pixel{static_cast<unsigned char>(ppm[at]), static_cast<unsigned char>(ppm[at + 1]),
               static_cast<unsigned char>(ppm[at + 2])};
}

// The page is written to a file and checked with external tools: qpdf for structure, pdffonts and
// pdftotext for the fonts and text, and pdftoppm for pixels.
TEST(PdfContentsPage, FourteenFontsAndGraphicsCheckedByPoppler) {
  PdfDoc doc;
  doc.NewDoc();
  PdfPage* page = doc.AddPage();
  PdfContents* c = page->GetContents();

  // A red rectangle at 100,100 of 200 x 50; a blue one clipped to the square 300,100 - 400,200.
  c->GSave();
  c->SetRGBFill(255, 0, 0);
  c->Rectangle(100, 100, 200, 50);
  c->Fill();
  c->GRestore();
  c->GSave();
  c->Rectangle(300, 100, 100, 100);
  c->Clip();
  // "n" ends the path without painting, so the clip applies only to the fill that follows.
  c->EndPath();
  c->SetCMYKFill(1, 1, 0, 0);
  // The 300 x 300 fill covers the whole clip square, but it can show only inside 300..400 by
  // 100..200.
  c->Rectangle(250, 50, 300, 300);
  c->Fill();
  c->GRestore();
  // Line style, dash and stroke colours.
  c->GSave();
  c->SetLineWidth(2);
  c->SetLineCap(1);
  c->SetLineJoin(1);
  c->SetMiterLimit(4);
  c->SetDash(3, 2, 0);
  c->SetFlat(50);
  c->SetGrayStroke(0.5);
  c->MoveTo(100, 400);
  c->LineTo(500, 400);
  c->CurveTo(500, 420, 450, 440, 400, 440);
  c->Stroke();
  c->SetCMYKStroke(0, 1, 1, 0);
  // The RGB call replaces the CMYK stroke colour, so the frame is stroked in green.
  c->SetRGBStroke(0.0, 0.5, 0.0);
  c->Rectangle(90, 90, 220, 70);
  c->ClosePathStroke();
  c->GRestore();

  struct Face {
    PdfType1FontDef* def;
    const char* name;
    PdfEncodingDef* encoding;
    const char* text;
    const char* encodingShown;
  };
  const Face faces[] = {
      {new PdfCourierFontDef(), nullptr, nullptr, "Courier sample", "WinAnsi"},
      {new PdfCourierBoldFontDef(), nullptr, nullptr, "Courier-Bold sample", "WinAnsi"},
      {new PdfCourierBoldObliqueFontDef(), nullptr, nullptr, "Courier-BoldOblique sample", "WinAnsi"},
      {new PdfCourierObliqueFontDef(), nullptr, nullptr, "Courier-Oblique sample", "WinAnsi"},
      {new PdfTimesRomanFontDef(), nullptr, nullptr, "Times-Roman sample", "WinAnsi"},
      {new PdfTimesBoldFontDef(), nullptr, nullptr, "Times-Bold sample", "WinAnsi"},
      {new PdfTimesBoldItalicFontDef(), nullptr, nullptr, "Times-BoldItalic sample", "WinAnsi"},
      {new PdfTimesItalicFontDef(), nullptr, nullptr, "Times-Italic sample", "WinAnsi"},
      {new PdfHelveticaFontDef(), nullptr, nullptr, "Helvetica caf\xE9 sample", "WinAnsi"},
      {new PdfHelveticaBoldFontDef(), nullptr, nullptr, "Helvetica-Bold sample", "WinAnsi"},
      {new PdfHelveticaBoldObliqueFontDef(), nullptr, nullptr, "Helvetica-BoldOblique sample", "WinAnsi"},
      {new PdfHelveticaObliqueFontDef(), nullptr, nullptr, "Helvetica-Oblique sample", "WinAnsi"},
      {new PdfSymbolFontDef(), nullptr, nullptr, "abgd", "Symbol"},
      {new PdfZapfDingbatsFontDef(), nullptr, nullptr, "!\"#$", "ZapfDingbats"},
      {new PdfTimesRomanFontDef(), "Times-Mac", new PdfMacRomanEncodingDef(), "Times MacRoman \x8E",
       "MacRoman"},  // 0x8E: e acute
      {new PdfCourierFontDef(), "Courier-Std", new PdfStandardEncodingDef(), "Courier Standard", "Standard"},
  };
  c->BeginText();
  c->SetCharSpace(0.5);
  c->SetWordSpace(1);
  c->SetHorizontalScalling(100);
  c->SetTextLeading(14);
  c->SetTextRenderingMode(0);
  c->SetTextRaise(0);
  c->SetRGBFill(0.0, 0.0, 0.0);
  // Each ShowTextNextLine steps down by the leading of 14 before it shows, so the faces run down
  // from y 800.
  c->MoveTextPos(72, 800);
  for (const Face& face : faces) {
    PdfType1Font* font = doc.AddType1Font(face.def, face.name, face.encoding);
    c->SetFontAndSize(font, 11);
    c->ShowTextNextLine(face.text);
  }
  c->EndText();
  // Selects Flate for the content stream, so the written file is also checked with a compressed
  // stream.
  c->SetFilter(kPdfFilterFlateEncode);

  TempDir dir;
  std::string path = dir.File("fonts.pdf");
  doc.WriteToFile(path.c_str());
  CommandResult check = RunCommand("qpdf --check " + path);
  EXPECT_EQ(check.exitCode, 0) << check.output;

  CommandResult fonts = RunCommand("pdffonts " + path);
  ASSERT_EQ(fonts.exitCode, 0) << fonts.output;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < fonts.output.size();) {
    std::size_t end = fonts.output.find('\n', at);
    if (end == std::string::npos) end = fonts.output.size();
    lines.push_back(fonts.output.substr(at, end - at));
    at = end + 1;
  }
  // pdffonts prints two header lines, then one line per font, in the order the fonts were added.
  ASSERT_EQ(lines.size(), 2 + std::size(faces)) << fonts.output;
  for (std::size_t i = 0; i < std::size(faces); ++i) {
    const std::string& line = lines[i + 2];
    std::string baseFont = faces[i].def->GetFontName();
    EXPECT_EQ(line.substr(0, baseFont.size() + 1), baseFont + " ") << line;
    EXPECT_NE(line.find(" Type 1 "), std::string::npos) << line;
    EXPECT_NE(line.find(std::string(" ") + faces[i].encodingShown + " "), std::string::npos) << line;
    EXPECT_NE(line.find(" no "), std::string::npos) << line;  // not embedded
  }

  CommandResult text = RunCommand("pdftotext " + path + " -");
  ASSERT_EQ(text.exitCode, 0) << text.output;
  // pdftotext writes UTF-8, so the accented letter is expected in its two-byte UTF-8 form.
  for (const char* expected :
       {"Courier sample", "Courier-BoldOblique sample", "Times-Italic sample", "Helvetica caf\xC3\xA9 sample",
        "Helvetica-Oblique sample", "Times MacRoman \xC3\xA9", "Courier Standard"}) {
    EXPECT_NE(text.output.find(expected), std::string::npos) << expected << "\n" << text.output;
  }

  // At 72 dpi one pixel equals one point, and -singlefile writes page.ppm without a page-number
  // suffix.
  ASSERT_EQ(RunCommand("pdftoppm -r 72 -singlefile " + path + " " + dir.File("page")).exitCode, 0);
  std::string ppm = pdftest::ReadFile(dir.File("page.ppm"));
  auto expectPixel = [&](int x, int pdfY, Pixel want) {
    // The image's rows start at the top, so the PDF y is turned into 842 - y.
    Pixel got = PixelAt(ppm, x, 842 - pdfY);
    EXPECT_NEAR(got.r, want.r, 8) << x << "," << pdfY;
    EXPECT_NEAR(got.g, want.g, 8) << x << "," << pdfY;
    EXPECT_NEAR(got.b, want.b, 8) << x << "," << pdfY;
  };
  expectPixel(200, 125, Pixel{255, 0, 0});      // inside the red rectangle
  expectPixel(105, 104, Pixel{255, 0, 0});      // near its lower left corner
  expectPixel(200, 60, Pixel{255, 255, 255});   // below it
  // The CMYK colour comes out in this RGB mix, compared within a tolerance of 8 per channel.
  expectPixel(350, 150, Pixel{46, 49, 146});    // the clipped CMYK fill (cyan + magenta)
  expectPixel(275, 180, Pixel{255, 255, 255});  // the fill outside the clip
  expectPixel(500, 300, Pixel{255, 255, 255});
}

}  // namespace
