// Page workers with in-order hand-over.
#include "PagePool.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "TesseractEngine.h"

namespace ocrbridge {
namespace {

// Measured as each worker's share of the whole process tree's peak on 10-page jobs of A4 pages at 300 dpi,
// one worker against eight (English text, deskewed): a worker's recogniser, its orientation detector and
// their working memory, with a 1-bit page's small copies, some 20 MB.
constexpr long long kEngineBytes = 24LL << 20;
// The copies of its page a worker holds at once, at the page's own depth: the page; the engine's copy (a
// grey copy made for it goes once the engine has taken its own), or a turned copy while deskewing; the copy
// the skew is measured on; and the page encoded while it waits for the caller. Measured: some 3.4 copies
// of a grey page beside the engines.
constexpr long long kPageCopies = 4;
// A renderer process (the program, the PDF libraries, the document open), some 15 MB without its page;
// a page it draws in full it draws in grey or colour, also a 1-bit one before cutting it (measured: 23 MB
// for a grey A4 page at 300 dpi).
constexpr long long kRendererBytes = 15LL << 20;
// An engine process (ocrbridge-worker): the program, the engine's libraries and models, and its copies of
// the page. Measured as the peak resident size of a kvsdk worker reading dense Japanese A4 pages at 300 dpi
// (a grey page 206 MiB, a black-and-white one 168 MiB; 145 MiB for a page of two lines), which 146 MiB,
// five copies of the page at its own depth and two bytes a pixel give. A textmill worker measured 88 MiB
// on a colour A4 page, which its smaller part and the same copies overstate (181 MiB).
constexpr long long kKvsdkProcessBytes = 146LL << 20;
constexpr long long kTextmillProcessBytes = 40LL << 20;
constexpr long long kProcessPageCopies = 5;
constexpr long long kProcessBytesPerPixel = 2;

}  // namespace

PagePool::PagePool(int pageCount, int workers, Steps steps)
    : pageCount_(pageCount),
      workers_(std::max(1, workers)),
      steps_(std::move(steps)),
      ahead_(workers_ * (steps_.readyWhileRecognising ? 2 : 1)) {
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

std::optional<int> PagePool::NextPage(bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto mayTake = [&] { return next_ < taken_ + ahead_; };
  if (wait) changed_.wait(lock, [&] { return stopping_ || next_ >= pageCount_ || mayTake(); });
  if (stopping_ || next_ >= pageCount_ || !mayTake()) return std::nullopt;
  return next_++;
}

bool PagePool::AllPagesTaken() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return stopping_ || next_ >= pageCount_;
}

void PagePool::Hand(int index, PageWork work) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_.emplace(index, std::move(work));
  }
  changed_.notify_all();
}

void PagePool::Run(int worker) {
  struct Page {
    int index;
    PageWork work;
  };
  std::optional<Page> current;
  bool lastPageReadied = false;
  auto noPagesLeft = [&] {
    if (lastPageReadied) return;
    lastPageReadied = true;
    if (steps_.noPagesLeft) steps_.noPagesLeft(worker);
  };
  for (;;) {
    if (!current) {
      const std::optional<int> index = NextPage(/*wait=*/true);
      if (!index) {
        noPagesLeft();
        return;
      }
      const bool lastPage = AllPagesTaken();
      current = Page{*index, steps_.ready(*index, worker, lastPage)};
      // What readies pages goes before the engine reads the last one.
      if (lastPage || AllPagesTaken()) noPagesLeft();
      steps_.handOver(current->index, current->work, worker);
    }
    // The next page is readied while the engine reads this one, when the pool may hold it.
    std::optional<Page> following;
    if (steps_.readyWhileRecognising) {
      if (const std::optional<int> index = NextPage(/*wait=*/false)) {
        const bool lastPage = AllPagesTaken();
        following = Page{*index, steps_.ready(*index, worker, lastPage)};
        if (lastPage || AllPagesTaken()) noPagesLeft();
      } else if (AllPagesTaken()) {
        noPagesLeft();
      }
    }
    steps_.complete(current->index, current->work, worker);
    // The engine takes the next page before this one's outputs are made.
    if (following) {
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
      }
      steps_.handOver(following->index, following->work, worker);
    }
    if (steps_.finish) steps_.finish(current->index, current->work, worker);
    Hand(current->index, std::move(current->work));
    current = std::move(following);
  }
}

PageWork PagePool::Take(int index) {
  if (threads_.empty()) {
    PageWork work = steps_.ready(index, 0, index + 1 >= pageCount_);
    steps_.handOver(index, work, 0);
    steps_.complete(index, work, 0);
    if (steps_.finish) steps_.finish(index, work, 0);
    return work;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return done_.count(index) != 0; });
  PageWork result = std::move(done_.at(index));
  done_.erase(index);
  taken_ = index + 1;
  lock.unlock();
  changed_.notify_all();
  return result;
}

int CoreCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

long long WorkerBytes(const PageFootprint& page) {
  const long long pageBytes = (std::max(0LL, page.pixels) * std::clamp(page.bitsPerPixel, 1, 32) + 7) / 8;
  const long long renderer = page.rendered ? kRendererBytes + std::max(pageBytes, page.pixels) : 0;
  long long process = 0;
  if (page.engine != PoolEngine::kTesseract) {
    process = (page.engine == PoolEngine::kKvsdk ? kKvsdkProcessBytes : kTextmillProcessBytes) +
              kProcessPageCopies * pageBytes + kProcessBytesPerPixel * std::max(0LL, page.pixels);
  }
  return kEngineBytes + kPageCopies * pageBytes + renderer + process;
}

int PageWorkerLimit(const PageFootprint& page, long long budgetMiB, int cores) {
  const long long byMemory = (std::max(0LL, budgetMiB) << 20) / WorkerBytes(page);
  return static_cast<int>(std::max(1LL, std::min({static_cast<long long>(std::max(1, cores)), byMemory,
                                                  static_cast<long long>(kMaxWorkers)})));
}

int PageWorkerCount(int pageCount, const PageFootprint& page, long long budgetMiB, int cores) {
  const int pages = std::max(1, pageCount);
  const int most = std::min(PageWorkerLimit(page, budgetMiB, cores), pages);
  // The pages shared out evenly: as few workers as take them in as many rounds as the most would, so that
  // the last round is no handful of pages alone while the other workers' engines sit loaded.
  const int rounds = (pages + most - 1) / most;
  return (pages + rounds - 1) / rounds;
}

}  // namespace ocrbridge
