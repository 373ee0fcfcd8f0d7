/*
 * Keeps a file in memory: a vector whose length is the capacity, plus a logical size and a
 * position, both ints. An empty vector marks the file as closed, so Open or Reset must come first.
 * Until then the reading, writing and seeking calls fail or return 0 or -1. Writes grow the
 * capacity through Grow in 4096-byte steps, up to INT_MAX. Seek may leave the position past the
 * size.
 */
#include "MemFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

bool MemFile::Open(int initialSize) {
  if (IsOpen()) return false;
  try {
    // The max with 1 keeps the vector non-empty even for a size of 0, because an empty buffer is
    // what IsOpen reads as closed.
    buffer_.assign(static_cast<size_t>(std::max(initialSize, 1)), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  size_ = 0;
  position_ = 0;
  return true;
}

bool MemFile::Reset() {
  if (!IsOpen() && !Open(512)) return false;
  size_ = 0;
  position_ = 0;
  return true;
}

bool MemFile::Grow(int64_t n) {
  if (n <= static_cast<int64_t>(buffer_.size())) return true;
  // The result is always strictly above n. For example, n = 5000 gives 2 × 4096 = 8192, and n =
  // 4096 also gives 8192.
  const int64_t capacity = (n / 4096 + 1) * 4096;
  if (capacity > INT_MAX) return false;
  try {
    buffer_.resize(static_cast<size_t>(capacity), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool MemFile::PutChar(int c) {
  if (!IsOpen() || !Grow(int64_t{position_} + 1)) return false;
  buffer_[static_cast<size_t>(position_)] = static_cast<uint8_t>(c);
  ++position_;
  size_ = std::max(size_, position_);
  return true;
}

int MemFile::Write(const void* data, int itemSize, int count) {
  if (!IsOpen() || data == nullptr || itemSize <= 0 || count <= 0) return 0;
  const int64_t bytes = int64_t{itemSize} * count;
  const int64_t end = int64_t{position_} + bytes;
  if (end > INT_MAX || !Grow(end)) return 0;
  // After a Seek past the size, the gap may still hold bytes left from before a Reset. Zeroing it
  // makes the gap read back as zeros.
  if (position_ > size_) std::fill(buffer_.begin() + size_, buffer_.begin() + position_, 0);
  std::memcpy(buffer_.data() + position_, data, static_cast<size_t>(bytes));
  position_ = static_cast<int>(end);
  size_ = std::max(size_, position_);
  return count;
}

int MemFile::Read(void* data, int itemSize, int count) {
  if (data == nullptr || !IsOpen() || position_ >= size_ || itemSize <= 0 || count <= 0) return 0;
  // For example, itemSize 4 and count 3 with 10 bytes left copies all 10 bytes and returns 2. The
  // bytes of the partial item still advance the position.
  const int64_t n = std::min<int64_t>(int64_t{itemSize} * count, size_ - position_);
  std::memcpy(data, buffer_.data() + position_, static_cast<size_t>(n));
  position_ += static_cast<int>(n);
  return static_cast<int>(n / itemSize);
}

bool MemFile::Seek(int offset, int origin) {
  if (!IsOpen()) return false;
  int64_t base = 0;
  switch (origin) {
    case 0:
      base = 0;
      break;
    case 1:
      base = position_;
      break;
    case 2:
      base = size_;
      break;
    default:
      return false;
  }
  // The upper bound INT_MAX keeps the cast to int exact when a large offset is added to the size.
  position_ = static_cast<int>(std::clamp<int64_t>(base + offset, 0, INT_MAX));
  return true;
}

int MemFile::GetChar() {
  if (IsEnd()) return -1;
  return buffer_[static_cast<size_t>(position_++)];
}

void MemFile::Close() {
  buffer_.clear();
  buffer_.shrink_to_fit();
  size_ = 0;
  position_ = 0;
}
