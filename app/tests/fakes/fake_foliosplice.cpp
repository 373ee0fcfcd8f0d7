// A stand-in for foliosplice in the program's tests. A "PDF" here is a text file
// "FAKEPDF pages=<n> width=<w> height=<h> dpi=<d>"; rendering page p writes a 24-bit BMP of w x h pixels at
// d dpi whose top-left pixel has red = p, and leaves n in the count. Every call is appended to the file
// named by FAKE_OUTSIDE_LOG ("render <base>|<pdf>|<page>").
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foliosplice.h"
#include "imaging/Image.h"
#include "win/codepage.h"

namespace {

void Record(const std::string& line) {
  const char* log = std::getenv("FAKE_OUTSIDE_LOG");
  if (log == nullptr) return;
  std::ofstream out(log, std::ios::app);
  out << line << "\n";
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int fnPdfMergeSpliteX(const char16_t* a, const char16_t* b,
                                                                        int* count, int mode, int) {
  if (a == nullptr || b == nullptr || count == nullptr || mode != 2) return 1;
  const std::string base = win::Utf16ToUtf8(a), pdf = win::Utf16ToUtf8(b);
  const int page = *count;
  Record("render " + base + "|" + pdf + "|" + std::to_string(page));
  std::ifstream in(pdf);
  std::string magic, pages, width, height, dpi;
  in >> magic >> pages >> width >> height >> dpi;
  if (magic != "FAKEPDF") {
    *count = 0;
    return 2;
  }
  auto value = [](const std::string& field) { return std::atoi(field.substr(field.find('=') + 1).c_str()); };
  *count = value(pages);
  if (page < 1 || page > *count) return 3;
  imaging::Image image;
  image.Create(value(width), value(height), 24);
  image.Clear(255);
  image.SetXDpi(value(dpi));
  image.SetYDpi(value(dpi));
  image.SetPixelColor(0, image.Height() - 1, imaging::MakeRgb(static_cast<uint8_t>(page), 0, 0));
  return image.Save(base + std::to_string(page) + ".bmp", imaging::ImageFormat::Bmp) ? 0 : 4;
}
