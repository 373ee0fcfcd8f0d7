// Unchecked reads and writes of packed pixel indices within one row, for the kit's inner loops (the
// callers check the coordinates once for a whole row or block), and checked 64-bit reads and writes of
// 1-bit rows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace imaging::detail {

inline uint8_t GetIndex(const uint8_t* row, int x, int bpp) {
  switch (bpp) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    default:
      return row[x];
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
      b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (v & 15))
                  : static_cast<uint8_t>((b & 0x0F) | (v & 15) << 4);
      break;
    }
    default:
      row[x] = v;
  }
}

// Up to 8 bytes of a row starting at byte i, as a big-endian number (the row's first pixel in the top bit);
// bytes at or past `bytes` read as 0.
inline uint64_t LoadBits(const uint8_t* row, size_t bytes, size_t i) {
  uint64_t v = 0;
  if (i + 8 <= bytes) {
    std::memcpy(&v, row + i, 8);
  } else if (i < bytes) {
    uint8_t buf[8] = {};
    std::memcpy(buf, row + i, bytes - i);
    std::memcpy(&v, buf, 8);
  }
  return __builtin_bswap64(v);
}

// The 64 bits from bit p of a row with `bytes` readable bytes (bit p in the top bit); bits before the row's
// start or at or past its `bytes` bytes read as 0.
inline uint64_t FetchBits(const uint8_t* row, size_t bytes, int64_t p) {
  if (p < 0) return p <= -64 ? 0 : FetchBits(row, bytes, 0) >> -p;
  const auto i = static_cast<size_t>(p >> 3);
  const int shift = static_cast<int>(p & 7);
  const uint8_t next = i + 8 < bytes ? row[i + 8] : 0;
  return (LoadBits(row, bytes, i) << shift) | (next >> (8 - shift));  // next >> 8 is 0 for shift 0
}

// Stores bits as 8 bytes of a row from byte i, big-endian (the top bit is the first pixel); bytes at or
// past `bytes` are dropped, so nothing outside the row is written.
inline void StoreBits(uint8_t* row, size_t bytes, size_t i, uint64_t bits) {
  if (i + 8 <= bytes) {
    const uint64_t v = __builtin_bswap64(bits);
    std::memcpy(row + i, &v, 8);
  } else {
    for (size_t k = 0; i + k < bytes && k < 8; ++k) row[i + k] = static_cast<uint8_t>(bits >> (56 - 8 * k));
  }
}

}  // namespace imaging::detail
