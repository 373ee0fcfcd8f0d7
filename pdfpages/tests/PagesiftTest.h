// Shared fixture of pagesift's tests: a fresh folder per test, hand-made PDFs with images, and read-back of
// the files a call wrote.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MiniPdf.h"
#include "imaging/Image.h"

namespace pagesifttest {

class PagesiftTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A path inside the test's folder.
  std::string File(const std::string& name) const;
  // The output folder (inside the test's folder), with a trailing '/'.
  std::string Out() const { return File("out/"); }
  // Names of the files in the output folder, sorted.
  std::vector<std::string> OutNames() const;
  // Loads a file of the output folder with the imaging kit; fails the test when it cannot.
  imaging::Image LoadOut(const std::string& name) const;

  std::string dir_;
};

// A document of one page per entry: each page (width x height points) draws the image XObject /Im0 (its
// dictionary without /Length, and its data) with the matrix `placement` ("w 0 0 h x y").
struct ImagePage {
  std::string imageDict;
  std::string imageData;
  std::string placement = "100 0 0 100 0 0";
  double width = 612;
  double height = 792;
};
void WriteImagePdf(const std::string& path, const std::vector<ImagePage>& pages);

// A JPEG file of width x height pixels (colour or grey) made by the imaging kit at resolution dpi.
std::string MakeJpeg(int width, int height, bool colour, int dpi);

// Runs a shell command; returns its exit status.
int RunCommand(const std::string& command);

}  // namespace pagesifttest
