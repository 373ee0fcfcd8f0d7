// libglyphjp32.so: the Japanese line recogniser. Its three functions keep C++ linkage.
//
// Calling order: KV_GLYPHJP32_EnableSplit2 when wanted; KV_GLYPHJP32_RecogIdx; KV_GLYPHJP32_FreeInfo on
// every non-null result. Calls must not overlap anywhere in the process: the state is process-wide.
#pragma once

#include "kvexchange.h"

#define GLYPHJP32_EXPORT __attribute__((visibility("default")))

// Recognises the character boxes of `regions` on the 1-bit page `bits` (top row first, (width + 7) / 8
// bytes a row, bit 7 leftmost, a set bit ink). `dataDir` holds glyphpost.db and recog60j's data.
// `onText` (may be null) receives each finished line's text and then "\n"; `isCancelled` (may be null)
// is asked after every line that yielded boxes. Returns the result list, or null on bad arguments,
// failed initialisation, no memory or cancel. `reserved` is not read.
GLYPHJP32_EXPORT kvx::_regioninfo* KV_GLYPHJP32_RecogIdx(unsigned char* bits, int width, int height,
                                                         kvx::_seg_regioninfo* regions, int reserved,
                                                         char* dataDir, kvx::RecogTextCallback onText,
                                                         kvx::RecogCancelCallback isCancelled);

// Frees a result list with its lines and characters; null does nothing.
GLYPHJP32_EXPORT void KV_GLYPHJP32_FreeInfo(kvx::_regioninfo* list);

// 0 switches the splitting of touching characters off, any other value on, for all later calls.
GLYPHJP32_EXPORT void KV_GLYPHJP32_EnableSplit2(int enable);
