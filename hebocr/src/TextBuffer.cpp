// The text buffer: grows only when needed, by the appended length plus a fixed step.
#include "TextBuffer.h"

#include <limits>
#include <new>

namespace textmill {

// A failed allocation becomes a null return rather than an exception.
std::unique_ptr<TextBuffer> NewTextBuffer() {
  try {
    auto buffer = std::make_unique<TextBuffer>();
    buffer->data.reserve(kTextBufferStep);
    buffer->capacity = kTextBufferStep;
    return buffer;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int AppendText(TextBuffer& buffer, std::string_view text) {
  const int64_t n = static_cast<int64_t>(text.size());
  // The >= keeps room for the NUL: capacity 500, length 490 and 10 new bytes give 500 >= 500, so
  // capacity becomes 500 + 10 + 500 = 1010.
  if (buffer.length() + n >= buffer.capacity) {
    const int64_t grown = int64_t{buffer.capacity} + n + kTextBufferStep;
    // Capacity is an int32_t, so growth beyond its range fails before anything is reserved.
    if (grown > std::numeric_limits<int32_t>::max()) return -1;
    try {
      buffer.data.reserve(static_cast<size_t>(grown));
    } catch (const std::exception&) {
      return -1;
    }
    buffer.capacity = static_cast<int32_t>(grown);
  }
  buffer.data.append(text);
  return 0;
}

}  // namespace textmill
