// A stand-in for tintpeel in the program's tests. FAKE_TINTPEEL_RESULT (default 0) is the result; on 0 the
// output becomes an 8-bit grey image of the input's size, every pixel at level 77. Calls are appended to
// FAKE_OUTSIDE_LOG ("tintpeel <in>|<out>|<strength>").
#include <cstdlib>
#include <fstream>
#include <string>

#include "imaging/Image.h"
#include "win/codepage.h"

extern "C" __attribute__((visibility("default"))) int TransFormatCMYK_K(const char16_t* inPath,
                                                                        const char16_t* outPath,
                                                                        int strength) {
  if (inPath == nullptr || outPath == nullptr) return 1;
  const std::string in = win::Utf16ToUtf8(inPath), out = win::Utf16ToUtf8(outPath);
  if (const char* log = std::getenv("FAKE_OUTSIDE_LOG")) {
    std::ofstream(log, std::ios::app) << "tintpeel " << in << "|" << out << "|" << strength << "\n";
  }
  const char* scripted = std::getenv("FAKE_TINTPEEL_RESULT");
  const int result = scripted ? std::atoi(scripted) : 0;
  if (result != 0) return result;
  imaging::Image page;
  if (!page.Load(in)) return 2;
  imaging::Image grey;
  grey.Create(page.Width(), page.Height(), 8);
  grey.SetGreyPalette();
  grey.Clear(77);
  return grey.Save(out, imaging::ImageFormat::Bmp) ? 0 : 3;
}
