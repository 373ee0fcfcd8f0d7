// The pages of one call worked on side by side: each page is loaded, cleaned and recognised on one of up to
// N worker threads (each with engines of its own), and the results are handed to the calling thread in page
// order, which sends the progress and writes the outputs as a one-page-at-a-time call would. At most N
// pages are in work or waiting at any time, so memory stays flat however long the document. With no
// workers no thread is started: each page is worked on the calling thread when it is asked for.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PagePreparer.h"
#include "PageText.h"
#include "PdfPageImage.h"
#include "imaging/Image.h"

namespace ocrbridge {

// What the work on one page gave.
struct PageWork {
  bool loaded = false;      // the page could be read or rendered
  bool recognised = false;  // the engine recognised it (when asked to)
  imaging::Image page;      // the cleaned page; emptied once the outputs need its pixels no more
  PageCorrection correction;
  PageText text;
  std::string failure;  // why the engine failed the page, when it can tell (OcrEngine::Failure)
  long long ocrMs = 0;
  // The page encoded for a PDF output by the worker, when its pixels are not carried as the input stored
  // them: a page waiting for the caller then holds its encoded image instead of its pixels.
  std::optional<PdfPageImage> pdfImage;
};

class PagePool {
 public:
  // The work on page `index` (0-based) by worker `worker` (0 to workers - 1). It must not throw.
  using Work = std::function<PageWork(int index, int worker)>;

  // Starts `workers` threads on the pages 0 to pageCount - 1; with 0 workers, Take works each page on the
  // calling thread (as worker 0).
  PagePool(int pageCount, int workers, Work work);
  // Stops the workers after the pages they are on and waits for them.
  ~PagePool();
  PagePool(const PagePool&) = delete;
  PagePool& operator=(const PagePool&) = delete;

  // The result of page `index`, waiting for it; pages are taken in order, each once.
  PageWork Take(int index);

 private:
  void Run(int worker);

  const int pageCount_;
  const int workers_;
  Work work_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<int, PageWork> done_;  // finished pages not yet taken
  int next_ = 0;                  // the next page a worker takes
  int taken_ = 0;                 // pages handed to the caller
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The processor cores of the machine (at least 1).
int CoreCount();

// The engine a page worker recognises with: Tesseract in the worker's thread, or kvsdk or textmill in an
// engine process of the worker's own (EngineWorker).
enum class PoolEngine { kTesseract, kKvsdk, kTextmill };

// What a page of a call takes in memory: its pixels, their depth, whether it is rendered from a PDF by a
// renderer process of its own, and the engine that reads it.
struct PageFootprint {
  long long pixels = 0;
  int bitsPerPixel = 8;
  bool rendered = false;
  PoolEngine engine = PoolEngine::kTesseract;
};

// The bytes a page worker holds at most for pages such as `page`: its engines, the copies of its page it
// holds at once while cleaning and recognising, for a rendered page the renderer process with the page it
// decodes and hands over, and for kvsdk and textmill the engine process with its copies of the page.
long long WorkerBytes(const PageFootprint& page);

// The number of page workers for a call of `pageCount` pages such as `page`: one per core (`cores`), as
// many as the memory budget holds (`budgetMiB` for the whole pool, each worker counted by WorkerBytes), at
// most one per page, at least one. A job of more pages than that starts the same pool, so its peak memory
// is that of a shorter one.
int PageWorkerCount(int pageCount, const PageFootprint& page, long long budgetMiB, int cores = CoreCount());

}  // namespace ocrbridge
