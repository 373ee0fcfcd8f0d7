// The growing UTF-8 text into which the page driver writes the recognised text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace textmill {

struct TextBuffer {
  std::string data;      // the text, UTF-8
  int32_t capacity = 0;  // bytes set aside for the text and its terminating NUL

  int32_t length() const { return static_cast<int32_t>(data.size()); }
};

// Bytes a new buffer sets aside, and the extra room it takes each time it grows.
inline constexpr int32_t kTextBufferStep = 500;

// Returns a new empty buffer with kTextBufferStep bytes of capacity, owned by the caller, or null when
// memory is short.
std::unique_ptr<TextBuffer> NewTextBuffer();

// Appends `text`. When the text and its NUL would not fit, the capacity first grows by the text's length
// plus kTextBufferStep. Returns 0, or -1 when the buffer could not grow (its text is then unchanged).
int AppendText(TextBuffer& buffer, std::string_view text);

}  // namespace textmill
