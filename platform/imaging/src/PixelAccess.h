// Unchecked reads and writes of packed pixel indices within one row, for the kit's inner loops (the
// callers check the coordinates once for a whole row or block), and a word-at-a-time 1-bit row writer.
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

// Writes one 1-bit row from left to right, most significant bit first. Pieces are gathered in a 64-bit
// register and stored a whole word at a time, so every byte of the row is written once and never read
// back. Nothing outside the row's `bytes` bytes is written, whatever is appended.
class BitRowWriter {
 public:
  BitRowWriter(uint8_t* row, size_t bytes) : row_(row), bytes_(bytes) {}

  // Appends n bits (none when n <= 0) of value bit (0 or 1).
  void Fill(int bit, int64_t n) {
    const uint64_t ones = bit ? ~uint64_t{0} : 0;
    while (n > 0) {
      const int k = static_cast<int>(std::min<int64_t>(n, 64 - filled_));
      Put(ones << (64 - k), k);
      n -= k;
    }
  }

  // Appends a whole 64-bit word (first pixel in the top bit).
  void PutWord(uint64_t bits) {
    const int f = filled_;
    if (f == 0) {
      acc_ = bits;
      Store();
      return;
    }
    Put(bits & (~uint64_t{0} << f), 64 - f);
    Put(bits << (64 - f), f);
  }

  // Fills the rest of the row, padding included, with bit and stores the last word.
  void Finish(int bit) {
    Fill(bit, static_cast<int64_t>(bytes_ > pos_ ? bytes_ - pos_ : 0) * 8 - filled_);
    if (filled_ > 0) Store();
  }

 private:
  // Appends the top k bits of bits (1 <= k <= 64 - filled_; the other bits zero).
  void Put(uint64_t bits, int k) {
    acc_ |= bits >> filled_;
    filled_ += k;
    if (filled_ == 64) Store();
  }

  void Store() {
    if (pos_ + 8 <= bytes_) {
      const uint64_t out = __builtin_bswap64(acc_);
      std::memcpy(row_ + pos_, &out, 8);
    } else {
      for (size_t k = 0; pos_ + k < bytes_ && k < 8; ++k) row_[pos_ + k] = static_cast<uint8_t>(acc_ >> (56 - 8 * k));
    }
    pos_ += 8;
    acc_ = 0;
    filled_ = 0;
  }

  uint8_t* row_;
  size_t bytes_;
  size_t pos_ = 0;  // byte where the word being gathered goes
  uint64_t acc_ = 0;
  int filled_ = 0;  // bits gathered in acc_, from the top
};

}  // namespace imaging::detail
