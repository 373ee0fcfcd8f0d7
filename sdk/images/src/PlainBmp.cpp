// Plain BMP files read straight into a packed DIB (see PlainBmp.h).
#include "images/PlainBmp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "win/fileio.h"

namespace kvsdk {
namespace {

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
// Sides from here on are refused, as the engine refuses such pages.
constexpr int64_t kSideLimit = 32768;
// The most pixels and row bytes the image kit decodes (behind convert): a larger file goes to convert,
// which refuses it.
constexpr uint64_t kMostPixels = uint64_t{1} << 30;
constexpr uint64_t kMostRowBytes = uint64_t{1} << 30;

uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32At(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The pixels per metre a header gets when its resolution goes through whole dots per inch, as the image
// kit reads and writes it; a resolution below half a dot per inch (none) becomes the kit's 96 dpi.
int32_t PelsThroughDpi(int32_t pels) {
  const long dpi = pels > 0 ? std::lround(static_cast<double>(pels) * 254.0 / 10000.0) : 0;
  return static_cast<int32_t>(std::lround(static_cast<double>(dpi > 0 ? dpi : 96) * 10000.0 / 254.0));
}

// Frees the block unless it was handed over.
struct BlockGuard {
  win::HGLOBAL block;
  ~BlockGuard() {
    if (block != nullptr) win::GlobalFree(block);
  }
};

}  // namespace

std::optional<PlainBmp> ReadPlainBmpFrom(int descriptor, const FileStamp* expected) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const FileStamp stamp{status.st_dev, status.st_ino, status.st_size, status.st_ctim.tv_sec,
                        status.st_ctim.tv_nsec};
  if (expected != nullptr && !(stamp == *expected)) return std::nullopt;
  std::array<uint8_t, kFileHeader + kInfoHeader> head{};
  if (!win::ReadAllAt(descriptor, head.data(), head.size(), 0)) return std::nullopt;
  const uint8_t* info = head.data() + kFileHeader;
  const auto width = static_cast<int32_t>(U32At(info + 4));
  const auto height = static_cast<int32_t>(U32At(info + 8));
  const uint16_t bitCount = U16At(info + 14);
  const uint32_t colours = U32At(info + 32);
  if (head[0] != 'B' || head[1] != 'M' || U32At(info) != kInfoHeader || U16At(info + 12) != 1 ||
      U32At(info + 16) != 0 || (bitCount != 1 && bitCount != 8 && bitCount != 24)) {
    return std::nullopt;
  }
  // Bottom-up rows only: a top-down file is turned round by the store, which convert's road shares.
  if (width < 1 || height < 1 || width >= kSideLimit || height >= kSideLimit) return std::nullopt;
  const uint32_t entries = bitCount <= 8 ? 1u << bitCount : 0;
  if (colours != 0 && colours != entries) return std::nullopt;
  const uint64_t stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
  const uint64_t rowsSize = stride * static_cast<uint64_t>(height);
  const uint64_t rowsAt = kFileHeader + kInfoHeader + uint64_t{entries} * 4;
  if (U32At(head.data() + 10) != rowsAt ||
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMostPixels ||
      rowsSize > kMostRowBytes || static_cast<uint64_t>(status.st_size) < rowsAt + rowsSize) {
    return std::nullopt;
  }
  const size_t paletteSize = size_t{entries} * 4;
  BlockGuard guard{win::GlobalAlloc(win::GHND, kInfoHeader + paletteSize + rowsSize)};
  if (guard.block == nullptr) return std::nullopt;
  auto* dib = static_cast<uint8_t*>(win::GlobalLock(guard.block));
  if (dib == nullptr) return std::nullopt;
  // The header as convert writes it: the size of the rows, the resolution through whole dots per inch,
  // the palette's length, no important colours; the palette's fourth bytes 0.
  std::memcpy(dib, info, kInfoHeader);
  PutU32(dib + 20, static_cast<uint32_t>(rowsSize));
  PutU32(dib + 24, static_cast<uint32_t>(PelsThroughDpi(static_cast<int32_t>(U32At(info + 24)))));
  PutU32(dib + 28, static_cast<uint32_t>(PelsThroughDpi(static_cast<int32_t>(U32At(info + 28)))));
  PutU32(dib + 32, entries);
  PutU32(dib + 36, 0);
  const bool read =
      win::ReadAllAt(descriptor, dib + kInfoHeader, paletteSize,
                     static_cast<off_t>(kFileHeader + kInfoHeader)) &&
      win::ReadAllAt(descriptor, dib + kInfoHeader + paletteSize, rowsSize, static_cast<off_t>(rowsAt));
  for (size_t i = 3; i < paletteSize; i += 4) dib[kInfoHeader + i] = 0;
  win::GlobalUnlock(guard.block);
  if (!read) return std::nullopt;
  PlainBmp plain{guard.block, stamp};
  guard.block = nullptr;
  return plain;
}

std::optional<PlainBmp> ReadPlainBmp(const char* path, const FileStamp* expected) {
  if (path == nullptr) return std::nullopt;
  const win::UniqueFd descriptor(open(path, O_RDONLY | O_CLOEXEC));
  if (descriptor.get() < 0) return std::nullopt;
  return ReadPlainBmpFrom(descriptor.get(), expected);
}

}  // namespace kvsdk
