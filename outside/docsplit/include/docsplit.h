// docsplit: page segmentation and skew measurement for the OCR SDK kvsdk, which loads it by name from its
// data folder. Page rows: one bit per pixel, top row first, (width + 7) / 8 bytes a row, most significant
// bit leftmost, a set bit black.
#pragma once

#ifdef __cplusplus
#include <cstdint>

#include "win/globalmem.h"  // the allocator of the blocks, for C++ callers
#else
#include <stdint.h>
#endif

// One region found on the page. Edges are inclusive; the list belongs to docsplit until DelLink.
typedef struct DocSplitRegion {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t kind;  // 0 or 2 horizontal text, 1 picture, 3 vertical text, 4 table
  struct DocSplitRegion* next;
} DocSplitRegion;

// Kinds of DocSplitRegion.
enum {
  kDocSplitText = 0,
  kDocSplitPicture = 1,
  kDocSplitTextOther = 2,
  kDocSplitVertical = 3,
  kDocSplitTable = 4,
};

#ifdef __cplusplus
extern "C" {
#endif

// A global-memory block of the suite's allocator (win::HGLOBAL of win/globalmem.h, which is a void*).
typedef void* DocSplitGlobal;

// The regions of the page in reading order, or null when none are found. `folder` is a writable buffer of
// 260 bytes holding the SDK folder (NUL-terminated); `flag` is the caller's segmentation flag.
DocSplitRegion* segPath(const uint8_t* bits, int width, int height, int resolution, int flag, char* folder);

// Frees a list returned by segPath; null is accepted.
void DelLink(DocSplitRegion* first);

// Measures the page's skew as the slope a / b (a rows of rise over b columns, b > 0 when a slope was
// found). `block` is the global block holding the rows. Returns 0 on success.
int skew(const uint8_t* bits, DocSplitGlobal block, int width, int height, int resolution, int* a, int* b);

#ifdef __cplusplus
}  // extern "C"
#endif
