// The pair dictionary glyphpost.db: for each character key, the list of characters that may follow it.
// File: a 16-bit count N (low byte first), N pool words holding lists of non-zero pair words each ended
// by a 0 word, then 32 768 index words (pool offset of a key's list, 0xFFFF for none).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glyphjp {

inline constexpr int kPairIndexWords = 32768;
inline constexpr int kPairPoolRoom = 32768;
inline constexpr uint16_t kNoList = 0xFFFF;

class PairDictionary {
 public:
  // Loads the file; false, leaving the dictionary as it was, when it cannot be read, is shorter than its
  // count or index, or counts more pool words than the pool's room.
  bool Load(const std::string& path);
  bool LoadBytes(std::span<const uint8_t> bytes);

  // The followers of the character with this key, without the ending 0 word; empty when the key has no
  // list, its offset lies outside the pool, or the list is empty. A list that runs to the pool's end
  // without its 0 word stops there.
  std::span<const uint16_t> Followers(int key) const;

 private:
  std::vector<uint16_t> pool_;
  std::vector<uint16_t> index_;
};

// The key of a CodeIndex ((lead & 0x7F) * 256 + trail; 0 has no list) and its pair word (its Shift-JIS
// bytes in text order read as a little-endian word).
int PairKey(int code);
int PairWord(int code);

}  // namespace glyphjp
