// The bytes every kind of PDF value writes, the name and literal-string escapes over all byte values (read
// back by qpdf), and the number writer under the C and a comma-decimal locale.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "PdfTestUtil.h"
#include "pdflib/PdfArray.h"
#include "pdflib/PdfBinary.h"
#include "pdflib/PdfBoolean.h"
#include "pdflib/PdfDictionary.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfInfo.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfReal.h"
#include "pdflib/PdfReference.h"
#include "pdflib/PdfText.h"

using pdftest::ExpectThrow;
using pdftest::StringOut;
using pdftest::ValueBytes;

namespace {

// Three bytes from the bottom, middle and top of the byte range, so the binary case shows that hex
// digits are uppercase and zero-padded: 0x00, 0xAB and 0xFF become "00ABFF".
const unsigned char kId[3] = {0x00, 0xAB, 0xFF};

// One row of the value table: the factory makes a fresh object for each case, and the unique_ptr
// frees it after its bytes are compared.
struct ValueCase {
  const char* label;
  std::function<std::unique_ptr<PdfObject>()> make;
  std::string expected;
};

TEST(PdfValueWriters, EveryKindWritesItsBytes) {
  // As the expectations show, any non-zero boolean writes true, null and empty text both write
  // "()", each array element is followed by a space, and each dictionary entry ends with CRLF.
  const ValueCase cases[] = {
      {"reference", [] { return std::make_unique<PdfReference>(12); }, "12 0 R"},
      {"true", [] { return std::make_unique<PdfBoolean>(1); }, "true"},
      {"non-zero is true", [] { return std::make_unique<PdfBoolean>(-3); }, "true"},
      {"false", [] { return std::make_unique<PdfBoolean>(0); }, "false"},
      {"integer", [] { return std::make_unique<PdfNumber>(-42); }, "-42"},
      {"smallest integer", [] { return std::make_unique<PdfNumber>(std::numeric_limits<int>::min()); },
       "-2147483648"},
      {"real", [] { return std::make_unique<PdfReal>(612.5); }, "612.5"},
      {"empty text", [] { return std::make_unique<PdfText>(""); }, "()"},
      {"null text", [] { return std::make_unique<PdfText>(nullptr); }, "()"},
      {"text with escapes", [] { return std::make_unique<PdfText>("a (\xE9"); }, "(a\\040\\050\\351)"},
      {"name with space", [] { return std::make_unique<PdfName>("A B"); }, "/A#20B"},
      {"name with hash", [] { return std::make_unique<PdfName>("a#b"); }, "/a#23b"},
      {"null name", [] { return std::make_unique<PdfName>(nullptr); }, "/"},
      {"empty binary", [] { return std::make_unique<PdfBinary>(); }, "<>"},
      {"binary",
       [] {
         auto b = std::make_unique<PdfBinary>();
         b->SetValue(kId, 3, 0);
         return b;
       },
       "<00ABFF>"},
      {"empty array", [] { return std::make_unique<PdfArray>(nullptr); }, "[]"},
      {"array",
       [] {
         auto a = std::make_unique<PdfArray>(nullptr);
         a->Add(new PdfNumber(1));
         a->Add(new PdfNumber(2));
         return a;
       },
       "[1 2 ]"},
      {"array of reals",
       [] {
         // Whole numbers are written without a decimal point: 792 stays "792", while 612.5 keeps
         // its fraction.
         auto a = std::make_unique<PdfArray>(nullptr);
         a->AddReals(0, 0, 612.5, 792);
         return a;
       },
       "[0 0 612.5 792 ]"},
      {"empty dictionary", [] { return std::make_unique<PdfDictionary>(nullptr); }, "<<\r\n>>"},
      {"nested dictionary",
       [] {
         auto d = std::make_unique<PdfDictionary>(nullptr);
         d->SetType("Page");
         auto* inner = new PdfDictionary(nullptr);
         d->AddElement("A B", inner);
         inner->AddElement("K", new PdfArray(nullptr));
         // `seven` is destroyed when the lambda returns, before the dictionary is written, so
         // "/Ref 7 0 R" can only appear from the dictionary's own copy.
         PdfReference seven(7);  // a reference argument stays with its owner: the dictionary copies it
         d->AddElement("Ref", &seven);
         return d;
       },
       "<<\r\n/Type /Page\r\n/A#20B <<\r\n/K []\r\n>>\r\n/Ref 7 0 R\r\n>>"},
  };
  // Each object is made, written and checked within one pass, and the label names the failing row.
  for (const ValueCase& c : cases) {
    auto object = c.make();
    EXPECT_EQ(ValueBytes(*object), c.expected) << c.label;
  }
}

TEST(PdfValueWriters, IndirectObjectWrapsTheValue) {
  // Given object number 1, the dictionary is indirect, so WriteIndirect wraps its direct bytes in
  // "1 0 obj" and "endobj" lines ending in CRLF.
  PdfDictionary catalog(1, nullptr);
  catalog.SetType("Catalog");
  PdfReference pages(2);
  catalog.AddElement("Pages", &pages);
  StringOut out;
  catalog.WriteIndirect(out, nullptr);
  EXPECT_EQ(out.bytes, "1 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 2 0 R\r\n>>\r\nendobj\r\n");

  // A direct object writes nothing as an indirect object.
  PdfNumber direct(5);
  StringOut none;
  direct.WriteIndirect(none, nullptr);
  EXPECT_EQ(none.bytes, "");
}

TEST(PdfValueWriters, TextAndNameAreCutToTheirLimits) {
  // 70000 bytes is past the 65535-byte limit for text, so the value is cut.
  std::string longText(70000, 'x');
  PdfText text(longText.c_str());
  ASSERT_NE(text.GetValue(), nullptr);
  EXPECT_EQ(std::string(text.GetValue()).size(), 65535u);
  // The 65535 kept bytes plus the two parentheses give 65537, since 'x' needs no escape.
  EXPECT_EQ(ValueBytes(text).size(), 65537u);
  // An empty string stores no value at all, so GetValue gives null rather than "".
  EXPECT_EQ(PdfText("").GetValue(), nullptr);

  std::string longName(200, 'n');
  // Names keep at most 127 bytes: of 200 'n' only the first 127 remain.
  PdfName name(longName.c_str());
  EXPECT_EQ(std::string(name.GetValue()), std::string(127, 'n'));
}

// One byte through the name writer and the literal-string writer.
std::string Name(unsigned char c) {
  StringOut out;
  // A one-byte, null-terminated string; byte 0 would end it at once, so callers pass 1 to 255
  // only.
  char text[2] = {static_cast<char>(c), 0};
  PdfObject::WriteEscapedName(out, text);
  return out.bytes;
}
std::string Literal(unsigned char c) {
  StringOut out;
  char text[2] = {static_cast<char>(c), 0};
  PdfObject::WriteEscapedText(out, text);
  return out.bytes;
}

TEST(PdfValueWriters, AllByteValuesThroughNameAndLiteralWriters) {
  // The twelve delimiters and every byte outside 0x21-0x7E are escaped; every other byte stays.
  const std::string delimiters = "\\%#/()<>[]{}";
  // Byte 0 is skipped because it terminates the C string and cannot be written.
  for (int b = 1; b < 256; ++b) {
    auto c = static_cast<unsigned char>(b);
    // A byte is regular when it is printable ASCII and not a delimiter: 'A' (0x41) stays, '('
    // (0x28) is escaped, and so is space (0x20).
    bool regular = b >= 0x21 && b <= 0x7E && delimiters.find(static_cast<char>(c)) == std::string::npos;
    // hex holds '#', two digits and the terminator; oct holds the backslash, three octal digits
    // and the terminator.
    char hex[4], oct[5];
    std::snprintf(hex, sizeof hex, "#%02X", b);
    // For example, b = 0xE9 gives "#E9" for names and "\351" for literals.
    std::snprintf(oct, sizeof oct, "\\%03o", b);
    EXPECT_EQ(Name(c), regular ? std::string("/") + static_cast<char>(c) : std::string("/") + hex) << b;
    EXPECT_EQ(Literal(c),
              regular ? std::string("(") + static_cast<char>(c) + ")" : std::string("(") + oct + ")")
        << b;
  }
  // Spot checks of the forms, independent of the rule above.
  EXPECT_EQ(Name(' '), "/#20");
  EXPECT_EQ(Name('#'), "/#23");
  EXPECT_EQ(Name(0x7F), "/#7F");
  EXPECT_EQ(Name(0xFF), "/#FF");
  EXPECT_EQ(Name('~'), "/~");
  EXPECT_EQ(Literal(' '), "(\\040)");
  EXPECT_EQ(Literal('('), "(\\050)");
  EXPECT_EQ(Literal(0xB7), "(\\267)");
  EXPECT_EQ(Literal('\\'), "(\\134)");
}

TEST(PdfValueWriters, LongLiteralIsWrittenInPieces) {
  std::string text(1000, ' ');
  StringOut out;
  // Each space becomes the four-byte escape "\040", so 1000 spaces give 4000 bytes plus two
  // parentheses, 4002, which the return value counts.
  int n = PdfObject::WriteEscapedText(out, text.c_str());
  EXPECT_EQ(n, 4002);
  EXPECT_EQ(out.bytes.size(), 4002u);
  // More than one write to the sink shows the escaped text is passed on in pieces rather than in a
  // single call.
  EXPECT_GT(out.writes, 1);
}

TEST(PdfValueWriters, AllBytesReadBackByQpdf) {
  // Every byte 1-255 in a literal string and in keys; qpdf must read back exactly the bytes put in.
  std::string all;
  // Bytes 1 to 255 in order; byte 0 cannot be part of the C string.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  PdfDoc doc;
  doc.NewDoc();
  PdfInfo* info = doc.GetInfo();
  info->AddElement("AllBytes", new PdfText(all.c_str()));
  for (int b = 1; b < 256; ++b) {
    // Each key is "K" and one byte, so all 255 keys are distinct and each one carries a single
    // byte through the name escape.
    std::string key = std::string("K") + static_cast<char>(b);
    info->AddElement(key.c_str(), new PdfNumber(b));
  }
  pdftest::TempDir dir;
  std::string path = dir.File("bytes.pdf");
  doc.WriteToFile(path.c_str());
  // An exit code of 0 means qpdf found no errors; its output is printed on failure.
  auto check = pdftest::RunCommand("qpdf --check " + path);
  EXPECT_EQ(check.exitCode, 0) << check.output;

  QPDF pdf;
  pdf.processFile(path.c_str());
  // qpdf returns strings unescaped and keys with their leading slash, so both compare directly
  // with the raw bytes put in.
  QPDFObjectHandle read = pdf.getTrailer().getKey("/Info");
  EXPECT_EQ(read.getKey("/AllBytes").getStringValue(), all);
  for (int b = 1; b < 256; ++b) {
    std::string key = std::string("/K") + static_cast<char>(b);
    ASSERT_TRUE(read.hasKey(key)) << b;
    EXPECT_EQ(read.getKey(key).getIntValue(), b);
  }
}

struct DoubleCase {
  double value;
  const char* text;
};

// At most five decimals are written, and trailing zeros and a bare point are dropped: 1/3 gives
// "0.33333", -0.000001 rounds to "-0" keeping its sign, and 0.000004 gives "0".
const DoubleCase kDoubles[] = {
    {0, "0"},           {100, "100"},       {0.5, "0.5"},      {-12.25, "-12.25"}, {1.0 / 3, "0.33333"},
    {32767, "32767"},   {-32767, "-32767"}, {-0.000001, "-0"}, {0.000004, "0"},    {2.0, "2"},
    {1234.5, "1234.5"}, {72, "72"},         {1.5, "1.5"},      {0.1, "0.1"},       {-0.5, "-0.5"},
};

// Each value goes through both the stream's WriteDouble and a PdfReal, so the two must agree on
// one format.
void CheckDoubles() {
  for (const DoubleCase& c : kDoubles) {
    StringOut out;
    out.WriteDouble(c.value);
    EXPECT_EQ(out.bytes, c.text) << c.value;
    PdfReal real(c.value);
    EXPECT_EQ(ValueBytes(real), c.text) << c.value;
  }
  struct Refused {
    double value;
    const char* message;
  };
  // Magnitudes above 32767, NaN and infinities are refused with code -4, and the message prints
  // the value with %f, for example 32767.5 as "32767.500000".
  const Refused refused[] = {
      {32767.5, "error: operator<<(const double d)[32767.500000]\n."},
      {-32767.5, "error: operator<<(const double d)[-32767.500000]\n."},
      {40000, "error: operator<<(const double d)[40000.000000]\n."},
      {std::nan(""), "error: operator<<(const double d)[nan]\n."},
      {-std::numeric_limits<double>::infinity(), "error: operator<<(const double d)[-inf]\n."},
  };
  for (const Refused& r : refused) {
    StringOut out;
    try {
      out.WriteDouble(r.value);
      ADD_FAILURE() << "accepted " << r.value;
    } catch (const PdfException& e) {
      EXPECT_EQ(e.GetCode(), -4);
      EXPECT_STREQ(e.what(), r.message);
    }
    // A refused value leaves the stream empty, with no part of the number written.
    EXPECT_EQ(out.bytes, "");
  }
}

TEST(PdfValueWriters, WriteDoubleTable) { CheckDoubles(); }

TEST(PdfValueWriters, WriteDoubleIgnoresCommaDecimalLocale) {
  // The locale name is copied into a string first, because the pointer setlocale returns may be
  // overwritten by the next call.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup generates de_DE.UTF-8";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  // The probe shows that snprintf itself now writes a comma, so a passing CheckDoubles shows that
  // WriteDouble does not follow the locale.
  EXPECT_STREQ(probe, "1,5") << "the locale must really use a decimal comma";
  CheckDoubles();
  // Messages are formatted in the C locale too.
  PdfException e(-4, "[%f]", 0.5);
  EXPECT_STREQ(e.what(), "[0.500000]");
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(PdfValueWriters, IntegerWriters) {
  StringOut out;
  // Each writer returns the stream, so the calls chain.
  out.WriteInt(-7)
      .WriteChar(' ')
      .WriteUnsigned(4294967295u)
      .WriteChar(' ')
      .WriteString("abc")
      .WriteString(nullptr);
  // WriteString(nullptr) adds no bytes.
  EXPECT_EQ(out.bytes, "-7 4294967295 abc");
  // The total counts every byte written: 2 + 1 + 10 + 1 + 3 = 17.
  EXPECT_EQ(out.GetTotal(), 17);
}

}  // namespace
