// What the page renderer program hands back through its standard output: this header, then, for a page
// rendered, the image rows as the imaging kit keeps them (bottom row first, each padded to 4 bytes).
#pragma once

#include <cstdint>

#include "foliosplice.h"

namespace foliosplice {

// The renderer program, beside libfoliosplice.so: foliosplice-render <pdf> <page number>.
inline constexpr char kRendererProgram[] = "foliosplice-render";

struct RenderAnswer {
  int32_t result = FOLIOSPLICE_RENDER_FAILED;
  int32_t pageCount = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  int32_t xDpi = 0;
  int32_t yDpi = 0;
};

}  // namespace foliosplice
