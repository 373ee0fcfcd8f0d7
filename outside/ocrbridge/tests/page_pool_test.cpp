// The pages of one call on several workers: a 10-page job gives the same outputs, progress and info file
// whether one worker takes every page or the pool spreads them; a page that cannot be read ends the job
// at that page either way. An image-only PDF's pages are worked on side by side as an image file's are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BridgeFixture.h"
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

  // The call's recognition times of its pages added up, over the call's whole time: above 1 only when
  // pages were recognised at the same time.
  double Overlap() const {
    std::istringstream times(Info(u"ocr_time"));
    long long sum = 0;
    for (std::string ms; std::getline(times, ms, ',');) sum += std::stoll(ms);
    return static_cast<double>(sum) /
           static_cast<double>(std::max(1LL, std::stoll(Info(u"fnimageocr_time"))));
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
    EXPECT_EQ(PageWorkerCount(200, c.page, c.budgetMiB, kMaxWorkers), c.workers)
        << WorkerBytes(c.page) / (1 << 20) << " MiB a worker";
  }
}

TEST(PageWorkerCount, LongerJobsStartTheSamePool) {
  // Below the limits each page has a worker; above them a job of 10 pages starts the pool one of 50 does,
  // so the longer job's peak memory is the shorter one's.
  const PageFootprint grey{kA4Pixels, 8, true};
  const int most = PageWorkerCount(1000, grey, 1024);
  for (int pages : {1, 2, 5, 8, 10, 16, 50}) {
    SCOPED_TRACE(pages);
    EXPECT_EQ(PageWorkerCount(pages, grey, 1024), std::min(most, pages));
  }
  EXPECT_EQ(PageWorkerCount(10, grey, 1024), PageWorkerCount(50, grey, 1024));
  // So with an engine process for each worker.
  const PageFootprint kvsdk{kA4Pixels, 1, true, PoolEngine::kKvsdk};
  const int mostProcesses = PageWorkerCount(1000, kvsdk, 4096, 16);
  EXPECT_EQ(mostProcesses, 16);
  for (int pages : {1, 5, 12, 16, 50}) {
    SCOPED_TRACE(pages);
    EXPECT_EQ(PageWorkerCount(pages, kvsdk, 4096, 16), std::min(mostProcesses, pages));
  }
}

}  // namespace
}  // namespace ocrbridge::testing
