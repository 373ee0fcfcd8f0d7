// Fixtures for the recogniser's tests: a drawn 1-bit page, tiny glyphpost.db files, scratch folders.
#pragma once

#include <cstdint>
#include <filesystem>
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

// A folder of its own under the temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace glyphjp::testing
