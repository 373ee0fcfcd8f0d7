// The fixture of the tests of kvsdk's pages on worker processes: six small Japanese pages in a TIFF, the
// bridge's settings for one worker or the pool, and the engine workers found in /proc.
#pragma once

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BridgeFixture.h"
#include "EngineWorker.h"
#include "PagePool.h"
#include "TestPages.h"
#include "win/profile.h"

namespace ocrbridge::testing {

inline constexpr int kJapanese = 3;  // kvsdk's language index
inline constexpr char kNotoSans[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
inline constexpr int kNotoJapaneseFace = 0;

inline const std::vector<std::vector<std::string>> kJapanesePages = {
    {"日本語の文字認識", "今日は天気が良い"}, {"私は学生です", "本を読みました"},
    {"新しい会社の計画", "電車で通勤する"},   {"春の花が咲いた", "友達と話した"},
    {"情報処理の技術", "安全な社会"},         {"東京へ行きます", "山と川と海"},
};

// A black-and-white page at 300 dpi with `lines` in 12-point Noto Sans CJK.
inline imaging::Image JapanesePage(const std::vector<std::string>& lines) {
  imaging::Image page;
  EXPECT_TRUE(page.Create(1400, 140 + 90 * static_cast<int>(lines.size()), 8));
  page.Clear(255);
  int top = 80;
  for (const std::string& line : lines) {
    EXPECT_TRUE(page.DrawTextWithFont(100, page.Height() - 1 - top, line, 50, kNotoSans, kNotoJapaneseFace,
                                      false, imaging::MakeRgb(0, 0, 0)));
    top += 90;
  }
  EXPECT_TRUE(page.Threshold(128));
  page.SetXDpi(300);
  page.SetYDpi(300);
  return page;
}

// Waits up to `seconds` for `done`, looking every 10 ms. The default leaves room for the engines' start
// under ThreadSanitizer on a loaded machine, within the tests' time limit.
inline bool WaitUntil(const std::function<bool()>& done, int seconds = 200) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The engine workers that run with `tempFolder`, from /proc: programs named ocrbridge-worker whose temp
// folder argument it is, each with the prefix of its temporary files. A process that has ended (also one
// not yet reaped) shows no arguments.
inline std::map<pid_t, std::string> WorkersWith(const std::string& tempFolder) {
  std::map<pid_t, std::string> workers;
  std::error_code error;
  std::filesystem::directory_iterator entry("/proc", error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename();
    pid_t pid = 0;
    if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc()) continue;
    std::vector<std::string> arguments;
    std::istringstream cmdline(ReadBytes(entry->path() / "cmdline"));
    for (std::string argument; std::getline(cmdline, argument, '\0');) arguments.push_back(argument);
    if (arguments.size() == 7 && arguments[0].ends_with(kWorkerProgram) && arguments[5] == tempFolder)
      workers[pid] = arguments[6];
  }
  return workers;
}

inline bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

class EngineWorkerJob : public Bridge {
 protected:
  void SetUp() override {
    Bridge::SetUp();
    if (!BesideBridge("libkvsdk.so")) GTEST_SKIP() << "libkvsdk.so is not built";
    ASSERT_TRUE(BesideBridge(kWorkerProgram)) << "the worker program is not beside the bridge";
    if (!Exists(kNotoSans)) GTEST_SKIP() << "no Noto Sans CJK";
    std::vector<imaging::Image> pages;
    for (const auto& lines : kJapanesePages) pages.push_back(JapanesePage(lines));
    std::vector<const imaging::Image*> frames;
    for (const imaging::Image& page : pages) frames.push_back(&page);
    input_ = temp_ / "job.tif";
    ASSERT_TRUE(imaging::Image::SaveTiffFrames(input_, frames));
  }

  void SetInfo(const char16_t* key, const std::u16string& value) {
    ASSERT_TRUE(win::WritePrivateProfileString(u"ocrbridge-info", key, value, InfoFile()));
  }
  // One worker (a budget too small for two) or the pool's own number.
  void OneWorker(bool one) { SetInfo(u"pool_memory_mb", one ? u"1" : u"1024"); }

  int OcrJapanese(const std::string& output, const std::string& input) {
    return Ocr(output, input, u"japanese", OCR_FLAG_DESKEW, OCR_ENGINE_KVSDK, kJapanese);
  }

  std::string WorkFolder() const { return temp_ / "tmp/"; }

  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(WorkFolder()))
      names.push_back(entry.path().filename());
    return names;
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

  // The workers of the pool for the job's pages (with the budget OneWorker(false) sets).
  int PoolWorkers() const {
    return PageWorkerCount(
        static_cast<int>(kJapanesePages.size()),
        PageFootprint{1400LL * JapanesePage(kJapanesePages[0]).Height(), 1, false, PoolEngine::kKvsdk}, 1024);
  }

  // Runs the call on its own thread and does `act` to each of its `workers` workers once it has a page in
  // hand (its engine's image file is there). Returns the call's result; `standardError` receives what the
  // call wrote there. Every worker is gone (reaped) once the call returns.
  int OcrWhileActingOnTheWorkers(int workers, const std::function<void(pid_t)>& act,
                                 std::string& standardError) {
    ::testing::internal::CaptureStderr();
    int result = 1;
    std::atomic<bool> returned = false;
    std::thread call([&] {
      result = OcrJapanese(temp_ / "out.txt", input_);
      returned = true;
    });
    std::map<pid_t, std::string> actedOn;
    WaitUntil([&] {
      for (const auto& [pid, prefix] : WorkersWith(WorkFolder())) {
        if (!actedOn.count(pid) && Exists(WorkFolder() + prefix + "engine.bmp")) {
          act(pid);
          actedOn[pid] = prefix;
        }
      }
      return static_cast<int>(actedOn.size()) == workers || returned;
    });
    call.join();
    standardError = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(static_cast<int>(actedOn.size()), workers) << "not every worker had a page in hand";
    for (const auto& [pid, prefix] : actedOn) EXPECT_TRUE(Gone(pid)) << "worker " << pid << " is still there";
    return result;
  }

  // The call failed at a page its engine did not answer, leaving nothing behind: no output, no temporary
  // file, no worker. The page is the last announced, and the end follows. Returns that page.
  int ExpectEndedAtAPage(int result) {
    EXPECT_EQ(result, OCRBRIDGE_ENGINE_FAILED);
    EXPECT_FALSE(Exists(temp_ / "out.txt"));
    EXPECT_EQ(TempFiles(), std::vector<std::string>());
    EXPECT_TRUE(WorkersWith(WorkFolder()).empty());
    const auto announced = std::find_if(messages_.rbegin(), messages_.rend(),
                                        [](const Message& m) { return m.code == OCR_PROGRESS_CURRENT_PAGE; });
    EXPECT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.empty() ? Message{} : messages_.back(), (Message{OCR_PROGRESS_END, 0}));
    return announced == messages_.rend() ? 0 : static_cast<int>(announced->value);
  }

  std::string input_;
};

}  // namespace ocrbridge::testing
