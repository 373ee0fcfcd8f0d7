// MemFile: a growable byte buffer with the reading and positioning operations of a standard-library file.
// The page importer collects each image's bytes in one before they are copied into the image object.
#pragma once

#include <cstdint>
#include <vector>

class MemFile {
 public:
  // No buffer; size, position and capacity 0.
  MemFile() = default;
  ~MemFile() { Close(); }
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;

  // Takes a buffer of max(initialSize, 1) bytes; false when one exists or it cannot be had.
  bool Open(int initialSize);
  // Empties the file, opening it with 512 bytes when it has no buffer; the capacity is kept.
  bool Reset();
  // Stores the low byte of c at the position and advances it; false without a buffer or room.
  bool PutChar(int c);
  // Makes room for n bytes: the capacity becomes the next multiple of 4096 above n when it is below n.
  // False when that memory cannot be had.
  bool Grow(int64_t n);
  // Copies itemSize x count bytes to the position; returns count, or 0 without a buffer, with null data,
  // nothing to write or no room. Writing beyond the size fills the gap with zeros.
  int Write(const void* data, int itemSize, int count);
  // Copies up to itemSize x count bytes from the position (fewer at the end) and returns the whole items
  // copied; 0 without a buffer, with null data, at or past the end, or for nothing to read.
  int Read(void* data, int itemSize, int count);
  // Moves the position to offset from the start (origin 0), the position (1) or the size (2); a negative
  // result becomes 0. False without a buffer or for another origin.
  bool Seek(int offset, int origin);
  // The position, or -1 without a buffer.
  int Tell() const { return IsOpen() ? position_ : -1; }
  // The number of bytes held, or -1 without a buffer.
  int GetSize() const { return IsOpen() ? size_ : -1; }
  // The bytes (GetSize() of them are meaningful); null without a buffer. Valid until the next write.
  const uint8_t* GetBuffer() const { return IsOpen() ? buffer_.data() : nullptr; }
  int GetCapacity() const { return static_cast<int>(buffer_.size()); }
  bool IsOpen() const { return !buffer_.empty(); }
  // True without a buffer or at or past the end.
  bool IsEnd() const { return !IsOpen() || position_ >= size_; }
  // -1 without a buffer, 1 beyond the end, else 0.
  int IsPastEnd() const { return !IsOpen() ? -1 : position_ > size_ ? 1 : 0; }
  // The byte at the position (0 to 255), advancing it; -1 at the end.
  int GetChar();
  // Frees the buffer; size and position 0.
  void Close();

 private:
  std::vector<uint8_t> buffer_;  // its size is the capacity
  int size_ = 0;
  int position_ = 0;
};
