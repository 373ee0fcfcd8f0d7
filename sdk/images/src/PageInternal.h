// Internals of CPageImage shared by its source files: a locked global block and a view of the rows of a
// packed DIB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "images/DibStore.h"
#include "win/globalmem.h"

namespace kvsdk {

// Locks a global block for the life of the object.
class LockedBlock {
 public:
  explicit LockedBlock(win::HGLOBAL block)
      : block_(block),
        data_(static_cast<uint8_t*>(win::GlobalLock(block))),
        size_(data_ ? win::GlobalSize(block) : 0) {}
  ~LockedBlock() {
    if (data_ != nullptr) win::GlobalUnlock(block_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  explicit operator bool() const { return data_ != nullptr; }
  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  // A digest of the block's bytes (0 for a block that is not locked).
  uint64_t Digest() const {
    return data_ == nullptr ? 0
                            : std::hash<std::string_view>{}({reinterpret_cast<const char*>(data_), size_});
  }

 private:
  win::HGLOBAL block_;
  uint8_t* data_;
  size_t size_;
};

// The rows of an uncompressed packed DIB, checked against the block that holds it.
struct DibRows {
  uint8_t* header = nullptr;  // start of the packed DIB
  uint8_t* bits = nullptr;    // first stored (bottom) row
  size_t stride = 0;
  int width = 0;
  int height = 0;
  int bitCount = 0;
  bool topDown = false;
  uint32_t headerSize = 0;  // header and palette bytes
  // Row y counted from the top of the picture.
  uint8_t* Row(int y) const { return bits + stride * static_cast<size_t>(topDown ? y : height - 1 - y); }
};

// Fills `rows` for the packed DIB at `data` (size bytes); false when it is compressed, malformed or does
// not fit.
bool ViewDibRows(uint8_t* data, size_t size, DibRows* rows);

// Writes `count` bits of `src` (from its bit 0) into `dst` from bit `dstBit`, keeping the other bits of
// dst; with clearTail the bits of the last written byte after the run become 0.
void BlitBits(uint8_t* dst, uint64_t dstBit, const uint8_t* src, uint64_t count, bool clearTail);

}  // namespace kvsdk
