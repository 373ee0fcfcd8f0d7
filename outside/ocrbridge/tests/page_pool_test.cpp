// The pages of one call on several workers: a 10-page job gives the same outputs, progress and info file
// whether one worker takes every page or the pool spreads them; a page that cannot be read ends the job
// at that page either way. An image-only PDF's pages are worked on side by side as an image file's are.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BridgeFixture.h"
#include "BridgeSettings.h"
#include "MiniPdf.h"
#include "PagePool.h"
#include "TesseractEngine.h"
#include "TestPages.h"
#include "TestPdf.h"
#include "win/profile.h"

namespace ocrbridge::testing {
namespace {

constexpr int kPages = 10;

class PagePoolJob : public Bridge {
 protected:
  void SetUp() override {
    Bridge::SetUp();
    std::vector<imaging::Image> pages;
    for (int n = 0; n < kPages; ++n) {
      pages.push_back(RenderPage({kEnglishLines[n % kEnglishLines.size()],
                                  "This is page number " + std::to_string(n + 1) + " of the job."},
                                 2000, 300));
      ASSERT_TRUE(pages.back().Threshold(128));
    }
    std::vector<const imaging::Image*> frames;
    for (const imaging::Image& page : pages) frames.push_back(&page);
    input_ = temp_ / "job.tif";
    ASSERT_TRUE(imaging::Image::SaveTiffFrames(input_, frames));
  }

  // Lets the pool have one worker (a budget too small for two) or its own number.
  void OneWorker(bool one) {
    ASSERT_TRUE(win::WritePrivateProfileString(u"ocrbridge-info", u"pool_memory_mb", one ? u"1" : u"1024",
                                               InfoFile()));
  }

  // What a run leaves that must not depend on the workers: the result, the text output, the PDF's words
  // and their boxes, the progress and the info file's angles.
  struct Run {
    int result = 0;
    std::string text, words, angles;
    std::vector<Message> messages;
    friend bool operator==(const Run&, const Run&) = default;
  };

  Run RunJob(const std::string& input) {
    Run run;
    messages_.clear();
    run.result = Ocr(temp_ / "out.txt", input, u"eng", OCR_FLAG_DESKEW);
    run.messages = messages_;
    run.text = Utf16File(temp_ / "out.txt");
    run.angles = Info(u"angle") + " " + Info(u"skewangle") + " " + Info(u"oriangle");
    if (run.result == kPages && BesideBridge("libfolioforge.so") && BesideBridge("libfoliosplice.so")) {
      EXPECT_EQ(Ocr(temp_ / "out.pdf", input, u"eng", OCR_FLAG_DESKEW), kPages);
      RunCommand("pdftotext -bbox " + Quoted(temp_ / "out.pdf") + " -", &run.words);
    }
    std::remove((temp_ / "out.txt").c_str());
    std::remove((temp_ / "out.pdf").c_str());
    return run;
  }

  std::string input_;
};

TEST_F(PagePoolJob, SeveralWorkersGiveWhatOneGives) {
  OneWorker(true);
  const Run one = RunJob(input_);
  ASSERT_EQ(one.result, kPages);
  const std::vector<std::string> pages = PagesOf(one.text);
  ASSERT_EQ(pages.size(), static_cast<size_t>(kPages));
  EXPECT_NE(pages[6].find("page number 7"), std::string::npos) << pages[6];
  OneWorker(false);
  const Run several = RunJob(input_);
  EXPECT_EQ(several.result, one.result);
  EXPECT_TRUE(several.text == one.text);
  EXPECT_EQ(several.words, one.words);
  EXPECT_EQ(several.angles, one.angles);
  EXPECT_EQ(several.messages, one.messages);
  // The progress: start, page count, then each page in order (current page, deskew, recognition, done).
  std::vector<Message> expected = {{OCR_PROGRESS_START, 0}, {OCR_PROGRESS_PAGE_COUNT, kPages}};
  for (int page = 1; page <= kPages; ++page) {
    expected.insert(expected.end(), {{OCR_PROGRESS_CURRENT_PAGE, page},
                                     {OCR_PROGRESS_PERCENT, 10},
                                     {OCR_PROGRESS_PERCENT, 90},
                                     {OCR_PROGRESS_PERCENT, 100}});
  }
  expected.insert(expected.end(), {{OCR_PROGRESS_EXPORTING, 0}, {OCR_PROGRESS_END, 0}});
  EXPECT_EQ(several.messages, expected);
}

TEST_F(PagePoolJob, APageThatCannotBeReadEndsTheJobThere) {
  // Page 5 of the file names a compression no reader knows.
  const std::string broken = temp_ / "broken.tif";
  ASSERT_EQ(RunCommand("cp " + Quoted(input_) + " " + Quoted(broken) + " && tiffset -d 4 -s 259 9999 " +
                       Quoted(broken)),
            0);
  for (bool one : {true, false}) {
    SCOPED_TRACE(one ? "one worker" : "several workers");
    OneWorker(one);
    const Run run = RunJob(broken);
    EXPECT_EQ(run.result, OCRBRIDGE_INPUT_UNREADABLE);
    EXPECT_EQ(run.text, "");
    ASSERT_GE(run.messages.size(), 2u);
    // The last page announced is page 5, and the end follows.
    const Message announced = run.messages[run.messages.size() - 2];
    EXPECT_EQ(announced, (Message{OCR_PROGRESS_CURRENT_PAGE, 5}));
    EXPECT_EQ(run.messages.back(), (Message{OCR_PROGRESS_END, 0}));
  }
}

// The same job as an image-only PDF, as img2pdf makes one of scanned pages.
class PdfPagePoolJob : public PagePoolJob {
 protected:
  void SetUp() override {
    PagePoolJob::SetUp();
    if (!BesideBridge("libfoliosplice.so") || !BesideBridge("libfolioforge.so"))
      GTEST_SKIP() << "the PDF renderer and writer are not built";
    if (RunCommand("img2pdf --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no img2pdf";
  }

  // img2pdf's PDF of `pages`, thresholded to black and white, saved as `name`.
  std::string ImageOnlyPdf(std::vector<imaging::Image> pages, const std::string& name) {
    std::vector<const imaging::Image*> frames;
    for (imaging::Image& page : pages) {
      EXPECT_TRUE(page.Threshold(128));
      frames.push_back(&page);
    }
    const std::string tiff = temp_ / (name + ".tif");
    const std::string pdf = temp_ / (name + ".pdf");
    EXPECT_TRUE(imaging::Image::SaveTiffFrames(tiff, frames));
    EXPECT_EQ(RunCommand("img2pdf -o " + Quoted(pdf) + " " + Quoted(tiff) + " 2>&1"), 0);
    return pdf;
  }

  // The names left in the bridge's temp folder.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp_ / "tmp"))
      names.push_back(entry.path().filename());
    return names;
  }
};

TEST_F(PdfPagePoolJob, PagesFinishingOutOfOrderComeOutInOrderWithTheirOwnText) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: no two pages are worked at once";
  // The first page holds thirteen lines and the others one each: worked side by side, every later page is
  // done well before the first.
  constexpr int kPdfPages = 6;
  std::vector<std::string> first = kEnglishLines;
  first.insert(first.end(), kEnglishLines.begin(), kEnglishLines.end());
  first.push_back("This is page number 1 of the job.");
  std::vector<imaging::Image> pages = {RenderPage(first, 2000, 1200)};
  for (int n = 2; n <= kPdfPages; ++n)
    pages.push_back(RenderPage({"This is page number " + std::to_string(n) + " of the job."}, 2000, 300));
  const std::string pdf = ImageOnlyPdf(std::move(pages), "uneven");
  OneWorker(false);

  ASSERT_EQ(Ocr(temp_ / "out.txt", pdf, u"eng", OCR_FLAG_DESKEW), kPdfPages);
  EXPECT_GT(Overlap(), 1.0) << "the pages were recognised one after another";
  const std::vector<std::string> texts = PagesOf(Utf16File(temp_ / "out.txt"));
  ASSERT_EQ(texts.size(), static_cast<size_t>(kPdfPages));
  EXPECT_LE(CharacterErrorRate(Joined(first), texts[0]), 0.02) << texts[0];
  for (int n = 2; n <= kPdfPages; ++n) {
    EXPECT_LE(CharacterErrorRate("This is page number " + std::to_string(n) + " of the job.", texts[n - 1]),
              0.05)
        << "page " << n << ": " << texts[n - 1];
  }

  ASSERT_EQ(Ocr(temp_ / "out.pdf", pdf, u"eng", OCR_FLAG_DESKEW), kPdfPages);
  for (int n = 1; n <= kPdfPages; ++n) {
    const std::string text = pdftest::PageText(temp_ / "out.pdf", n);
    EXPECT_NE(text.find("page number " + std::to_string(n) + " "), std::string::npos)
        << "page " << n << ": " << text;
  }
  EXPECT_EQ(TempFiles(), std::vector<std::string>());
}

TEST_F(PdfPagePoolJob, ADamagedPageEndsTheJobThereAndLeavesNoOutput) {
  // Page 5 of 11 paints an image claiming 2^31 - 1 rows, which the renderer refuses; the pages around it
  // are the job's own.
  const std::string good = temp_ / "job.pdf";
  ASSERT_EQ(RunCommand("img2pdf -o " + Quoted(good) + " " + Quoted(input_) + " 2>&1"), 0);
  const std::string hostile = temp_ / "hostile.pdf";
  pdftest::MiniPdf page;
  const int image = page.AddStream(
      "/Type /XObject /Subtype /Image /Width 8 /Height 2147483647 "
      "/ColorSpace /DeviceGray /BitsPerComponent 8",
      std::string(64, '\x80'));
  page.Write(hostile,
             page.AddDocument({{"q 288 0 0 72 0 0 cm /Im0 Do Q",
                                "<< /XObject << /Im0 " + std::to_string(image) + " 0 R >> >>", 288, 72}}));
  const std::string broken = temp_ / "broken.pdf";
  ASSERT_EQ(RunCommand("qpdf --empty --pages " + Quoted(good) + " 1-4 " + Quoted(hostile) + " " +
                       Quoted(good) + " 5-10 -- " + Quoted(broken)),
            0);
  for (bool one : {true, false}) {
    OneWorker(one);
    for (const char* name : {"out.txt", "out.pdf"}) {
      SCOPED_TRACE(std::string(one ? "one worker, " : "several workers, ") + name);
      const std::string output = temp_ / name;
      WriteBytes(output, "the user's own file");
      messages_.clear();
      EXPECT_EQ(Ocr(output, broken, u"eng", OCR_FLAG_DESKEW), OCRBRIDGE_INPUT_UNREADABLE);
      EXPECT_EQ(ReadBytes(output), "the user's own file");
      EXPECT_EQ(TempFiles(), std::vector<std::string>());
      ASSERT_GE(messages_.size(), 2u);
      EXPECT_EQ(messages_[messages_.size() - 2], (Message{OCR_PROGRESS_CURRENT_PAGE, 5}));
      EXPECT_EQ(messages_.back(), (Message{OCR_PROGRESS_END, 0}));
    }
  }
}

// The pool's own order of work, with steps that record what they are given and load nothing.
struct StepLog {
  struct Step {
    char what;  // 'r' ready, 'h' hand over, 'c' complete, 'f' finish, 'n' no pages left (index -1)
    int index;
    bool lastPage = false;  // a ready step told that the worker readies no page after it
  };
  std::mutex mutex;
  std::map<int, std::vector<Step>> byWorker;
  std::atomic<int> taken = 0;
  std::atomic<int> farthestAhead = 0;  // the most pages readied past those the caller took

  void Add(int worker, char what, int index, bool lastPage = false) {
    const std::lock_guard<std::mutex> lock(mutex);
    byWorker[worker].push_back({what, index, lastPage});
  }
  PagePool::Steps Steps(bool readyWhileRecognising) {
    PagePool::Steps steps;
    steps.ready = [this](int index, int worker, bool lastPage) {
      Add(worker, 'r', index, lastPage);
      int ahead = index + 1 - taken;
      for (int seen = farthestAhead; ahead > seen && !farthestAhead.compare_exchange_weak(seen, ahead);) {
      }
      PageWork work;
      work.loaded = true;
      work.text.lines.emplace_back().text = u"page " + std::u16string(1, static_cast<char16_t>(u'a' + index));
      return work;
    };
    steps.handOver = [this](int index, PageWork&, int worker) { Add(worker, 'h', index); };
    steps.complete = [this](int index, PageWork& work, int worker) {
      Add(worker, 'c', index);
      work.recognised = true;
    };
    steps.finish = [this](int index, PageWork&, int worker) { Add(worker, 'f', index); };
    steps.noPagesLeft = [this](int worker) { Add(worker, 'n', -1); };
    steps.readyWhileRecognising = readyWhileRecognising;
    return steps;
  }
};

TEST(PagePoolSteps, AWorkerWhoseEngineReadsElsewhereReadiesItsNextPageMeanwhile) {
  constexpr int kWorkers = 3, kJobPages = 15;
  for (bool overlap : {false, true}) {
    SCOPED_TRACE(overlap ? "engines in processes of their own" : "engines in the workers' threads");
    StepLog log;
    {
      PagePool pool(kJobPages, kWorkers, log.Steps(overlap));
      for (int index = 0; index < kJobPages; ++index) {
        log.taken = index + 1;  // never fewer than the pool counts as taken
        const PageWork work = pool.Take(index);
        ASSERT_EQ(work.text.lines.size(), 1u);
        EXPECT_EQ(work.text.lines[0].text, u"page " + std::u16string(1, static_cast<char16_t>(u'a' + index)));
        EXPECT_TRUE(work.recognised);
      }
    }
    // Each worker readies, hands over, completes and finishes each of its pages in that order; between
    // handing a page over and completing it, a worker whose engine reads elsewhere readies at most its next
    // page, any other none, and hands that page over before it finishes the one completed, so that its
    // engine does not wait for the outputs. The workers stay within their lead on the caller: one page
    // each, two when they overlap.
    int overlapped = 0;
    for (const auto& [worker, steps] : log.byWorker) {
      std::map<int, std::string> order;
      int readiedWhileRecognising = 0;
      bool recognising = false;
      std::optional<int> readiedNext;  // the page readied while the engine read another
      for (const StepLog::Step& step : steps) {
        if (step.what == 'n') continue;
        order[step.index] += step.what;
        if (step.what == 'h') recognising = true;
        if (step.what == 'c') {
          recognising = false;
          readiedWhileRecognising = 0;
        }
        if (step.what == 'r' && recognising) {
          ++readiedWhileRecognising;
          ++overlapped;
          readiedNext = step.index;
        }
        if (step.what == 'f' && readiedNext) {
          EXPECT_EQ(order[*readiedNext], "rh") << "worker " << worker << ", page " << step.index;
          readiedNext.reset();
        }
        EXPECT_LE(readiedWhileRecognising, overlap ? 1 : 0) << "worker " << worker;
      }
      for (const auto& [index, what] : order) EXPECT_EQ(what, "rhcf") << "page " << index;
    }
    if (overlap) {
      EXPECT_GT(overlapped, 0);
    } else {
      EXPECT_EQ(overlapped, 0);
    }
    EXPECT_LE(log.farthestAhead, kWorkers * (overlap ? 2 : 1));
  }
}

TEST(PagePoolSteps, AWorkerLearnsOnceThatNoPageIsLeftForIt) {
  // Told right after readying its last page, a worker lets go what it kept for readying pages (the
  // orientation detector) before its engine reads that page, in the worker's thread or elsewhere.
  for (const auto& [workers, pages] : {std::pair{1, 1}, std::pair{3, 15}, std::pair{4, 2}}) {
    for (bool overlap : {false, true}) {
      SCOPED_TRACE(std::to_string(pages) + " pages on " + std::to_string(workers) + " workers" +
                   (overlap ? ", engines in processes of their own" : ""));
      StepLog log;
      {
        PagePool pool(pages, workers, log.Steps(overlap));
        for (int index = 0; index < pages; ++index) {
          log.taken = index + 1;
          pool.Take(index);
        }
      }
      for (const auto& [worker, steps] : log.byWorker) {
        std::string order;
        for (const StepLog::Step& step : steps) order += step.what;
        EXPECT_EQ(std::count(order.begin(), order.end(), 'n'), 1) << "worker " << worker << ": " << order;
        // A worker the pages do not reach is told at once.
        const size_t lastReady = order.rfind('r');
        if (lastReady != std::string::npos) {
          EXPECT_GT(order.find('n'), lastReady) << "worker " << worker << ": " << order;
        }
        // A page readied as the worker's last is its last, and the worker is told right after it.
        for (size_t s = 0; s < steps.size(); ++s) {
          if (!steps[s].lastPage) continue;
          EXPECT_EQ(s, lastReady) << "worker " << worker << ": " << order;
          EXPECT_EQ(order.substr(s, 2), "rn") << "worker " << worker << ": " << order;
        }
      }
    }
  }
  // One worker, whose steps come in a known order: told between readying its last page and handing it over.
  struct Case {
    int pages;
    bool overlap;
    const char* order;
  };
  for (const Case& job : {Case{1, false, "rnhcf"}, Case{1, true, "rnhcf"}, Case{3, false, "rhcfrhcfrnhcf"},
                          Case{2, true, "rhrnchfcf"}}) {
    SCOPED_TRACE(std::to_string(job.pages) + " pages" +
                 (job.overlap ? ", engine in a process of its own" : ""));
    StepLog log;
    {
      PagePool pool(job.pages, 1, log.Steps(job.overlap));
      for (int index = 0; index < job.pages; ++index) {
        log.taken = index + 1;
        pool.Take(index);
      }
    }
    std::string order;
    for (const StepLog::Step& step : log.byWorker[0]) order += step.what;
    EXPECT_EQ(order, job.order);
    // Alone, the worker knows its last page as it readies it.
    const auto lastReady = std::find_if(log.byWorker[0].rbegin(), log.byWorker[0].rend(),
                                        [](const StepLog::Step& step) { return step.what == 'r'; });
    ASSERT_NE(lastReady, log.byWorker[0].rend());
    EXPECT_TRUE(lastReady->lastPage);
  }
}

// An A4 page at 300 dpi.
constexpr long long kA4Pixels = 2480LL * 3508;

TEST(PageWorkerCount, CoresMemoryAndPagesEachLimitThePool) {
  const PageFootprint grey{kA4Pixels, 8, false};
  EXPECT_EQ(PageWorkerCount(1, grey, 1024), 1);
  EXPECT_EQ(PageWorkerCount(10, grey, 1), 1);
  EXPECT_EQ(PageWorkerCount(0, grey, 1024), 1);
  EXPECT_EQ(PageWorkerCount(200, PageFootprint{}, 1 << 20), std::min(CoreCount(), kMaxWorkers));
  EXPECT_EQ(PageWorkerCount(200, grey, 1 << 20, 6), 6);
  EXPECT_EQ(PageWorkerCount(200, grey, 1 << 20, 0), 1);
}

TEST(PageWorkerCount, TheBudgetCountsWhatAWorkerHoldsOfItsKindOfPage) {
  // With cores to spare, the budget alone sets the pool. A worker's copies of a black-and-white page take
  // an eighth of a grey one's, of a colour page three times; a PDF page adds its renderer process, which
  // draws the page in grey or colour.
  struct Case {
    const char* what;
    PageFootprint page;
    long long budgetMiB;
    int workers;
  };
  const Case cases[] = {
      {"A4 1-bit TIFF frame", {kA4Pixels, 1, false}, 1024, 36},
      {"A4 1-bit PDF page", {kA4Pixels, 1, true}, 1024, 19},
      {"A4 grey JPEG file", {kA4Pixels, 8, false}, 1024, 17},
      {"A4 grey PDF page", {kA4Pixels, 8, true}, 1024, 12},
      {"A4 colour PDF page", {kA4Pixels, 24, true}, 1024, 6},
      {"A4 1-bit TIFF frame, 512 MiB", {kA4Pixels, 1, false}, 512, 18},
      {"A4 1-bit PDF page, 512 MiB", {kA4Pixels, 1, true}, 512, 9},
      {"A4 grey PDF page, 512 MiB", {kA4Pixels, 8, true}, 512, 6},
      // kvsdk and textmill add an engine process of the worker's own with its copies of the page.
      {"A4 1-bit TIFF frame, kvsdk", {kA4Pixels, 1, false, PoolEngine::kKvsdk}, 1024, 5},
      {"A4 1-bit PDF page, kvsdk", {kA4Pixels, 1, true, PoolEngine::kKvsdk}, 1024, 4},
      {"A4 grey PDF page, kvsdk", {kA4Pixels, 8, true, PoolEngine::kKvsdk}, 1024, 3},
      {"A4 1-bit PDF page, kvsdk, 4 GiB", {kA4Pixels, 1, true, PoolEngine::kKvsdk}, 4096, 18},
      {"A4 1-bit TIFF frame, textmill", {kA4Pixels, 1, false, PoolEngine::kTextmill}, 1024, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PageWorkerLimit(c.page, c.budgetMiB, kMaxWorkers), c.workers)
        << WorkerBytes(c.page) / (1 << 20) << " MiB a worker";
  }
}

TEST(PageWorkerCount, LongerJobsStartNoLargerAPool) {
  // Below the limits each page has a worker; above them no job starts more workers than the limits hold,
  // and a long one all of them, so the longer job's peak memory is the shorter one's.
  const PageFootprint grey{kA4Pixels, 8, true};
  const int most = PageWorkerCount(1000, grey, 1024);
  EXPECT_EQ(most, PageWorkerLimit(grey, 1024));
  for (int pages : {1, 2, 5, 8, 10, 16, 50}) {
    SCOPED_TRACE(pages);
    if (pages <= most) {
      EXPECT_EQ(PageWorkerCount(pages, grey, 1024), pages);
    }
    EXPECT_LE(PageWorkerCount(pages, grey, 1024), most);
  }
  EXPECT_EQ(PageWorkerCount(50 * most, grey, 1024), most);
  // So with an engine process for each worker.
  const PageFootprint kvsdk{kA4Pixels, 1, true, PoolEngine::kKvsdk};
  EXPECT_EQ(PageWorkerCount(1000, kvsdk, 4096, 16), 16);
  for (int pages : {1, 5, 12, 16, 50}) {
    SCOPED_TRACE(pages);
    if (pages <= 16) {
      EXPECT_EQ(PageWorkerCount(pages, kvsdk, 4096, 16), pages);
    }
    EXPECT_LE(PageWorkerCount(pages, kvsdk, 4096, 16), 16);
  }
}

TEST(PageWorkerCount, ThePagesAreSharedOutEvenly) {
  // As few workers as take the pages in as many rounds as the most the cores hold would: the last round
  // is no handful of pages alone while the other workers' engines sit loaded.
  const PageFootprint kvsdk{kA4Pixels, 8, true, PoolEngine::kKvsdk};
  struct Case {
    int pages, cores, workers;
  };
  for (const Case c : {Case{12, 8, 6}, Case{9, 8, 5}, Case{16, 8, 8}, Case{17, 8, 6}, Case{50, 8, 8},
                       Case{7, 8, 7}, Case{3, 2, 2}, Case{5, 4, 3}}) {
    SCOPED_TRACE(std::to_string(c.pages) + " pages on " + std::to_string(c.cores) + " cores");
    EXPECT_EQ(PageWorkerCount(c.pages, kvsdk, 1 << 20, c.cores), c.workers);
  }
}

TEST(PoolBudget, HalfTheAvailableMemoryUnlessTheInfoFileSetsLess) {
  const std::string folder = ::testing::TempDir() + "pool_budget_test";
  std::filesystem::create_directories(folder);
  const std::string info = folder + "/ocrbridge_info.ini";
  std::remove(info.c_str());
  EXPECT_EQ(PoolBudgetMiB("", 16000), 8000);
  EXPECT_EQ(PoolBudgetMiB(info, 16000), 8000);
  EXPECT_EQ(PoolBudgetMiB(info, 1), 1);
  // A key above the share does not raise it; one that is no positive number sets nothing.
  struct Case {
    const char16_t* set;
    long long budget;
  };
  for (const Case c : {Case{u"512", 512}, Case{u"4096", 4096}, Case{u"20000", 8000}, Case{u"0", 8000},
                       Case{u"-5", 8000}, Case{u"lots", 8000}}) {
    SCOPED_TRACE(c.budget);
    ASSERT_TRUE(win::WritePrivateProfileString(u"ocrbridge-info", u"pool_memory_mb", c.set, info));
    EXPECT_EQ(PoolBudgetMiB(info, 16000), c.budget);
  }
  EXPECT_GT(AvailableMemoryMiB(), 0);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ocrbridge::testing
