// The kit's codecs behind Image::Load and Image::Save: one decoder and one encoder per format, each working
// on memory blocks. Decoders fill a fresh image and report failures by message; they never read outside
// the block they are given and refuse images above the decode pixel limit before taking pixel memory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "imaging/Image.h"

namespace imaging::detail {

using Bytes = std::span<const uint8_t>;

bool DecodeBmp(Bytes data, Image& out, std::string& error);
bool EncodeBmp(const Image& image, std::vector<uint8_t>& out, std::string& error);

bool DecodePnm(Bytes data, Image& out, std::string& error);
bool EncodePnm(const Image& image, std::vector<uint8_t>& out, std::string& error);

// Reads frame `frame` (from 0) and reports the number of frames in `frames`.
bool DecodeTiff(Bytes data, int frame, Image& out, int& frames, std::string& error);
bool EncodeTiff(std::span<const Image* const> pages, std::vector<uint8_t>& out, std::string& error);
// The frames of a TIFF of `count` frames encoded one at a time, as EncodeTiff encodes them all, so that a
// frame need not be held once added: only the encoded file grows.
class TiffEncoder {
 public:
  explicit TiffEncoder(int count);
  ~TiffEncoder();
  TiffEncoder(const TiffEncoder&) = delete;
  TiffEncoder& operator=(const TiffEncoder&) = delete;
  // Encodes the next frame; after a failure, every later call fails.
  bool Add(const Image& frame, std::string& error);
  // The file's bytes, once all `count` frames were added.
  bool Finish(std::vector<uint8_t>& out, std::string& error);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

bool DecodePng(Bytes data, Image& out, std::string& error);
bool EncodePng(const Image& image, std::vector<uint8_t>& out, std::string& error);

bool DecodeJpeg(Bytes data, Image& out, std::string& error);
bool EncodeJpeg(const Image& image, std::vector<uint8_t>& out, std::string& error);

// JP2 files and bare code-streams (IsJ2kCodeStream) are both read.
bool DecodeJp2(Bytes data, Image& out, std::string& error);
bool IsJ2kCodeStream(Bytes data);
bool EncodeJp2(const Image& image, std::vector<uint8_t>& out, std::string& error);

// True when width x height is positive and within the decode pixel limit, and its rows of bitsPerPixel
// (padded to 4 bytes) take no more than the decode byte limit; otherwise sets error. Decoders call it with
// the smallest depth once the size is known and again, before they allocate, with the depth they build.
bool CheckDecodeSize(int64_t width, int64_t height, std::string& error, int bitsPerPixel = 1);

// Appends the 40-byte BITMAPINFOHEADER (BI_RGB) of a DIB: rowBytes is the size of the padded rows (written
// as 0 when it does not fit the field), the resolution goes in pixels per metre and paletteEntries is the
// number of palette entries that follow. Shared by packed DIBs and BMP files.
void PutDibInfoHeader(std::vector<uint8_t>& out, int width, int height, int bpp, size_t rowBytes, int xdpi,
                      int ydpi, size_t paletteEntries);

// Appends the 14-byte BMP file header of a file holding a packed DIB of dibSize bytes whose rows start
// pixelOffset bytes into the file. The caller has checked that 14 + dibSize fits 32 bits.
void PutBmpFileHeader(std::vector<uint8_t>& out, size_t dibSize, size_t pixelOffset);

// Appends the info header of `image`'s packed DIB and its palette: what stands before its rows.
void PutDibHead(std::vector<uint8_t>& out, const Image& image);

// The bytes of `image`'s BMP file before its rows; empty, with `error` set, for an image a BMP file cannot
// hold.
std::vector<uint8_t> BmpHead(const Image& image, std::string& error);

// Pixels per metre for dpi and back, rounded to the nearest whole number.
int32_t DpiToPpm(int dpi);
int PpmToDpi(int64_t ppm);

// Copies `count` 24-bit pixels from BGR order to RGB order (or back: the swap is its own inverse).
void SwapBgr(const uint8_t* from, uint8_t* to, size_t count);

}  // namespace imaging::detail

namespace imaging::detail {

// Parses a packed DIB (info header, palette, rows). pixel_offset is where the rows start within dib; 0
// means right after the palette (and bit masks). Shared by ReadPackedDib and the BMP decoder.
bool DecodeDib(Bytes dib, size_t pixel_offset, Image& out, std::string& error);

// What DecodeDib reads of a packed DIB before it copies the rows: the size, depth and order of the rows,
// where the first stored row starts in the DIB (the rows checked to lie within it), the palette and the
// resolution (0 where the DIB gives none).
struct DibLayout {
  int width = 0;
  int64_t rows = 0;
  int bpp = 0;
  bool top_down = false;
  uint64_t start = 0;
  size_t stride = 0;
  std::vector<Rgb> palette;
  int xdpi = 0;
  int ydpi = 0;
};
bool ReadDibLayout(Bytes dib, size_t pixel_offset, DibLayout& layout, std::string& error);

// Entry `index` of the image's palette: the DIB's own, black past the end of its table.
Rgb DibPaletteEntry(const DibLayout& layout, int index);

}  // namespace imaging::detail
