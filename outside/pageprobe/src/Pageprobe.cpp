// The exports of pageprobe over one process-wide analysis, kept under a lock.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "ProbedPage.h"
#include "pageprobe.h"
#include "win/codepage.h"

namespace {

// A function-local static is built on first use, so no export can run before the mutex exists.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

// The prepared analysis, or null between vtlImageAnaly_Clear and vtlImageAnalyInitW.
std::unique_ptr<pageprobe::ProbedPage>& Current() {
  // One analysis for the whole process; every export reaches it only through Guarded's lock.
  static std::unique_ptr<pageprobe::ProbedPage> analysis;
  return analysis;
}

int32_t CopyBlocks(const std::vector<VtlBlock>& from, VtlBlock* blocks, int32_t count) {
  // A null array with count 0 is accepted and copies nothing, returning 0.
  if (count < 0 || (blocks == nullptr && count > 0)) return -1;
  const int32_t n = std::min(count, static_cast<int32_t>(from.size()));
  if (n > 0) std::memcpy(blocks, from.data(), sizeof(VtlBlock) * static_cast<size_t>(n));
  return n;
}

// Runs `work` under the lock, turning any exception into `failure`.
template <typename Work>
int32_t Guarded(int32_t failure, Work work) {
  // The lock is taken inside the try, so an exception from locking or from the work both become
  // `failure`; the lock is released on unwind.
  try {
    const std::lock_guard<std::mutex> hold(Lock());
    return work();
  } catch (...) {
    return failure;
  }
}

}  // namespace

extern "C" {

int32_t vtlImageAnalyInitW(const char16_t* option) {
  return Guarded(VTL_ANALY_NOT_READY, [&]() -> int32_t {
    // The earlier analysis ends before the option is checked, so a bad option leaves none prepared
    // and later calls get VTL_ANALY_NOT_READY.
    Current().reset();
    if (!pageprobe::ParseOption(option)) return VTL_ANALY_BAD_ARGUMENT;
    Current() = std::make_unique<pageprobe::ProbedPage>();
    return VTL_ANALY_OK;
  });
}

int32_t vtlImageAnaly_LoadW(const char16_t* path, const char16_t* type) {
  return Guarded(VTL_ANALY_UNREADABLE, [&]() -> int32_t {
    // Argument checks come first, so bad arguments give VTL_ANALY_BAD_ARGUMENT even when no
    // analysis is prepared.
    if (path == nullptr || path[0] == 0 || type == nullptr) return VTL_ANALY_BAD_ARGUMENT;
    if (!Current()) return VTL_ANALY_NOT_READY;
    // Only the path is used: it is converted to UTF-8. `type` is only checked for null.
    return Current()->Load(win::Utf16ToUtf8(path)) ? VTL_ANALY_OK : VTL_ANALY_UNREADABLE;
  });
}

int32_t vtlGetImageSkewAngle(double* skew, int32_t* orientation) {
  return Guarded(VTL_ANALY_NOT_READY, [&]() -> int32_t {
    if (skew == nullptr || orientation == nullptr) return VTL_ANALY_BAD_ARGUMENT;
    // `orientation` is both input and output, so the -1 request must be read before the outputs
    // are zeroed.
    const bool wanted = *orientation != -1;
    *skew = 0;
    *orientation = 0;
    // Both outputs are already 0 when this returns VTL_ANALY_NOT_READY.
    if (!Current() || !Current()->loaded()) return VTL_ANALY_NOT_READY;
    *orientation = wanted ? Current()->FindOrientation() : 0;
    *skew = Current()->FindSkew(*orientation);
    return VTL_ANALY_OK;
  });
}

int32_t vtlLayoutCalc(void) {
  return Guarded(VTL_ANALY_NOT_READY, [&]() -> int32_t {
    if (!Current() || !Current()->loaded()) return VTL_ANALY_NOT_READY;
    // The blocks stay in the analysis, where the size and copy exports read them until the next
    // vtlLayoutCalc or Clear.
    Current()->CalculateLayout();
    return VTL_ANALY_OK;
  });
}

int32_t vtlGetTextBlockSize(void) {
  return Guarded(
      0, [&]() -> int32_t { return Current() ? static_cast<int32_t>(Current()->textBlocks().size()) : 0; });
}

int32_t vtlGetImageBlockSize(void) {
  return Guarded(0, [&]() -> int32_t {
    return Current() ? static_cast<int32_t>(Current()->pictureBlocks().size()) : 0;
  });
}

int32_t vtlGetTextBlock(VtlBlock* blocks, int32_t count) {
  return Guarded(-1, [&]() -> int32_t {
    // With no analysis, an empty list is copied, so the result is 0, or -1 for bad arguments.
    static const std::vector<VtlBlock> none;
    return CopyBlocks(Current() ? Current()->textBlocks() : none, blocks, count);
  });
}

int32_t vtlGetImageBlock(VtlBlock* blocks, int32_t count) {
  return Guarded(-1, [&]() -> int32_t {
    static const std::vector<VtlBlock> none;
    return CopyBlocks(Current() ? Current()->pictureBlocks() : none, blocks, count);
  });
}

int32_t vtlImageAnaly_Clear(void) {
  return Guarded(VTL_ANALY_OK, [&]() -> int32_t {
    // Clearing succeeds even when no analysis was prepared.
    Current().reset();
    return VTL_ANALY_OK;
  });
}

}  // extern "C"
