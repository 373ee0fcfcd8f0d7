// Helpers of the engine and interface tests: packed-DIB blocks, the scripted docsplit and rowsplit.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Outside.h"
#include "ScriptedDocsplit.h"
#include "images/DibStore.h"
#include "testkit/TestKit.h"
#include "win/globalmem.h"

namespace kvsdk::testing {

// A packed DIB in a global block: `rows` top row first, each of the stored stride, flipped bottom-up
// unless `topDown` (then the height is negative).
inline win::HGLOBAL MakeDib(int width, int height, int bitCount, const std::vector<uint32_t>& palette,
                            const std::vector<std::vector<uint8_t>>& rows, bool topDown = false,
                            uint32_t compression = 0) {
  const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
  const size_t headerBytes = 40 + 4 * palette.size();
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, headerBytes + stride * height);
  auto* base = static_cast<uint8_t*>(win::GlobalLock(block));
  DibInfoHeader header{40,
                       width,
                       topDown ? -height : height,
                       1,
                       static_cast<uint16_t>(bitCount),
                       compression,
                       static_cast<uint32_t>(stride * height),
                       11811,
                       11811,
                       static_cast<uint32_t>(palette.size()),
                       0};
  std::memcpy(base, &header, 40);
  if (!palette.empty()) std::memcpy(base + 40, palette.data(), 4 * palette.size());
  for (int y = 0; y < height && y < static_cast<int>(rows.size()); ++y) {
    const int stored = topDown ? y : height - 1 - y;
    std::memcpy(base + headerBytes + stored * stride, rows[y].data(), std::min(stride, rows[y].size()));
  }
  win::GlobalUnlock(block);
  return block;
}

inline std::vector<uint8_t> BlockBytes(win::HGLOBAL block) {
  const auto* base = static_cast<const uint8_t*>(win::GlobalLock(block));
  std::vector<uint8_t> bytes(base, base + win::GlobalSize(block));
  win::GlobalUnlock(block);
  return bytes;
}

// The scripted docsplit's folder and its script (valid once kvsdk has loaded it).
inline const std::string kDocsplitFolder = KVSDK_DOCSPLIT_DIR;
inline DocsplitScript& Script() {
  void* module = dlopen((kDocsplitFolder + "/libdocsplit.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(module, nullptr) << "the scripted docsplit is not loaded";
  auto get = reinterpret_cast<decltype(&ScriptedDocsplit)>(dlsym(module, "ScriptedDocsplit"));
  dlclose(module);
  return *get();
}

// rowsplit's start and end calls, counted; start fails while `rowsplitFails` is set.
struct RowsplitCalls {
  int init = 0;
  int term = 0;
  bool fails = false;
  std::string folder;
};
inline RowsplitCalls& Rowsplit() {
  static RowsplitCalls calls;
  return calls;
}
inline void ScriptRowsplit() {
  RowsplitFunctions functions;
  functions.init = [](const char* folder) {
    ++Rowsplit().init;
    Rowsplit().folder = folder;
    return Rowsplit().fails ? 0 : 1;
  };
  functions.term = [] { ++Rowsplit().term; };
  SetRowsplitFunctions(functions);
}

}  // namespace kvsdk::testing
