// Image: loading and saving through the codecs, format detection, and the safe file write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "Codecs.h"
#include "imaging/Image.h"

namespace imaging {

namespace {

// Reads the whole of a regular file into data, sized by fstat up front; a file that shrinks while
// being read yields only the bytes obtained, since the loop ends at the first read returning zero
// or an error other than EINTR.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Anything but a regular file, such as a directory or a pipe, is refused before any bytes are
  // read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + " is not a regular file";
    ::close(fd);
    return false;
  }
  try {
    // A size that cannot be allocated throws here; the exception is turned into an error message
    // and the descriptor is closed.
    data.resize(static_cast<size_t>(st.st_size));
  } catch (const std::exception&) {
    error = path + " is too large to read";
    ::close(fd);
    return false;
  }
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    // A read interrupted by a signal is retried rather than ending the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  // Trims the buffer to the bytes actually read.
  data.resize(done);
  return true;
}

// Writes the bytes to a temporary file beside path and renames it over path, so that a failure leaves
// any existing file untouched.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data, std::string& error) {
  // A fresh name beside the target, created exclusively so that nothing else is overwritten; the usual
  // permission mask applies to it as to any new file.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  // Up to 100 names are tried, and only a name that already exists (EEXIST) leads to another try;
  // any other open failure stops at once with that errno.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // For example, path "a.png" in process 1234 with the counter at 7 gives "a.png.~1234-7"; the
    // atomic counter keeps names distinct between threads of one process.
    temp = path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = "cannot create a file beside " + path + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
  // close can report a deferred write failure, so it is checked too; the ok test keeps an earlier,
  // more specific error from being replaced.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = "cannot write " + path + ": " + std::strerror(errno);
  }
  // The rename happens only after every byte is written and the file is closed, so readers see
  // either the old file or the complete new one.
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = "cannot replace " + path + ": " + std::strerror(errno);
  }
  // On any failure after creation, the temporary file is removed, leaving no stray file beside
  // path.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

ImageFormat DetectFormat(std::span<const uint8_t> head) {
  // Compares the start of head with a signature; a head shorter than the signature never matches.
  auto starts = [&](std::initializer_list<uint8_t> sig) {
    return head.size() >= sig.size() && std::equal(sig.begin(), sig.end(), head.begin());
  };
  if (starts({'B', 'M'})) return ImageFormat::Bmp;
  if (starts({0xFF, 0xD8, 0xFF})) return ImageFormat::Jpeg;
  if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return ImageFormat::Png;
  // The four TIFF headers: both byte orders, each with the marker 42 or 43.
  if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42}) || starts({'I', 'I', 43, 0}) ||
      starts({'M', 'M', 0, 43}))
    return ImageFormat::Tiff;
  if (starts({0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}) || detail::IsJ2kCodeStream(head))
    return ImageFormat::Jpeg2000;
  // Only the binary P4, P5 and P6 forms are recognised.
  if (head.size() >= 2 && head[0] == 'P' && (head[1] == '4' || head[1] == '5' || head[1] == '6'))
    return ImageFormat::Pnm;
  return ImageFormat::Unknown;
}

bool Image::Load(const std::string& path, ImageFormat format) {
  std::vector<uint8_t> data;
  // Read errors already name the path, so only decode errors get the path prefix.
  if (!ReadWholeFile(path, data, last_error_)) return false;
  if (!Decode(data, format)) {
    last_error_ = path + ": " + last_error_;
    return false;
  }
  return true;
}

bool Image::Decode(std::span<const uint8_t> data, ImageFormat format) {
  // Unknown means "detect from the bytes"; an empty buffer gets its own message.
  if (format == ImageFormat::Unknown) {
    format = DetectFormat(data);
    if (format == ImageFormat::Unknown) {
      last_error_ = data.empty() ? "the file is empty" : "the file is not in a known image format";
      return false;
    }
  }
  // Decoding goes into a separate image, so a failed decode leaves this image untouched.
  Image decoded;
  std::string error;
  int frames = 1;
  bool ok = false;
  switch (format) {
    case ImageFormat::Bmp:
      ok = detail::DecodeBmp(data, decoded, error);
      break;
    case ImageFormat::Pnm:
      ok = detail::DecodePnm(data, decoded, error);
      break;
    case ImageFormat::Tiff:
      // frame_ selects which TIFF frame to decode, and frames receives the file's frame count.
      ok = detail::DecodeTiff(data, frame_, decoded, frames, error);
      break;
    case ImageFormat::Png:
      ok = detail::DecodePng(data, decoded, error);
      break;
    case ImageFormat::Jpeg:
      ok = detail::DecodeJpeg(data, decoded, error);
      break;
    case ImageFormat::Jpeg2000:
      ok = detail::DecodeJp2(data, decoded, error);
      break;
    default:
      error = "unknown image format";
      break;
  }
  if (!ok) {
    last_error_ = error;
    return false;
  }
  Adopt(std::move(decoded), frames);
  return true;
}

// Although const, it records failures in last_error_; out is assigned only on success.
bool Image::Encode(std::vector<uint8_t>& out, ImageFormat format) const {
  std::vector<uint8_t> bytes;
  std::string error;
  bool ok = false;
  if (!IsValid()) {
    error = "the image is empty";
  } else {
    switch (format) {
      case ImageFormat::Bmp:
        ok = detail::EncodeBmp(*this, bytes, error);
        break;
      case ImageFormat::Pnm:
        ok = detail::EncodePnm(*this, bytes, error);
        break;
      case ImageFormat::Tiff: {
        const Image* self = this;
        // A single image is written as a one-frame TIFF through the multi-frame encoder.
        ok = detail::EncodeTiff(std::span<const Image* const>(&self, 1), bytes, error);
        break;
      }
      case ImageFormat::Png:
        ok = detail::EncodePng(*this, bytes, error);
        break;
      case ImageFormat::Jpeg:
        ok = detail::EncodeJpeg(*this, bytes, error);
        break;
      case ImageFormat::Jpeg2000:
        ok = detail::EncodeJp2(*this, bytes, error);
        break;
      default:
        error = "no format given to save in";
        break;
    }
  }
  if (!ok) {
    last_error_ = error;
    return false;
  }
  out = std::move(bytes);
  last_error_.clear();
  return true;
}

bool Image::Save(const std::string& path, ImageFormat format) const {
  std::vector<uint8_t> bytes;
  if (!Encode(bytes, format)) {
    last_error_ = path + ": " + last_error_;
    return false;
  }
  // WriteWholeFile reports into last_error_ directly, and its messages already include the path.
  return WriteWholeFile(path, bytes, last_error_);
}

bool Image::SaveTiffFrames(const std::string& path, std::span<const Image* const> frames,
                           std::string* error) {
  // Every pointer is checked before any encoding starts, so a null frame fails without partial
  // work.
  if (std::any_of(frames.begin(), frames.end(), [](const Image* f) { return f == nullptr; })) {
    if (error) *error = path + ": a frame is empty";
    return false;
  }
  TiffFrameWriter writer(static_cast<int>(frames.size()));
  for (const Image* frame : frames) {
    // Add fills *error with the encoder's message on failure, which is then prefixed with the
    // path; with a null error, the message is dropped.
    if (!writer.Add(*frame, error)) {
      if (error) *error = path + ": " + *error;
      return false;
    }
  }
  return writer.Save(path, error);
}

TiffFrameWriter::TiffFrameWriter(int frameCount)
    : encoder_(std::make_unique<detail::TiffEncoder>(frameCount)) {}

TiffFrameWriter::~TiffFrameWriter() = default;

bool TiffFrameWriter::Add(const Image& frame, std::string* error) {
  std::string message;
  const bool ok = encoder_->Add(frame, message);
  if (error) *error = ok ? std::string() : message;
  return ok;
}

bool TiffFrameWriter::Save(const std::string& path, std::string* error) {
  std::string message;
  std::vector<uint8_t> bytes;
  // The short-circuit skips writing the file when Finish fails; on success, *error is cleared.
  const bool ok = encoder_->Finish(bytes, message) && WriteWholeFile(path, bytes, message);
  if (error) *error = ok ? std::string() : path + ": " + message;
  return ok;
}

}  // namespace imaging
