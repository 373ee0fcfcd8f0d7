// The SDK's process-wide state behind the exported calls: the one engine and the flags the calls share.
// One call at a time, as the interface asks of its callers.
#pragma once

#include <memory>

#include "COCREngine.h"

namespace kvsdk {

struct SdkState {
  std::unique_ptr<COCREngine> engine;
  // 1 while the current result belongs to an image handed over in memory.
  int inMemory = 0;
};

SdkState& Sdk();

}  // namespace kvsdk
