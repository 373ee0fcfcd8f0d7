// The Image menu's page commands on a 300 dpi A4 colour page: the colour drops, the black plane,
// threshold at the mean, brightness and contrast, a quarter turn, and, as the program calls them, through
// the exports of libtintpeel.so (background removal) and libimgframe.so (form-line removal), from a BMP
// file to a BMP file. Each should stay below half a second. Then the page analysis behind Deskew,
// Orientation and Latin Text Box through libpageprobe.so's exports on the loaded page, timed for the record.
#include <cstdio>
#include <string>

#include "BenchTiming.h"
#include "ImageCommands.h"
#include "imaging/Image.h"
#include "imgframe.h"
#include "pageprobe.h"
#include "testkit/TestKit.h"
#include "tintpeel.h"
#include "win/codepage.h"

namespace {

// An A4 page at 300 dpi: a light tint, text rows and a ruled table.
imaging::Image A4Page() {
  imaging::Image page;
  page.Create(2480, 3508, 24);
  page.SetXDpi(300);
  page.SetYDpi(300);
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x)
      page.SetPixelColor(x, y, imaging::MakeRgb(240 - x / 100, 235, 200 + y / 200));
  for (int row = 0; row < 60; ++row)
    page.DrawText(150, 150 + row * 55, "The quick brown fox jumps over the lazy dog 0123456789", 40, false,
                  imaging::MakeRgb(10, 10, 10));
  for (int y = 200; y < 3400; y += 220) page.DrawLine(100, y, 2380, y, imaging::MakeRgb(0, 0, 0));
  for (int x = 100; x < 2400; x += 760) page.DrawLine(x, 200, x, 3280, imaging::MakeRgb(0, 0, 0));
  return page;
}

}  // namespace

int main() {
  const imaging::Image page = A4Page();
  imaging::Image work;
  auto copy = [&] { work = page; };
  testkit::TempFolder folder("image_commands_bench");
  const std::string pagePath = folder.File("page.bmp");
  if (!page.Save(pagePath, imaging::ImageFormat::Bmp)) return 1;
  const std::u16string input = win::Utf8ToUtf16(pagePath);
  const std::u16string output = win::Utf8ToUtf16(folder.File("out.bmp"));
  struct Row {
    const char* name;
    double ms;
  };
  const Row rows[] = {
      {"red drop",
       bench::FastestMs([&] { vtlocr::ColourPlane(page, vtlocr::ColourOperation::kRedDrop, work); })},
      {"background remove (kit)", bench::FastestMs([&] {
         vtlocr::ColourPlane(page, vtlocr::ColourOperation::kBackgroundRemove, work);
       })},
      {"threshold at the mean",
       bench::FastestMs(copy,
                        [&] { work.Threshold(static_cast<uint8_t>(vtlocr::RecommendedThreshold(work))); })},
      {"brightness and contrast",
       bench::FastestMs([&] { vtlocr::ApplyBrightnessContrast(page, 20, 30, work); })},
      {"rotate right", bench::FastestMs(copy, [&] { vtlocr::TurnKeepingResolution(work, true); })},
      {"background remove (tintpeel)",
       bench::FastestMs([] {}, [&] { TransFormatCMYK_K(input.c_str(), output.c_str(), 20); }, 3)},
      {"form remove (imgframe)",
       bench::FastestMs([] {}, [&] { ImageGetFrame(input.c_str(), output.c_str(), 255, 255, 255, 0, 0); },
                        3)},
  };
  std::printf("Image commands on an A4 colour page at 300 dpi (fastest run; the libraries file to file):\n");
  bool slow = false;
  for (const Row& row : rows) {
    std::printf("  %-30s %8.1f ms\n", row.name, row.ms);
    slow = slow || row.ms > 500;
  }
  std::printf(slow ? "some command took more than 0.5 s\n" : "every command below 0.5 s\n");

  // The page analysis behind Deskew, Orientation and Latin Text Box, on the page loaded once.
  if (vtlImageAnalyInitW(u"-0") != VTL_ANALY_OK ||
      vtlImageAnaly_LoadW(input.c_str(), u"bmp") != VTL_ANALY_OK) {
    std::fprintf(stderr, "image_commands_bench: pageprobe cannot load the page\n");
    return 1;
  }
  double skew = 0;
  int32_t orientation = 0;
  const Row analyses[] = {
      {"deskew: skew",
       bench::FastestMs([&] { orientation = -1; }, [&] { vtlGetImageSkewAngle(&skew, &orientation); }, 3)},
      {"orientation and skew",
       bench::FastestMs([&] { orientation = 0; }, [&] { vtlGetImageSkewAngle(&skew, &orientation); }, 3)},
      {"latin text box: layout", bench::FastestMs([] {}, [] { vtlLayoutCalc(); }, 3)},
  };
  vtlImageAnaly_Clear();
  std::printf("Page analysis of the same page (fastest run):\n");
  for (const Row& row : analyses) std::printf("  %-30s %8.1f ms\n", row.name, row.ms);
  return 0;
}
