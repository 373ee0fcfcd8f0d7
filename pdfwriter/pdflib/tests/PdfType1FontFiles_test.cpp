// Tests of Type 1 fonts described by their own files: AFM metrics, PFA font programs and their segment
// lengths, malformed files, font descriptors with the embedded program, and a real font of Debian's URW
// set loaded, embedded and checked with qpdf, pdffonts and pdftotext.
#include <cerrno>
#include <climits>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "PdfTestUtil.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfDictionary.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfMemStream.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfPredefinedEncodings.h"
#include "pdflib/PdfStandardFontDefs.h"
#include "pdflib/PdfType1Font.h"
#include "pdflib/PdfType1FontDef.h"
#include "pdflib/PdfXref.h"

namespace {

using pdftest::CommandResult;
using pdftest::ExpectThrow;
using pdftest::RunCommand;
using pdftest::TempDir;
using pdftest::ValueBytes;

// Truncates any earlier file at the path and writes the bytes in binary mode, with no line-ending
// translation.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Three rows; the last has code -1, so it has a name and a width but no place in the encoding.
const char kRows[] =
    "C 32 ; WX 250 ; N space ; B 0 0 0 0 ;\n"
    "C 65 ; WX 600 ; N A ; B 0 0 0 0 ;\n"
    "C -1 ; WX 500 ; N Euro ; B 0 0 0 0 ;\n";

// A small AFM file: the header lines given, then three rows.
std::string Afm(const std::string& header, const std::string& rows = kRows, int count = 3) {
  // The count after StartCharMetrics is independent of the rows, so tests can state a count that
  // the rows do not match.
  return "StartFontMetrics 4.1\nComment a test font\n" + header + "StartCharMetrics " +
         std::to_string(count) + "\n" + rows + "EndCharMetrics\nEndFontMetrics\n";
}

const char kHeader[] =
    "FontName TestFont\nWeight Bold\nIsFixedPitch true\nItalicAngle -12.5\nCharacterSet Special\n"
    "FontBBox -10 -20 1000 900\nEncodingScheme FontSpecific\nCapHeight 700\nAscender 750\nDescender -250\n";

// Each Load rewrites f.afm and f.pfa in one temporary folder, so a case sees only its own files.
class PdfFontFilesTest : public ::testing::Test {
 protected:
  // Without pfa, no program path is given, and the definition has no font file.
  std::unique_ptr<PdfType1FontDef> Load(const std::string& afm, const std::string* pfa = nullptr) {
    WriteFile(dir.File("f.afm"), afm);
    if (pfa != nullptr) WriteFile(dir.File("f.pfa"), *pfa);
    auto def = std::make_unique<PdfType1FontDef>();
    def->LoadFromFiles(dir.File("f.afm").c_str(), pfa != nullptr ? dir.File("f.pfa").c_str() : nullptr);
    return def;
  }
  std::string FontFileBytes(const PdfType1FontDef& def) {
    pdftest::StringOut out;
    def.GetFontFile()->WriteTo(out);
    return out.bytes;
  }
  TempDir dir;
};

TEST_F(PdfFontFilesTest, ReadsTheAfmHeaderAndRows) {
  auto def = Load(Afm(kHeader));
  EXPECT_STREQ(def->GetFontName(), "TestFont");
  EXPECT_STREQ(def->GetDescriptorFontName(), "TestFont");
  // The flag bits are force bold (0x40000), italic (64), nonsymbolic (32) and fixed pitch (1); the
  // header gives Weight Bold, ItalicAngle -12.5 and IsFixedPitch true.
  EXPECT_EQ(def->GetFlags(), 0x40000 + 64 + 32 + 1);
  // The angle -12.5 is read as the integer -12.
  EXPECT_EQ(def->GetItalicAngle(), -12);
  EXPECT_STREQ(def->GetCharSet(), "Special");
  PdfRect box = def->GetFontBBox();
  EXPECT_EQ(box.left, -10);
  EXPECT_EQ(box.bottom, -20);
  EXPECT_EQ(box.right, 1000);
  EXPECT_EQ(box.top, 900);
  EXPECT_EQ(def->GetEncodingKind(), 3);
  EXPECT_EQ(def->GetCapHeight(), 700);
  EXPECT_EQ(def->GetAscender(), 750);
  EXPECT_EQ(def->GetDescender(), -250);
  // XHeight and StemV do not appear in the header, so both stay 0.
  EXPECT_EQ(def->GetXHeight(), 0);
  EXPECT_EQ(def->GetStemV(), 0);
  EXPECT_FALSE(def->IsBuiltIn());
  ASSERT_EQ(def->GetGlyphCount(), 3);
  EXPECT_EQ(def->GetGlyph(2).code, -1);
  EXPECT_STREQ(def->GetGlyph(2).name, "Euro");
  EXPECT_EQ(def->GetGlyph(2).width, 500);
  // First and last char come from the coded rows only, here 32 and 65.
  EXPECT_EQ(def->GetFirstChar(), 32);  // the -1 row moves neither end
  EXPECT_EQ(def->GetLastChar(), 65);
  EXPECT_EQ(def->GetSpaceWidth(), 250);
  EXPECT_EQ(def->GetFontFile(), nullptr);

  // The rows end early at EndCharMetrics.
  auto early = Load(Afm("", "C 32 ; WX 250 ; N space ;\nC 65 ; WX 600 ; N A ;\n", 3));
  EXPECT_EQ(early->GetGlyphCount(), 2);
}

// Widths in an AFM file may be anything: a width sum stays at the int limits instead of overflowing.
TEST_F(PdfFontFilesTest, HugeWidthsHoldTheSumAtTheIntLimits) {
  // Each width fits in an int, but the sum of two of them does not.
  const std::string rows =
      "C 32 ; WX 250 ; N space ;\nC 111 ; WX 2000000000 ; N o ;\nC 117 ; WX -2000000000 ; N u ;\n";
  PdfDoc doc;
  doc.NewDoc();
  PdfType1Font* font = doc.AddType1Font(
      Load(Afm("FontName T\nEncodingScheme FontSpecific\n", rows)).release(), nullptr, nullptr);
  // 2e9 + 250 + 2e9 stops at INT_MAX, and -2e9 - 2e9 stops at INT_MIN.
  EXPECT_EQ(font->TextWidth("o o").widthSum, INT_MAX);
  EXPECT_EQ(font->TextWidth("uu").widthSum, INT_MIN);
  // 2e9 + 250 - 2e9 never leaves the int range, so the exact 250 comes out.
  EXPECT_EQ(font->TextWidth("o u").widthSum, 250);
}

TEST_F(PdfFontFilesTest, EncodingSchemeChoosesTheFontsEncoding) {
  struct Case {
    const char* scheme;  // null: no EncodingScheme line
    int kind;
    const char* encodingEntry;  // null: none written
  };
  // An unknown scheme gets kind 4 but is written as WinAnsiEncoding; a missing line gives kind 2;
  // only FontSpecific writes no /Encoding entry.
  const Case cases[] = {
      {"AdobeStandardEncoding", 0, "/StandardEncoding"},
      {"StandardEncoding", 0, "/StandardEncoding"},
      {"MacRomanEncoding", 1, "/MacRomanEncoding"},
      {"WinAnsiEncoding", 2, "/WinAnsiEncoding"},
      {"FontSpecific", 3, nullptr},
      {"Custom", 4, "/WinAnsiEncoding"},
      {nullptr, 2, "/WinAnsiEncoding"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme != nullptr ? c.scheme : "(none)");
    std::string header = "FontName TestFont\n";
    if (c.scheme != nullptr) header += std::string("EncodingScheme ") + c.scheme + "\n";
    auto def = Load(Afm(header));
    EXPECT_EQ(def->GetEncodingKind(), c.kind);
    PdfDoc doc;
    doc.NewDoc();
    PdfType1Font* font = doc.AddType1Font(def.release(), nullptr, nullptr);
    std::string bytes = ValueBytes(*font);
    if (c.encodingEntry != nullptr) {
      EXPECT_NE(bytes.find(std::string("/Encoding ") + c.encodingEntry + "\r\n"), std::string::npos) << bytes;
    } else {
      EXPECT_EQ(bytes.find("/Encoding"), std::string::npos) << bytes;
    }
  }
}

TEST_F(PdfFontFilesTest, MalformedAfmFilesFailWithTheirCodeAndMessage) {
  std::string path = dir.File("f.afm");
  struct Case {
    const char* what;
    std::string content;  // empty with a null what: no file
    int code;
    std::string message;
  };
  // Every case throws EINVAL; the message shows which stage failed: reading, the first-line check,
  // the header, a row's form, or the rows themselves.
  const Case cases[] = {
      {"empty", "", EINVAL, "ERROR: file [" + path + "] read failed"},
      {"not afm", "Hello\n", EINVAL, "ERROR: file [" + path + "] is not afm file."},
      {"header ends", "StartFontMetrics 4.1\nFontName X\n", EINVAL,
       "ERROR: file [" + path + "] cannot parse AFM file."},
      {"row with a space first", Afm("", " C 32 ; WX 250 ; N space ;\n", 1), EINVAL,
       "ERROR: invalid AFM file format[" + path + "]."},
      {"row of another keyword", Afm("", "KPX A B -10\n", 1), EINVAL,
       "ERROR: invalid AFM file format[" + path + "]."},
      {"empty row", Afm("", "\n", 1), EINVAL, "ERROR: reading CharMetrics from AFM file[" + path + "]."},
      {"rows missing", "StartFontMetrics 4.1\nStartCharMetrics 3\nC 32 ; WX 250 ; N space ;\n", EINVAL,
       "ERROR: reading CharMetrics from AFM file[" + path + "]."},
      // A count the file cannot back is not allocated up front.
      {"huge count", "StartFontMetrics 4.1\nStartCharMetrics 2000000000\nC 32 ; WX 250 ; N space ;\n", EINVAL,
       "ERROR: reading CharMetrics from AFM file[" + path + "]."},
      {"negative count", Afm("", kRows, -3), EINVAL, "ERROR: invalid AFM file format[" + path + "]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, c.content);
    PdfType1FontDef def;
    ExpectThrow([&] { def.LoadAfm(path.c_str()); }, c.code, c.message);
  }
  PdfType1FontDef def;
  std::string missing = dir.File("missing.afm");
  // A missing file fails at open with ENOENT.
  ExpectThrow([&] { def.LoadAfm(missing.c_str()); }, ENOENT, "ERROR: file [" + missing + "] open failed");
  std::string folder = dir.path();
  // A folder gets past the open and fails when read, with EISDIR.
  ExpectThrow([&] { def.LoadAfm(folder.c_str()); }, EISDIR, "ERROR: file [" + folder + "] read failed");
}

TEST_F(PdfFontFilesTest, TokensAndWords) {
  char out[12];
  const char* line = "  FontBBox\t-12.5 x";
  // Leading spaces and tabs are skipped; the pointer returned points just after the token.
  const char* p = PdfType1FontDef::NextToken(line, out, 11);
  EXPECT_STREQ(out, "FontBBox");
  int value = 0;
  // NextInt consumes the whole word "-12.5" and keeps -12, so the next token is "x".
  p = PdfType1FontDef::NextInt(p, &value);
  EXPECT_EQ(value, -12);
  // Null is returned when the text ends at the token, but the token is still copied out.
  EXPECT_EQ(PdfType1FontDef::NextToken(p, out, 11), nullptr);  // the text ended
  EXPECT_STREQ(out, "x");
  // At most 11 characters are copied, which leaves room for the terminator in the 12-byte buffer.
  EXPECT_EQ(PdfType1FontDef::NextToken("abcdefghijklmn rest", out, 11), nullptr);  // the limit was reached
  EXPECT_STREQ(out, "abcdefghijk");
  EXPECT_EQ(PdfType1FontDef::NextToken(nullptr, out, 11), nullptr);
  EXPECT_STREQ(out, "");
  // With null input, NextInt sets the value to 0 and returns null.
  EXPECT_EQ(PdfType1FontDef::NextInt(nullptr, &value), nullptr);
  EXPECT_EQ(value, 0);
  const auto* bytes = reinterpret_cast<const unsigned char*>("xxeexecyy");
  EXPECT_EQ(PdfType1FontDef::FindWord("eexec", bytes, 9), 2);
  // Within 6 bytes ("xxeexe") the word is incomplete, so it is not found.
  EXPECT_EQ(PdfType1FontDef::FindWord("eexec", bytes, 6), -1);  // the word must lie within the bytes
  EXPECT_EQ(PdfType1FontDef::FindWord("cleartomark", bytes, 9), -1);
}

TEST_F(PdfFontFilesTest, FontProgramSegmentLengths) {
  // Fills size bytes with 'x', then places the words at the given offsets; a negative offset
  // leaves a word out.
  auto make = [](std::size_t size, long eexec, long cleartomark) {
    std::string bytes(size, 'x');
    if (eexec >= 0) bytes.replace(static_cast<std::size_t>(eexec), 5, "eexec");
    if (cleartomark >= 0) bytes.replace(static_cast<std::size_t>(cleartomark), 11, "cleartomark");
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    unsigned length1;
    unsigned length2;
  };
  // Length1 runs one byte past "eexec" (1999 + 6 = 2005); Length2 ends 520 bytes before
  // "cleartomark" (4400 - 520 - 2005 = 1875); Length3 is the rest.
  const Case cases[] = {
      {"usual", make(5000, 1999, 4400), 2005, 1875},
      {"eexec across the first read", make(5000, 1021, 4400), 1027, 2853},
      {"cleartomark across a read", make(5000, 1999, 3030), 2005, 505},
      // The encrypted part would end before it starts: Length2 0, never negative.
      {"cleartomark close behind eexec", make(5000, 1999, 2100), 2005, 0},
      {"no cleartomark", make(3000, 100, -1), 106, 0},
      {"no eexec", make(3000, -1, 2500), 0, 0},
      {"eexec ends the file", make(1500, 1495, -1), 1500, 0},
      {"cleartomark ends the file", make(3000, 100, 2989), 106, 2363},
      {"shorter than the overlap", "abc", 0, 0},
      {"empty", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto def = Load(Afm("FontName T\n"), &c.bytes);
    ASSERT_NE(def->GetFontFile(), nullptr);
    EXPECT_EQ(FontFileBytes(*def), c.bytes);
    EXPECT_EQ(def->GetLength1(), c.length1);
    EXPECT_EQ(def->GetLength2(), c.length2);
    // In every case the three lengths add up to the file size.
    EXPECT_EQ(def->GetLength1() + def->GetLength2() + def->GetLength3(), c.bytes.size());
  }
  PdfType1FontDef def;
  std::string missing = dir.File("missing.pfa");
  ExpectThrow([&] { def.LoadFontFile(missing.c_str()); }, ENOENT, "ERROR: file open failed[" + missing + "]");
  std::string folder = dir.path();
  ExpectThrow([&] { def.LoadFontFile(folder.c_str()); }, EISDIR, "ERROR: file read failed[" + folder + "]");
  // A failed load leaves the definition without a font file.
  EXPECT_EQ(def.GetFontFile(), nullptr);
}

TEST_F(PdfFontFilesTest, DuplicateCopiesEverything) {
  PdfHelveticaFontDef standard;
  // A built-in definition copies with its 315 glyphs and their widths.
  auto copy = standard.Duplicate();
  EXPECT_TRUE(copy->IsBuiltIn());
  EXPECT_STREQ(copy->GetFontName(), "Helvetica");
  EXPECT_EQ(copy->GetGlyphCount(), 315);
  EXPECT_EQ(copy->WidthOfGlyph("tcaron"), 316);

  std::string program = "%!PS-AdobeFont-1.0\ncurrentfile eexec\n0123456789abcdef\ncleartomark\n";
  auto loaded = Load(Afm(kHeader), &program);
  auto twin = loaded->Duplicate();
  ASSERT_NE(twin->GetFontFile(), nullptr);
  // The copy gets its own font file stream with the same bytes, and no descriptor: the descriptor
  // is not carried over.
  EXPECT_NE(twin->GetFontFile(), loaded->GetFontFile());
  EXPECT_EQ(FontFileBytes(*twin), program);
  EXPECT_EQ(twin->GetLength1(), loaded->GetLength1());
  EXPECT_EQ(twin->GetFlags(), loaded->GetFlags());
  EXPECT_STREQ(twin->GetCharSet(), "Special");
  EXPECT_EQ(twin->GetFontDescriptor(), nullptr);
}

TEST_F(PdfFontFilesTest, DescriptorFlagsAndKeys) {
  struct Case {
    const char* header;
    bool winAnsi;  // give the font WinAnsiEncoding
    int flags;
  };
  // FontSpecific without an encoding gives symbolic (4), with bold adding 0x40000; with WinAnsi,
  // or with no scheme (which defaults to kind 2), the flag is nonsymbolic (32).
  const Case cases[] = {
      {"FontName T\nEncodingScheme FontSpecific\n", false, 4},
      {"FontName T\nEncodingScheme FontSpecific\nWeight Bold\n", false, 0x40000 + 4},
      {"FontName T\nEncodingScheme FontSpecific\n", true, 32},
      {"FontName T\n", false, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    PdfDoc doc;
    doc.NewDoc();
    PdfType1Font* font = doc.AddType1Font(Load(Afm(c.header)).release(), nullptr,
                                          c.winAnsi ? new PdfWinAnsiEncodingDef() : nullptr);
    ASSERT_NE(font->GetFontDescriptor(), nullptr);
    // Metrics missing from the header are written as zeros, in this fixed key order, with Flags
    // last.
    EXPECT_EQ(
        ValueBytes(*font->GetFontDescriptor()),
        "<<\r\n/Type /FontDescriptor\r\n/Ascent 0\r\n/CapHeight 0\r\n/Descent 0\r\n/FontBBox [0 0 0 0 ]\r\n"
        "/FontName /T\r\n/ItalicAngle 0\r\n/StemV 0\r\n/Flags " +
            std::to_string(c.flags) + "\r\n>>");
  }
}

TEST_F(PdfFontFilesTest, FontsOfOneDefinitionShareTheDescriptorWithinADocument) {
  std::string program =
      "%!PS-AdobeFont-1.0\ncurrentfile eexec\n0123456789abcdef\n" + std::string(520, '0') + "cleartomark\n";
  PdfType1FontDef* def = Load(Afm(kHeader), &program).release();
  PdfDoc doc;
  doc.NewDoc();
  // Both fonts come from one definition in one document, so they get the same descriptor object.
  PdfType1Font* first = doc.AddType1Font(def, "First", new PdfWinAnsiEncodingDef());
  PdfType1Font* second = doc.AddType1Font(def, "Second", new PdfWinAnsiEncodingDef());
  ASSERT_NE(first->GetFontDescriptor(), nullptr);
  EXPECT_EQ(second->GetFontDescriptor(), first->GetFontDescriptor());

  // Type, then the 224 widths of the codes 32 to 255, ..., FontDescriptor last.
  EXPECT_STREQ(first->GetKeyAt(0), "Type");
  EXPECT_STREQ(first->GetKeyAt(1), "Widths");
  EXPECT_STREQ(first->GetKeyAt(first->PdfDictionary::GetCount() - 1), "FontDescriptor");
  std::string bytes = ValueBytes(*first);
  std::string widths = bytes.substr(bytes.find("/Widths ["), bytes.find("]") - bytes.find("/Widths ["));
  int numbers = 0;
  for (char ch : widths) numbers += ch == ' ' ? 1 : 0;
  EXPECT_EQ(numbers, 224 + 1) << widths;                      // one space after the key, one after each width
  EXPECT_NE(bytes.find("/Widths [250 "), std::string::npos);  // code 32 is the space

  std::string descriptor = ValueBytes(*first->GetFontDescriptor());
  EXPECT_NE(descriptor.find("/CharSet /Special"), std::string::npos);
  EXPECT_NE(descriptor.find("/FontFile "), std::string::npos);
  std::string file = pdftest::WriteToString(doc);
  // "%!PS-AdobeFont-1.0\n" (19 bytes) plus "currentfile eexec\n" (18 bytes) make 37; Length2 is
  // "0123456789abcdef\n"; Length3 is the 520 zeros plus "cleartomark\n" (12 bytes).
  EXPECT_NE(file.find("/Length1 37"), std::string::npos);
  EXPECT_NE(file.find("/Length2 17"), std::string::npos);
  EXPECT_NE(file.find("/Length3 532"), std::string::npos);

  // A later document writes a descriptor of its own.
  doc.NewDoc();
  PdfType1Font* again = doc.AddType1Font(def, "Again", nullptr);
  ASSERT_NE(again->GetFontDescriptor(), nullptr);
  EXPECT_EQ(again->GetFontDescriptor()->GetXref(), doc.GetXref());
  TempDir out;
  doc.WriteToFile(out.File("again.pdf").c_str());
  EXPECT_EQ(RunCommand("qpdf --check " + out.File("again.pdf")).exitCode, 0);
}

// A font of Debian's URW set, its program turned into PFA by t1utils, loaded, embedded and shown.
TEST_F(PdfFontFilesTest, EmbedsARealFont) {
  const std::string base = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular";
  std::string pfa = dir.File("NimbusSans-Regular.pfa");
  // The Debian files are raw binary Type 1 programs: disassembling and assembling in ASCII gives a PFA
  // with its 512 zeros and cleartomark.
  CommandResult made = RunCommand("t1disasm " + base + ".t1 | t1asm -a > " + pfa);
  ASSERT_EQ(made.exitCode, 0) << made.output;

  auto def = std::make_unique<PdfType1FontDef>();
  def->LoadFromFiles((base + ".afm").c_str(), pfa.c_str());
  EXPECT_STREQ(def->GetFontName(), "NimbusSans-Regular");
  EXPECT_EQ(def->GetGlyphCount(), 855);
  std::string program = pdftest::ReadFile(pfa);
  // Length1 ends right after "eexec" and its line break.
  EXPECT_EQ(program.substr(def->GetLength1() - 6, 6), "eexec\n");
  // The byte just past the encrypted part is the first of the trailing zeros.
  EXPECT_EQ(program.substr(def->GetLength1() + def->GetLength2(), 1), "0");
  // As in the segment cases, "cleartomark" starts 520 bytes into Length3.
  EXPECT_EQ(program.substr(program.size() - def->GetLength3() + 520, 11), "cleartomark");

  PdfDoc doc;
  doc.NewDoc();
  PdfType1Font* font = doc.AddType1Font(def.release(), nullptr, nullptr);
  PdfContents* contents = doc.AddPage()->GetContents();
  contents->SetFontAndSize(font, 24);
  contents->TextOut(72, 700, "Embedded Nimbus Sans");
  std::string path = dir.File("embedded.pdf");
  doc.WriteToFile(path.c_str());

  EXPECT_EQ(RunCommand("qpdf --check " + path).exitCode, 0);
  CommandResult fonts = RunCommand("pdffonts " + path);
  ASSERT_EQ(fonts.exitCode, 0) << fonts.output;
  std::size_t at = fonts.output.find("NimbusSans-Regular");
  ASSERT_NE(at, std::string::npos) << fonts.output;
  // Only the pdffonts row for this font is checked: its type column and its embedded column.
  std::string line = fonts.output.substr(at, fonts.output.find('\n', at) - at);
  EXPECT_NE(line.find(" Type 1 "), std::string::npos) << line;
  EXPECT_NE(line.find(" yes "), std::string::npos) << line;  // embedded
  CommandResult text = RunCommand("pdftotext " + path + " -");
  // pdftotext reads the string back, so the text was shown with the embedded font.
  EXPECT_NE(text.output.find("Embedded Nimbus Sans"), std::string::npos) << text.output;
}

}  // namespace
