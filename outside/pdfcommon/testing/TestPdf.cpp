// Writes the test PDFs with qpdf and runs the command-line checkers.
#include "TestPdf.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pdftest {

// Columns from width / 2 onward are white, so an odd width makes the white half the wider one:
// width 5 gives dark columns 0 and 1 and white columns 2 to 4. Rows above height / 2 are dark.
// Grey patterns keep all three components equal, which lets MakeImage write only the red one.
PatternColour PatternAt(int x, int y, int width, int height, bool grey) {
  if (x >= width / 2) return {255, 255, 255};
  if (y < height / 2) return grey ? PatternColour{0, 0, 0} : PatternColour{255, 0, 0};
  return grey ? PatternColour{128, 128, 128} : PatternColour{0, 160, 0};
}

namespace {

// Fixed-point with four decimals, since %f never uses an exponent, which a PDF number cannot hold;
// 144 becomes "144.0000".
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

// Samples go out row 0 first, and PDF images place that row at the top, so the stream matches
// PatternAt's rows from the top. A grey image takes one byte per pixel from the red component and
// a colour image three, so a 40 x 20 grey image is 800 bytes.
QPDFObjectHandle MakeImage(QPDF& pdf, const TestImage& image) {
  std::string pixels;
  pixels.reserve(static_cast<size_t>(image.width) * image.height * (image.grey ? 1 : 3));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      PatternColour c = PatternAt(x, y, image.width, image.height, image.grey);
      if (image.grey) {
        pixels.push_back(static_cast<char>(c.red));
      } else {
        pixels.push_back(static_cast<char>(c.red));
        pixels.push_back(static_cast<char>(c.green));
        pixels.push_back(static_cast<char>(c.blue));
      }
    }
  }
  QPDFObjectHandle stream = pdf.newStream(pixels);
  // A non-empty colourSpace is pasted into the dictionary text as it stands, so it must already be
  // PDF syntax.
  std::string space =
      image.colourSpace.empty() ? (image.grey ? "/DeviceGray" : "/DeviceRGB") : image.colourSpace;
  stream.replaceDict(QPDFObjectHandle::parse(
      "<< /Type /XObject /Subtype /Image /Width " + std::to_string(image.width) + " /Height " +
      std::to_string(image.height) + " /ColorSpace " + space + " /BitsPerComponent 8 >>"));
  return stream;
}

}  // namespace

// Each page gets fresh resource dictionaries. With formContent, the images go into form /Fm0's own
// resources and the page's /XObject holds only /Fm0, so the page content must paint /Fm0 to reach
// them. The form's bounding box is the page's media box.
void WritePdf(const std::string& path, const std::vector<TestPage>& pages) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFPageDocumentHelper document(pdf);
  for (const TestPage& page : pages) {
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    for (const TestImage& image : page.images) xobjects.replaceKey("/" + image.name, MakeImage(pdf, image));
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    if (page.font) {
      resources.replaceKey("/Font", QPDFObjectHandle::parse(
                                        "<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>"));
    }
    if (!page.formContent.empty()) {
      QPDFObjectHandle formResources = QPDFObjectHandle::newDictionary();
      formResources.replaceKey("/XObject", xobjects);
      // The form takes the same /Font handle as the page, so both resource dictionaries name one
      // font dictionary.
      if (page.font) formResources.replaceKey("/Font", resources.getKey("/Font"));
      QPDFObjectHandle form = pdf.newStream(page.formContent);
      std::string dict = "<< /Type /XObject /Subtype /Form /BBox [0 0 " + Number(page.width) + " " +
                         Number(page.height) + "]";
      if (!page.formMatrix.empty()) dict += " /Matrix " + page.formMatrix;
      form.replaceDict(QPDFObjectHandle::parse(dict + " >>"));
      form.getDict().replaceKey("/Resources", formResources);
      QPDFObjectHandle pageXObjects = QPDFObjectHandle::newDictionary();
      pageXObjects.replaceKey("/Fm0", form);
      resources.replaceKey("/XObject", pageXObjects);
    } else {
      resources.replaceKey("/XObject", xobjects);
    }
    QPDFObjectHandle dict = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " + Number(page.width) +
                                                    " " + Number(page.height) + "] >>");
    if (page.rotate != 0) dict.replaceKey("/Rotate", QPDFObjectHandle::newInteger(page.rotate));
    dict.replaceKey("/Resources", resources);
    dict.replaceKey("/Contents", pdf.newStream(page.content));
    // Passing false appends after the pages already added, so the file keeps the order of the
    // vector.
    document.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(dict)), false);
  }
  QPDFWriter writer(pdf, path.c_str());
  writer.write();
}

// A pixel at dpi measures 72 / dpi points: 300 x 150 pixels at 150 dpi make a 144 x 72 point page.
// The cm matrix then stretches the image's unit square over the whole page.
TestPage ImagePage(int widthPx, int heightPx, double dpi, bool grey) {
  TestPage page;
  page.width = widthPx * 72.0 / dpi;
  page.height = heightPx * 72.0 / dpi;
  page.images.push_back({"Im0", widthPx, heightPx, grey, ""});
  page.content = "q " + Number(page.width) + " 0 0 " + Number(page.height) + " 0 0 cm /Im0 Do Q\n";
  return page;
}

// Keeps the default 612 x 792 media box and draws the text at (72, 700) in 24 points. With
// invisible, 3 Tr is set before Tj, so the string is shown in render mode 3.
TestPage TextPage(const std::string& text, bool invisible) {
  TestPage page;
  page.font = true;
  page.content =
      std::string("BT ") + (invisible ? "3 Tr " : "") + "/F1 24 Tf 72 700 Td (" + text + ") Tj ET\n";
  return page;
}

// Giving -f and -l the same number limits pdftotext to that page, -q silences its messages, and -
// sends the text to standard output, where Run captures it. Output that is empty or only blanks
// yields an empty string.
std::string PageText(const std::string& pdf, int page) {
  std::string text;
  Run("pdftotext -q -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + Quote(pdf) + " -",
      &text);
  const char* blanks = " \t\r\n\f";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace pdftest
