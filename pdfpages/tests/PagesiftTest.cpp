/*
 * Implements the shared fixture and helpers. Each test gets its own temporary folder holding an
 * out/ subfolder, which the exports write to and which OutNames and LoadOut read back.
 * WriteImagePdf builds one-image pages through MiniPdf, and MakeJpeg draws gradient JPEGs.
 * RunCommand runs outside tools such as qpdf and pdfimages.
 */
#include "PagesiftTest.h"

#include <unistd.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace pagesifttest {

namespace fs = std::filesystem;

void PagesiftTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id and the suite and test names keep folders apart between tests and between
  // concurrent test processes.
  dir_ = (fs::temp_directory_path() /
          ("pagesift_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name()))
             .string();
  // Removing first clears anything left by an earlier run that used the same name.
  fs::remove_all(dir_);
  fs::create_directories(dir_ + "/out");
}

void PagesiftTest::TearDown() { fs::remove_all(dir_); }

std::string PagesiftTest::File(const std::string& name) const { return dir_ + "/" + name; }

std::vector<std::string> PagesiftTest::OutNames() const {
  std::vector<std::string> names;
  // directory_iterator's order is unspecified, hence the sort.
  for (const auto& entry : fs::directory_iterator(Out())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

imaging::Image PagesiftTest::LoadOut(const std::string& name) const {
  imaging::Image image;
  EXPECT_TRUE(image.Load(Out() + name)) << name << ": " << image.LastError();
  return image;
}

void WriteImagePdf(const std::string& path, const std::vector<ImagePage>& pages) {
  pdftest::MiniPdf pdf;
  std::vector<pdftest::MiniPdf::Page> docPages;
  for (const ImagePage& p : pages) {
    const int image = pdf.AddStream(p.imageDict, p.imageData);
    // The content draws /Im0 under the placement matrix between q and Q, and the page resources
    // map /Im0 to the stream just added.
    docPages.push_back({"q " + p.placement + " cm /Im0 Do Q\n",
                        "<< /XObject << /Im0 " + std::to_string(image) + " 0 R >> >>", p.width, p.height});
  }
  pdf.Write(path, pdf.AddDocument(docPages));
}

std::string MakeJpeg(int width, int height, bool colour, int dpi) {
  imaging::Image image;
  image.Create(width, height, colour ? 24 : 8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.SetPixelColor(x, y,
                          colour
                              ? imaging::MakeRgb(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), 90)
                              : imaging::MakeRgb(static_cast<uint8_t>(x * 3), static_cast<uint8_t>(x * 3),
                                                 static_cast<uint8_t>(x * 3)));
  image.SetXDpi(dpi);
  image.SetYDpi(dpi);
  image.SetJpegQuality(95);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(image.Encode(bytes, imaging::ImageFormat::Jpeg));
  return std::string(bytes.begin(), bytes.end());
}

int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  // The exit code is returned only when the shell ended normally; otherwise the result is -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace pagesifttest
