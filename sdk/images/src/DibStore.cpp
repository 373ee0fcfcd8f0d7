// The DIB image store: header checks, type detection, creation, attach and detach, crops and wraps.
#include "images/DibStore.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "DibInternal.h"
#include "images/DibConvert.h"

namespace kvsdk {
namespace {

// Red, green and blue masks written after the header of each 16-bit bit-field image made here;
// DibDetectType compares the first one with 0xF800 to tell 565 from 555.
constexpr uint32_t kMask565[3] = {0xF800, 0x07E0, 0x001F};

// Run-length images keep the stored biSizeImage as their row byte count, may not be top-down, and
// are refused by DibCropCopy.
bool IsRle(const DibInfoHeader* h) { return h->biCompression == kDibRle8 || h->biCompression == kDibRle4; }

// Reverses the order of `height` rows of `stride` bytes in place.
void ReverseRows(uint8_t* bits, size_t stride, uint32_t height) {
  // One row of scratch space; rows a and b are swapped while moving inward, so with height 5 rows
  // 0↔4 and 1↔3 swap and row 2 stays put.
  std::vector<uint8_t> tmp(stride);
  for (uint32_t a = 0, b = height - 1; a < b; ++a, --b) {
    uint8_t* ra = bits + a * stride;
    uint8_t* rb = bits + static_cast<size_t>(b) * stride;
    std::memcpy(tmp.data(), ra, stride);
    std::memcpy(ra, rb, stride);
    std::memcpy(rb, tmp.data(), stride);
  }
}

// Total bytes a checked header needs: header block and rows, or 0 when they do not fit 32 bits.
uint64_t PackedSize(const DibInfoHeader* h) { return uint64_t{DibHeaderSize(h)} + DibBitsSize(h); }

}  // namespace

// Palette entries for images of 8 bits or fewer: biClrUsed when it lies in 1 to 2^bits−1,
// otherwise the full 2^bits. For 8 bits, biClrUsed 0 or 300 gives 256 and 20 gives 20. Deeper
// images have no palette and give 0.
uint32_t DibColorCount(const DibInfoHeader* h) {
  if (h->biBitCount > 8) return 0;
  uint32_t full = 1u << h->biBitCount;
  return h->biClrUsed >= 1 && h->biClrUsed < full ? h->biClrUsed : full;
}

// Bytes before the rows. Bit-field headers get at least 52 bytes and no palette. Other headers add
// 4 bytes per palette entry, so an 8-bit header with biSize 40 and 256 colours needs 40 + 1024 =
// 1064. Headers of 16, 24 or 32 bits without bit fields are just biSize.
uint32_t DibHeaderSize(const DibInfoHeader* h) {
  if (h->biCompression == kDibBitFields) return std::max<uint32_t>(h->biSize, 52);
  return h->biSize + 4 * DibColorCount(h);
}

// Rows are padded to whole 32-bit words and computed in 64 bits. For 24 bits and width 5: 120 bits
// round up to 4 words, which is 16 bytes. For 1 bit and width 33: 2 words, which is 8 bytes.
uint64_t DibStride(uint32_t bitCount, uint32_t width) { return (uint64_t{bitCount} * width + 31) / 32 * 4; }

uint64_t DibBitsSize(const DibInfoHeader* h) {
  // Compressed sizes cannot be derived from the dimensions, so the header's own count is trusted.
  if (IsRle(h)) return h->biSizeImage;
  // Negation goes through int64_t so that a negative width or height can be made positive without
  // overflowing int32_t.
  uint32_t width = static_cast<uint32_t>(h->biWidth < 0 ? -int64_t{h->biWidth} : h->biWidth);
  uint32_t height = static_cast<uint32_t>(h->biHeight < 0 ? -int64_t{h->biHeight} : h->biHeight);
  // For example, an 8-bit image of 10 by −3 gives a stride of 12 and 36 bytes.
  return DibStride(h->biBitCount, width) * height;
}

// Validates and normalises the header in place. Width and height become positive, planes fold into
// the bit count, biClrUsed becomes the real palette length, biSizeImage is recomputed for
// uncompressed rows, and a missing resolution is copied from the other axis. Fields can already be
// rewritten when a later test returns false. A true result with *topDown set means the rows in
// memory still run top-down; the caller must reorder them itself.
bool DibCheckHeader(DibInfoHeader* h, bool* topDown) {
  // Cleared first so that every refusal reports a bottom-up image.
  if (topDown != nullptr) *topDown = false;
  // biSize must lie between the struct size and 1024, so the palette offset stays bounded.
  if (h == nullptr || h->biSize < sizeof(DibInfoHeader) || h->biSize > 1024) return false;
  if (h->biWidth == 0 || h->biHeight == 0) return false;
  // The most negative value has no positive counterpart.
  if (h->biWidth == std::numeric_limits<int32_t>::min() ||
      h->biHeight == std::numeric_limits<int32_t>::min()) {
    return false;
  }
  // A negative width is taken as its magnitude, and the pixels are left as they are.
  if (h->biWidth < 0) h->biWidth = -h->biWidth;
  bool flipped = h->biHeight < 0;
  if (flipped) {
    // Compressed rows cannot run top-down.
    if (IsRle(h)) return false;
    h->biHeight = -h->biHeight;
  }
  if (h->biPlanes != 1) {
    if (h->biPlanes != 0) {
      // Planes multiply into the bit count: 4 planes of 1 bit become a 4-bit image. A product over
      // 32 is refused. Zero planes leave the bit count as given.
      uint32_t bits = uint32_t{h->biBitCount} * h->biPlanes;
      if (bits > 32) return false;
      h->biBitCount = static_cast<uint16_t>(bits);
    }
    h->biPlanes = 1;
  }
  switch (h->biBitCount) {
    case 1:
    case 4:
    case 8:
      // Stores the real palette length so that later size and copy steps agree; a 4-bit header
      // with biClrUsed 0 becomes 16.
      h->biClrUsed = DibColorCount(h);
      break;
    case 16:
    case 24:
    case 32:
      // Deeper images carry no palette here, even if the caller's header counted one.
      h->biClrUsed = 0;
      break;
    default:
      // 2, 3 and 5-7 bits would need their pixels converted, not just relabelled.
      return false;
  }
  switch (h->biCompression) {
    case kDibRgb:
      break;
    case kDibRle8:
      // Run-length data needs a stored byte count, because there is no way to compute it.
      if (h->biBitCount != 8 || h->biSizeImage == 0) return false;
      break;
    case kDibRle4:
      if (h->biBitCount != 4 || h->biSizeImage == 0) return false;
      break;
    case kDibBitFields:
      if (h->biBitCount != 16 && h->biBitCount != 32) return false;
      break;
    default:
      return false;
  }
  if (!IsRle(h)) {
    uint64_t computed = DibBitsSize(h);
    // The header and rows together must fit 32 bits so that biSizeImage and the allocation sizes
    // can hold them. A 32-bit image of 40000 by 30000 needs 4.8e9 bytes and is refused.
    if (computed == 0 || PackedSize(h) > std::numeric_limits<uint32_t>::max()) return false;
    h->biSizeImage = static_cast<uint32_t>(computed);
  }
  // When one resolution axis is 0 it takes the other; when both are 0 they stay 0.
  if (h->biXPelsPerMeter == 0) h->biXPelsPerMeter = h->biYPelsPerMeter;
  if (h->biYPelsPerMeter == 0) h->biYPelsPerMeter = h->biXPelsPerMeter;
  if (topDown != nullptr) *topDown = flipped;
  return true;
}

// Builds 4-byte entries whose first three bytes are equal and whose fourth is 0. Kind 0 gives 2
// entries stepping by 255, kind 1 gives 16 stepping by 17 (entry 3 is 51,51,51,0), and kind 2
// gives 256 stepping by 1. Any other kind gives an empty vector.
std::vector<uint8_t> DibStandardPalette(int which) {
  const int count = which == 0 ? 2 : which == 1 ? 16 : which == 2 ? 256 : 0;
  const int step = which == 0 ? 255 : which == 1 ? 17 : 1;
  std::vector<uint8_t> p(4 * static_cast<size_t>(count), 0);
  for (int i = 0; i < count; ++i) p[4 * i] = p[4 * i + 1] = p[4 * i + 2] = static_cast<uint8_t>(i * step);
  return p;
}

// The reference tables are built once, on the first call. A match needs exactly count*4 bytes and
// byte-for-byte equality, including the fourth byte of each entry. A null palette never matches. A
// kind other than 0 or 1 is compared against the 256-grey table.
bool DibIsStandardPalette(const uint8_t* palette, uint32_t count, int which) {
  static const std::vector<uint8_t> grey16 = DibStandardPalette(1);
  static const std::vector<uint8_t> grey256 = DibStandardPalette(2);
  static const std::vector<uint8_t> mono = DibStandardPalette(0);
  const std::vector<uint8_t>& ref = which == 0 ? mono : which == 1 ? grey16 : grey256;
  return palette != nullptr && count * 4 == ref.size() && std::memcmp(palette, ref.data(), ref.size()) == 0;
}

// Picks the image type from the bit count, the compression and, for 4 and 8 bits, the palette.
// With greyTest false, 4- and 8-bit images always come out as palette types.
uint32_t DibDetectType(const DibInfoHeader* h, const uint8_t* palette, bool greyTest) {
  // The grey palettes are compared only over a palette of full length.
  const uint32_t colours = DibColorCount(h);
  switch (h->biBitCount) {
    case 1:
      return kDibTypeMono;
    case 4:
      if (h->biCompression == kDibRle4) return kDibTypeRle4;
      return greyTest && colours == 16 && DibIsStandardPalette(palette, 16, 1) ? kDibTypeGray4 : kDibTypePal4;
    case 8:
      if (h->biCompression == kDibRle8) return kDibTypeRle8;
      return greyTest && colours == 256 && DibIsStandardPalette(palette, 256, 2) ? kDibTypeGray8
                                                                                 : kDibTypePal8;
    case 16: {
      uint32_t red = 0;
      // The first mask is read with memcpy in host byte order. A 16-bit image without bit fields
      // stays at 0 and so counts as 555.
      if (h->biCompression == kDibBitFields && palette != nullptr) std::memcpy(&red, palette, 4);
      return red == 0xF800 ? kDibType565 : kDibType555;
    }
    case 24:
      return kDibTypeRgb24;
    case 32:
      return kDibTypeRgb32;
    default:
      return kDibTypeUnknown;
  }
}

// Takes ownership of storage. On any failure, including an unknown type, the storage is freed
// here, so the caller must not free it again. The palette, or the masks, start biSize bytes into
// the header block.
DibImage* DibInitImage(DibStorage* storage, bool greyTest) {
  auto* h = reinterpret_cast<DibInfoHeader*>(storage->header);
  uint32_t type = DibDetectType(h, storage->header + h->biSize, greyTest);
  auto* image =
      new (std::nothrow) DibImage{storage, type, static_cast<uint32_t>(DibStride(h->biBitCount, h->biWidth))};
  if (image == nullptr || type == kDibTypeUnknown) {
    delete image;
    DibFreeStorage(storage);
    return nullptr;
  }
  return image;
}

DibImage* DibCreateFromHeader(const DibInfoHeader* header, const uint8_t* palette, uint32_t memoryKind) {
  if (header == nullptr) return nullptr;
  // Works on a copy with biSize forced to the struct size, so any extra header bytes from the
  // caller are dropped and the caller's header is left unchanged.
  DibInfoHeader h = *header;
  h.biSize = sizeof(DibInfoHeader);
  if (!DibCheckHeader(&h)) return nullptr;
  DibStorage* storage =
      DibAllocStorage(DibHeaderSize(&h), static_cast<uint32_t>(DibBitsSize(&h)), memoryKind);
  if (storage == nullptr) return nullptr;
  std::memcpy(storage->header, &h, sizeof h);
  uint8_t* after = storage->header + sizeof h;
  if (h.biBitCount == 16 && h.biCompression == kDibBitFields) {
    std::memcpy(after, kMask565, sizeof kMask565);
  } else if (h.biBitCount <= 8 && palette != nullptr) {
    // Copies biClrUsed entries, the count after normalisation, so the caller's palette must be at
    // least that long.
    std::memcpy(after, palette, 4 * size_t{h.biClrUsed});
  }
  // Grey detection runs only when a palette was supplied.
  return DibInitImage(storage, palette != nullptr);
}

// Fills in a bottom-up header for the requested type and passes it to DibCreateFromHeader. The
// mono and grey types always use the standard palettes and ignore the caller's. Width and height
// must fit int32_t.
DibImage* DibCreate(uint32_t type, uint32_t width, uint32_t height, const uint8_t* palette,
                    uint32_t paletteCount, int32_t xPelsPerMeter, int32_t yPelsPerMeter,
                    uint32_t memoryKind) {
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return nullptr;
  DibInfoHeader h{};
  h.biSize = sizeof h;
  h.biWidth = static_cast<int32_t>(width);
  h.biHeight = static_cast<int32_t>(height);
  h.biPlanes = 1;
  h.biXPelsPerMeter = xPelsPerMeter;
  h.biYPelsPerMeter = yPelsPerMeter;
  // Keeps a standard palette alive until DibCreateFromHeader has copied it.
  std::vector<uint8_t> standard;
  const uint8_t* pal = nullptr;
  switch (type) {
    case kDibTypeMono:
      h.biBitCount = 1;
      h.biClrUsed = 2;
      standard = DibStandardPalette(0);
      break;
    case kDibTypePal4:
      h.biBitCount = 4;
      // A count outside 1 to 16 falls back to 16, so a count of 0 or 40 both give 16 entries.
      h.biClrUsed = paletteCount >= 1 && paletteCount <= 16 ? paletteCount : 16;
      pal = palette;
      break;
    case kDibTypeGray4:
      h.biBitCount = 4;
      h.biClrUsed = 16;
      standard = DibStandardPalette(1);
      break;
    case kDibTypePal8:
      h.biBitCount = 8;
      h.biClrUsed = paletteCount >= 1 && paletteCount <= 256 ? paletteCount : 256;
      pal = palette;
      break;
    case kDibTypeGray8:
      h.biBitCount = 8;
      h.biClrUsed = 256;
      standard = DibStandardPalette(2);
      break;
    case kDibType555:
      h.biBitCount = 16;
      break;
    case kDibType565:
      h.biBitCount = 16;
      h.biCompression = kDibBitFields;
      break;
    case kDibTypeRgb24:
      h.biBitCount = 24;
      break;
    case kDibTypeRgb32:
      h.biBitCount = 32;
      break;
    default:
      return nullptr;
  }
  if (!standard.empty()) pal = standard.data();
  // A caller palette shorter than the colour count is padded with zeros.
  std::vector<uint8_t> padded;
  // Given the counts chosen above, this can only happen when paletteCount is 0 and a palette is
  // passed; every entry then becomes zero. A count above the maximum is not padded, and only the
  // first 16 or 256 entries are used.
  if (pal == palette && palette != nullptr && paletteCount < h.biClrUsed) {
    padded.assign(palette, palette + 4 * size_t{paletteCount});
    padded.resize(4 * size_t{h.biClrUsed}, 0);
    pal = padded.data();
  }
  return DibCreateFromHeader(&h, pal, memoryKind);
}

// A null image is ignored. The storage goes first, then the image object.
void DibFree(DibImage* image) {
  if (image == nullptr) return;
  DibFreeStorage(image->storage);
  delete image;
}

// Wraps a global block without copying it. The header is normalised inside the block, and top-down
// rows are reversed in place. The block stays locked while the image exists, and DibDetachHandle
// later unlocks a moveable one. The size test on biSize runs before DibCheckHeader, and PackedSize
// runs after it, on the normalised fields.
DibImage* DibAttachHandle(win::HGLOBAL block) {
  auto* base = static_cast<uint8_t*>(win::GlobalLock(block));
  if (base == nullptr) return nullptr;
  const size_t available = win::GlobalSize(block);
  auto* h = reinterpret_cast<DibInfoHeader*>(base);
  bool topDown = false;
  // The header, its palette and the rows must all lie inside the block.
  if (available < sizeof(DibInfoHeader) || h->biSize > available || !DibCheckHeader(h, &topDown) ||
      PackedSize(h) > available) {
    win::GlobalUnlock(block);
    return nullptr;
  }
  const uint32_t headerSize = DibHeaderSize(h);
  const uint32_t bitsSize = static_cast<uint32_t>(DibBitsSize(h));
  // After this every image in the store keeps its rows bottom-up; the header's height is already
  // positive.
  if (topDown) ReverseRows(base + headerSize, DibStride(h->biBitCount, h->biWidth), h->biHeight);
  auto* storage =
      new (std::nothrow) DibStorage{base, base + headerSize, headerSize, bitsSize, kDibMemMoveable, 1};
  if (storage == nullptr) {
    win::GlobalUnlock(block);
    return nullptr;
  }
  // A fixed block cannot be unlocked later; the image owns it all the same.
  if (!win::GlobalLockCount(block)) storage->memoryKind = kDibMemFixed;
  DibImage* image = DibInitImage(storage, true);
  return image;
}

// Turns the image into a global block and destroys the image. Contiguous storage in global memory
// hands back its own handle without a copy, and a moveable block is unlocked first. Otherwise the
// header and rows are copied into a new zero-filled moveable block, which is returned unlocked. If
// that allocation fails the result is null and the image still belongs to the caller.
win::HGLOBAL DibDetachHandle(DibImage* image) {
  if (!DibIsValid(image)) return nullptr;
  DibStorage* s = image->storage;
  if (s->contiguous &&
      (s->memoryKind == kDibMemMoveable || s->memoryKind == kDibMemSmall || s->memoryKind == kDibMemFixed)) {
    // Maps the header address back to its block; a null result falls through to the copying path.
    win::HGLOBAL handle = win::GlobalHandle(s->header);
    if (handle != nullptr) {
      if (s->memoryKind == kDibMemMoveable) win::GlobalUnlock(handle);
      delete s;
      delete image;
      return handle;
    }
  }
  const size_t total = size_t{s->headerSize} + s->bitsSize;
  win::HGLOBAL handle = win::GlobalAlloc(win::GHND, total);
  if (handle == nullptr) return nullptr;
  auto* out = static_cast<uint8_t*>(win::GlobalLock(handle));
  std::memcpy(out, s->header, s->headerSize);
  std::memcpy(out + s->headerSize, s->bits, s->bitsSize);
  win::GlobalUnlock(handle);
  DibFree(image);
  return handle;
}

// Makes an image with the source's header and palette but a new size. No pixels are copied. For 24
// bits and 100 by 50, the stride is 300 and the rows take 15000 bytes. The source must not be
// null, since it is read before any test.
DibImage* DibCloneLayout(const DibImage* source, uint32_t width, uint32_t height, uint32_t memoryKind) {
  const DibStorage* s = source->storage;
  const auto* sh = DibHeader(source);
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return nullptr;
  const uint64_t bits = DibStride(sh->biBitCount, width) * height;
  if (bits == 0 || bits + s->headerSize > std::numeric_limits<uint32_t>::max()) return nullptr;
  DibStorage* storage = DibAllocStorage(s->headerSize, static_cast<uint32_t>(bits), memoryKind);
  if (storage == nullptr) return nullptr;
  std::memcpy(storage->header, s->header, s->headerSize);
  auto* h = reinterpret_cast<DibInfoHeader*>(storage->header);
  h->biWidth = static_cast<int32_t>(width);
  h->biHeight = static_cast<int32_t>(height);
  h->biSizeImage = static_cast<uint32_t>(bits);
  return DibInitImage(storage, sh->biBitCount <= 8);
}

DibImage* DibCropCopy(const DibImage* image, const DibRect* rect, uint32_t memoryKind) {
  if (!DibIsValid(image) || image->type == kDibTypeRle4 || image->type == kDibTypeRle8) return nullptr;
  const int64_t width = DibWidth(image), height = DibHeight(image);
  int64_t left = 0, top = 0, right = width, bottom = height;
  if (rect != nullptr) {
    // Right and bottom are clamped first so that left and top can be clamped into [0, right] and
    // [0, bottom]. With width 100 and a rect from left 120 to right 150, right becomes 100 and
    // left becomes 100, so the crop is empty and null is returned.
    right = rect->right < 0 ? 0 : std::min<int64_t>(rect->right, width);
    left = rect->left < 0 ? 0 : std::min<int64_t>(rect->left, right);
    bottom = rect->bottom < 0 ? 0 : std::min<int64_t>(rect->bottom, height);
    top = rect->top < 0 ? 0 : std::min<int64_t>(rect->top, bottom);
  }
  if (left == right || top == bottom) return nullptr;
  // The full rectangle takes a raw copy of the storage instead of copying row by row.
  if (left == 0 && top == 0 && right == width && bottom == height) {
    // A whole copy: header block and rows in one piece, every byte written.
    const DibStorage* s = image->storage;
    DibStorage* storage = DibAllocStorage(s->headerSize, s->bitsSize, memoryKind, false);
    if (storage == nullptr) return nullptr;
    std::memcpy(storage->header, s->header, s->headerSize);
    std::memcpy(storage->bits, s->bits, s->bitsSize);
    return DibInitImage(storage, DibBitCount(image) <= 8);
  }
  DibImage* crop = DibCloneLayout(image, static_cast<uint32_t>(right - left),
                                  static_cast<uint32_t>(bottom - top), memoryKind);
  if (crop == nullptr) return nullptr;
  // Output row y − top is filled from source row y, between columns left and right, with rows
  // counted from the top.
  for (int64_t y = top; y < bottom; ++y) {
    DibCopyRow(DibRowTop(crop, static_cast<uint32_t>(y - top)), image, static_cast<uint32_t>(left),
               static_cast<uint32_t>(right), static_cast<uint32_t>(y));
  }
  return crop;
}

// Views a packed DIB held in caller memory. The header block is copied into a zero-filled fixed
// allocation with the normalised header laid over its start. The rows are used where they lie, so
// the buffer must outlive the image. Top-down rows are the exception and get a reordered copy. The
// caller's bytes are never written.
DibImage* DibWrapPacked(const uint8_t* packed, size_t size) {
  if (packed == nullptr || size < sizeof(DibInfoHeader)) return nullptr;
  DibInfoHeader h;
  std::memcpy(&h, packed, sizeof h);
  // biSize must fit the buffer before DibCheckHeader trusts it.
  if (h.biSize > size) return nullptr;
  bool topDown = false;
  if (!DibCheckHeader(&h, &topDown) || PackedSize(&h) > size) return nullptr;
  const uint32_t headerSize = DibHeaderSize(&h);
  const uint32_t bitsSize = static_cast<uint32_t>(DibBitsSize(&h));
  auto* header = static_cast<uint8_t*>(win::GlobalAlloc(win::GPTR, headerSize));
  if (header == nullptr) return nullptr;
  std::memcpy(header, packed, headerSize);
  // Only the first sizeof(h) bytes are replaced. Header bytes beyond that and the palette stay as
  // they were in the buffer.
  std::memcpy(header, &h, sizeof h);
  uint8_t* bits = const_cast<uint8_t*>(packed) + headerSize;
  uint32_t kind = kDibMemAuto;
  if (topDown) {
    // The rows are read-only here: a bottom-up copy of them goes with the image.
    kind = bitsSize < (1u << 20) ? kDibMemSmall : kDibMemVirtual;
    uint8_t* copy = DibAllocBlock(bitsSize, kind);
    if (copy == nullptr) {
      win::GlobalFree(header);
      return nullptr;
    }
    const size_t stride = DibStride(h.biBitCount, h.biWidth);
    for (int32_t y = 0; y < h.biHeight; ++y) {
      // Source row y, counted from the top, goes to stored row height − 1 − y.
      std::memcpy(copy + (h.biHeight - 1 - y) * stride, bits + y * stride, stride);
    }
    bits = copy;
  }
  auto* storage = new (std::nothrow) DibStorage{header, bits, headerSize, bitsSize, kind, 0};
  if (storage == nullptr) {
    // Only a copy made here is released, never the caller's rows.
    DibFreeBlock(topDown ? bits : nullptr, bitsSize, kind);
    win::GlobalFree(header);
    return nullptr;
  }
  return DibInitImage(storage, true);
}

// Releases a view from DibWrapPacked through DibFree.
void DibFreeWrapped(DibImage* image) { DibFree(image); }

// Locks the block, views it without changes, crops into an independent image, then drops the view
// and unlocks the block. The block is only read. The third argument is not used.
DibImage* DibCropFromHandle(win::HGLOBAL block, const DibRect* rect, uint32_t /*reserved*/,
                            uint32_t memoryKind) {
  auto* base = static_cast<const uint8_t*>(win::GlobalLock(block));
  if (base == nullptr) return nullptr;
  DibImage* wrap = DibWrapPacked(base, win::GlobalSize(block));
  DibImage* crop = wrap != nullptr ? DibCropCopy(wrap, rect, memoryKind) : nullptr;
  // Also reached with a null wrap, which DibFree ignores.
  DibFreeWrapped(wrap);
  win::GlobalUnlock(block);
  return crop;
}

}  // namespace kvsdk
