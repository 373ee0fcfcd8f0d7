// Unchecked reads and writes of packed pixel indices within one row, for the kit's inner loops; the
// callers check the coordinates once for a whole row or block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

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

// Copies n bits (n >= 0) from bit `from` of the row src (src_bytes long) to bit `to` of the row dst
// (dst_bytes long), most significant bit first. Nothing outside either row is read or written.
inline void CopyBits(const uint8_t* src, size_t src_bytes, int64_t from, uint8_t* dst, size_t dst_bytes,
                     int64_t to, int n) {
  // Up to 8 bytes starting at byte i, as a big-endian number; bytes past the end read as 0.
  auto load = [](const uint8_t* row, size_t bytes, size_t i) -> uint64_t {
    uint64_t v;
    if (i + 8 <= bytes) {
      std::memcpy(&v, row + i, 8);
    } else {
      uint8_t buf[8] = {};
      std::memcpy(buf, row + i, bytes - i);
      std::memcpy(&v, buf, 8);
    }
    return __builtin_bswap64(v);
  };
  while (n > 0) {
    const int chunk = std::min(n, 56);
    const auto si = static_cast<size_t>(from >> 3);
    const int sshift = static_cast<int>(from & 7);
    const uint64_t bits = (load(src, src_bytes, si) << sshift) >> (64 - chunk) << (64 - chunk);  // MSB-aligned
    const auto di = static_cast<size_t>(to >> 3);
    const int dshift = static_cast<int>(to & 7);
    const int span = (dshift + chunk + 7) / 8;  // bytes touched in dst, at most 8
    const uint64_t mask = (~uint64_t{0} >> (64 - chunk) << (64 - chunk)) >> dshift;
    const uint64_t merged = (load(dst, dst_bytes, di) & ~mask) | (bits >> dshift);
    if (di + 8 <= dst_bytes) {
      const uint64_t out = __builtin_bswap64(merged);  // the bytes past `span` are written back unchanged
      std::memcpy(dst + di, &out, 8);
    } else {
      for (int k = 0; k < span; ++k) dst[di + static_cast<size_t>(k)] = static_cast<uint8_t>(merged >> (56 - 8 * k));
    }
    from += chunk;
    to += chunk;
    n -= chunk;
  }
}

}  // namespace imaging::detail
