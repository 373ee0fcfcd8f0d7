// kvocr: the layout analysis of a page image by the OCR SDK kvsdk, as five arrays.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

// Finds the blocks of the image at `path` (UTF-16) with kvsdk (libkvsdk.so beside this library, then the
// default path) started for the program's SDK language index `language` (0 English, 1 GB, 2 BIG5,
// 3 JPN, 4 KOREA; any other index counts as English, which the layout does not depend on). Block i goes
// to left[i], right[i], top[i], bottom[i] and type[i] for the first `capacity` blocks: edges inclusive,
// columns from the left and rows counted from the bottom row of the page (so top >= bottom, as the
// program's zones are), and the kind of KVOCR_REGION (0 horizontal text, 1 vertical text, 2 Latin text,
// 3 table, 4 picture, 5 red ink). The layout is left beside the image in kvsdk's result file (the image
// path with the extension ".PST"), from which the arrays are read back. `reserved` is ignored.
// Returns the number of blocks found, which may exceed `capacity`; 0 when none are found, kvsdk is
// missing, the image cannot be read, or an array or the path is null or the capacity negative.
__attribute__((visibility("default"))) int32_t fnKvLayoutInfo(int32_t* left, int32_t* right, int32_t* top,
                                                              int32_t* bottom, int32_t* type,
                                                              int32_t capacity, int32_t language,
                                                              const char16_t* path, int32_t reserved);

#ifdef __cplusplus
}
#endif
