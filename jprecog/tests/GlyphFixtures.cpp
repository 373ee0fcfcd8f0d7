// Test fixtures.
#include "GlyphFixtures.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace glyphjp::testing {

DrawnPage::DrawnPage(int w, int h)
    : width(w), height(h), bits(static_cast<size_t>((w + 7) / 8) * static_cast<size_t>(h)) {}

void DrawnPage::Ink(Rect r) {
  const int stride = (width + 7) / 8;
  for (int y = r.top; y <= r.bottom; ++y) {
    // The rectangle is inclusive. Pixel x sets bit 0x80 >> (x % 8) of byte x / 8, most significant
    // bit first: x = 10 sets 0x20 in byte 1.
    for (int x = r.left; x <= r.right; ++x) bits[static_cast<size_t>(y * stride + x / 8)] |= 0x80 >> (x % 8);
  }
}

std::vector<uint8_t> PairDatabase(const std::vector<uint16_t>& pool, const std::map<int, uint16_t>& index,
                                  std::optional<int> count) {
  std::vector<uint8_t> bytes;
  // Each word is written little-endian, low byte first.
  auto put = [&](int word) {
    bytes.push_back(static_cast<uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<uint8_t>((word >> 8) & 0xFF));
  };
  // The layout is the count first (the pool's size unless given), then the pool, then 32 768 index
  // words with 0xFFFF for any key not in index.
  put(count.value_or(static_cast<int>(pool.size())));
  for (uint16_t w : pool) put(w);
  for (int key = 0; key < 32768; ++key) {
    auto it = index.find(key);
    put(it != index.end() ? it->second : 0xFFFF);
  }
  return bytes;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace glyphjp::testing
