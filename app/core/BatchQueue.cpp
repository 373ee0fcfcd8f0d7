// The batch queue under one lock.
#include "BatchQueue.h"

namespace vtlocr {

bool BatchQueue::Append(std::u16string path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The check shares a lock with TakeAllOrClose, so an append either lands before the worker's
  // final take or is refused.
  if (closed_) return false;
  paths_.push_back(std::move(path));
  return true;
}

bool BatchQueue::AppendAll(std::vector<std::u16string> paths) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_) return false;
  // The closed test covers the whole batch: all of the paths are added, or none.
  for (auto& path : paths) paths_.push_back(std::move(path));
  return true;
}

std::vector<std::u16string> BatchQueue::TakeAllOrClose() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The queue closes only when nothing is left. A take that returns paths keeps it open for the
  // worker's next call.
  if (paths_.empty()) closed_ = true;
  std::vector<std::u16string> taken;
  taken.swap(paths_);
  return taken;
}

void BatchQueue::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
}

// Unlike TakeAllOrClose, this never closes the queue, even when it is empty.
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
