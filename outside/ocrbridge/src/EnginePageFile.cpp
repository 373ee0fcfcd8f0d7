// The engine's image file of a page (see EnginePageFile.h).
#include "EnginePageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "SdkResultPlaces.h"

namespace ocrbridge {
namespace {

// The rows read at a time: some 300 KB of a grey A4 page at 300 dpi.
constexpr int kBandRows = 128;

// Reads `count` bytes at `offset` whole.
bool ReadAt(int descriptor, uint8_t* out, size_t count, off_t offset) {
  while (count > 0) {
    const ssize_t got = pread(descriptor, out, count, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    count -= static_cast<size_t>(got);
    offset += got;
  }
  return true;
}

// Closes the descriptor when it goes.
struct Descriptor {
  int value;
  ~Descriptor() {
    if (value >= 0) close(value);
  }
};

}  // namespace

bool EnginePageFile::Write(const imaging::Image& page, const std::string& path) {
  head_.clear();
  std::vector<uint8_t> bytes;
  if (!page.Encode(bytes, imaging::ImageFormat::Bmp)) return false;
  const size_t rows = page.Bits().size();
  if (bytes.size() < rows) return false;
  {
    const Descriptor out{open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    if (out.value < 0) return false;
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t put = write(out.value, bytes.data() + done, bytes.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += static_cast<size_t>(put);
    }
  }
  head_.assign(bytes.begin(), bytes.end() - static_cast<ptrdiff_t>(rows));
  path_ = path;
  width_ = page.Width();
  height_ = page.Height();
  bitsPerPixel_ = page.BitsPerPixel();
  palette_.clear();
  for (int i = 0; i < page.PaletteSize(); ++i) palette_.push_back(page.GetPaletteColor(i));
  return true;
}

bool EnginePageFile::ReadInk(pagerules::InkPicture& ink) const {
  if (head_.empty()) return false;
  const Descriptor in{open(path_.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat status {};
  if (in.value < 0 || fstat(in.value, &status) != 0) return false;
  std::vector<uint8_t> head(head_.size());
  if (!ReadAt(in.value, head.data(), head.size(), 0) || head != head_) return false;
  // The file holds the headers written and the rows after them, nothing more.
  const size_t stride = (static_cast<size_t>(width_) * static_cast<size_t>(bitsPerPixel_) + 31) / 32 * 4;
  if (static_cast<uint64_t>(status.st_size) != head_.size() + stride * static_cast<uint64_t>(height_))
    return false;
  // A band of rows at a time, in an image of the page's width, depth and palette.
  imaging::Image band;
  pagerules::InkPicture read(width_, height_);
  for (int top = 0; top < height_; top += kBandRows) {
    const int rows = std::min(kBandRows, height_ - top);
    if (rows != band.Height()) {
      if (!band.Create(width_, rows, bitsPerPixel_) || band.Stride() != stride) return false;
      for (size_t i = 0; i < palette_.size(); ++i)
        band.SetPaletteColor(static_cast<int>(i), palette_[i].red, palette_[i].green, palette_[i].blue);
    }
    // The file's rows run from the page's bottom: the band's are the `rows` stored from the one of its
    // lowest row on, in the same order.
    const uint64_t first = static_cast<uint64_t>(height_ - top - rows);
    if (!ReadAt(in.value, band.Bits().data(), stride * static_cast<size_t>(rows),
                static_cast<off_t>(head_.size() + first * stride))) {
      return false;
    }
    MarkInkOf(band, top, read);
  }
  ink = std::move(read);
  return true;
}

}  // namespace ocrbridge
