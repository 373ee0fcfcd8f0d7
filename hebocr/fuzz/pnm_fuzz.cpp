// Fuzz target for the PNM reader. Small pages that it accepts also go through the whole engine, so the
// labelling, segmentation and classifier see arbitrary ink.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "PageImage.h"
#include "PageRecognizer.h"
#include "TextBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  if (stream == nullptr) return 0;
  std::unique_ptr<textmill::PageImage> page = textmill::LoadPnmStream(stream);
  std::fclose(stream);
  if (!page || int64_t{page->width} * page->height > 160 * 160) return 0;
  auto buffer = textmill::NewTextBuffer();
  if (!buffer) return 0;
  page->flags = textmill::kFlagRecognize | textmill::kFlagPoints | textmill::kFlagIndentMark |
                textmill::kFlagDrawLayout | textmill::kFlagMarkUnknown;
  textmill::RecognizePage(*page, *buffer);
  return 0;
}
