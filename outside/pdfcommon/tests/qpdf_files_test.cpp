// Path arguments and atomic PDF writing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestPdf.h"
#include "pdfcommon/QpdfFiles.h"

namespace {

// Both overloads refuse null and empty input. They turn backslashes into forward slashes, and the
// UTF-16 overload also converts the text to UTF-8.
TEST(PathArgument, ConvertsAndRefuses) {
  EXPECT_EQ(pdfcommon::PathArgument(static_cast<const char*>(nullptr)), std::nullopt);
  EXPECT_EQ(pdfcommon::PathArgument(""), std::nullopt);
  // A drive-letter path keeps its letter and colon; only each backslash becomes a slash.
  EXPECT_EQ(pdfcommon::PathArgument("C:\\tmp\\a.pdf"), std::optional<std::string>("C:/tmp/a.pdf"));
  EXPECT_EQ(pdfcommon::PathArgument(static_cast<const char16_t*>(nullptr)), std::nullopt);
  EXPECT_EQ(pdfcommon::PathArgument(u""), std::nullopt);
  // The wide overload normalises the separator too, and é and à each become two UTF-8 bytes.
  EXPECT_EQ(pdfcommon::PathArgument(u"/tmp\\d\u00e9j\u00e0.pdf"),
            std::optional<std::string>("/tmp/d\xc3\xa9j\xc3\xa0.pdf"));
  // A name that is not UTF-8 comes as its bytes through wide text (see win/codepage.h).
  EXPECT_EQ(pdfcommon::PathArgument(u"/tmp/o\xDCFF.pdf"), std::optional<std::string>("/tmp/o\xff.pdf"));
  // 0xD800 followed by 'b' is a high surrogate without its low half, so the text cannot be
  // converted and no path comes back.
  const char16_t lonelySurrogate[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(pdfcommon::PathArgument(lonelySurrogate), std::nullopt);
}

TEST(WithoutPdfExtension, DropsOnlyAPdfExtension) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The match ignores case and must be exactly ".pdf" at the end of the last component. "/t.pdf/a"
  // and "a.pdfx" stay unchanged, and a name that is only ".pdf" is kept whole.
  const Case cases[] = {{"/t/a.pdf", "/t/a"},       {"/t/a.PDF", "/t/a"},    {"/t/a.Pdf", "/t/a"},
                        {"/t/a.pdfx", "/t/a.pdfx"}, {"/t/a", "/t/a"},        {"/t.pdf/a", "/t.pdf/a"},
                        {"/t/.pdf", "/t/.pdf"},     {"/t/a.txt", "/t/a.txt"}};
  for (const Case& c : cases) EXPECT_EQ(pdfcommon::WithoutPdfExtension(c.in), c.out) << c.in;
}

TEST(WritePdfAtomically, ReplacesOnlyWhenComplete) {
  pdftest::TempDir dir;
  const std::string source = dir.File("source.pdf");
  pdftest::WritePdf(source, {pdftest::TextPage("Kept")});
  std::unique_ptr<QPDF> pdf = pdfcommon::OpenPdf(source);

  const std::string target = dir.File("target.pdf");
  // The first write succeeds and gives a file that qpdf --check accepts and that still holds the
  // source page's text.
  ASSERT_TRUE(pdfcommon::WritePdfAtomically(*pdf, target));
  EXPECT_EQ(pdftest::Run("qpdf --check " + pdftest::Quote(target) + " >/dev/null"), 0);
  EXPECT_EQ(pdftest::PageText(target, 1), "Kept");

  // A writer that fails part-way leaves the old file and no temp file.
  const std::vector<uint8_t> before = pdftest::ReadFile(target);
  // The callback is handed the QPDFWriter. A throw from it makes WritePdfAtomically return false
  // rather than letting the exception escape.
  EXPECT_FALSE(
      pdfcommon::WritePdfAtomically(*pdf, target, [](QPDFWriter&) { throw std::runtime_error("refused"); }));
  EXPECT_EQ(pdftest::ReadFile(target), before);
  // Only these two names are listed, so the temporary file used for the failed write was removed.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"source.pdf", "target.pdf"}));
  // A target whose directory does not exist fails with false.
  EXPECT_FALSE(pdfcommon::WritePdfAtomically(*pdf, dir.File("missing/target.pdf")));
}

}  // namespace
