// Memory of the DIB store by kind: global blocks, anonymous mappings and memory-mapped temporary files.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "DibInternal.h"
#include "win/paths.h"

namespace kvsdk {
namespace {

// kMiB is used to truncate free space and request sizes to whole MiB when choosing a temporary
// folder.
constexpr uint64_t kMiB = 1u << 20;
constexpr uint32_t kAutoLargeRows = 1u << 20;  // rows of 1 MiB or more leave the global heap

// Guards g_provider; DibMapTempFile calls the provider (or builds the default list) while holding
// it, so a replacement never overlaps a call.
std::mutex g_providerMutex;
DibTempFolderProvider g_provider;
// Set only through DibSetAutoSkipForTests and read without the mutex by the automatic choice in
// DibAllocStorage.
bool g_skipGlobal = false;
bool g_skipVirtual = false;

// Fills in free space and whether the folder is on the root device. A path that fails statvfs or
// stat, or is not a directory, keeps freeBytes 0, which PickTempFolder always rejects.
DibTempFolder Describe(const std::string& folder, dev_t rootDevice) {
  DibTempFolder candidate{folder, 0, false};
  struct statvfs vfs {};
  struct stat st {};
  if (statvfs(folder.c_str(), &vfs) == 0 && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    candidate.freeBytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    candidate.onRootFileSystem = st.st_dev == rootDevice;
  }
  return candidate;
}

std::vector<DibTempFolder> DefaultTempFolders() {
  struct stat root {};
  dev_t rootDevice = stat("/", &root) == 0 ? root.st_dev : 0;
  std::vector<DibTempFolder> folders;
  // TMPDIR is tried first when set and non-empty, then /var/tmp, then /tmp; DibMapTempFile walks
  // the list in this order.
  if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && *tmpdir != '\0') {
    folders.push_back(Describe(tmpdir, rootDevice));
  }
  folders.push_back(Describe("/var/tmp", rootDevice));
  folders.push_back(Describe("/tmp", rootDevice));
  return folders;
}

// The folder passes when the whole MiB left after the request exceed its margin.
bool PickTempFolder(const DibTempFolder& candidate, size_t size) {
  if (candidate.folder.empty()) return false;
  // The root file system keeps 100 MiB spare, others 10. A 40.5 MiB request on root with 150 MiB
  // free gives 150 − 40 = 110 > 100 and passes; with 140 MiB free, 100 is not above 100 and fails.
  uint64_t margin = candidate.onRootFileSystem ? 100 : 10;
  uint64_t freeMiB = candidate.freeBytes / kMiB;
  uint64_t sizeMiB = size / kMiB;
  return freeMiB > sizeMiB && freeMiB - sizeMiB > margin;
}

}  // namespace

// Replaces the folder-list source for later temp-file allocations; an empty provider brings back
// the defaults.
void DibSetTempFolderProvider(DibTempFolderProvider provider) {
  std::lock_guard lock(g_providerMutex);
  g_provider = std::move(provider);
}

void DibSetAutoSkipForTests(bool skipGlobal, bool skipVirtual) {
  g_skipGlobal = skipGlobal;
  g_skipVirtual = skipVirtual;
}

// The file holds the name and then the block. The full path is stored in its first 260 bytes, so
// DibUnmapTempFile and DibTempFilePath can find the file from the block pointer alone.
uint8_t* DibMapTempFile(size_t size) {
  std::vector<DibTempFolder> folders;
  {
    std::lock_guard lock(g_providerMutex);
    folders = g_provider ? g_provider() : DefaultTempFolders();
  }
  const size_t viewSize = size + kDibTempNameBytes;
  for (const DibTempFolder& candidate : folders) {
    // Folders without room are skipped, as are paths that are too long, failed creations and
    // failed mappings; the first success wins.
    if (!PickTempFolder(candidate, size)) continue;
    std::string path = win::JoinPath(candidate.folder, "~scXXXXXX.tmp");
    // The name must fit, NUL included, in front of the block.
    if (path.size() >= kDibTempNameBytes) continue;
    // mkstemps replaces the six X characters, keeps the 4-character ".tmp" suffix and creates the
    // file exclusively.
    int fd = mkstemps(path.data(), 4);
    if (fd < 0) continue;
    void* view = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(viewSize)) == 0) {
      view = mmap(nullptr, viewSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    // The descriptor is closed at once; a MAP_SHARED mapping stays valid without it.
    close(fd);
    if (view == MAP_FAILED) {
      // Removes the file made by mkstemps, so a failed resize or mapping leaves nothing behind.
      unlink(path.c_str());
      continue;
    }
    auto* bytes = static_cast<uint8_t*>(view);
    std::memcpy(bytes, path.c_str(), path.size() + 1);
    return bytes + kDibTempNameBytes;
  }
  return nullptr;
}

void DibUnmapTempFile(uint8_t* block, size_t size) {
  if (block == nullptr) return;
  // Recovers the view start and reads the stored path, bounded to 260 bytes, before unmapping,
  // because the name lives inside the mapping.
  uint8_t* view = block - kDibTempNameBytes;
  std::string path(reinterpret_cast<const char*>(view),
                   strnlen(reinterpret_cast<const char*>(view), kDibTempNameBytes));
  munmap(view, size + kDibTempNameBytes);
  unlink(path.c_str());
}

uint8_t* DibAllocBlock(size_t size, uint32_t kind, bool zeroFill) {
  // With zeroFill false, only the global kinds skip clearing; anonymous mappings and newly
  // extended files read as zero anyway.
  const uint32_t zero = zeroFill ? win::GMEM_ZEROINIT : 0;
  switch (kind) {
    case kDibMemFixed:
    case kDibMemSmall:
      // Fixed and small kinds are both fixed global blocks and are freed the same way.
      return static_cast<uint8_t*>(win::GlobalAlloc(win::GMEM_FIXED | zero, size));
    case kDibMemMoveable: {
      win::HGLOBAL handle = win::GlobalAlloc(win::GMEM_MOVEABLE | zero, size);
      if (handle == nullptr) return nullptr;
      // Moveable blocks are returned locked; DibFreeBlock recovers the handle with GlobalHandle,
      // then unlocks and frees it.
      return static_cast<uint8_t*>(win::GlobalLock(handle));
    }
    case kDibMemVirtual: {
      void* p =
          mmap(nullptr, size == 0 ? 1 : size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
    }
    case kDibMemTempFile:
      return DibMapTempFile(size);
    default:
      return nullptr;
  }
}

void DibFreeBlock(uint8_t* block, size_t size, uint32_t kind) {
  if (block == nullptr) return;
  switch (kind) {
    case kDibMemFixed:
    case kDibMemSmall:
      win::GlobalFree(block);
      break;
    case kDibMemMoveable: {
      win::HGLOBAL handle = win::GlobalHandle(block);
      win::GlobalUnlock(handle);
      win::GlobalFree(handle);
      break;
    }
    case kDibMemVirtual:
      munmap(block, size == 0 ? 1 : size);
      break;
    case kDibMemTempFile:
      DibUnmapTempFile(block, size);
      break;
    default:
      break;
  }
}

DibStorage* DibAllocStorage(uint32_t headerSize, uint32_t bitsSize, uint32_t kind, bool zeroFill) {
  const size_t total = static_cast<size_t>(headerSize) + bitsSize;
  uint8_t* block = nullptr;
  // used records the kind actually obtained, which under the automatic choice differs from kind.
  uint32_t used = kind;
  if (kind != kDibMemAuto) {
    block = DibAllocBlock(total, kind, zeroFill);
  } else {
    // In the automatic choice, rows under 1 MiB try a small global block first, then any size
    // tries an anonymous mapping, then a temporary file. A 2 MiB bits block skips the global step.
    if (bitsSize < kAutoLargeRows && !g_skipGlobal)
      block = DibAllocBlock(total, used = kDibMemSmall, zeroFill);
    if (block == nullptr && !g_skipVirtual) block = DibAllocBlock(total, used = kDibMemVirtual);
    if (block == nullptr) block = DibAllocBlock(total, used = kDibMemTempFile);
  }
  if (block == nullptr) return nullptr;
  // Header and bits share one block, with the bits right after headerSize bytes. If the record
  // cannot be made, the block is returned using the kind actually used.
  auto* storage = new (std::nothrow) DibStorage{block, block + headerSize, headerSize, bitsSize, used, 1};
  if (storage == nullptr) DibFreeBlock(block, total, used);
  return storage;
}

void DibFreeStorage(DibStorage* storage) {
  if (storage == nullptr) return;
  // Contiguous storage frees one block covering both sizes. Otherwise the header is a separate
  // global block and the bits are freed by their own kind.
  if (storage->contiguous) {
    DibFreeBlock(storage->header, static_cast<size_t>(storage->headerSize) + storage->bitsSize,
                 storage->memoryKind);
  } else {
    win::GlobalFree(storage->header);
    DibFreeBlock(storage->bits, storage->bitsSize, storage->memoryKind);
  }
  delete storage;
}

std::string DibTempFilePath(const DibImage* image) {
  if (!DibIsValid(image) || image->storage->memoryKind != kDibMemTempFile) return {};
  // The temp-file name sits 260 bytes before the block that came from the file: the header block
  // when contiguous, otherwise the bits block. Other kinds give an empty string.
  const uint8_t* base = image->storage->contiguous ? image->storage->header : image->storage->bits;
  const char* name = reinterpret_cast<const char*>(base - kDibTempNameBytes);
  return std::string(name, strnlen(name, kDibTempNameBytes));
}

}  // namespace kvsdk
