// The two exports: options, page ranges, results for files that do not open, output folder and prefix.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PagesiftTest.h"
#include "pagesift.h"

namespace pagesifttest {
namespace {

// A 3 x 1 eight-bit grey image with samples 0, 128 and 255.
const std::string kGreyDict =
    "/Type /XObject /Subtype /Image /Width 3 /Height 1 /BitsPerComponent 8 "
    "/ColorSpace /DeviceGray";
const std::string kGreyData("\x00\x80\xFF", 3);

class ExportsTest : public PagesiftTest {};

// A callback without arguments carries no context, so the count lives in a global that is reset
// before each use.
int progressCalls = 0;
void CountProgress() { ++progressCalls; }

TEST_F(ExportsTest, NullOptionsExtractEveryPageAsJpeg) {
  WriteImagePdf(File("a.pdf"), {{kGreyDict, kGreyData}, {kGreyDict, kGreyData}});
  progressCalls = 0;
  // Null options mean every page in the default JPEG format, with one progress call per page.
  EXPECT_EQ(ts_pdf_extract(File("a.pdf").c_str(), nullptr, nullptr, Out().c_str(), "p", CountProgress), 0);
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"p0000.jpg", "p0001.jpg"}));
  EXPECT_EQ(progressCalls, 2);
}

TEST_F(ExportsTest, ExportClampsTheResolution) {
  pdftest::MiniPdf pdf;
  pdf.Write(File("inch.pdf"), pdf.AddDocument({{"", "<< >>", 72, 72}}));
  struct Case {
    uint32_t dpi;
    int side;
  } cases[] = {{0, 7}, {5000, 3600}, {0xFFFFFFFFu, 3600}, {150, 150}};
  for (const Case& c : cases) {
    const int32_t options[4] = {0, 0, kFormatBmp, 0};
    // Numbering restarts with each call, so every case overwrites d0000.bmp before it is loaded.
    ASSERT_EQ(ts_pdf_export(File("inch.pdf").c_str(), nullptr, nullptr, c.dpi, options, Out().c_str(), "d",
                            nullptr),
              0);
    imaging::Image page = LoadOut("d0000.bmp");
    EXPECT_EQ(page.Width(), c.side) << c.dpi;
    EXPECT_EQ(page.Height(), c.side) << c.dpi;
    EXPECT_EQ(page.XDpi(), c.side) << c.dpi;
  }
}

TEST_F(ExportsTest, DocumentsThatDoNotOpen) {
  WriteImagePdf(File("ok.pdf"), {{kGreyDict, kGreyData}});
  std::string bytes;
  {
    std::ifstream in(File("ok.pdf"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The file is cut before its %%EOF marker and padded with newlines, so the file ends without the
  // marker.
  pdftest::WriteBytes(File("noeof.pdf"), bytes.substr(0, bytes.find("%%EOF")) + std::string(1100, '\n'));
  // qpdf encrypts with user password "user", owner password "owner" and a 256-bit key.
  ASSERT_EQ(RunCommand("qpdf --encrypt user owner 256 -- " + File("ok.pdf") + " " + File("locked.pdf")), 0);

  struct Case {
    std::string file;
    const char* password;
    int expected;
  } cases[] = {
      {"missing.pdf", nullptr, 1}, {"noeof.pdf", nullptr, 1}, {"locked.pdf", nullptr, 2},
      {"locked.pdf", "wrong", 2},  {"locked.pdf", "user", 0}, {"locked.pdf", "owner", 0},
  };
  for (const Case& c : cases) {
    const std::string path = File(c.file);
    EXPECT_EQ(ts_pdf_extract(path.c_str(), c.password, nullptr, Out().c_str(), "x", nullptr), c.expected)
        << c.file << " " << (c.password ? c.password : "-");
    EXPECT_EQ(ts_pdf_export(path.c_str(), c.password, nullptr, 10, nullptr, Out().c_str(), "y", nullptr),
              c.expected)
        << c.file << " " << (c.password ? c.password : "-");
  }
  // Both successful opens write under the same names, so only one file per prefix is left.
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"x0000.jpg", "y0000.jpg"}));
  // A null PDF path is reported as not opened, and no other argument is used.
  EXPECT_EQ(ts_pdf_extract(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(ExportsTest, PageRanges) {
  WriteImagePdf(File("three.pdf"), {{kGreyDict, kGreyData}, {kGreyDict, kGreyData}, {kGreyDict, kGreyData}});
  struct Case {
    int32_t first, last;
    size_t files;
  } cases[] = {{3, 2, 0}, {0, 0, 3}, {2, 99, 2}, {-5, 1, 1}, {3, 3, 1}};
  for (const Case& c : cases) {
    // The output folder is emptied before each case so the file count belongs to that case alone.
    std::filesystem::remove_all(Out());
    std::filesystem::create_directories(Out());
    const int32_t extract[7] = {c.first, c.last, 0, 0, 0, 0, 0};
    const int32_t render[4] = {c.first, c.last, kFormatPng, 0};
    EXPECT_EQ(ts_pdf_extract(File("three.pdf").c_str(), nullptr, extract, Out().c_str(), "e", nullptr), 0);
    EXPECT_EQ(
        ts_pdf_export(File("three.pdf").c_str(), nullptr, nullptr, 7, render, Out().c_str(), "r", nullptr),
        0);
    // Each export writes one file per page under its own prefix, hence twice the page count.
    EXPECT_EQ(OutNames().size(), 2 * c.files) << c.first << "-" << c.last;
  }
}

TEST_F(ExportsTest, FolderAndPrefixComeFromThePdfWhenNotGiven) {
  WriteImagePdf(File("report.final.pdf"), {{kGreyDict, kGreyData}});
  // With neither folder nor prefix, output goes beside the PDF and the name uses its stem. Only
  // the last dot is dropped, so the file is report.final0000.jpg.
  EXPECT_EQ(ts_pdf_extract(File("report.final.pdf").c_str(), nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(std::filesystem::exists(File("report.final0000.jpg")));

  // A relative output folder without a trailing separator is a folder below the current one.
  const auto previous = std::filesystem::current_path();
  // Both the relative PDF path and "rel" are resolved against this folder. The process-wide
  // working folder is restored right after the call.
  std::filesystem::current_path(dir_);
  std::filesystem::create_directories("rel");
  EXPECT_EQ(ts_pdf_extract("report.final.pdf", nullptr, nullptr, "rel", "s", nullptr), 0);
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::exists(File("rel/s0000.jpg")));
}

TEST_F(ExportsTest, MissingOutputFolderFailsAndWritesNothing) {
  WriteImagePdf(File("a.pdf"), {{kGreyDict, kGreyData}});
  pdftest::WriteBytes(File("plain"), "a file, not a folder");
  // A missing folder with or without its trailing separator, and a path that names a plain file,
  // all fail the folder check.
  for (const std::string& folder : {File("missing/"), File("missing"), File("plain")}) {
    EXPECT_EQ(ts_pdf_extract(File("a.pdf").c_str(), nullptr, nullptr, folder.c_str(), "x", nullptr), 3)
        << folder;
    EXPECT_EQ(
        ts_pdf_export(File("a.pdf").c_str(), nullptr, nullptr, 7, nullptr, folder.c_str(), "y", nullptr), 3)
        << folder;
  }
  // The exports never create the folder.
  EXPECT_FALSE(std::filesystem::exists(File("missing")));
  // A document that does not open is still reported as such.
  EXPECT_EQ(ts_pdf_extract(File("none.pdf").c_str(), nullptr, nullptr, File("missing").c_str(), "x", nullptr),
            1);
}

TEST_F(ExportsTest, NameTooLongForAPathFieldIsAFailedSave) {
  WriteImagePdf(File("a.pdf"), {{kGreyDict, kGreyData}});
  // Three hundred characters of prefix on top of the folder exceed a path field, so each save
  // fails, yet both calls return 0 and nothing is written.
  const std::string prefix(300, 'n');
  EXPECT_EQ(ts_pdf_extract(File("a.pdf").c_str(), nullptr, nullptr, Out().c_str(), prefix.c_str(), nullptr),
            0);
  EXPECT_EQ(ts_pdf_export(File("a.pdf").c_str(), nullptr, nullptr, 7, nullptr, Out().c_str(), prefix.c_str(),
                          nullptr),
            0);
  EXPECT_TRUE(OutNames().empty());
}

}  // namespace
}  // namespace pagesifttest
