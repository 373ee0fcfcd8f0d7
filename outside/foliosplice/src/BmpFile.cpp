// The BMP writer of the page renderer.
#include "BmpFile.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "win/safe_output_file.h"

namespace foliosplice {
namespace {

// Writes little-endian, low byte first; for example, 0x0436 becomes the bytes 0x36 then 0x04.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Converts dots per inch to the BMP's pixels per metre by dividing by 0.0254 metres per inch; for
// example, 300 dpi gives 11811.
uint32_t PixelsPerMetre(int dpi) { return static_cast<uint32_t>(std::lround(dpi / 0.0254)); }

}  // namespace

bool SaveBmp(const PageBitmap& bitmap, const std::string& path) {
  try {
    if (bitmap.width < 1 || bitmap.height < 1 || (bitmap.bitsPerPixel != 8 && bitmap.bitsPerPixel != 24)) {
      return false;
    }
    const size_t rowBytes = bitmap.RowBytes();
    // The pixels must be packed rows with no padding, so their size must be exactly rowBytes times
    // height.
    if (bitmap.pixels.size() != rowBytes * static_cast<size_t>(bitmap.height)) return false;
    // BMP rows are padded up to a multiple of four bytes; for example, a row of 10 bytes takes 12.
    const size_t stride = (rowBytes + 3) / 4 * 4;
    const size_t paletteBytes = bitmap.bitsPerPixel == 8 ? 256 * 4 : 0;
    // The pixel data starts after the 14-byte file header, the 40-byte info header and, for 8-bit
    // only, a 1024-byte palette: 1078 for grey, 54 for colour.
    const size_t offset = 14 + 40 + paletteBytes;
    const uint64_t fileSize = offset + static_cast<uint64_t>(stride) * bitmap.height;
    if (fileSize > std::numeric_limits<uint32_t>::max()) return false;

    std::vector<uint8_t> head;
    head.reserve(offset);
    head.push_back('B');
    head.push_back('M');
    Put32(head, static_cast<uint32_t>(fileSize));
    Put32(head, 0);
    Put32(head, static_cast<uint32_t>(offset));
    Put32(head, 40);
    Put32(head, static_cast<uint32_t>(bitmap.width));
    Put32(head, static_cast<uint32_t>(bitmap.height));  // positive: rows bottom-up
    Put16(head, 1);
    Put16(head, static_cast<uint32_t>(bitmap.bitsPerPixel));
    Put32(head, 0);  // no compression
    Put32(head, static_cast<uint32_t>(stride * bitmap.height));
    Put32(head, PixelsPerMetre(bitmap.xDpi));
    Put32(head, PixelsPerMetre(bitmap.yDpi));
    Put32(head, bitmap.bitsPerPixel == 8 ? 256 : 0);
    Put32(head, 0);
    // Each palette entry is blue, green, red and a reserved byte, with index i set to grey level
    // i.
    for (size_t i = 0; i < paletteBytes / 4; ++i) {
      const uint8_t level = static_cast<uint8_t>(i);
      head.insert(head.end(), {level, level, level, 0});
    }

    win::SafeOutputFile out;
    if (!out.Open(path) || !out.Write(head.data(), head.size())) return false;
    // The padding bytes are zeroed once and stay zero, because each copy fills only the first
    // rowBytes.
    std::vector<uint8_t> row(stride, 0);
    // The last bitmap row is written first, to match the positive height in the header.
    for (int y = bitmap.height - 1; y >= 0; --y) {
      const uint8_t* source = bitmap.pixels.data() + rowBytes * static_cast<size_t>(y);
      std::copy(source, source + rowBytes, row.begin());
      if (!out.Write(row.data(), row.size())) return false;
    }
    return out.Commit();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace foliosplice
