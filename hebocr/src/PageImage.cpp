// Pixel writing and the PNM reader of the page record.
#include "PageImage.h"

#include <cstring>
#include <limits>
#include <new>

namespace textmill {

int SetPixelValue(PageImage& page, int32_t x, int32_t y, int32_t channel, uint8_t value) {
  if (!InsidePage(page, x, y) || channel < 0 || channel >= page.channels) return 0;
  size_t at = static_cast<size_t>(y) * static_cast<size_t>(page.stride) +
              static_cast<size_t>(x) * static_cast<size_t>(page.channels) + static_cast<size_t>(channel);
  if (at >= page.pixels.size()) return 0;
  page.pixels[at] = value;
  return value < page.inkThreshold ? 1 : 0;
}

int ReadPnmHeaderChar(std::FILE* stream) {
  int c = std::getc(stream);
  if (c != '#') return c;
  // A comment runs to the end of its line; input that ends inside it ends the header too.
  do {
    c = std::getc(stream);
  } while (c != '\n' && c != EOF);
  return c;
}

bool ReadPnmNumber(std::FILE* stream, int32_t& value) {
  value = 0;
  int c;
  do {
    c = ReadPnmHeaderChar(stream);
  } while (c == ' ' || c == '\t' || c == '\r' || c == '\n');
  if (c < '0' || c > '9') return false;
  int64_t number = 0;
  while (c >= '0' && c <= '9') {
    number = number * 10 + (c - '0');
    if (number > std::numeric_limits<int32_t>::max()) return false;
    c = ReadPnmHeaderChar(stream);
  }
  // The character that ends a number is consumed; it must separate, not run on into other text.
  if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != EOF) return false;
  value = static_cast<int32_t>(number);
  return true;
}

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads one raster row into the page, every channel of a pixel getting the pixel's grey level.
void ReadRow(std::FILE* stream, bool bitmap, PageImage& page, int32_t row, std::vector<uint8_t>& bytes) {
  const size_t width = static_cast<size_t>(page.width);
  const size_t need = bitmap ? (width + 7) / 8 : width;
  bytes.resize(need);
  size_t got = std::fread(bytes.data(), 1, need, stream);
  // Missing bytes read as white: a greymap byte of 255, a bitmap byte with no bit set.
  std::memset(bytes.data() + got, bitmap ? 0x00 : 0xFF, need - got);
  uint8_t* out = page.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(page.stride);
  const size_t channels = static_cast<size_t>(page.channels);
  for (size_t x = 0; x < width; ++x) {
    uint8_t grey = bitmap ? ((bytes[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255) : bytes[x];
    std::memset(out + x * channels, grey, channels);
  }
}

}  // namespace

std::unique_ptr<PageImage> LoadPnmStream(std::FILE* stream) {
  if (stream == nullptr) return nullptr;
  try {
    if (ReadPnmHeaderChar(stream) != 'P') return nullptr;
    int magic = ReadPnmHeaderChar(stream);
    if (magic != '4' && magic != '5') return nullptr;
    const bool bitmap = magic == '4';
    auto page = std::make_unique<PageImage>();
    page->channels = 1;
    page->inkThreshold = 128;
    if (!ReadPnmNumber(stream, page->width) || !ReadPnmNumber(stream, page->height)) return nullptr;
    if (page->width < 1 || page->height < 1 || page->width > kMaxPageSide || page->height > kMaxPageSide ||
        int64_t{page->width} * page->height > kMaxPagePixels) {
      return nullptr;
    }
    page->stride = page->width * page->channels;
    if (!bitmap) {
      int32_t maxGrey = 0;
      if (!ReadPnmNumber(stream, maxGrey) || maxGrey > 255) return nullptr;
    }
    page->pixels.resize(static_cast<size_t>(page->stride) * static_cast<size_t>(page->height));
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < page->height; ++y) ReadRow(stream, bitmap, *page, y, bytes);
    return page;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<PageImage> LoadPnmPage(const char* path) {
  std::unique_ptr<std::FILE, FileCloser> source(path == nullptr || *path == '\0' ? stdin
                                                                                 : std::fopen(path, "rb"));
  if (!source) return nullptr;
  return LoadPnmStream(source.get());
}

}  // namespace textmill
