// A buffered writer for RTF output: short template strings collect in a 9000-byte buffer, long byte ranges
// (page bodies) go straight to the stream. Every write is checked; once one fails the writer stays failed.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace flowstitch {

class RtfWriter {
 public:
  static constexpr size_t kBufferSize = 9000;
  static constexpr size_t kFlushMargin = 200;  // strings are appended while they fit below 8800 bytes

  RtfWriter() = default;
  RtfWriter(const RtfWriter&) = delete;
  RtfWriter& operator=(const RtfWriter&) = delete;

  // Sets the writer up over `stream` (not owned; the caller closes it). Fails for a null stream.
  bool Init(FILE* stream);

  // Writes the waiting bytes to the stream and flushes it. Fails when the writer is not set up or the
  // stream reports an error.
  bool Flush();

  // Appends a non-empty string, flushing first when it would pass 8800 bytes. Fails for an empty string,
  // a string longer than 8800 bytes, or a failed flush.
  bool PutString(std::string_view text);

  // Writes a byte range straight to the stream after the waiting bytes. Fails for null data, a length of
  // 0, or a writer that is not set up.
  bool PutBytes(const char* data, size_t length);

  // Releases the buffer; the writer must be set up again before use.
  void Release();

  // True once any write or flush failed.
  bool failed() const { return failed_; }

 private:
  bool WriteToStream(const char* data, size_t length);

  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  size_t capacity_ = 0;
  FILE* stream_ = nullptr;
  bool failed_ = false;
};

}  // namespace flowstitch
