// The common step of the fakes of the page-cleaning libraries (tintpeel, imgframe): the call is logged to
// FAKE_OUTSIDE_LOG, the scripted result (an environment variable, default 0) returned, and on 0 the output
// becomes an 8-bit grey image of the input's size with every pixel at `level`.
#pragma once

#include <cstdlib>
#include <string>

#include "ScriptedNumbers.h"
#include "imaging/Image.h"

namespace fakes {

inline int ScriptedGreyPage(const std::string& logLine, const char* resultVariable, const std::string& in,
                            const std::string& out, uint8_t level) {
  LogCall(logLine);
  const char* scripted = std::getenv(resultVariable);
  const int result = scripted ? std::atoi(scripted) : 0;
  if (result != 0) return result;
  imaging::Image page;
  if (!page.Load(in)) return 2;
  imaging::Image grey;
  grey.Create(page.Width(), page.Height(), 8);
  grey.SetGreyPalette();
  grey.Clear(level);
  return grey.Save(out, imaging::ImageFormat::Bmp) ? 0 : 3;
}

}  // namespace fakes
