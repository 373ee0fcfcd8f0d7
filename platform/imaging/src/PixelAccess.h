// Unchecked reads and writes of packed pixel indices within one row, for the kit's inner loops; the
// callers check the coordinates once for a whole row or block.
#pragma once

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

}  // namespace imaging::detail
