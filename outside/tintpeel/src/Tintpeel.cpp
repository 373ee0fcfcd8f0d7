// The export of tintpeel: files in, file out, no exception across the boundary.
#include "tintpeel.h"

#include <exception>
#include <string>

#include "BackgroundPeeler.h"
#include "imaging/Image.h"
#include "win/codepage.h"

// No exception crosses the C boundary, because any std::exception becomes code 3.
extern "C" int TransFormatCMYK_K(const char16_t* inPath, const char16_t* outPath, int strength) {
  try {
    // Checking the first unit is what rejects an empty path.
    if (inPath == nullptr || outPath == nullptr || *inPath == 0 || *outPath == 0) return 1;
    imaging::Image page;
    // A missing file and a file that is not a readable BMP both give 2.
    if (!page.Load(win::Utf16ToUtf8(inPath), imaging::ImageFormat::Bmp)) return 2;
    imaging::Image cleaned;
    if (!tintpeel::PeelBackground(page, strength, cleaned)) return 3;
    return cleaned.Save(win::Utf16ToUtf8(outPath), imaging::ImageFormat::Bmp) ? 0 : 3;
  } catch (const std::exception&) {
    return 3;
  }
}
