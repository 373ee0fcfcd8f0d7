// Writes the golden file of the Write2Pdf test from the page image beside it. Run by tests/golden/regenerate,
// never by the tests themselves. Usage: folioforge_make_golden <golden folder>
#include <cstdio>
#include <string>

#include "GoldenPage.h"
#include "folioforge.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <golden folder>\n", argv[0]);
    return 2;
  }
  std::string folder = argv[1];
  std::string image = folder + "/" + golden::kImageName;
  std::string pdf = folder + "/" + golden::kPdfName;
  if (Write2Pdf(image.c_str(), golden::kImageWidth, golden::kImageHeight, golden::kItems, 3, pdf.c_str()) !=
      1) {
    std::fprintf(stderr, "Write2Pdf failed for %s\n", image.c_str());
    return 1;
  }
  std::printf("wrote %s\n", pdf.c_str());
  return 0;
}
