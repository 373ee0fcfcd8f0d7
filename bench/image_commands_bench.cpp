// The Image menu's page commands on a 300 dpi A4 colour page: the colour drops, the black plane,
// threshold at the mean, brightness and contrast, a quarter turn, background removal (tintpeel) and
// form-line removal (imgframe). Each should stay below half a second. Then the page analysis behind
// Deskew, Orientation and Latin Text Box (pageprobe), timed for the record.
#include <cstdio>
#include <string>

#include "BackgroundPeeler.h"
#include "BenchTiming.h"
#include "FormLines.h"
#include "ImageCommands.h"
#include "ProbedPage.h"
#include "imaging/Image.h"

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
       bench::FastestMs([] {}, [&] { tintpeel::PeelBackground(page, 20, work); }, 3)},
      {"form remove (imgframe)",
       bench::FastestMs(
           copy, [&] { imgframe::RemoveFormLines(work, imaging::MakeRgb(255, 255, 255)); }, 3)},
  };
  std::printf("Image commands on an A4 colour page at 300 dpi (fastest run):\n");
  bool slow = false;
  for (const Row& row : rows) {
    std::printf("  %-30s %8.1f ms\n", row.name, row.ms);
    slow = slow || row.ms > 500;
  }
  std::printf(slow ? "some command took more than 0.5 s\n" : "every command below 0.5 s\n");

  // The page analysis behind Deskew, Orientation and Latin Text Box (pageprobe's work, without its file).
  pageprobe::ProbedPage analysis;
  const std::string path = "/tmp/image_commands_bench_page.bmp";
  if (!page.Save(path, imaging::ImageFormat::Bmp) || !analysis.Load(path)) return 1;
  std::remove(path.c_str());
  const Row analyses[] = {
      {"deskew: skew", bench::FastestMs([] {}, [&] { analysis.FindSkew(0); }, 3)},
      {"orientation: quarter turns", bench::FastestMs([] {}, [&] { analysis.FindOrientation(); }, 3)},
      {"latin text box: layout", bench::FastestMs([] {}, [&] { analysis.CalculateLayout(); }, 3)},
  };
  std::printf("Page analysis of the same page (fastest run):\n");
  for (const Row& row : analyses) std::printf("  %-30s %8.1f ms\n", row.name, row.ms);
  return 0;
}
