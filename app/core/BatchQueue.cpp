// The batch queue under one lock.
#include "BatchQueue.h"

namespace vtlocr {

void BatchQueue::Append(std::u16string path) {
  std::lock_guard<std::mutex> lock(mutex_);
  paths_.push_back(std::move(path));
}

std::vector<std::u16string> BatchQueue::TakeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::u16string> taken;
  taken.swap(paths_);
  return taken;
}

size_t BatchQueue::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paths_.size();
}

}  // namespace vtlocr
