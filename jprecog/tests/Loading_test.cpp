// libglyphjp32.so loaded by name into a program that holds no recog60j: the library brings its own
// dependency on librecog60j.so, and every symbol resolves at load time.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "glyphjp32.h"

namespace {

struct LibraryCloser {
  void operator()(void* handle) const { dlclose(handle); }
};

TEST(Glyphjp32Loading, LoadsAloneWithEveryExportResolved) {
  dlerror();
  std::unique_ptr<void, LibraryCloser> library(dlopen(GLYPHJP32_LIBRARY, RTLD_NOW | RTLD_LOCAL));
  ASSERT_NE(library, nullptr) << dlerror();

  auto* recognise = reinterpret_cast<decltype(&KV_GLYPHJP32_RecogIdx)>(
      dlsym(library.get(), "_Z21KV_GLYPHJP32_RecogIdxPhiiPN3kvx15_seg_regioninfoEiPcPFvS3_EPFivE"));
  auto* freeInfo = reinterpret_cast<decltype(&KV_GLYPHJP32_FreeInfo)>(
      dlsym(library.get(), "_Z21KV_GLYPHJP32_FreeInfoPN3kvx11_regioninfoE"));
  auto* enableSplit = reinterpret_cast<decltype(&KV_GLYPHJP32_EnableSplit2)>(
      dlsym(library.get(), "_Z25KV_GLYPHJP32_EnableSplit2i"));
  ASSERT_NE(recognise, nullptr);
  ASSERT_NE(freeInfo, nullptr);
  ASSERT_NE(enableSplit, nullptr);

  // The recognition binds recog60j's functions: with no data folder the initialisation fails cleanly.
  unsigned char bits[4] = {};
  kvx::_seg_regioninfo region{};
  char missing[] = "/nonexistent-glyphjp32-data";
  EXPECT_EQ(recognise(bits, 8, 4, &region, 0, missing, nullptr, nullptr), nullptr);
  freeInfo(nullptr);
}

}  // namespace
