// Test support for the outside PDF tools: small PDFs written with qpdf (image pages, text pages, forms,
// inline images), a temporary folder, and running the command-line checkers (qpdf, Poppler's tools).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testkit/TestKit.h"

namespace pdftest {

// An image XObject of the page's resources, 8 bits per component. Its pixels (row 0 at the top): the left
// half is dark (black, or red in colour) in the upper half and mid-grey (green) in the lower half; the right
// half is white.
struct TestImage {
  std::string name = "Im0";  // resource name, without the slash
  int width = 0;
  int height = 0;
  bool grey = true;         // DeviceGray, else DeviceRGB
  std::string colourSpace;  // overrides the colour space entry when not empty (a name like "/CalGray")
};

// The grey level or colour of the test pattern at (x, y), rows from the top.
struct PatternColour {
  uint8_t red, green, blue;
};
PatternColour PatternAt(int x, int y, int width, int height, bool grey);

struct TestPage {
  double width = 612;  // media box in points
  double height = 792;
  int rotate = 0;                 // /Rotate
  std::string content;            // the page's content stream
  std::vector<TestImage> images;  // image XObjects of the page's resources
  std::string formContent;        // when not empty, form XObject /Fm0 with this content and the images
  std::string formMatrix;         // its /Matrix, e.g. "[2 0 0 2 0 0]" (none when empty)
  bool font = false;              // /F1: Helvetica
};

// Writes a PDF of these pages. Throws std::runtime_error when it cannot be written.
void WritePdf(const std::string& path, const std::vector<TestPage>& pages);

// A page holding one image of widthPx x heightPx pixels placed to cover the page at dpi (the page is the
// image's size at that resolution).
TestPage ImagePage(int widthPx, int heightPx, double dpi, bool grey = true);

// A Letter page showing `text` in Helvetica; with `invisible` in text render mode 3.
TestPage TextPage(const std::string& text, bool invisible = false);

// Runs a shell command; returns its exit code (-1 when it did not end normally) and its standard output.
inline int Run(const std::string& command, std::string* output = nullptr) {
  return testkit::RunCommand(command, output);
}

// Quotes a path for the shell.
inline std::string Quote(const std::string& path) { return testkit::Quoted(path); }

// The text pdftotext finds on one page (1-based), without surrounding blanks.
std::string PageText(const std::string& pdf, int page);

bool FileExists(const std::string& path);
std::vector<uint8_t> ReadFile(const std::string& path);

// A fresh folder under the system temp folder, removed with its content when the object goes.
using TempDir = testkit::TempFolder;

}  // namespace pdftest
