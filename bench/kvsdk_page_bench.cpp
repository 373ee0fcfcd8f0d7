// Times the SDK page image's binarisation and deskew against Leptonica on a 300 dpi A4 grey text page
// turned by 2 degrees: Otsu binarisation against pixOtsuAdaptiveThreshold (one tile, the whole page), the
// two-shear deskew against pixFindSkew and a rotation. The skew left after each deskew is measured with
// pixFindSkew. Goals: the SDK within 2 times Leptonica's time, at most 0.1 degree left.
#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "images/CPageImage.h"
#include "images/DibUtil.h"
#include "imaging/Image.h"

namespace {

constexpr double kDegrees = 2.0;

using bench::FastestMs;

// A 300 dpi A4 grey page of text lines, turned clockwise by kDegrees, as a packed DIB.
std::vector<uint8_t> MakeSkewedPage() {
  imaging::Image page;
  page.Create(2480, 3508, 8);
  page.SetGreyPalette();
  page.Clear(250);
  page.SetXDpi(300);
  page.SetYDpi(300);
  const std::string line = "The quick brown fox jumps over the lazy dog 0123456789 - page text";
  for (int top = 200, n = 0; top < 3300; top += 60, ++n)
    page.DrawText(150, top, line.substr(0, static_cast<size_t>(30 + n % 36)), 40, false,
                  imaging::MakeRgb(30, 30, 30));
  std::vector<uint8_t> packed(page.PackedDibSize());
  page.WritePackedDib(packed);
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, packed.size());
  std::memcpy(win::GlobalLock(block), packed.data(), packed.size());
  win::GlobalUnlock(block);
  kvsdk::RotateColorDIB(block, kDegrees * M_PI / 180);
  packed.assign(static_cast<uint8_t*>(win::GlobalLock(block)),
                static_cast<uint8_t*>(win::GlobalLock(block)) + win::GlobalSize(block));
  win::GlobalUnlock(block);
  win::GlobalUnlock(block);
  win::GlobalFree(block);
  return packed;
}

win::HGLOBAL ToBlock(const std::vector<uint8_t>& bytes) {
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, bytes.size());
  std::memcpy(win::GlobalLock(block), bytes.data(), bytes.size());
  win::GlobalUnlock(block);
  return block;
}

// A 1-bit PIX of a working image (rows of (w + 7) / 8 bytes, set bit black).
PIX* ToPix(const uint8_t* bits, int w, int h) {
  PIX* pix = pixCreate(w, h, 1);
  const size_t rowBytes = (static_cast<size_t>(w) + 7) / 8;
  for (int y = 0; y < h; ++y) {
    l_uint32* line = pixGetData(pix) + static_cast<size_t>(y) * pixGetWpl(pix);
    for (size_t i = 0; i < rowBytes; ++i) SET_DATA_BYTE(line, static_cast<int>(i), bits[rowBytes * y + i]);
  }
  return pix;
}

float SkewOf(PIX* pix) {
  float angle = 0, confidence = 0;
  pixFindSkew(pix, &angle, &confidence);
  return angle;
}

}  // namespace

int main() {
  setMsgSeverity(L_SEVERITY_NONE);
  const std::vector<uint8_t> packed = MakeSkewedPage();
  kvsdk::CPageImage page;
  if (page.LoadDIB(ToBlock(packed)) != 0) {
    std::fprintf(stderr, "cannot load the page\n");
    return 1;
  }
  const auto [w, h] = page.GetSize();

  // Leptonica's copy of the same grey page.
  PIX* grey = pixCreate(w, h, 8);
  {
    const auto* header = reinterpret_cast<const kvsdk::DibInfoHeader*>(packed.data());
    const uint8_t* rows = packed.data() + header->biSize + 1024;
    const size_t stride = (static_cast<size_t>(w) + 3) / 4 * 4;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixSetPixel(grey, x, y, rows[stride * (h - 1 - y) + x]);
  }

  const double ourBinarise = FastestMs([] {}, [&] { page.BinarizeGrey(); });
  PIX* leptBinary = nullptr;
  const double leptBinarise =
      FastestMs([&] { pixDestroy(&leptBinary); },
                [&] { pixOtsuAdaptiveThreshold(grey, w, h, 0, 0, 0.1f, nullptr, &leptBinary); });

  // The SDK is told the skew (the engine has it from its page segmenter); Leptonica finds it.
  const int a = -10000, b = static_cast<int>(std::lround(10000 * std::tan(kDegrees * M_PI / 180)));
  // The 1-bit path: the binarised page as a page of its own, turned by the two shears.
  const size_t bitsSize = static_cast<size_t>(page.RowBytes()) * h;
  win::HGLOBAL bits = win::GlobalAlloc(win::GHND, bitsSize);
  std::memcpy(win::GlobalLock(bits), win::GlobalLock(page.GetBitsHandle()), bitsSize);
  win::GlobalUnlock(bits);
  win::GlobalUnlock(page.GetBitsHandle());
  kvsdk::CPageImage mono;
  mono.AttachBits(bits, w, h);
  win::HGLOBAL out = win::GlobalAlloc(win::GHND, bitsSize);
  const double ourDeskew = FastestMs([] {}, [&] { mono.Deskew(a, b, 0, 0, w, h, out); });
  // The grey path: the source turned and loaded again (binarised on load).
  win::HGLOBAL turned = win::GlobalAlloc(win::GHND, 16);
  kvsdk::CPageImage reloaded;
  const double ourGreyDeskew =
      FastestMs([] {},
                [&] {
                  page.Deskew(a, b, 0, 0, w, h, turned);
                  win::HGLOBAL copy = win::GlobalAlloc(win::GMEM_MOVEABLE, win::GlobalSize(turned));
                  std::memcpy(win::GlobalLock(copy), win::GlobalLock(turned), win::GlobalSize(turned));
                  win::GlobalUnlock(copy);
                  win::GlobalUnlock(turned);
                  reloaded.LoadDIB(copy);
                });
  PIX* leptDeskewed = nullptr;
  float found = 0;
  const double leptFind = FastestMs([] {}, [&] { found = SkewOf(leptBinary); });
  const double leptRotate = FastestMs([&] { pixDestroy(&leptDeskewed); },
                                      [&] {
                                        leptDeskewed =
                                            pixRotate(leptBinary, static_cast<float>(found * M_PI / 180),
                                                      L_ROTATE_SHEAR, L_BRING_IN_WHITE, 0, 0);
                                      });

  PIX* ours = ToPix(static_cast<const uint8_t*>(win::GlobalLock(out)), w, h);
  win::GlobalUnlock(out);
  const float ourLeft = std::fabs(SkewOf(ours));
  PIX* oursGrey = ToPix(static_cast<const uint8_t*>(win::GlobalLock(reloaded.GetBitsHandle())),
                        reloaded.GetSize().first, reloaded.GetSize().second);
  win::GlobalUnlock(reloaded.GetBitsHandle());
  const float ourGreyLeft = std::fabs(SkewOf(oursGrey));
  pixDestroy(&oursGrey);
  win::GlobalFree(turned);
  const float leptLeft = std::fabs(SkewOf(leptDeskewed));

  std::printf("A4 grey text page at 300 dpi (%d x %d), turned by %.1f degrees\n", w, h, kDegrees);
  std::printf("%-34s %10s %12s %8s\n", "step", "SDK ms", "Leptonica ms", "ratio");
  std::printf("%-34s %10.1f %12.1f %8.2f\n", "binarise (Otsu, whole page)", ourBinarise, leptBinarise,
              ourBinarise / leptBinarise);
  std::printf("%-34s %10.1f %12.1f %8.2f\n", "deskew (SDK shears; find + rotate)", ourDeskew,
              leptFind + leptRotate, ourDeskew / (leptFind + leptRotate));
  std::printf("%-34s %10.1f %12.1f %8.2f\n", "deskew (SDK shears; rotate only)", ourDeskew, leptRotate,
              ourDeskew / leptRotate);
  std::printf("%-34s %10.1f %12.1f %8.2f\n", "grey deskew + binarise; find + rot.", ourGreyDeskew,
              leptFind + leptRotate, ourGreyDeskew / (leptFind + leptRotate));
  std::printf("%-34s %10.1f %12.1f %8.2f\n", "binarise + deskew", ourBinarise + ourDeskew,
              leptBinarise + leptFind + leptRotate,
              (ourBinarise + ourDeskew) / (leptBinarise + leptFind + leptRotate));
  std::printf("skew left: SDK 1-bit %.3f, SDK grey %.3f, Leptonica %.3f degrees (Leptonica found %.3f)\n",
              ourLeft, ourGreyLeft, leptLeft, found);
  const bool met = (ourBinarise + ourDeskew) <= 2 * (leptBinarise + leptFind + leptRotate) &&
                   ourLeft <= 0.1 && ourGreyLeft <= 0.1;
  std::printf("goal (within 2 times, at most 0.1 degree left): %s\n", met ? "met" : "NOT met");
  pixDestroy(&ours);
  pixDestroy(&leptDeskewed);
  pixDestroy(&leptBinary);
  pixDestroy(&grey);
  win::GlobalFree(out);
  return 0;
}
