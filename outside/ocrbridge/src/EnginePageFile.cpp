// The engine's image file of a page (see EnginePageFile.h).
#include "EnginePageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <utility>

#include "SdkResultPlaces.h"
#include "win/fileio.h"

namespace ocrbridge {
namespace {

// The rows read at a time: some 300 KB of a grey A4 page at 300 dpi.
constexpr int kBandRows = 128;

}  // namespace

bool EnginePageFile::Write(const imaging::Image& page, const std::string& path) {
  head_.clear();
  // The headers, then the page's own rows: no encoded copy of the page stands beside it.
  std::vector<uint8_t> head = imaging::BmpFileHead(page);
  if (head.empty()) return false;
  const std::span<const uint8_t> rows = page.Bits();
  win::UniqueFd out(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (out.get() < 0 ||
      !win::WriteAll(out.get(), std::string_view(reinterpret_cast<const char*>(head.data()), head.size())) ||
      !win::WriteAll(out.get(), std::string_view(reinterpret_cast<const char*>(rows.data()), rows.size())) ||
      !out.Close()) {
    return false;
  }
  head_ = std::move(head);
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
  const win::UniqueFd in(open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (in.get() < 0 || fstat(in.get(), &status) != 0) return false;
  std::vector<uint8_t> head(head_.size());
  if (!win::ReadAllAt(in.get(), head.data(), head.size(), 0) || head != head_) return false;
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
    if (!win::ReadAllAt(in.get(), band.Bits().data(), stride * static_cast<size_t>(rows),
                        static_cast<off_t>(head_.size() + first * stride))) {
      return false;
    }
    MarkInkOf(band, top, read);
  }
  ink = std::move(read);
  return true;
}

}  // namespace ocrbridge
