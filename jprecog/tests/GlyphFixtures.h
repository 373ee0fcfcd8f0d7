// Fixtures for the recogniser's tests: a drawn 1-bit page, tiny glyphpost.db files written to a file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "SegmentationLists.h"

namespace glyphjp::testing {

// A white 1-bit page on which rectangles are inked.
struct DrawnPage {
  DrawnPage(int width, int height);
  void Ink(Rect rect);
  int width, height;
  std::vector<uint8_t> bits;
};

// The bytes of a glyphpost.db: the count (the pool's size unless given), the pool, then 32 768 index
// words, 0xFFFF except those given.
std::vector<uint8_t> PairDatabase(const std::vector<uint16_t>& pool, const std::map<int, uint16_t>& index,
                                  std::optional<int> count = std::nullopt);

// Writes `bytes` to the file at `path`.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace glyphjp::testing
