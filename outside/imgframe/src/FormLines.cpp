#include "FormLines.h"

#include <algorithm>

#include "leptpix/LeptonicaPix.h"

namespace imgframe {

namespace {

using leptpix::PixPtr;

constexpr int kDarkLevel = 128;      // grey levels below this are ink
constexpr int kMinimumLineRun = 30;  // pixels

// The shortest run that counts as a line at `dpi`: a third of an inch.
int LineRun(int dpi) { return std::max(kMinimumLineRun, dpi / 3); }

// The lines of `binary` along one direction, with the character strokes that cross them bridged back:
// `lines` gets the line pixels that are not part of a crossing stroke.
PixPtr LinesWithoutStrokes(PIX* binary, bool horizontal, int run) {
  PixPtr lines(horizontal ? pixOpenBrick(nullptr, binary, run, 1) : pixOpenBrick(nullptr, binary, 1, run));
  if (!lines) return nullptr;
  // Lines are a few pixels thick; the strokes that cross them are bridged over that thickness.
  constexpr int kBridge = 9;
  PixPtr strokes(pixSubtract(nullptr, binary, lines.get()));
  if (!strokes) return nullptr;
  PixPtr bridged(horizontal ? pixCloseBrick(nullptr, strokes.get(), 1, kBridge)
                            : pixCloseBrick(nullptr, strokes.get(), kBridge, 1));
  if (!bridged) return nullptr;
  // A bridge counts only where it stands on ink on both sides: the original page's ink.
  pixAnd(bridged.get(), bridged.get(), binary);
  // Pure line pixels: in a line, not in a bridged stroke; then widened by one pixel for the grey rim.
  pixSubtract(lines.get(), lines.get(), bridged.get());
  PixPtr widened(pixDilateBrick(nullptr, lines.get(), horizontal ? 1 : 3, horizontal ? 3 : 1));
  if (!widened) return nullptr;
  pixSubtract(widened.get(), widened.get(), bridged.get());
  return widened;
}

}  // namespace

bool RemoveFormLines(imaging::Image& page, imaging::Rgb fill) {
  leptpix::SilenceLeptonica();
  PixPtr grey = leptpix::GreyPixOf(page);
  if (!grey) return false;
  PixPtr binary(pixConvertTo1(grey.get(), kDarkLevel));
  if (!binary) return false;
  PixPtr horizontal = LinesWithoutStrokes(binary.get(), true, LineRun(page.XDpi()));
  PixPtr vertical = LinesWithoutStrokes(binary.get(), false, LineRun(page.YDpi()));
  if (!horizontal || !vertical) return false;
  pixOr(horizontal.get(), horizontal.get(), vertical.get());
  const int width = page.Width(), height = page.Height();
  const l_int32 wordsPerLine = pixGetWpl(horizontal.get());
  const l_uint32* data = pixGetData(horizontal.get());
  for (int row = 0; row < height; ++row) {
    const l_uint32* line = data + static_cast<size_t>(row) * wordsPerLine;
    for (int x = 0; x < width; ++x)
      if (GET_DATA_BIT(line, x)) page.SetPixelColor(x, height - 1 - row, fill);
  }
  return true;
}

}  // namespace imgframe
