// The pages of one call worked on side by side: each page is loaded, cleaned and recognised on one of up to
// N worker threads (each with engines of its own), and the results are handed to the calling thread in page
// order, which sends the progress and writes the outputs as a one-page-at-a-time call would. A worker whose
// engine reads in a process of its own readies its next page while that process reads the one it handed
// over, and hands it over as soon as the text is back, before it writes what the outputs need of the page
// read. At most N pages (2 N with such workers) are in work or waiting at any time, so memory stays flat
// however long the document. With no workers no thread is started: each page is worked on the calling
// thread when it is asked for.
#pragma once

#include <chrono>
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
#include "PdfOutput.h"
#include "PdfPageImage.h"
#include "SquarePixels.h"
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
  // While an engine process reads the page: the page encoded for a PDF output, when its pixels are not
  // carried as the input stored them (the pixels then go at once), the copy with square pixels the engine
  // was handed, and when it was handed over.
  bool recognising = false;
  bool textTaken = false;  // its text was taken while it was readied (its orientation asked its reading)
  std::optional<PdfPageImage> pdfImage;
  std::optional<SquareCopy> square;
  std::chrono::steady_clock::time_point handedOver;
  // How writing the page's part of a PDF output went, when the worker wrote it.
  std::optional<PdfOutput::Result> pdfPage;
};

class PagePool {
 public:
  // The work on page `index` (0-based) by worker `worker` (0 to workers - 1), in three steps, none of which
  // may throw.
  struct Steps {
    // Loads and cleans the page. `lastPage`: the worker will ready no page after this one in the call (every
    // page is taken), so its engine has nothing to read next while it reads this one.
    std::function<PageWork(int index, int worker, bool lastPage)> ready;
    // Hands the page to the worker's engine.
    std::function<void(int index, PageWork& work, int worker)> handOver;
    // Takes its text from the engine.
    std::function<void(int index, PageWork& work, int worker)> complete;
    // Makes what the outputs need of the page (its part of a PDF output). A worker that readied its next
    // page while the engine read this one hands that page over first, so that its engine does not wait
    // while this one is written. May be empty.
    std::function<void(int index, PageWork& work, int worker)> finish;
    // Called once when the worker has no page left to ready in the call: right after readying its last page
    // (before handing it over), or when it finds none left: it may let go what it kept for readying its
    // pages, so that its engine does not read the last page beside it. May be empty.
    std::function<void(int worker)> noPagesLeft;
    // The worker readies its next page between handing a page over and completing it: its engine reads in
    // a process of its own, and handing over returns at once.
    bool readyWhileRecognising = false;
  };

  // Starts `workers` threads on the pages 0 to pageCount - 1; with 0 workers, Take works each page on the
  // calling thread (as worker 0).
  PagePool(int pageCount, int workers, Steps steps);
  // Stops the workers after the pages they are on and waits for them.
  ~PagePool();
  PagePool(const PagePool&) = delete;
  PagePool& operator=(const PagePool&) = delete;

  // The result of page `index`, waiting for it; pages are taken in order, each once.
  PageWork Take(int index);

 private:
  void Run(int worker);
  // The next page for a worker to take: waiting while the workers are as far ahead of the caller as they
  // may be when `wait`, else nothing then. Nothing once every page is taken or the pool stops.
  std::optional<int> NextPage(bool wait);
  // Whether every page is taken by a worker (or the pool stops).
  bool AllPagesTaken();
  void Hand(int index, PageWork work);

  const int pageCount_;
  const int workers_;
  const Steps steps_;
  const int ahead_;  // the pages the workers may hold ahead of the caller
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

// The most page workers for pages such as `page`: one per core (`cores`), as many as the memory budget
// holds (`budgetMiB` for the whole pool, each worker counted by WorkerBytes), at least one.
int PageWorkerLimit(const PageFootprint& page, long long budgetMiB, int cores = CoreCount());

// The number of page workers for a call of `pageCount` pages such as `page`: at most PageWorkerLimit and
// one per page, and of those no more than share the pages out evenly in as many rounds (12 pages on 8
// cores: 6 workers of 2 pages each). A job of more pages than that starts no larger a pool, so its peak
// memory is that of a shorter one.
int PageWorkerCount(int pageCount, const PageFootprint& page, long long budgetMiB, int cores = CoreCount());

}  // namespace ocrbridge
