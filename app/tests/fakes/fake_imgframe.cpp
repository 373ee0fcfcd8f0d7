// A stand-in for imgframe in the program's tests. FAKE_IMGFRAME_RESULT (default 0) is the result; on 0 the
// output becomes an 8-bit grey image of the input's size, every pixel at level 200. Calls are appended to
// FAKE_OUTSIDE_LOG ("imgframe <in>|<out>|<red>,<green>,<blue>,<a>,<b>").
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "imaging/Image.h"
#include "win/codepage.h"

extern "C" __attribute__((visibility("default"))) int32_t ImageGetFrame(const char16_t* inPath,
                                                                        const char16_t* outPath, int red,
                                                                        int green, int blue, int a, int b) {
  if (inPath == nullptr || outPath == nullptr) return 1;
  const std::string in = win::Utf16ToUtf8(inPath), out = win::Utf16ToUtf8(outPath);
  if (const char* log = std::getenv("FAKE_OUTSIDE_LOG")) {
    std::ofstream(log, std::ios::app) << "imgframe " << in << "|" << out << "|" << red << "," << green << ","
                                      << blue << "," << a << "," << b << "\n";
  }
  const char* scripted = std::getenv("FAKE_IMGFRAME_RESULT");
  const int result = scripted ? std::atoi(scripted) : 0;
  if (result != 0) return result;
  imaging::Image page;
  if (!page.Load(in)) return 2;
  imaging::Image grey;
  grey.Create(page.Width(), page.Height(), 8);
  grey.SetGreyPalette();
  grey.Clear(200);
  return grey.Save(out, imaging::ImageFormat::Bmp) ? 0 : 3;
}
