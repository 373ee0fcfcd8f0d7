// Times Write2Pdf against img2pdf on the same page images: a 300 dpi A4 G4 page (TIFF) and a 300 dpi A4
// colour page (JPEG), each with 2,000 characters for Write2Pdf (img2pdf writes the image alone). Each is run
// several times and the fastest run counts; img2pdf is timed twice: as the program a user would run, and as
// img2pdf.convert inside one Python process (its library without the interpreter's start). The table gives
// times, output sizes, the image file's size and the ratios. Goals: output no larger than the image's bytes
// plus the text's share, and time within 1.5x of img2pdf.convert.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "folioforge.h"
#include "imaging/Image.h"

namespace {

using imaging::Image;
using imaging::ImageFormat;

constexpr int kRuns = 7;
constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

double FastestMs(const std::function<bool()>& work) {
  double best = 1e30;
  for (int i = 0; i < kRuns; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (!work()) return -1;
    best = std::min(
        best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// A page of text lines on white (tinted for the colour page), with a few coloured blocks on the colour page.
Image MakePage(bool colour) {
  Image page;
  page.Create(kWidth, kHeight, 24);
  page.SetXDpi(300);
  page.SetYDpi(300);
  page.Clear(255);
  if (colour) {
    for (int y = 0; y < page.Height(); ++y) {
      uint8_t* row = page.Row(y);
      for (int x = 0; x < page.Width(); ++x) row[x * 3] = static_cast<uint8_t>(235 + (x * 7 + y * 3) % 20);
    }
    for (int b = 0; b < 6; ++b)
      for (int y = 400 + b * 500; y < 600 + b * 500; ++y)
        for (int x = 1700; x < 2300; ++x)
          page.SetPixelColor(x, y, imaging::MakeRgb(static_cast<uint8_t>(40 * b), 120, 90));
  }
  const std::string line = "The quick brown fox jumps over the lazy dog 0123456789 - page text";
  for (int top = 3300, n = 0; top > 150; top -= 60, ++n)
    page.DrawText(150, top, line.substr(0, static_cast<size_t>(30 + n % 36)), 40, n % 5 == 0,
                  imaging::MakeRgb(0, 0, 0));
  if (!colour) page.Threshold(128);
  return page;
}

std::vector<CharItem> Items() {
  std::vector<CharItem> items;
  for (int i = 0; i < 2000; ++i) {
    CharItem item{};
    item.text[0] = static_cast<char>('A' + i % 26);
    item.x = 150 + (i % 50) * 44;
    item.y = 200 + (i / 50) * 80;
    items.push_back(item);
  }
  return items;
}

// The bytes the text adds to the page: Write2Pdf of the page with the items less Write2Pdf without them.
long TextShare(const std::string& image, const std::string& folder, const std::vector<CharItem>& items) {
  std::string with = folder + "/with.pdf", without = folder + "/without.pdf";
  if (Write2Pdf(image.c_str(), kWidth, kHeight, items.data(), static_cast<int>(items.size()), with.c_str()) !=
          1 ||
      Write2Pdf(image.c_str(), kWidth, kHeight, items.data(), 0, without.c_str()) != 1) {
    return -1;
  }
  return static_cast<long>(std::filesystem::file_size(with)) -
         static_cast<long>(std::filesystem::file_size(without));
}

// The fastest of kRuns calls of img2pdf.convert on the image in one Python process, in milliseconds;
// -1 when Python or img2pdf fails. Debian's own Python, which holds the img2pdf package.
double Img2pdfConvertMs(const std::string& image, const std::string& output) {
  const std::string script =
      "import img2pdf, sys, time\n"
      "best = 1e30\n"
      "for _ in range(" +
      std::to_string(kRuns) +
      "):\n"
      "    start = time.perf_counter()\n"
      "    data = img2pdf.convert(sys.argv[1])\n"
      "    with open(sys.argv[2], 'wb') as out: out.write(data)\n"
      "    best = min(best, time.perf_counter() - start)\n"
      "print(best * 1000)\n";
  const std::string command =
      "/usr/bin/python3 -c \"" + script + "\" '" + image + "' '" + output + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double ms = -1;
  if (std::fscanf(pipe, "%lf", &ms) != 1) ms = -1;
  return pclose(pipe) == 0 ? ms : -1;
}

}  // namespace

int main() {
  std::string folder = (std::filesystem::temp_directory_path() / "folioforge_bench").string();
  std::filesystem::create_directories(folder);
  std::vector<CharItem> items = Items();
  if (std::system("img2pdf --version > /dev/null 2>&1") != 0) {
    std::fprintf(stderr, "img2pdf is not installed (Debian package img2pdf)\n");
    return 1;
  }
  // "budget" is ours B / (image B + text B); "ours +B" what our file holds beyond the image and the text
  // (the PDF's own structure), "img2pdf +B" what img2pdf's holds beyond the image.
  std::printf("%-6s %9s %11s %6s %9s %6s %10s %10s %10s %10s %6s %7s %8s %10s\n", "page", "ours ms",
              "img2pdf ms", "ratio", "convert ms", "ratio", "image B", "text B", "ours B", "img2pdf B",
              "ratio", "budget", "ours +B", "img2pdf +B");
  for (bool colour : {false, true}) {
    Image page = MakePage(colour);
    page.SetTiffCodec(imaging::kTiffCodecGroup4);
    std::string image = folder + (colour ? "/page.jpg" : "/page.tif");
    if (!page.Save(image, colour ? ImageFormat::Jpeg : ImageFormat::Tiff)) {
      std::fprintf(stderr, "cannot write %s: %s\n", image.c_str(), page.LastError().c_str());
      return 1;
    }
    std::string ours = folder + "/ours.pdf", theirs = folder + "/img2pdf.pdf";
    double oursMs = FastestMs([&] {
      return Write2Pdf(image.c_str(), kWidth, kHeight, items.data(), static_cast<int>(items.size()),
                       ours.c_str()) == 1;
    });
    std::string command = "img2pdf -o '" + theirs + "' '" + image + "' 2>/dev/null";
    double theirMs = FastestMs([&] { return std::system(command.c_str()) == 0; });
    double convertMs = Img2pdfConvertMs(image, theirs);
    if (oursMs < 0 || theirMs < 0 || convertMs < 0) {
      std::fprintf(stderr, "a run failed for %s\n", image.c_str());
      return 1;
    }
    long share = TextShare(image, folder, items);
    long imageBytes = static_cast<long>(std::filesystem::file_size(image));
    long oursBytes = static_cast<long>(std::filesystem::file_size(ours));
    long theirBytes = static_cast<long>(std::filesystem::file_size(theirs));
    // The budget: the image's own bytes plus the text's share.
    std::printf("%-6s %9.1f %11.1f %6.2f %9.1f %6.2f %10ld %10ld %10ld %10ld %6.2f %7.3f %8ld %10ld\n",
                colour ? "JPEG" : "G4", oursMs, theirMs, oursMs / theirMs, convertMs, oursMs / convertMs,
                imageBytes, share, oursBytes, theirBytes, static_cast<double>(oursBytes) / theirBytes,
                static_cast<double>(oursBytes) / static_cast<double>(imageBytes + share),
                oursBytes - imageBytes - share, theirBytes - imageBytes);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
