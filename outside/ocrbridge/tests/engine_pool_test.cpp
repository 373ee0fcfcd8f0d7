// A kvsdk job on the pool of worker processes gives the text and the PDF's words it gives on one worker.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "EngineWorkerFixture.h"

namespace ocrbridge::testing {
namespace {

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
