// A kvsdk job on the pool of worker processes gives the text and the PDF's words it gives on one worker.
// The pool's engines load while a PDF's first page is rendered, and those a first page the renderer
// refuses leaves without work are stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EngineWorkerFixture.h"
#include "MiniPdf.h"

namespace ocrbridge::testing {
namespace {

// Whether a renderer draws page 1 of `pdf` now: the program foliosplice-render run as "<program> <pdf> 1".
bool RenderingFirstPage(const std::string& pdf) {
  std::error_code error;
  std::filesystem::directory_iterator entry("/proc", error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::vector<std::string> arguments;
    std::istringstream cmdline(ReadBytes(entry->path() / "cmdline"));
    for (std::string argument; std::getline(cmdline, argument, '\0');) arguments.push_back(argument);
    if (arguments.size() == 3 && arguments[0].ends_with("foliosplice-render") && arguments[1] == pdf &&
        arguments[2] == "1")
      return true;
  }
  return false;
}

class EnginePdfJob : public EngineWorkerJob {
 protected:
  void SetUp() override {
    EngineWorkerJob::SetUp();
    if (IsSkipped()) return;
    if (!BesideBridge("libfoliosplice.so")) GTEST_SKIP() << "libfoliosplice.so is not built";
    pages_ = temp_ / "pages.pdf";
    ASSERT_EQ(RunCommand("img2pdf -o " + Quoted(pages_) + " " + Quoted(input_) + " 2>&1"), 0);
  }

  // The job's pages after a first page of `content` (an A4 page without images) into `path`; `first` holds
  // the objects the page's resources name.
  void PdfAfterFirstPage(const std::string& path, pdftest::MiniPdf& first, const std::string& content,
                         const std::string& resources = "<< >>") {
    const std::string firstPdf = temp_ / "first.pdf";
    first.Write(firstPdf, first.AddDocument({{content, resources, 595, 842}}));
    ASSERT_EQ(
        RunCommand("qpdf --empty --pages " + Quoted(firstPdf) + " " + Quoted(pages_) + " -- " + Quoted(path)),
        0);
  }

  std::string pages_;
};

TEST_F(EnginePdfJob, ThePoolsEnginesLoadWhileTheFirstPageIsRendered) {
  // The first page fills some 30 000 small squares in white: the renderer draws them (a page without
  // images is rendered in full) for a good part of a second, and the engine reads a blank page, which
  // has no text and is no failure.
  std::string squares = "1 g\n";
  for (int n = 0; n < 30000; ++n)
    squares += std::to_string(20 + n * 7 % 560) + " " + std::to_string(20 + n * 13 % 800) + " 2 2 re f\n";
  const std::string pdf = temp_ / "job.pdf";
  pdftest::MiniPdf first;
  ASSERT_NO_FATAL_FAILURE(PdfAfterFirstPage(pdf, first, squares));
  OneWorker(false);
  std::atomic<bool> returned = false;
  int result = 0;
  std::thread call([&] {
    result = OcrJapanese(temp_ / "out.txt", pdf);
    returned = true;
  });
  bool sawFirstPageRendered = false;
  size_t mostWorkersMeanwhile = 0;
  WaitUntil([&] {
    // The workers are counted before the renderer is looked for: those counted ran before it ended.
    const size_t workers = WorkersWith(WorkFolder()).size();
    if (RenderingFirstPage(pdf)) {
      sawFirstPageRendered = true;
      mostWorkersMeanwhile = std::max(mostWorkersMeanwhile, workers);
    }
    return returned.load();
  });
  call.join();
  EXPECT_EQ(result, static_cast<int>(kJapanesePages.size()) + 1);
  const std::vector<std::string> texts = PagesOf(Utf16File(temp_ / "out.txt"));
  ASSERT_EQ(texts.size(), kJapanesePages.size() + 1);
  EXPECT_EQ(texts[0].find_first_not_of(" \r\n"), std::string::npos) << texts[0];
  for (size_t n = 0; n < kJapanesePages.size(); ++n) {
    EXPECT_LE(CharacterErrorRate(Joined(kJapanesePages[n]), texts[n + 1]), 0.2)
        << "page " << n + 2 << ": " << texts[n + 1];
  }
  ASSERT_TRUE(sawFirstPageRendered) << "the first page's renderer was never seen";
  EXPECT_GE(mostWorkersMeanwhile, 2u)
      << "only the first worker's engine loaded while the first page was rendered";
  EXPECT_TRUE(WorkersWith(WorkFolder()).empty());
  EXPECT_EQ(TempFiles(), std::vector<std::string>());
}

TEST_F(EnginePdfJob, AFirstPageTheRendererRefusesStopsTheEnginesStartedForThePool) {
  // The first page paints an image claiming 2^31 - 1 rows, which the renderer refuses once the pages are
  // counted and the pool's engines started.
  pdftest::MiniPdf hostile;
  const int image = hostile.AddStream(
      "/Type /XObject /Subtype /Image /Width 8 /Height 2147483647 /ColorSpace /DeviceGray /BitsPerComponent "
      "8",
      std::string(64, '\x80'));
  const std::string pdf = temp_ / "job.pdf";
  ASSERT_NO_FATAL_FAILURE(PdfAfterFirstPage(pdf, hostile, "q 288 0 0 72 0 0 cm /Im0 Do Q",
                                            "<< /XObject << /Im0 " + std::to_string(image) + " 0 R >> >>"));
  OneWorker(false);
  WriteBytes(temp_ / "out.pdf", "the user's own file");
  EXPECT_EQ(OcrJapanese(temp_ / "out.pdf", pdf), OCRBRIDGE_INPUT_UNREADABLE);
  EXPECT_EQ(ReadBytes(temp_ / "out.pdf"), "the user's own file");
  EXPECT_TRUE(WorkersWith(WorkFolder()).empty());
  EXPECT_EQ(TempFiles(), std::vector<std::string>());
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), (Message{OCR_PROGRESS_END, 0}));
}

TEST_F(EngineWorkerJob, SeveralWorkersGiveWhatOneGives) {
  const bool pdf = BesideBridge("libfolioforge.so") && BesideBridge("libfoliosplice.so");
  struct Run {
    int result = 0;
    std::string text, words;
    std::vector<Message> messages;
  };
  auto run = [&] {
    Run r;
    messages_.clear();
    r.result = OcrJapanese(temp_ / "out.txt", input_);
    r.messages = messages_;
    r.text = Utf16File(temp_ / "out.txt");
    if (pdf) {
      EXPECT_EQ(OcrJapanese(temp_ / "out.pdf", input_), static_cast<int>(kJapanesePages.size()));
      EXPECT_EQ(RunCommand("pdftotext -bbox " + Quoted(temp_ / "out.pdf") + " -", &r.words), 0);
    }
    for (const char* name : {"out.txt", "out.pdf"}) std::remove((temp_ / name).c_str());
    EXPECT_EQ(TempFiles(), std::vector<std::string>());
    return r;
  };
  OneWorker(true);
  const Run one = run();
  ASSERT_EQ(one.result, static_cast<int>(kJapanesePages.size()));
  const std::vector<std::string> pages = PagesOf(one.text);
  ASSERT_EQ(pages.size(), kJapanesePages.size());
  for (size_t n = 0; n < pages.size(); ++n) {
    EXPECT_LE(CharacterErrorRate(Joined(kJapanesePages[n]), pages[n]), 0.2)
        << "page " << n + 1 << ": " << pages[n];
  }
  OneWorker(false);
  const Run several = run();
  if (std::thread::hardware_concurrency() >= 2) {
    EXPECT_GT(Overlap(), 1.0) << "the pages were recognised one after another";
  }
  EXPECT_EQ(several.result, one.result);
  EXPECT_TRUE(several.text == one.text);
  EXPECT_EQ(several.words, one.words);
  EXPECT_EQ(several.messages, one.messages);
  EXPECT_TRUE(WorkersWith(WorkFolder()).empty());
}

}  // namespace
}  // namespace ocrbridge::testing
