// The reader core: settings guard, xpdfrc parsing, the "%%EOF" rule and document opening.
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "MiniPdf.h"
#include "pdfcore/DocumentOpener.h"
#include "pdfcore/ReaderSettings.h"

namespace {

namespace fs = std::filesystem;

// Each test works in its own temporary directory, named from the process id and the test name, so
// runs and tests share no files. TearDown removes the directory again.
class PdfCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pdfcore_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string File(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

std::string OnePagePdf() {
  pdftest::MiniPdf pdf;
  // One page with the default 612 x 792 box and empty resources. Its objects are page tree 1,
  // content 2, page 3 and catalog 4.
  int root = pdf.AddDocument({{"0 0 m 10 10 l S\n"}});
  return pdf.Bytes(root);
}

TEST_F(PdfCoreTest, GuardInstallsOwnSettingsAndRestoresThePreviousOnes) {
  GlobalParams* before = globalParams.get();
  {
    // A null path still installs a new settings object. The guards nest: each one restores, when
    // it is destroyed, the settings that were current when it was made.
    pdfcore::ReaderSettingsGuard outer(nullptr);
    GlobalParams* mine = globalParams.get();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, before);
    {
      // A config file that does not exist still gives the inner guard its own settings object.
      pdfcore::ReaderSettingsGuard inner(File("missing.cfg").c_str());
      EXPECT_NE(globalParams.get(), mine);
    }
    EXPECT_EQ(globalParams.get(), mine);
  }
  EXPECT_EQ(globalParams.get(), before);
}

TEST_F(PdfCoreTest, GuardAppliesTheTextEncodingOfTheFile) {
  pdftest::WriteBytes(File("pdf.cfg"), "# comment\ntextEncoding Latin1\n");
  pdfcore::ReaderSettingsGuard guard(File("pdf.cfg").c_str());
  EXPECT_EQ(globalParams->getTextEncodingName(), "Latin1");
}

TEST(XpdfrcTest, ParsesTheKeywordsTheReaderHonours) {
  // Only textEncoding and the font list are checked here. The quoted path keeps its space, and the
  // one-argument fontFile line does not enter the list.
  pdfcore::XpdfrcSettings s = pdfcore::ParseXpdfrc(
      "textEncoding UTF-8   # trailing comment\r\n"
      "fontFile Times-Roman \"/fonts/my times.pfb\"\n"
      "fontFile OnlyName\n"  // wrong argument count: skipped
      "cidToUnicode Adobe-GB1 /x/Adobe-GB1.cidToUnicode\n"
      "unicodeMap Big5 /x/Big5.unicodeMap\n"
      "cMapDir Adobe-Japan1 /x/CMap\n"
      "unknownKey 1 2\n"
      "   \n");
  EXPECT_EQ(s.textEncoding, "UTF-8");
  ASSERT_EQ(s.fontFiles.size(), 1u);
  EXPECT_EQ(s.fontFiles[0].first, "Times-Roman");
  EXPECT_EQ(s.fontFiles[0].second, "/fonts/my times.pfb");
}

TEST_F(PdfCoreTest, EofMarkerMustLieInTheLast1024Bytes) {
  const std::string pdf = OnePagePdf();
  struct Case {
    const char* name;
    std::string bytes;
    bool expected;
  } cases[] = {
      {"plain", pdf, true},
      {"1000 bytes after", pdf + std::string(1000, ' '), true},
      {"2000 bytes after", pdf + std::string(2000, ' '), false},
      {"cut", pdf.substr(0, pdf.size() - 7), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    pdftest::WriteBytes(File("t.pdf"), c.bytes);
    EXPECT_EQ(pdfcore::HasEofMarker(File("t.pdf")), c.expected) << c.name;
  }
  // A file that does not exist gives false rather than an error.
  EXPECT_FALSE(pdfcore::HasEofMarker(File("none.pdf")));
}

TEST_F(PdfCoreTest, OpenReportsTheReadersErrorCodes) {
  pdfcore::ReaderSettingsGuard guard(nullptr);
  pdftest::WriteBytes(File("ok.pdf"), OnePagePdf());
  pdfcore::OpenedDocument ok = pdfcore::OpenDocument(File("ok.pdf"), nullptr);
  ASSERT_EQ(ok.error, pdfcore::kErrorNone);
  EXPECT_EQ(ok.doc->getNumPages(), 1);

  EXPECT_EQ(pdfcore::OpenDocument(File("none.pdf"), nullptr).error, pdfcore::kErrorOpenFile);
  std::string cut = OnePagePdf();
  cut.resize(cut.size() - 7);
  pdftest::WriteBytes(File("cut.pdf"), cut);
  pdfcore::OpenedDocument damaged = pdfcore::OpenDocument(File("cut.pdf"), nullptr);
  EXPECT_EQ(damaged.error, pdfcore::kErrorDamaged);
  EXPECT_EQ(damaged.doc, nullptr);

  // The one-page file has 4 objects, so a limit of 2 makes the reader count a good file as
  // damaged.
  pdfcore::SetObjectLimit(2);
  EXPECT_EQ(pdfcore::OpenDocument(File("ok.pdf"), nullptr).error, pdfcore::kErrorDamaged);
  // Clears the limit set above so that it does not carry into later opens.
  pdfcore::SetObjectLimit(0);
}

}  // namespace
