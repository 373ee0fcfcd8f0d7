// The DIB image store: device-independent bitmaps of every common layout behind one image handle,
// `DibImage`, taken from and handed back as packed-DIB global-memory blocks. The store decides where the
// pixels live: in global memory, in virtual memory or in a memory-mapped temporary file.
//
// Rows are kept bottom row first, each padded to a multiple of 4 bytes. A DIB handed in with top-down rows
// (negative height) is turned bottom-up on the way in, so every image of the store reads the right way up.
// The palette (or the three bit-field masks) starts right after the info header, at its biSize.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win/globalmem.h"

namespace kvsdk {

// The Windows info header at the start of every packed DIB.
struct DibInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(DibInfoHeader) == 40);

inline constexpr uint32_t kDibRgb = 0;        // no compression
inline constexpr uint32_t kDibRle8 = 1;       // RLE8 compression
inline constexpr uint32_t kDibRle4 = 2;       // RLE4 compression
inline constexpr uint32_t kDibBitFields = 3;  // three colour masks follow the header

// The layout of an image, worked out from its header.
enum DibType : uint32_t {
  kDibTypeUnknown = 0,
  kDibTypeMono = 1,    // 1 bit, two palette entries
  kDibTypePal4 = 2,    // 4 bits, up to 16 palette entries
  kDibTypeGray4 = 3,   // 4 bits, the standard 16-grey palette
  kDibTypeRle4 = 4,    // 4 bits, RLE4 compressed
  kDibTypePal8 = 5,    // 8 bits, up to 256 palette entries
  kDibTypeGray8 = 6,   // 8 bits, the standard 256-grey palette
  kDibTypeRle8 = 7,    // 8 bits, RLE8 compressed
  kDibType555 = 8,     // 16 bits, 5-5-5
  kDibType565 = 9,     // 16 bits, 5-6-5 (bit fields, red mask 0xF800)
  kDibTypeRgb24 = 10,  // 24 bits: blue, green, red
  kDibTypeRgb32 = 11,  // 32 bits: blue, green, red and a fourth byte
};

// Where an image's memory lives. In a request, kDibMemAuto lets the store choose; in a storage the same
// value means the rows belong to someone else (a wrapped packed DIB).
enum DibMemoryKind : uint32_t {
  kDibMemAuto = 0,
  kDibMemFixed = 1,     // fixed, zero-filled global block
  kDibMemMoveable = 2,  // moveable, zero-filled global block, locked for the life of the image
  kDibMemSmall = 3,     // fixed, zero-filled global block (the automatic choice for small images)
  kDibMemVirtual = 4,   // anonymous read/write mapping
  kDibMemTempFile = 5,  // temporary file mapped into memory
};

struct DibStorage {
  uint8_t* header;      // info header followed by palette or masks
  uint8_t* bits;        // pixel rows, bottom row first
  uint32_t headerSize;  // bytes of the header block
  uint32_t bitsSize;    // bytes of the pixel rows
  uint32_t memoryKind;  // DibMemoryKind of the memory that holds header and rows
  uint32_t contiguous;  // 1 when the rows follow the header block in one block (a packed DIB)
};

struct DibImage {
  DibStorage* storage;
  uint32_t type;    // DibType
  uint32_t stride;  // bytes of one pixel row
};

// Rectangle {left, top, right, bottom} in pixels, rows counted from the top.
struct DibRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// ---- Creating and freeing ----

// A new zero-filled image of `type` (1, 2, 3, 5, 6, 8, 9, 10 or 11), or null for another type, a zero
// width or height, or no memory. Types 2 and 5 take the caller's palette (paletteCount entries of blue,
// green, red, 0; 16 or 256 when the count is out of range); types 1, 3 and 6 take the standard palette.
DibImage* DibCreate(uint32_t type, uint32_t width, uint32_t height, const uint8_t* palette,
                    uint32_t paletteCount, int32_t xPelsPerMeter, int32_t yPelsPerMeter, uint32_t memoryKind);

// A new zero-filled image from a 40-byte info header (checked and repaired by DibCheckHeader on a copy)
// and, up to 8 bits, the palette entries it names (zeros when palette is null). Null on failure.
DibImage* DibCreateFromHeader(const DibInfoHeader* header, const uint8_t* palette, uint32_t memoryKind);

// Frees an image and its memory; null is accepted. An attached image frees its block.
void DibFree(DibImage* image);

// An owned image, freed with DibFree.
struct DibDeleter {
  void operator()(DibImage* image) const { DibFree(image); }
};
using DibPtr = std::unique_ptr<DibImage, DibDeleter>;

// An image over a packed-DIB global block, without copying the rows: the block is locked, its header
// checked and repaired in place (top-down rows are turned bottom-up), and the image owns the block from
// now on. Null, with the block unlocked and still the caller's, when the header fails the check or the
// block is smaller than header, palette and rows.
DibImage* DibAttachHandle(win::HGLOBAL block);

// Consumes the image and returns a packed-DIB global block the caller owns: the very block it was
// attached to (or allocated in) when it holds the image in one piece, else a new moveable block. Null,
// with the image left as it was, when no block can be had.
win::HGLOBAL DibDetachHandle(DibImage* image);

// A new image holding `rect` of `image` (null: the whole image), clamped to the image; null when the
// clamped rectangle is empty or memory runs out.
DibImage* DibCropCopy(const DibImage* image, const DibRect* rect, uint32_t memoryKind);

// Crops a packed-DIB global block that is only read (the block stays the caller's). `reserved` is unused.
DibImage* DibCropFromHandle(win::HGLOBAL block, const DibRect* rect, uint32_t reserved, uint32_t memoryKind);

// A read-only image over a packed DIB of `size` bytes at `packed`: the header block is copied and
// checked, the rows stay where they are (top-down rows are copied into a bottom-up block of the image's
// own). Free it with DibFreeWrapped, never while the packed DIB may go away. Null when the header fails
// the check or `size` is smaller than header, palette and rows.
DibImage* DibWrapPacked(const uint8_t* packed, size_t size);
void DibFreeWrapped(DibImage* image);

// ---- Headers and layout ----

// Checks an info header and repairs it in place: sizes, planes, colour count, compression, image size and
// resolution. Returns false for a header the store cannot hold. A negative height is made positive and
// reported through `topDown` (when given); the caller must then turn the rows bottom-up.
bool DibCheckHeader(DibInfoHeader* header, bool* topDown = nullptr);

// Palette entries of a header: colours used when it lies in 1..2^bits-1, else 2^bits; 0 above 8 bits.
uint32_t DibColorCount(const DibInfoHeader* header);
// Bytes of header and palette (or masks): biSize + 4 x colours, or at least 52 for bit fields.
uint32_t DibHeaderSize(const DibInfoHeader* header);
// Bytes of one row: ((bits x width + 31) / 32) x 4.
uint64_t DibStride(uint32_t bitCount, uint32_t width);
// Bytes of the rows: stride x height, or the header's image size for RLE images.
uint64_t DibBitsSize(const DibInfoHeader* header);

// The type of a header and palette; with greyTest the standard grey palettes give types 3 and 6.
uint32_t DibDetectType(const DibInfoHeader* header, const uint8_t* palette, bool greyTest);

// Standard palettes: 0 black and white, 1 sixteen greys, 2 256 greys (entries blue, green, red, 0).
std::vector<uint8_t> DibStandardPalette(int which);
bool DibIsStandardPalette(const uint8_t* palette, uint32_t count, int which);

// ---- Access ----

inline DibInfoHeader* DibHeader(const DibImage* image) {
  return reinterpret_cast<DibInfoHeader*>(image->storage->header);
}
inline uint32_t DibWidth(const DibImage* image) { return static_cast<uint32_t>(DibHeader(image)->biWidth); }
inline uint32_t DibHeight(const DibImage* image) { return static_cast<uint32_t>(DibHeader(image)->biHeight); }
inline uint32_t DibBitCount(const DibImage* image) { return DibHeader(image)->biBitCount; }
// The palette or masks, right after the info header.
inline uint8_t* DibPalette(const DibImage* image) {
  return image->storage->header + DibHeader(image)->biSize;
}
// Row y counted from the top of the picture.
inline uint8_t* DibRowTop(const DibImage* image, uint32_t y) {
  return image->storage->bits + static_cast<size_t>(DibHeight(image) - 1 - y) * image->stride;
}
// True when the image, its storage and its header are there.
inline bool DibIsValid(const DibImage* image) {
  return image != nullptr && image->storage != nullptr && image->storage->header != nullptr;
}

// ---- Temporary-file storage ----

// A folder that may hold the temporary file of an image, with the bytes free there. The folder on the
// root file system keeps a margin of 100 MiB, the others 10 MiB.
struct DibTempFolder {
  std::string folder;
  uint64_t freeBytes;
  bool onRootFileSystem;
};
using DibTempFolderProvider = std::function<std::vector<DibTempFolder>()>;

// Replaces the list of candidate folders (tests use this to fake free space); an empty function restores
// the default: $TMPDIR, /var/tmp and /tmp, free space from statvfs.
void DibSetTempFolderProvider(DibTempFolderProvider provider);

// Forces the next allocations of the automatic choice past global and virtual memory (tests only).
void DibSetAutoSkipForTests(bool skipGlobal, bool skipVirtual);

// The path of the temporary file behind a kind-5 storage ("" for other kinds).
std::string DibTempFilePath(const DibImage* image);

}  // namespace kvsdk
