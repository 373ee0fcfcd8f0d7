// Unchecked reads and writes of packed pixel indices within one row, for the kit's inner loops; the
// callers check the coordinates once for a whole row or block.
#pragma once

#include <algorithm>
#include <cstdint>

namespace imaging::detail {

inline uint8_t GetIndex(const uint8_t* row, int x, int bpp) {
  switch (bpp) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    default: return row[x];
  }
}

inline void SetIndex(uint8_t* row, int x, int bpp, uint8_t v) {
  switch (bpp) {
    case 1: {
      const auto bit = static_cast<uint8_t>(0x80 >> (x & 7));
      row[x >> 3] = v ? static_cast<uint8_t>(row[x >> 3] | bit) : static_cast<uint8_t>(row[x >> 3] & ~bit);
      break;
    }
    case 4: {
      uint8_t& b = row[x >> 1];
      b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (v & 15)) : static_cast<uint8_t>((b & 0x0F) | (v & 15) << 4);
      break;
    }
    default: row[x] = v;
  }
}

// Copies n bits (n >= 0) from bit `from` of the row src (src_bytes long) to bit `to` of the row dst,
// most significant bit first. Source bytes beyond src_bytes are never read.
inline void CopyBits(const uint8_t* src, size_t src_bytes, int64_t from, uint8_t* dst, int64_t to, int n) {
  auto read = [&](int64_t pos, int count) -> uint32_t {  // 1..8 bits, right-aligned
    const size_t i = static_cast<size_t>(pos >> 3);
    const int shift = static_cast<int>(pos & 7);
    const uint32_t word = static_cast<uint32_t>(src[i]) << 8 | (i + 1 < src_bytes ? src[i + 1] : 0u);
    return (word >> (16 - shift - count)) & ((1u << count) - 1);
  };
  while (n > 0) {
    const int shift = static_cast<int>(to & 7);
    const int count = std::min(n, 8 - shift);
    const uint32_t bits = read(from, count);
    uint8_t& b = dst[to >> 3];
    const auto mask = static_cast<uint8_t>(((1u << count) - 1) << (8 - shift - count));
    b = static_cast<uint8_t>((b & ~mask) | (bits << (8 - shift - count)));
    from += count;
    to += count;
    n -= count;
  }
}

}  // namespace imaging::detail
