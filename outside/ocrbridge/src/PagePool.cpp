// Page workers with in-order hand-over.
#include "PagePool.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "TesseractEngine.h"

namespace ocrbridge {
namespace {

// What one worker holds beside its page: a recogniser and an orientation detector with their data and
// working memory (about 70 MB measured on English A4 pages).
constexpr long long kEngineBytes = 80LL << 20;
// Copies of a page a worker holds at once: the page, its grey copy, the engine's binary and grey images,
// and a turned copy while deskewing.
constexpr long long kPageCopies = 5;

}  // namespace

PagePool::PagePool(int pageCount, int workers, Work work)
    : pageCount_(pageCount), workers_(std::max(1, workers)), work_(std::move(work)) {
  if (workers < 1) return;
  try {
    for (int worker = 0; worker < workers_; ++worker) threads_.emplace_back([this, worker] { Run(worker); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the ones started share the pages.
    if (threads_.empty()) throw;
  }
}

PagePool::~PagePool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void PagePool::Run(int worker) {
  for (;;) {
    int index = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // A worker runs ahead of the caller by no more pages than there are workers.
      changed_.wait(lock, [&] { return stopping_ || next_ >= pageCount_ || next_ < taken_ + workers_; });
      if (stopping_ || next_ >= pageCount_) return;
      index = next_++;
    }
    PageWork result = work_(index, worker);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_.emplace(index, std::move(result));
    }
    changed_.notify_all();
  }
}

PageWork PagePool::Take(int index) {
  if (threads_.empty()) return work_(index, 0);
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return done_.count(index) != 0; });
  PageWork result = std::move(done_.at(index));
  done_.erase(index);
  taken_ = index + 1;
  lock.unlock();
  changed_.notify_all();
  return result;
}

int PageWorkerCount(int pageCount, long long pageBytes, long long budgetMiB) {
  const long long cores = std::max(1u, std::thread::hardware_concurrency());
  const long long perWorker = kEngineBytes + kPageCopies * std::max(0LL, pageBytes);
  const long long byMemory = (std::max(0LL, budgetMiB) << 20) / perWorker;
  const long long pages = std::max(1, pageCount);
  return static_cast<int>(
      std::max(1LL, std::min({cores, byMemory, pages, static_cast<long long>(kMaxWorkers)})));
}

}  // namespace ocrbridge
