// The export of imgframe: files in, file out, no exception across the boundary.
#include "imgframe.h"

#include <exception>

#include "FormLines.h"
#include "imaging/Image.h"
#include "win/codepage.h"

namespace {

// Clamps a colour argument into a byte, so 300 becomes 255 and -5 becomes 0.
uint8_t Channel(int value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

}  // namespace

extern "C" int32_t ImageGetFrame(const char16_t* inPath, const char16_t* outPath, int red, int green,
                                 int blue, int, int) {
  try {
    if (inPath == nullptr || outPath == nullptr || *inPath == 0 || *outPath == 0) return 1;
    imaging::Image page;
    if (!page.Load(win::Utf16ToUtf8(inPath))) return 2;
    // A failed line removal (empty page or Leptonica failure) reports the same code as an
    // unreadable input.
    if (!imgframe::RemoveFormLines(page, imaging::MakeRgb(Channel(red), Channel(green), Channel(blue))))
      return 2;
    return page.Save(win::Utf16ToUtf8(outPath), imaging::ImageFormat::Bmp) ? 0 : 3;
  } catch (const std::exception&) {
    // Any std::exception, even one thrown while loading or removing lines, reports 3.
    return 3;
  }
}
