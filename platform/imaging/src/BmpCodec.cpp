// The kit's own BMP codec and packed-DIB parser: BI_RGB bitmaps of 1, 4, 8, 24 and 32 bits (and 32-bit
// BI_BITFIELDS with the standard masks), bottom-up or top-down, with the resolution in pixels per metre.
#include <algorithm>
#include <cstring>

#include "ByteReader.h"
#include "Codecs.h"

namespace imaging::detail {

namespace {
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// The fields of a BITMAPINFOHEADER (or of a longer header's first 40 bytes).
struct DibHeader {
  uint32_t header_size = 0, compression = 0, image_size = 0, colors_used = 0, important = 0;
  int32_t width = 0, height = 0, xppm = 0, yppm = 0;
  uint16_t planes = 0, bpp = 0;
};

// Reads the header and leaves `r` just after it.
bool ReadDibHeader(ByteReader& r, DibHeader& h, std::string& error) {
  if (!r.U32LE(h.header_size)) {
    error = "bitmap header is truncated";
    return false;
  }
  if (h.header_size < 40) {
    error = "bitmap header of " + std::to_string(h.header_size) + " bytes is not supported";
    return false;
  }
  if (!r.I32LE(h.width) || !r.I32LE(h.height) || !r.U16LE(h.planes) || !r.U16LE(h.bpp) ||
      !r.U32LE(h.compression) || !r.U32LE(h.image_size) || !r.I32LE(h.xppm) || !r.I32LE(h.yppm) ||
      !r.U32LE(h.colors_used) || !r.U32LE(h.important) || !r.Seek(h.header_size)) {
    error = "bitmap header is truncated";
    return false;
  }
  return true;
}

// Refuses the planes, depths and compressions the kit does not read. The 8-8-8 masks of a 32-bit
// BI_BITFIELDS bitmap follow a 40-byte header, or are its own fields in the longer headers; after a
// 40-byte header `r` is moved past them.
bool CheckDibFormat(Bytes dib, ByteReader& r, const DibHeader& h, std::string& error) {
  if (h.planes != 1) {
    error = "bitmap has " + std::to_string(h.planes) + " planes";
    return false;
  }
  if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 24 && h.bpp != 32) {
    error = "bitmap depth of " + std::to_string(h.bpp) + " bits is not supported";
    return false;
  }
  if (h.compression == kBiBitfields && h.bpp == 32) {
    ByteReader masks(dib);
    uint32_t red = 0, green = 0, blue = 0;
    if (!masks.Seek(40) || !masks.U32LE(red) || !masks.U32LE(green) || !masks.U32LE(blue)) {
      error = "bitmap masks are truncated";
      return false;
    }
    if (red != 0xFF0000 || green != 0xFF00 || blue != 0xFF) {
      error = "bitmap colour masks other than 8-8-8 are not supported";
      return false;
    }
    if (h.header_size == 40 && !r.Skip(12)) {
      error = "bitmap masks are truncated";
      return false;
    }
  } else if (h.compression != kBiRgb) {
    error = "compressed bitmaps (method " + std::to_string(h.compression) + ") are not supported";
    return false;
  }
  return true;
}

// Reads the colour table of a bitmap of 8 bits or fewer (none for deeper ones).
bool ReadDibPalette(ByteReader& r, const DibHeader& h, std::vector<Rgb>& palette, std::string& error) {
  if (h.bpp > 8) return true;
  const uint32_t max_colors = 1u << h.bpp;
  const uint32_t count = h.colors_used == 0 ? max_colors : h.colors_used;
  if (count > max_colors) {
    error = "bitmap palette of " + std::to_string(h.colors_used) + " colours is too long";
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    auto entry = r.Take(4);
    if (entry.empty()) {
      error = "bitmap palette is truncated";
      return false;
    }
    palette.push_back(MakeRgb(entry[2], entry[1], entry[0]));
  }
  return true;
}

// Makes the image of the DIB's rows (`layout`), with its palette (entries it lacks are black) and
// resolution.
bool BuildDibImage(Bytes dib, const DibLayout& layout, Image& out, std::string& error) {
  Image image;
  if (!image.Create(layout.width, static_cast<int>(layout.rows), layout.bpp)) {
    error = "out of memory for a " + std::to_string(layout.width) + " x " + std::to_string(layout.rows) +
            " bitmap";
    return false;
  }
  for (int i = 0; i < image.PaletteSize(); ++i) {
    const Rgb c = DibPaletteEntry(layout, i);
    image.SetPaletteColor(i, c.red, c.green, c.blue);
  }
  const uint8_t* src = dib.data() + static_cast<size_t>(layout.start);
  for (int64_t y = 0; y < layout.rows; ++y) {
    int dest_row = layout.top_down ? static_cast<int>(layout.rows - 1 - y) : static_cast<int>(y);
    std::memcpy(image.Row(dest_row), src + static_cast<size_t>(y) * layout.stride, layout.stride);
  }
  image.SetXDpi(layout.xdpi);
  image.SetYDpi(layout.ydpi);
  out = std::move(image);
  return true;
}

}  // namespace

bool ReadDibLayout(Bytes dib, size_t pixel_offset, DibLayout& layout, std::string& error) {
  ByteReader r(dib);
  DibHeader h;
  if (!ReadDibHeader(r, h, error) || !CheckDibFormat(dib, r, h, error)) return false;
  if (h.height == INT32_MIN) {
    error = "bitmap height is not valid";
    return false;
  }
  const bool top_down = h.height < 0;
  const int64_t rows = top_down ? -static_cast<int64_t>(h.height) : h.height;
  if (!CheckDecodeSize(h.width, rows, error, h.bpp)) return false;

  std::vector<Rgb> palette;
  if (!ReadDibPalette(r, h, palette, error)) return false;
  // A 24- or 32-bit bitmap may carry a colour table of colors_used entries that no pixel refers to; in a
  // packed DIB the rows follow it.
  const uint64_t unused_table = h.bpp > 8 ? uint64_t{h.colors_used} * 4 : 0;
  const uint64_t start = pixel_offset != 0 ? pixel_offset : r.Position() + unused_table;
  const size_t stride = ((static_cast<size_t>(h.width) * h.bpp + 31) / 32) * 4;
  if (start > dib.size() || (dib.size() - start) / stride < static_cast<size_t>(rows)) {
    error = "bitmap pixel data is truncated";
    return false;
  }
  layout.width = h.width;
  layout.rows = rows;
  layout.bpp = h.bpp;
  layout.top_down = top_down;
  layout.start = start;
  layout.stride = stride;
  layout.palette = std::move(palette);
  layout.xdpi = PpmToDpi(h.xppm);
  layout.ydpi = PpmToDpi(h.yppm);
  return true;
}

Rgb DibPaletteEntry(const DibLayout& layout, int index) {
  return index >= 0 && static_cast<size_t>(index) < layout.palette.size()
             ? layout.palette[static_cast<size_t>(index)]
             : MakeRgb(0, 0, 0);
}

bool DecodeDib(Bytes dib, size_t pixel_offset, Image& out, std::string& error) {
  DibLayout layout;
  return ReadDibLayout(dib, pixel_offset, layout, error) && BuildDibImage(dib, layout, out, error);
}

bool DecodeBmp(Bytes data, Image& out, std::string& error) {
  ByteReader r(data);
  uint16_t magic = 0, reserved1 = 0, reserved2 = 0;
  uint32_t file_size = 0, offset = 0;
  if (!r.U16LE(magic) || !r.U32LE(file_size) || !r.U16LE(reserved1) || !r.U16LE(reserved2) ||
      !r.U32LE(offset)) {
    error = "BMP file header is truncated";
    return false;
  }
  if (magic != 0x4D42) {
    error = "not a BMP file";
    return false;
  }
  // The offset counts from the start of the file; one inside the headers is taken as "right after them".
  size_t pixel_offset = offset > 14 ? offset - 14 : 0;
  if (!DecodeDib(data.subspan(14), pixel_offset, out, error)) {
    error = "BMP: " + error;
    return false;
  }
  return true;
}

void PutDibInfoHeader(std::vector<uint8_t>& out, int width, int height, int bpp, size_t rowBytes, int xdpi,
                      int ydpi, size_t paletteEntries) {
  PutU32LE(out, 40);
  PutU32LE(out, static_cast<uint32_t>(width));
  PutU32LE(out, static_cast<uint32_t>(height));
  PutU16LE(out, 1);
  PutU16LE(out, static_cast<uint16_t>(bpp));
  PutU32LE(out, kBiRgb);
  // The size of the rows; 0 (allowed for BI_RGB) when it does not fit the field.
  PutU32LE(out, rowBytes > UINT32_MAX ? 0 : static_cast<uint32_t>(rowBytes));
  PutU32LE(out, static_cast<uint32_t>(DpiToPpm(xdpi)));
  PutU32LE(out, static_cast<uint32_t>(DpiToPpm(ydpi)));
  PutU32LE(out, static_cast<uint32_t>(paletteEntries));
  PutU32LE(out, 0);
}

void PutBmpFileHeader(std::vector<uint8_t>& out, size_t dibSize, size_t pixelOffset) {
  PutU16LE(out, 0x4D42);
  PutU32LE(out, static_cast<uint32_t>(14 + dibSize));
  PutU32LE(out, 0);
  PutU32LE(out, static_cast<uint32_t>(pixelOffset));
}

void PutDibHead(std::vector<uint8_t>& out, const Image& image) {
  out.reserve(out.size() + 40 + static_cast<size_t>(image.PaletteSize()) * 4);
  PutDibInfoHeader(out, image.Width(), image.Height(), image.BitsPerPixel(), image.Bits().size(),
                   image.XDpi(), image.YDpi(), static_cast<size_t>(image.PaletteSize()));
  for (int i = 0; i < image.PaletteSize(); ++i) {
    const Rgb c = image.GetPaletteColor(i);
    out.push_back(c.blue);
    out.push_back(c.green);
    out.push_back(c.red);
    out.push_back(0);
  }
}

std::vector<uint8_t> BmpHead(const Image& image, std::string& error) {
  const size_t dib_size = image.PackedDibSize();
  if (dib_size == 0) {
    error = "the image is empty";
    return {};
  }
  if (dib_size + 14 > UINT32_MAX) {
    error = "the image is too large for a BMP file";
    return {};
  }
  std::vector<uint8_t> head;
  PutBmpFileHeader(head, dib_size, 14 + 40 + static_cast<size_t>(image.PaletteSize()) * 4);
  PutDibHead(head, image);
  return head;
}

bool EncodeBmp(const Image& image, std::vector<uint8_t>& out, std::string& error) {
  out = BmpHead(image, error);
  if (out.empty()) return false;
  out.insert(out.end(), image.Bits().begin(), image.Bits().end());
  return true;
}

}  // namespace imaging::detail

namespace imaging {

std::vector<uint8_t> BmpFileHead(const Image& image) {
  std::string error;
  return detail::BmpHead(image, error);
}

std::vector<uint8_t> Bmp24FileHeader(int width, int height, int xdpi, int ydpi) {
  if (width < 1 || height < 1) return {};
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4 * static_cast<size_t>(height);
  const size_t dibSize = 40 + rowBytes;
  if (dibSize + 14 > UINT32_MAX) return {};
  std::vector<uint8_t> header;
  header.reserve(54);
  detail::PutBmpFileHeader(header, dibSize, 54);
  detail::PutDibInfoHeader(header, width, height, 24, rowBytes, xdpi > 0 ? xdpi : 96, ydpi > 0 ? ydpi : 96,
                           0);
  return header;
}

}  // namespace imaging
