// Times the SDK's connected-component extractor CNCRec against Leptonica's pixConnComp (8-connected) on a
// 300 dpi A4 text page (1 bit). The fastest of several runs counts. Goal: no slower than Leptonica.
#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "images/CNCRec.h"
#include "imaging/Image.h"

namespace {

using bench::FastestMs;

}  // namespace

int main() {
  setMsgSeverity(L_SEVERITY_NONE);
  // A 300 dpi A4 page of text lines, 1 bit, set bit black, rows from the top.
  imaging::Image page;
  page.Create(2480, 3508, 24);
  page.Clear(255);
  const std::string line = "The quick brown fox jumps over the lazy dog 0123456789 - page text";
  for (int top = 3300, n = 0; top > 150; top -= 60, ++n)
    page.DrawText(150, top, line.substr(0, static_cast<size_t>(30 + n % 36)), 40, false,
                  imaging::MakeRgb(0, 0, 0));
  const int w = page.Width(), h = page.Height();
  const size_t rowBytes = (static_cast<size_t>(w) + 7) / 8;
  std::vector<uint8_t> bits(rowBytes * h, 0);
  PIX* pix = pixCreate(w, h, 1);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = page.Row(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      if (row[3 * x] < 128) {
        bits[rowBytes * y + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        pixSetPixel(pix, x, y, 1);
      }
    }
  }
  int ours = 0;
  const double ourMs = FastestMs([&] {
    kvsdk::CNCRec rec;
    rec.Setup(bits.data(), w, h, 300);
    rec.Run();
    ours = rec.Count();
  });
  int theirs = 0;
  const double leptMs = FastestMs([&] {
    BOXA* boxes = pixConnComp(pix, nullptr, 8);
    theirs = boxaGetCount(boxes);
    boxaDestroy(&boxes);
  });
  pixDestroy(&pix);
  std::printf("connected components of an A4 text page at 300 dpi (%d x %d)\n", w, h);
  std::printf("%-24s %10s %12s %8s\n", "", "CNCRec ms", "Leptonica ms", "ratio");
  std::printf("%-24s %10.1f %12.1f %8.2f\n", "8-connected components", ourMs, leptMs, ourMs / leptMs);
  std::printf("components: CNCRec %d (runs bridge gaps of up to two pixels in a byte), Leptonica %d\n", ours,
              theirs);
  std::printf("goal (no slower than Leptonica): %s\n", ourMs <= leptMs ? "met" : "NOT met");
  return 0;
}
