// Times ts_pdf_export against pdftoppm and mutool draw rendering the same 10-page PDF at 150 and 300 dpi.
// Each page holds text in a standard font, filled and stroked paths and a 600 x 800 colour image. Every tool
// writes PNG files, and again raw files (BMP for pagesift, PPM for the others), so the figures show the
// renderer with and without the cost of compression. Each run is repeated and the fastest counts; the
// other tools run as the programs a user would run. Goal: no slower than pdftoppm.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MiniPdf.h"
#include "pagesift.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRuns = 3;
constexpr int kPages = 10;

double FastestMs(const std::function<bool()>& work) {
  double best = 1e30;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!work()) return -1;
    best = std::min(
        best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string PageContent(int page) {
  std::string c = "q 0.2 0.3 0.8 rg 36 36 540 720 re S\n";
  for (int i = 0; i < 24; ++i) {
    const double x = 60 + 20 * i, y = 100 + 25 * ((i * 7 + page) % 24);
    c += std::to_string(0.04 * i) + " 0.5 0.3 rg " + std::to_string(x) + " " + std::to_string(y) + " m " +
         std::to_string(x + 80) + " " + std::to_string(y + 120) + " " + std::to_string(x + 160) + " " +
         std::to_string(y - 60) + " " + std::to_string(x + 40) + " " + std::to_string(y + 10) + " c f\n";
  }
  c += "Q q 300 0 0 400 250 330 cm /Im0 Do Q\nBT /F1 11 Tf 0 g 50 740 Td 13 TL\n";
  for (int line = 0; line < 50; ++line)
    c += "(Page " + std::to_string(page + 1) + " line " + std::to_string(line) +
         ": the quick brown fox jumps over the lazy dog 0123456789) '\n";
  return c + "ET\n";
}

void WriteDocument(const std::string& path) {
  pdftest::MiniPdf pdf;
  std::string pixels;
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 600; ++x) {
      pixels += static_cast<char>(x * 255 / 600);
      pixels += static_cast<char>(y * 255 / 800);
      pixels += static_cast<char>((x ^ y) & 255);
    }
  const int image = pdf.AddStream(
      "/Type /XObject /Subtype /Image /Width 600 /Height 800 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
      pixels);
  const int font = pdf.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const std::string resources = "<< /XObject << /Im0 " + std::to_string(image) + " 0 R >> /Font << /F1 " +
                                std::to_string(font) + " 0 R >> >>";
  std::vector<pdftest::MiniPdf::Page> pages;
  for (int p = 0; p < kPages; ++p) pages.push_back({PageContent(p), resources});
  pdf.Write(path, pdf.AddDocument(pages));
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / "pagesift_bench";
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  const std::string pdf = (dir / "ten.pdf").string();
  const std::string out = (dir / "out").string() + "/";
  WriteDocument(pdf);

  std::printf("Rendering %d pages (fastest of %d runs), milliseconds\n", kPages, kRuns);
  std::printf("%-5s %-4s %10s %10s %10s %14s %14s\n", "dpi", "kind", "pagesift", "pdftoppm", "mutool",
              "vs pdftoppm", "vs mutool");
  for (int dpi : {150, 300}) {
    for (bool png : {true, false}) {
      const int32_t options[4] = {1, kPages, png ? kFormatPng : kFormatBmp, 0};
      const double ours = FastestMs([&] {
        return ts_pdf_export(pdf.c_str(), nullptr, nullptr, dpi, options, out.c_str(), "p", nullptr) == 0;
      });
      const std::string r = std::to_string(dpi);
      const double poppler = FastestMs(
          [&] { return Shell("pdftoppm -r " + r + (png ? " -png " : " ") + pdf + " " + out + "t"); });
      const double mupdf = FastestMs([&] {
        return Shell("mutool draw -q -r " + r + " -o " + out + (png ? "m%d.png " : "m%d.ppm ") + pdf +
                     " 2>/dev/null");
      });
      std::printf("%-5d %-4s %10.0f %10.0f %10.0f %14.2f %14.2f\n", dpi, png ? "png" : "raw", ours, poppler,
                  mupdf, poppler > 0 ? ours / poppler : NAN, mupdf > 0 ? ours / mupdf : NAN);
    }
  }
  fs::remove_all(dir);
  return 0;
}
