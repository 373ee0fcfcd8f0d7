// The batch queue: input paths waiting for the running batch job. The UI thread appends (image lists,
// hand-overs from other starts); the batch worker takes the whole queue at once.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace vtlocr {

class BatchQueue {
 public:
  void Append(std::u16string path);
  // Returns every queued path in order and empties the queue.
  std::vector<std::u16string> TakeAll();
  size_t size() const;
  bool empty() const { return size() == 0; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::u16string> paths_;
};

}  // namespace vtlocr
