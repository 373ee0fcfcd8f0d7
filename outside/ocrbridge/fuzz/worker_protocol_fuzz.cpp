// Fuzz target for the messages between the bridge and its engine workers: any bytes as a frame (a header,
// then a body) and as the body of each kind. A text that decodes must encode back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "WorkerProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ocrbridge;
  const std::span<const uint8_t> bytes(data, size);
  const std::span<const uint8_t> body =
      bytes.size() >= kFrameHeaderBytes ? bytes.subspan(kFrameHeaderBytes) : bytes;
  if (bytes.size() >= kFrameHeaderBytes) {
    const std::optional<FrameHeader> header =
        DecodeFrameHeader(bytes.first(kFrameHeaderBytes), kMaxPageBytes);
    if (header && header->length > kMaxPageBytes) __builtin_trap();
  }
  bool started = false;
  DecodeReady(body, started);
  imaging::Image page;
  const bool decoded = DecodePage(body, page);
  if (decoded && (!page.IsValid() || page.XDpi() < 1 || page.YDpi() < 1)) __builtin_trap();
  // The worker's way, keeping the body's bytes for the pixels, reads the same page or refuses it alike.
  imaging::Image kept;
  if (DecodePage(std::vector<uint8_t>(body.begin(), body.end()), kept) != decoded) __builtin_trap();
  if (decoded &&
      (kept.Width() != page.Width() || kept.Height() != page.Height() ||
       kept.BitsPerPixel() != page.BitsPerPixel() || kept.XDpi() != page.XDpi() ||
       kept.YDpi() != page.YDpi() || kept.PaletteSize() != page.PaletteSize() ||
       !std::equal(kept.Bits().begin(), kept.Bits().end(), page.Bits().begin(), page.Bits().end()))) {
    __builtin_trap();
  }
  for (int i = 0; decoded && i < page.PaletteSize(); ++i)
    if (!(kept.GetPaletteColor(i) == page.GetPaletteColor(i))) __builtin_trap();
  bool recognised = false;
  PageText text;
  if (DecodeText(body, recognised, text)) {
    const std::vector<uint8_t> again = EncodeText(recognised, text);
    if (again.size() != kFrameHeaderBytes + body.size() ||
        !std::equal(body.begin(), body.end(), again.begin() + kFrameHeaderBytes)) {
      __builtin_trap();
    }
  }
  return 0;
}
