// The global-memory layer: fixed and moveable blocks, locks, sizes, re-allocation, handles from pointers.
#include "win/globalmem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace win;

// The fixture records the live-block count before each test and checks it again afterwards, so
// every test must free each block it allocates.
class GlobalMemTest : public ::testing::Test {
 protected:
  void SetUp() override { live_ = GlobalLiveBlocks(); }
  void TearDown() override { EXPECT_EQ(GlobalLiveBlocks(), live_); }
  size_t live_ = 0;
};

TEST_F(GlobalMemTest, FixedBlockIsItsOwnHandle) {
  // GPTR gives a fixed, zeroed block whose handle is its own pointer.
  HGLOBAL h = GlobalAlloc(GPTR, 100);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLiveBlocks(), live_ + 1);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(p, h);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0);
  EXPECT_GE(GlobalSize(h), 100u);
  EXPECT_EQ(GlobalHandle(p), h);
  // Unlocking this fixed block reports false.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(GlobalMemTest, MoveableBlockCountsLocksAndKeepsItsPointer) {
  // GHND gives a moveable, zeroed block whose handle differs from its pointer. Repeated locks
  // return the same pointer and raise the count.
  HGLOBAL h = GlobalAlloc(GHND, 64);
  ASSERT_NE(h, nullptr);
  void* p1 = GlobalLock(h);
  void* p2 = GlobalLock(h);
  ASSERT_NE(p1, nullptr);
  EXPECT_NE(p1, h);
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(GlobalLockCount(h), 2u);
  EXPECT_EQ(GlobalHandle(p1), h);
  // GlobalHandle maps only the start of a block back to its handle, not a pointer inside it.
  EXPECT_EQ(GlobalHandle(static_cast<char*>(p1) + 1), nullptr);
  // Unlock returns true while one lock remains and false once the count reaches zero. Further
  // unlocks keep it at zero.
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));  // not locked any more
  EXPECT_EQ(GlobalLockCount(h), 0u);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(GlobalMemTest, ReAllocKeepsMoveableHandleAndContent) {
  HGLOBAL h = GlobalAlloc(GHND, 8);
  std::memcpy(GlobalLock(h), "abcdefgh", 8);
  // A locked block cannot move.
  EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_ZEROINIT), nullptr);
  GlobalUnlock(h);
  // Once unlocked, the moveable block grows under the same handle, keeps its first 8 bytes and
  // zeroes the new tail.
  EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalSize(h), 4096u);
  auto* p = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, "abcdefgh", 8), 0);
  EXPECT_EQ(p[4095], 0);
  EXPECT_EQ(GlobalHandle(p), h);
  // Freeing a locked block is allowed.
  EXPECT_EQ(GlobalFree(h), nullptr);

  HGLOBAL f = GlobalAlloc(GMEM_FIXED, 4);
  // Reallocating a fixed block may give a new handle; only g is freed afterwards.
  HGLOBAL g = GlobalReAlloc(f, 1 << 20, GMEM_ZEROINIT);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(GlobalSize(g), 1u << 20);
  EXPECT_EQ(GlobalFree(g), nullptr);
}

TEST_F(GlobalMemTest, UnknownHandlesFail) {
  int local = 0;
  // For a pointer not from GlobalAlloc, lock gives null, size gives 0, free hands the pointer back
  // as its sign of failure, and realloc gives null.
  EXPECT_EQ(GlobalLock(&local), nullptr);
  EXPECT_EQ(GlobalSize(&local), 0u);
  EXPECT_EQ(GlobalFree(&local), &local);
  EXPECT_EQ(GlobalReAlloc(&local, 10, 0), nullptr);
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  // A zero-byte moveable block still gets a handle. After it is freed, that handle no longer
  // locks.
  HGLOBAL h = GlobalAlloc(GHND, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  GlobalFree(h);
  EXPECT_EQ(GlobalLock(h), nullptr);  // stale handle
}

}  // namespace
