// fnSealfolio: permissions as qpdf reads them back, passwords, and files left intact on failure.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "TestPdf.h"
#include "sealfolio.h"
#include "win/codepage.h"

namespace {

// Test strings are written in UTF-8, and the exports take UTF-16.
std::u16string W(const std::string& utf8) { return win::Utf8ToUtf16(utf8); }

// The permission lines of `qpdf --show-encryption`, in a fixed order, as a string of 1 (allowed) and 0.
std::string QpdfPermissions(const std::string& path, const std::string& password, std::string* revision) {
  std::string output;
  // The permissions are read with the open password, since a file with an open password cannot be
  // inspected without it.
  pdftest::Run("qpdf --show-encryption --password=" + pdftest::Quote(password) + " " + pdftest::Quote(path),
               &output);
  std::map<std::string, std::string> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    // Every "key: value" line goes into the map; the revision line uses " = " instead and is
    // caught by the prefix test below.
    size_t colon = line.find(": ");
    if (colon != std::string::npos) lines[line.substr(0, colon)] = line.substr(colon + 2);
    if (line.rfind("R = ", 0) == 0) *revision = line.substr(4);
  }
  const char* order[] = {"extract for accessibility", "extract for any purpose",
                         "print low resolution",      "print high resolution",
                         "modify document assembly",  "modify forms",
                         "modify annotations",        "modify other"};
  std::string flags;
  for (const char* key : order) {
    auto it = lines.find(key);
    // A missing line gives '?' instead of '0', so a key that qpdf did not print fails the
    // comparison instead of passing as "not allowed".
    flags += it == lines.end() ? '?' : it->second == "allowed" ? '1' : '0';
  }
  return flags;
}

// Each test gets a fresh temporary folder holding a two-page source, a text page then an image
// page, so the text must survive encryption.
class Encryption : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = dir_.File("source.pdf");
    pdftest::WritePdf(source_, {pdftest::TextPage("Sealed words"), pdftest::ImagePage(50, 50, 72)});
  }
  pdftest::TempDir dir_;
  std::string source_;
};

// Expected flags, in the order of QpdfPermissions: accessibility, extract, print low, print high,
// assembly, forms, annotations, other.
TEST_F(Encryption, MaskBecomesThePdfPermissions) {
  struct Case {
    int bits;
    int mask;
    const char* expected;
  };
  // At 40 bits, clearing 0x01 clears both print columns, since revision 2 has one print flag. At
  // 128 bits, 0xFE keeps 0x10, so low-resolution printing stays allowed, and 0x01 alone allows
  // both kinds of printing ("00110000").
  const Case
      cases[] =
          {
              {40, 0xFF, "11111111"},   {40, 0x00, "00000000"},
              {40, 0xFE, "11001111"},  // "Print the document" disallowed
              {40, 0x02, "11000000"},  // revision 2 has no separate screen-reader bit: it follows copying
              {40, 0x04, "00001001"},  // modify: revision 2 counts assembly as modifying
              {40, 0x08, "00000110"},  // comments: revision 2 counts forms as comments
              {40, 0xF0, "00000000"},  // the 128-bit group means nothing at 40 bits
              {128, 0xFF, "11111111"},  {128, 0x00, "00000000"},
              {128, 0xFE, "11101111"},  // print disallowed, low-resolution printing still allowed
              {128, 0xEE, "11001111"},  // neither kind of printing
              {128, 0x01, "00110000"},  {128, 0x10, "00100000"},
              {128, 0x02, "01000000"},  {128, 0x20, "10000000"},
              {128, 0x04, "00000001"},  {128, 0x08, "00000010"},
              {128, 0x40, "00000100"},  {128, 0x80, "00001000"},
              {128, 0x1FF, "11111111"},  // bits above the eight are ignored
              {128, 0x100, "00000000"},
          };
  const std::string out = dir_.File("sealed.pdf");
  // One output file is reused: each call replaces it whole, so a case never reads the permissions
  // of the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, mask " + std::to_string(c.mask));
    ASSERT_EQ(fnSealfolio(W(source_).c_str(), W(out).c_str(), u"open", u"owner", c.bits, c.mask, 0),
              SEALFOLIO_OK);
    std::string revision;
    EXPECT_EQ(QpdfPermissions(out, "open", &revision), c.expected);
    // Revision 2 comes from a 40-bit key and revision 3 from a 128-bit key, whatever the mask.
    EXPECT_EQ(revision, c.bits == 40 ? "2" : "3");
  }
}

TEST_F(Encryption, PasswordsOpenTheResultAndNothingElseDoes) {
  struct Case {
    int bits;
    std::string open;  // as the user typed it (UTF-8 here, UTF-16 at the call)
    std::string owner;
    std::string openBytes;  // the open password in PDFDocEncoding, as the file must expect it
  };
  // The third case uses accented characters that PDFDocEncoding holds, so the file must expect
  // their single bytes and not their UTF-8. In the fourth case the owner password is empty, so the
  // open password also serves as the owner password.
  const Case cases[] = {
      {40, "open", "owner", "open"},
      {128, "open", "owner", "open"},
      {128, "d\xc3\xa9j\xc3\xa0 vu", "\xc3\x9f\xc3\xa9", "d\xe9j\xe0 vu"},  // characters PDFDocEncoding holds
      {128, "only-open", "", "only-open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open + " / " + c.owner);
    const std::string out = dir_.File("locked.pdf");
    ASSERT_EQ(fnSealfolio(W(source_).c_str(), W(out).c_str(), W(c.open).c_str(), W(c.owner).c_str(), c.bits,
                          0x04, 0),
              SEALFOLIO_OK);
    const std::string q = pdftest::Quote(out);
    // An exit status of 0 shows that the typed password opens the file.
    EXPECT_EQ(pdftest::Run("qpdf --check --password=" + pdftest::Quote(c.open) + " " + q + " >/dev/null"), 0);
    // In bytes mode qpdf passes the password through unconverted, which proves the key was built
    // from the PDFDocEncoding bytes.
    EXPECT_EQ(pdftest::Run("qpdf --check --password-mode=bytes --password=" + pdftest::Quote(c.openBytes) +
                           " " + q + " >/dev/null"),
              0);
    // With no password or a wrong one, qpdf must fail to open the file (exit status 2), so the
    // open password really guards it.
    EXPECT_EQ(pdftest::Run("qpdf --check " + q + " >/dev/null 2>&1"), 2);
    EXPECT_EQ(pdftest::Run("qpdf --check --password=wrong " + q + " >/dev/null 2>&1"), 2);
    std::string text;
    // pdftotext is an independent reader. Finding the page text there shows that the content
    // streams decrypt with the user password.
    pdftest::Run("pdftotext -q -upw " + pdftest::Quote(c.openBytes) + " -f 1 -l 1 " + q + " -", &text);
    EXPECT_NE(text.find("Sealed words"), std::string::npos);
    // An empty owner password is skipped here, because there is no separate owner password to
    // recognise.
    if (!c.owner.empty()) {
      std::string output;
      pdftest::Run("qpdf --show-encryption --password=" + pdftest::Quote(c.owner) + " " + q, &output);
      EXPECT_NE(output.find("Supplied password is owner password"), std::string::npos) << output;
    }
  }
}

TEST_F(Encryption, EncryptsInPlaceWithoutLeftovers) {
  const std::string file = dir_.File("inplace.pdf");
  pdftest::WritePdf(file, {pdftest::ImagePage(40, 40, 72), pdftest::TextPage("Second page")});
  // Because the open password is empty, anyone can open the result. Mask 0xFE at 128 bits leaves
  // only full-quality printing disallowed.
  ASSERT_EQ(fnSealfolio(W(file).c_str(), W(file).c_str(), u"", u"perm", 128, 0xFE, 0), SEALFOLIO_OK);
  EXPECT_EQ(pdftest::Run("qpdf --check " + pdftest::Quote(file) + " >/dev/null"), 0);
  EXPECT_EQ(pdftest::PageText(file, 2), "Second page");
  std::string revision;
  EXPECT_EQ(QpdfPermissions(file, "", &revision), "11101111");
  // Only the two expected files remain, so the file written beside the target was renamed away and
  // none was left over.
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"inplace.pdf", "source.pdf"}));
  // Windows-style separators reach the same file.
  std::string backslashed = file;
  // The second call re-encrypts a file that is already encrypted. It can open that file because
  // its open password is empty.
  for (char& c : backslashed) c = c == '/' ? '\\' : c;
  EXPECT_EQ(fnSealfolio(W(backslashed).c_str(), W(backslashed).c_str(), u"", u"perm2", 40, 0xFF, 0),
            SEALFOLIO_OK);
  // Mask 0xFF at 40 bits allows everything, and the file has moved to revision 2.
  EXPECT_EQ(QpdfPermissions(file, "", &revision), "11111111");
  EXPECT_EQ(revision, "2");
}

TEST_F(Encryption, FailuresLeaveEveryFileAsItWas) {
  const std::string target = dir_.File("target.pdf");
  pdftest::WritePdf(target, {pdftest::TextPage("Old target")});
  const std::vector<uint8_t> sourceBytes = pdftest::ReadFile(source_);
  const std::vector<uint8_t> targetBytes = pdftest::ReadFile(target);
  const std::string notPdf = dir_.File("words.pdf");
  pdftest::Run("printf 'plain words' > " + pdftest::Quote(notPdf));
  const std::string locked = dir_.File("locked.pdf");
  // This file needs the password "secret" to open, so using it as an input must fail as a read
  // failure.
  ASSERT_EQ(fnSealfolio(W(source_).c_str(), W(locked).c_str(), u"secret", u"owner", 40, 255, 0),
            SEALFOLIO_OK);

  struct Case {
    const char* name;
    std::u16string in;
    std::u16string out;
    std::u16string open;
    int bits;
    int expected;
  };
  // Each case fails for a different reason, from argument checks through reading to writing. The
  // loop then checks that neither the source nor the existing target changed by a single byte.
  const std::vector<Case> cases = {
      {"key length 56", W(source_), W(target), u"a", 56, SEALFOLIO_BAD_ARGUMENT},
      {"key length 0", W(source_), W(target), u"a", 0, SEALFOLIO_BAD_ARGUMENT},
      {"password beyond PDFDocEncoding", W(source_), W(target), u"\u4e2d\u6587", 128, SEALFOLIO_BAD_ARGUMENT},
      {"empty input path", u"", W(target), u"a", 40, SEALFOLIO_BAD_ARGUMENT},
      {"missing input", W(dir_.File("none.pdf")), W(target), u"a", 40, SEALFOLIO_READ_FAILED},
      {"not a PDF", W(notPdf), W(target), u"a", 40, SEALFOLIO_READ_FAILED},
      {"input needs a password", W(locked), W(target), u"a", 40, SEALFOLIO_READ_FAILED},
      {"output folder missing", W(source_), W(dir_.File("no/such.pdf")), u"a", 128, SEALFOLIO_WRITE_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fnSealfolio(c.in.c_str(), c.out.c_str(), c.open.c_str(), u"owner", c.bits, 255, 0), c.expected);
    EXPECT_EQ(pdftest::ReadFile(source_), sourceBytes);
    EXPECT_EQ(pdftest::ReadFile(target), targetBytes);
  }
  // A null output path is a bad argument, unlike a null password, which counts as empty.
  EXPECT_EQ(fnSealfolio(W(source_).c_str(), nullptr, u"a", u"b", 40, 255, 0), SEALFOLIO_BAD_ARGUMENT);
  // A low surrogate with no high surrogate before it is not valid UTF-16, so the password is
  // refused instead of being altered.
  const char16_t lonelySurrogate[] = {u'a', 0xDC00, 0};
  EXPECT_EQ(fnSealfolio(W(source_).c_str(), W(target).c_str(), lonelySurrogate, u"b", 40, 255, 0),
            SEALFOLIO_BAD_ARGUMENT);
  // No failed call leaves a file behind, not even a partial output.
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"locked.pdf", "source.pdf", "target.pdf", "words.pdf"}));
}

}  // namespace
