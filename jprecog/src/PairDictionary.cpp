// Loading and reading the pair dictionary.
#include "PairDictionary.h"

#include <fstream>
#include <iterator>

#include "CodeIndex.h"

namespace glyphjp {

// Reads the whole file into memory; an unreadable file returns false before the dictionary is
// touched.
bool PairDictionary::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadBytes(bytes);
}

bool PairDictionary::LoadBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() < 2) return false;
  // The count is little-endian.
  const size_t n = bytes[0] | (bytes[1] << 8);
  if (n > kPairPoolRoom) return false;
  // A count of 10 needs 2 + 2 * 32 778 = 65 558 bytes; trailing bytes are ignored.
  if (bytes.size() < 2 + 2 * (n + kPairIndexWords)) return false;
  auto word = [&](size_t at) { return static_cast<uint16_t>(bytes[2 + 2 * at] | (bytes[3 + 2 * at] << 8)); };
  std::vector<uint16_t> pool(n), index(kPairIndexWords);
  for (size_t i = 0; i < n; ++i) pool[i] = word(i);
  for (size_t i = 0; i < kPairIndexWords; ++i) index[i] = word(n + i);
  // Assigned only after every check has passed, so a failed load keeps the previous dictionary.
  pool_ = std::move(pool);
  index_ = std::move(index);
  return true;
}

std::span<const uint16_t> PairDictionary::Followers(int key) const {
  // Key 0, negative keys and keys past the index give no list.
  if (key <= 0 || key >= static_cast<int>(index_.size())) return {};
  const size_t offset = index_[static_cast<size_t>(key)];
  if (offset == kNoList || offset >= pool_.size()) return {};
  size_t end = offset;
  while (end < pool_.size() && pool_[end] != 0) ++end;
  return std::span<const uint16_t>(pool_).subspan(offset, end - offset);
}

int PairKey(int code) { return (LeadByte(code) & 0x7F) * 256 + TrailByte(code); }

// The trail byte goes high and the lead byte low, so the two bytes lie lead-first in memory.
int PairWord(int code) { return TrailByte(code) * 256 + LeadByte(code); }

}  // namespace glyphjp
