// Global memory in place of the Windows HGLOBAL functions: blocks whose handles cross the suite's
// libraries (kvsdk, its callers and the outside libraries), so all of them share this one allocator.
//
// A block is fixed or moveable. A fixed block's pointer is its own handle: GlobalLock returns it, and
// GlobalSize and GlobalFree take it. A moveable block is reached through its handle; GlobalLock counts
// locks and returns a pointer that stays put while the block is locked, and GlobalReAlloc keeps the
// handle. Every call checks its handle against the live blocks, so a stale or foreign handle fails
// instead of touching memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win {

using HGLOBAL = void*;

// Allocation flags (the Windows values).
inline constexpr uint32_t GMEM_FIXED = 0x0000;
inline constexpr uint32_t GMEM_MOVEABLE = 0x0002;
inline constexpr uint32_t GMEM_ZEROINIT = 0x0040;
inline constexpr uint32_t GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr uint32_t GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Allocates a block of at least `bytes` bytes (zero-filled with GMEM_ZEROINIT). Returns its handle, or
// null when the memory cannot be had.
HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes);

// Locks a block and returns its base pointer: a moveable block's lock count goes up by one; a fixed
// block returns its own address. Null for an unknown handle.
void* GlobalLock(HGLOBAL block);

// Drops one lock of a moveable block. Returns true while the block stays locked, false when the count
// reaches 0, the block was not locked, or the handle is unknown (as the Windows call does).
bool GlobalUnlock(HGLOBAL block);

// The number of locks held on a moveable block (0 for fixed blocks and unknown handles).
unsigned GlobalLockCount(HGLOBAL block);

// The usable size of a block in bytes, at least the size asked for; 0 for an unknown handle.
size_t GlobalSize(HGLOBAL block);

// Resizes a block, keeping its content up to the smaller size and zero-filling any growth when `flags`
// holds GMEM_ZEROINIT. A moveable block keeps its handle; it must not be locked (its pointer would move).
// A fixed block may move: the new address is returned. Returns null, leaving the block as it was, when
// the handle is unknown, the moveable block is locked, or the memory cannot be had.
HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, uint32_t flags);

// Frees a block, locked or not. Returns null on success and the handle back when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block);

// Finds the handle of a block from its base pointer (the result of GlobalLock); for a fixed block that is
// the pointer itself. Null when the pointer is not the base of a live block.
HGLOBAL GlobalHandle(const void* base);

// The number of live blocks of this process, for tests that check nothing is left behind.
size_t GlobalLiveBlocks();

}  // namespace win
