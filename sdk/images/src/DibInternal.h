// Internals of the DIB store shared by its source files: blocks by memory kind and the storage records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "images/DibStore.h"

namespace kvsdk {

// A zero-filled block of `size` bytes of memory kind 1 to 5, or null. Kind 0 gives no block. Callers that
// write every byte themselves pass zeroFill false (global blocks then skip the clearing).
uint8_t* DibAllocBlock(size_t size, uint32_t kind, bool zeroFill = true);
// Frees a block made by DibAllocBlock with the same size and kind; null is accepted.
void DibFreeBlock(uint8_t* block, size_t size, uint32_t kind);

// Allocates a contiguous storage of headerSize + bitsSize bytes; kind 0 chooses by size (small rows in a
// fixed global block, then virtual memory, then a temporary file). Null on failure.
DibStorage* DibAllocStorage(uint32_t headerSize, uint32_t bitsSize, uint32_t kind, bool zeroFill = true);
void DibFreeStorage(DibStorage* storage);

// Makes an image record over a storage whose header block is filled in: type and stride from the header.
// Takes the storage; on failure frees it and returns null.
DibImage* DibInitImage(DibStorage* storage, bool greyTest);

// A temporary file of `size` bytes (plus the 260-byte name in front) mapped into memory; the returned
// block starts 260 bytes into the view. Null when no candidate folder has room.
uint8_t* DibMapTempFile(size_t size);
void DibUnmapTempFile(uint8_t* block, size_t size);
inline constexpr size_t kDibTempNameBytes = 260;

// A new image with the header block of `source` (header and palette or masks), width and height replaced
// and the image size recomputed; its rows are zero. Null on failure.
DibImage* DibCloneLayout(const DibImage* source, uint32_t width, uint32_t height, uint32_t memoryKind);

}  // namespace kvsdk
