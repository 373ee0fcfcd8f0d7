// Buffered RTF output with checked writes.
#include "RtfWriter.h"

#include <cstring>
#include <new>

namespace flowstitch {

// Every field is reset first, so a failed Init leaves capacity_ at 0, and Flush, PutString and
// PutBytes then refuse to run.
bool RtfWriter::Init(FILE* stream) {
  used_ = 0;
  capacity_ = 0;
  failed_ = false;
  stream_ = stream;
  if (stream == nullptr) return false;
  buffer_.reset(new (std::nothrow) char[kBufferSize]);
  if (!buffer_) return false;
  capacity_ = kBufferSize;
  return true;
}

bool RtfWriter::WriteToStream(const char* data, size_t length) {
  // Flushing after each write makes a stream error show at that write. Only Init clears failed_,
  // so every later call returns false too.
  if (std::fwrite(data, 1, length, stream_) != length || std::fflush(stream_) != 0) failed_ = true;
  return !failed_;
}

bool RtfWriter::Flush() {
  if (stream_ == nullptr || !buffer_ || capacity_ == 0) return false;
  if (used_ > 0) {
    bool ok = WriteToStream(buffer_.get(), used_);
    used_ = 0;
    return ok;
  }
  return !failed_;
}

bool RtfWriter::PutString(std::string_view text) {
  if (text.empty() || capacity_ == 0) return false;
  const size_t limit = capacity_ - kFlushMargin;
  if (text.size() > limit) return false;
  // For used_ 8000 and a 1478-byte text, 9478 > 8800 forces a flush first; the text then fits,
  // since it is at most 8800 bytes.
  if (used_ + text.size() > limit && !Flush()) return false;
  std::memcpy(buffer_.get() + used_, text.data(), text.size());
  used_ += text.size();
  return true;
}

bool RtfWriter::PutBytes(const char* data, size_t length) {
  if (data == nullptr || length == 0 || capacity_ == 0) return false;
  // Flushing first keeps the buffered template text ahead of the body bytes in the file.
  if (!Flush()) return false;
  return WriteToStream(data, length);
}

void RtfWriter::Release() {
  buffer_.reset();
  used_ = 0;
  capacity_ = 0;
}

}  // namespace flowstitch
