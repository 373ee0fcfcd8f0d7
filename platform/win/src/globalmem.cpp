// Global memory blocks: a registry of live blocks keyed by handle and by base pointer, under one lock, so
// that a handle from any library of the process is checked before it is used.
#include "win/globalmem.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace win {
namespace {

// size is the size asked for and may be 0 while data still holds one byte. locks counts only
// GlobalLock calls on moveable blocks.
struct Block {
  void* data = nullptr;
  size_t size = 0;
  unsigned locks = 0;
  bool moveable = false;
};

// byHandle is keyed by the handle callers hold: the Block's own address for a moveable block, the
// data pointer for a fixed one. byBase maps each data pointer back to its block for GlobalHandle.
struct Registry {
  std::mutex mutex;
  std::unordered_map<const void*, Block*> byHandle;
  std::unordered_map<const void*, Block*> byBase;
};

Registry& TheRegistry() {
  // Never destroyed: blocks may be freed by other libraries' static destructors at exit.
  static Registry* registry = new Registry;
  return *registry;
}

// malloc(0) may return null; every block owns at least one byte so that its base is unique.
void* AllocateBytes(size_t bytes, bool zero) {
  size_t n = bytes == 0 ? 1 : bytes;
  return zero ? std::calloc(n, 1) : std::malloc(n);
}

Block* Find(Registry& r, const void* handle) {
  auto it = r.byHandle.find(handle);
  return it == r.byHandle.end() ? nullptr : it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes) {
  auto* block = new (std::nothrow) Block;
  if (block == nullptr) return nullptr;
  block->data = AllocateBytes(bytes, (flags & GMEM_ZEROINIT) != 0);
  if (block->data == nullptr) {
    delete block;
    return nullptr;
  }
  block->size = bytes;
  block->moveable = (flags & GMEM_MOVEABLE) != 0;
  // A moveable block's handle stays valid across GlobalReAlloc, because the Block does not move
  // when its data does.
  HGLOBAL handle = block->moveable ? static_cast<HGLOBAL>(block) : block->data;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.byHandle[handle] = block;
  r.byBase[block->data] = block;
  return handle;
}

void* GlobalLock(HGLOBAL handle) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  Block* block = Find(r, handle);
  if (block == nullptr) return nullptr;
  // Fixed blocks never count locks. GlobalUnlock on them returns false, and GlobalReAlloc never
  // refuses them as locked.
  if (block->moveable) ++block->locks;
  return block->data;
}

bool GlobalUnlock(HGLOBAL handle) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  Block* block = Find(r, handle);
  if (block == nullptr || !block->moveable || block->locks == 0) return false;
  // Returns true while the block stays locked. For example, two locks then one unlock leaves 1 and
  // gives true; the next unlock leaves 0 and gives false.
  return --block->locks > 0;
}

unsigned GlobalLockCount(HGLOBAL handle) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  Block* block = Find(r, handle);
  return block == nullptr ? 0 : block->locks;
}

size_t GlobalSize(HGLOBAL handle) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  Block* block = Find(r, handle);
  return block == nullptr ? 0 : block->size;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, size_t bytes, uint32_t flags) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  Block* block = Find(r, handle);
  // A locked moveable block is not resized. If realloc fails, the old data and both map entries
  // stay as they were.
  if (block == nullptr || block->locks > 0) return nullptr;
  void* data = std::realloc(block->data, bytes == 0 ? 1 : bytes);
  if (data == nullptr) return nullptr;
  if ((flags & GMEM_ZEROINIT) != 0 && bytes > block->size) {
    std::memset(static_cast<char*>(data) + block->size, 0, bytes - block->size);
  }
  // realloc may move the data, so the base entry is rekeyed, and for a fixed block so is the
  // handle. The old fixed handle is then no longer found.
  r.byBase.erase(block->data);
  if (!block->moveable) r.byHandle.erase(block->data);
  block->data = data;
  block->size = bytes;
  r.byBase[data] = block;
  if (!block->moveable) r.byHandle[data] = block;
  return block->moveable ? handle : data;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  Registry& r = TheRegistry();
  Block* block = nullptr;
  {
    std::lock_guard lock(r.mutex);
    block = Find(r, handle);
    // An unknown handle is returned unchanged as the failure result; null means the block was
    // freed.
    if (block == nullptr) return handle;
    r.byHandle.erase(handle);
    r.byBase.erase(block->data);
  }
  // Freed outside the lock, since the block is already unreachable through either map.
  std::free(block->data);
  delete block;
  return nullptr;
}

HGLOBAL GlobalHandle(const void* base) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // Only an exact base pointer matches; a pointer inside the block is not found.
  auto it = r.byBase.find(base);
  if (it == r.byBase.end()) return nullptr;
  Block* block = it->second;
  return block->moveable ? static_cast<HGLOBAL>(block) : block->data;
}

size_t GlobalLiveBlocks() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.byHandle.size();
}

}  // namespace win
