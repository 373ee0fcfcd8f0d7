// Feeds arbitrary bytes to the glyphpost.db loader and reads every key's list of what loaded.
#include <cstddef>
#include <cstdint>

#include "PairDictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  glyphjp::PairDictionary dictionary;
  if (!dictionary.LoadBytes({data, size})) return 0;
  volatile unsigned sum = 0;
  for (int key = 0; key < glyphjp::kPairIndexWords; ++key) {
    for (uint16_t word : dictionary.Followers(key)) sum = sum + word;
  }
  return 0;
}
