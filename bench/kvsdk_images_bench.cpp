// Times the SDK's DIB store against the imaging kit on the same pages: a quarter turn and the conversion
// to 8-bit grey of a 300 dpi A4 page at 1, 8 and 24 bits. Each step runs several times and the fastest run
// counts; the table gives both times and the store's time divided by the kit's (goal: at most 1.5).
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "images/DibConvert.h"
#include "images/DibStore.h"
#include "imaging/Image.h"

namespace {

using imaging::Image;

volatile uint8_t g_sink;  // keeps copies from being optimised away

using bench::FastestMs;

// A 300 dpi A4 page with lines of dark text on a light, slightly varying ground.
Image MakePage(int bpp) {
  Image page;
  page.Create(2480, 3508, 24);
  for (int y = 0; y < page.Height(); ++y) {
    uint8_t* row = page.Row(y);
    for (int x = 0; x < page.Width(); ++x) {
      row[x * 3] = static_cast<uint8_t>(230 + (x * 7 + y * 3) % 25);
      row[x * 3 + 1] = static_cast<uint8_t>(235 + (x + y) % 20);
      row[x * 3 + 2] = static_cast<uint8_t>(240 + (x * 3 + y * 5) % 15);
    }
  }
  const std::string line = "The quick brown fox jumps over the lazy dog 0123456789 - page text";
  for (int top = 3300, n = 0; top > 150; top -= 60, ++n)
    page.DrawText(150, top, line.substr(0, static_cast<size_t>(30 + n % 36)), 40, false,
                  imaging::MakeRgb(20, 20, 40));
  if (bpp == 8) page.GrayScale();
  if (bpp == 1) page.Threshold(128);
  return page;
}

// The same page as a store image, through the packed-DIB hand-over.
kvsdk::DibImage* ToStore(const Image& page) {
  std::vector<uint8_t> packed(page.PackedDibSize());
  page.WritePackedDib(packed);
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, packed.size());
  std::copy(packed.begin(), packed.end(), static_cast<uint8_t*>(win::GlobalLock(block)));
  win::GlobalUnlock(block);
  return kvsdk::DibAttachHandle(block);
}

}  // namespace

int main() {
  std::printf("%-26s %10s %10s %8s\n", "step (A4, 300 dpi)", "store ms", "kit ms", "ratio");
  bool ok = true;
  for (int bpp : {1, 8, 24}) {
    const Image page = MakePage(bpp);
    kvsdk::DibImage* dib = ToStore(page);
    if (dib == nullptr) {
      std::fprintf(stderr, "cannot attach the %d-bit page\n", bpp);
      return 1;
    }
    Image work;
    struct Step {
      std::string name;
      std::function<kvsdk::DibImage*()> store;
      std::function<void()> kit;
    };
    const Step steps[] = {
        {"quarter turn", [&] { return kvsdk::DibRotate90(dib, 0); }, [&] { work.RotateRight(); }},
        // A grey page is only copied by both sides (the kit's own grey scale leaves it alone in place).
        {bpp == 8 ? "to 8-bit grey (copy)" : "to 8-bit grey", [&] { return kvsdk::DibToGray8(dib); },
         [&] {
           if (bpp == 8) {
             Image copy(work);
             g_sink = copy.Row(copy.Height() - 1)[0];
           } else {
             work.GrayScale();
           }
         }},
    };
    for (const Step& step : steps) {
      kvsdk::DibImage* out = nullptr;
      double storeMs = FastestMs([&] { kvsdk::DibFree(out), out = nullptr; }, [&] { out = step.store(); });
      kvsdk::DibFree(out);
      double kitMs = FastestMs([&] { work = page; }, step.kit);
      double ratio = storeMs / kitMs;
      ok = ok && ratio <= 1.5;
      std::printf("%-20s %2d bit %10.2f %10.2f %8.2f\n", step.name.c_str(), bpp, storeMs, kitMs, ratio);
    }
    kvsdk::DibFree(dib);
  }
  std::printf("goal (ratio at most 1.5): %s\n", ok ? "met" : "NOT met");
  return 0;
}
