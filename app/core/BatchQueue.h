// The batch queue: input paths waiting for the running batch job. The UI thread appends (image lists,
// hand-overs from other starts); the batch worker takes the whole queue at once.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace vtlocr {

class BatchQueue {
 public:
  // Appends `path`; returns false (and drops it) once the queue is closed.
  bool Append(std::u16string path);
  // Appends every path of `paths` in order, or none of them once the queue is closed (returns false).
  bool AppendAll(std::vector<std::u16string> paths);
  // Returns every queued path in order and empties the queue.
  std::vector<std::u16string> TakeAll();
  // As TakeAll; when the queue is empty it is closed in the same step, so that no later Append can slip
  // in after the worker's last look.
  std::vector<std::u16string> TakeAllOrClose();
  // Closes the queue: later appends are refused. What it holds stays.
  void Close();
  size_t size() const;
  bool empty() const { return size() == 0; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::u16string> paths_;
  bool closed_ = false;
};

}  // namespace vtlocr
