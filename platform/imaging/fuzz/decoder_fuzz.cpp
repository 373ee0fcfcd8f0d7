// Fuzz target for one of the kit's decoders, chosen at build time by VTL_FUZZ_FORMAT: arbitrary bytes must
// decode or fail cleanly, and a decoded image must survive being written again as a packed DIB.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Small enough that a lying header cannot exhaust memory, large enough for every seed.
  imaging::Image::SetDecodePixelLimit(uint64_t{1} << 22);
  imaging::Image image;
  if (image.Decode(std::span<const uint8_t>(data, size), imaging::ImageFormat::VTL_FUZZ_FORMAT)) {
    std::vector<uint8_t> dib(image.PackedDibSize());
    image.WritePackedDib(dib);
    imaging::Image copy;
    copy.ReadPackedDib(dib);
    // Read from a block it keeps, the same image.
    imaging::Image kept;
    if (!kept.ReadPackedDib(std::vector<uint8_t>(dib), 0) || kept.Width() != copy.Width() ||
        kept.Height() != copy.Height() || kept.BitsPerPixel() != copy.BitsPerPixel() ||
        !std::equal(kept.Bits().begin(), kept.Bits().end(), copy.Bits().begin(), copy.Bits().end())) {
      __builtin_trap();
    }
  }
  return 0;
}
