// Times the imaging kit against Leptonica on the same work: decode, threshold, rotate by 1.5 degrees and
// encode a 300 dpi A4 colour page (JPEG) and a G4 page (TIFF). Each step is run several times and the
// fastest run counts; the table gives both times and the kit's time divided by Leptonica's.
#include <leptonica/allheaders.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "imaging/Image.h"

namespace {

using imaging::Image;
using imaging::ImageFormat;

// Each step runs this many times and only its fastest run is reported.
constexpr int kRuns = 7;
// Degrees for the kit's Rotate; Leptonica's pixRotate takes radians, so its calls convert with
// kAngle * M_PI / 180 (1.5 degrees is about 0.0262 radians).
constexpr double kAngle = 1.5;

// Times work kRuns times on the steady clock and returns the smallest time in milliseconds; best
// starts at 1e30, so the first run always replaces it.
double FastestMs(const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < kRuns; ++i) {
    auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(
        best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// A synthetic A4 page at 300 dpi: tinted background, coloured blocks and lines of dark text.
Image MakeColourPage() {
  Image page;
  page.Create(2480, 3508, 24);
  page.SetXDpi(300);
  page.SetYDpi(300);
  for (int y = 0; y < page.Height(); ++y) {
    uint8_t* row = page.Row(y);
    for (int x = 0; x < page.Width(); ++x) {
      // Each channel stays below 256: red is 235 plus 0 to 19, green 240 plus 0 to 14 and blue 245
      // plus 0 to 9, so the casts never wrap.
      row[x * 3] = static_cast<uint8_t>(235 + (x * 7 + y * 3) % 20);
      row[x * 3 + 1] = static_cast<uint8_t>(240 + (x + y) % 15);
      row[x * 3 + 2] = static_cast<uint8_t>(245 + (x * 3 + y * 5) % 10);
    }
  }
  // Six 600 x 200 blocks at x 1700 to 2299; block b covers rows 400 + 500b to 599 + 500b, so the
  // last one (b = 5) ends at row 3099, inside the 3508 rows. Red runs 0 to 200 and blue 200 down
  // to 50.
  for (int b = 0; b < 6; ++b)
    for (int y = 400 + b * 500; y < 600 + b * 500; ++y)
      for (int x = 1700; x < 2300; ++x)
        page.SetPixelColor(
            x, y, imaging::MakeRgb(static_cast<uint8_t>(40 * b), 120, static_cast<uint8_t>(200 - 30 * b)));
  const std::string line = "The quick brown fox jumps over the lazy dog 0123456789 - page text";
  // Tops run 3300, 3240, … 180, which gives 53 lines; line n uses the first 30 + n % 36 characters
  // (30 to 65) of the 66-character text.
  for (int top = 3300, n = 0; top > 150; top -= 60, ++n)
    page.DrawText(150, top, line.substr(0, static_cast<size_t>(30 + n % 36)), 40, n % 5 == 0,
                  imaging::MakeRgb(20, 20, static_cast<uint8_t>(n % 3 * 60)));
  return page;
}

// Both sides must hold the decoded page before the later steps are timed on it.
bool SameSize(const Image& kit, PIX* lept, int bpp) {
  // lept is tested first, so pixGetWidth and pixGetHeight are never called on a null PIX.
  return lept && kit.BitsPerPixel() == bpp && kit.Width() == pixGetWidth(lept) &&
         kit.Height() == pixGetHeight(lept);
}

struct Row {
  std::string step;
  double kit_ms;
  double lept_ms;
};

void Print(const char* title, const std::vector<Row>& rows) {
  // The ratio is the kit's time over Leptonica's, so a value below 1 means the kit was faster.
  std::printf("\n%s\n%-28s %10s %12s %8s\n", title, "step", "kit ms", "Leptonica ms", "ratio");
  for (const Row& r : rows)
    std::printf("%-28s %10.1f %12.1f %8.2f\n", r.step.c_str(), r.kit_ms, r.lept_ms, r.kit_ms / r.lept_ms);
}

}  // namespace

int main() {
  // Silences Leptonica's messages so they do not interleave with the table.
  setMsgSeverity(L_SEVERITY_NONE);
  Image source = MakeColourPage();
  source.SetJpegQuality(90);
  std::vector<uint8_t> jpeg, g4;
  // A thresholded copy supplies the 1-bit G4 source, while source stays 24-bit for the JPEG.
  Image bilevel = source;
  bilevel.Threshold(128);
  // Both test pages must encode before anything is timed.
  if (!source.Encode(jpeg, ImageFormat::Jpeg) || !bilevel.Encode(g4, ImageFormat::Tiff)) {
    std::fprintf(stderr, "cannot make the test pages\n");
    return 1;
  }
  std::printf("colour page: 2480 x 3508, 24 bits, JPEG of %zu bytes; G4 page: TIFF of %zu bytes\n",
              jpeg.size(), g4.size());

  // Colour page.
  std::vector<Row> colour;
  Image kit_page;
  PIX* lept_page = nullptr;
  // Each Leptonica run frees the page from the run before, so only the last decoded PIX survives;
  // that freeing is counted in the timed run.
  colour.push_back({"decode JPEG", FastestMs([&] { kit_page.Decode(jpeg); }), FastestMs([&] {
                      pixDestroy(&lept_page);
                      lept_page = pixReadMem(jpeg.data(), jpeg.size());
                    })});
  // The later colour steps work on kit_page and lept_page, so both must hold the full 24-bit page.
  if (!SameSize(kit_page, lept_page, 24)) {
    std::fprintf(stderr, "the colour page did not decode: %s\n", kit_page.LastError().c_str());
    return 1;
  }
  // Threshold changes the image in place, so each run copies kit_page first; the fastest copy-only
  // time is subtracted to leave the threshold itself.
  colour.push_back({"threshold at 128", FastestMs([&] {
                                          Image t = kit_page;
                                          t.Threshold(128);
                                        }) - FastestMs([&] { Image t = kit_page; }),
                    FastestMs([&] {
                      PIX* grey = pixConvertRGBToGray(lept_page, 0.0f, 0.0f, 0.0f);
                      // Leptonica makes values below the threshold black, so 129 blackens values
                      // of 128 and below.
                      PIX* binary = pixThresholdToBinary(grey, 129);
                      pixDestroy(&grey);
                      pixDestroy(&binary);
                    })});
  colour.push_back({"rotate 1.5 deg (bilinear)", FastestMs([&] {
                                                   Image t = kit_page;
                                                   t.Rotate(kAngle);
                                                 }) - FastestMs([&] { Image t = kit_page; }),
                    FastestMs([&] {
                      // Passing the source width and height keeps the output the same size as the
                      // page.
                      PIX* r =
                          pixRotate(lept_page, static_cast<float>(kAngle * M_PI / 180), L_ROTATE_AREA_MAP,
                                    L_BRING_IN_WHITE, pixGetWidth(lept_page), pixGetHeight(lept_page));
                      pixDestroy(&r);
                    })});
  colour.push_back({"encode JPEG q90", FastestMs([&] {
                      std::vector<uint8_t> out;
                      kit_page.Encode(out, ImageFormat::Jpeg);
                    }),
                    FastestMs([&] {
                      l_uint8* data = nullptr;
                      size_t size = 0;
                      // The last argument 0 asks for a baseline rather than progressive JPEG; the
                      // buffer Leptonica allocates is released with lept_free.
                      pixWriteMemJpeg(&data, &size, lept_page, 90, 0);
                      lept_free(data);
                    })});
  Print("A4 colour page, 300 dpi", colour);

  // G4 page.
  std::vector<Row> fax;
  PIX* lept_g4 = nullptr;
  // Decoding the G4 page replaces the colour page held in kit_page.
  fax.push_back({"decode TIFF G4", FastestMs([&] { kit_page.Decode(g4); }), FastestMs([&] {
                   pixDestroy(&lept_g4);
                   lept_g4 = pixReadMem(g4.data(), g4.size());
                 })});
  if (!SameSize(kit_page, lept_g4, 1)) {
    std::fprintf(stderr, "the G4 page did not decode: %s\n", kit_page.LastError().c_str());
    return 1;
  }
  fax.push_back({"rotate 1.5 deg (1-bit)", FastestMs([&] {
                                             Image t = kit_page;
                                             t.Rotate(kAngle);
                                           }) - FastestMs([&] { Image t = kit_page; }),
                 FastestMs([&] {
                   // Sampling is used here because the page is 1-bit.
                   PIX* r = pixRotate(lept_g4, static_cast<float>(kAngle * M_PI / 180), L_ROTATE_SAMPLING,
                                      L_BRING_IN_WHITE, pixGetWidth(lept_g4), pixGetHeight(lept_g4));
                   pixDestroy(&r);
                 })});
  fax.push_back({"encode TIFF G4", FastestMs([&] {
                   std::vector<uint8_t> out;
                   kit_page.Encode(out, ImageFormat::Tiff);
                 }),
                 FastestMs([&] {
                   l_uint8* data = nullptr;
                   size_t size = 0;
                   pixWriteMemTiff(&data, &size, lept_g4, IFF_TIFF_G4);
                   lept_free(data);
                 })});
  Print("A4 G4 page, 300 dpi (threshold does not apply: the page is already 1-bit)", fax);
  // Only the two Leptonica pages need freeing by hand; the kit images free themselves.
  pixDestroy(&lept_page);
  pixDestroy(&lept_g4);
  return 0;
}
