// Transparent huge pages for a large block that is about to be written for the first time.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace imaging {

// The size of a transparent huge page on x86-64 and most other 64-bit systems.
inline constexpr std::uintptr_t kHugePageBytes = std::uintptr_t{2} << 20;

// Asks the kernel to back the whole 2 MiB pages inside `bytes` at `data` with huge pages when they are first
// touched. The kernel maps fresh memory one 4 KiB page per fault; a grey A4 page at 300 dpi (8.7 MB) so
// took some 2 100 faults for each copy made of it, a noticeable part of a page's time on a virtual machine,
// where a fault costs tens of microseconds. A block already touched, a system that grants huge pages to no
// one or one without them keeps its small pages; the bytes are never changed.
inline void AdviseHugePages(const void* data, std::size_t bytes) {
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const std::uintptr_t end = (start + bytes) & ~(kHugePageBytes - 1);
  if (data != nullptr && end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace imaging
