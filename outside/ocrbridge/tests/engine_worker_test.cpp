// A kvsdk worker process that dies or hangs in the middle of a page fails that page with a message, and no
// worker outlives its call, also when the call's process is killed. A page sent early and turned is read
// turned; one read surely as it lies needs no orientation detector.
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "EngineWorkerFixture.h"

namespace ocrbridge::testing {
namespace {

TEST_F(EngineWorkerJob, WorkersThatDieInTheirPagesFailTheJobThere) {
  // Every worker of the pool is killed in the middle of its first page: the call ends at the first page
  // announced after, the page of a worker that died, and says so.
  OneWorker(false);
  std::string standardError;
  const int result = OcrWhileActingOnTheWorkers(
      PoolWorkers(), [](pid_t worker) { kill(worker, SIGKILL); }, standardError);
  const int page = ExpectEndedAtAPage(result);
  EXPECT_NE(standardError.find("ocrbridge: page " + std::to_string(page) + " of " + input_ +
                               " was not recognised: the kvsdk engine's worker process "),
            std::string::npos)
      << standardError;
  EXPECT_NE(standardError.find("went while it recognised the page (it was killed by signal 9"),
            std::string::npos)
      << standardError;
}

TEST_F(EngineWorkerJob, AWorkerThatHangsFailsItsPageAtTheTimeLimit) {
  OneWorker(true);
  SetInfo(u"page_time_limit", u"2");
  std::string standardError;
  const int result = OcrWhileActingOnTheWorkers(
      1, [](pid_t worker) { kill(worker, SIGSTOP); }, standardError);
  EXPECT_EQ(ExpectEndedAtAPage(result), 1);
  EXPECT_NE(standardError.find("ocrbridge: page 1 of " + input_ + " was not recognised"), std::string::npos)
      << standardError;
  EXPECT_NE(standardError.find("gave no answer within 2 s and was stopped"), std::string::npos)
      << standardError;
}

TEST_F(EngineWorkerJob, NoWorkerOutlivesACallKilledInTheMiddle) {
  // The call runs in a process of its own with the pool's workers; it is killed once they have pages.
  const std::string output = temp_ / "out.txt";
  std::vector<std::string> arguments = {
      OCRBRIDGE_TEST_JOB,        output,       input_,    std::to_string(OCR_ENGINE_KVSDK),
      std::to_string(kJapanese), WorkFolder(), InfoFile()};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t job = 0;
  ASSERT_EQ(posix_spawn(&job, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  std::map<pid_t, std::string> workers;
  const bool busy = WaitUntil([&] {
    workers = WorkersWith(WorkFolder());
    for (const auto& name : TempFiles())
      if (name.ends_with("_engine.bmp")) return !workers.empty();
    return false;
  });
  kill(job, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(job, &status, 0), job);
  ASSERT_TRUE(busy) << "the call's workers never had a page in hand";
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(WaitUntil([&] { return WorkersWith(WorkFolder()).empty(); }, 10))
      << "workers left: " << ::testing::PrintToString(WorkersWith(WorkFolder()));
  EXPECT_FALSE(Exists(output));
}

// The lines' texts of a page.
std::vector<std::u16string> LineTexts(const PageText& text) {
  std::vector<std::u16string> lines;
  for (const TextLine& line : text.lines) lines.push_back(line.text);
  return lines;
}

TEST_F(EngineWorkerJob, APageSentEarlyIsReadAndOneTakenBackIsNot) {
  const std::string worker = std::string(VTL_BIN_DIR) + "/" + kWorkerProgram;
  // The texts one page at a time give, from an engine of their own.
  const imaging::Image first = JapanesePage(kJapanesePages[0]);
  const imaging::Image second = JapanesePage(kJapanesePages[1]);
  PageText expectedFirst, expectedSecond;
  {
    EngineWorker reference(LibraryEngine::Kind::kKvsdk, kJapanese, WorkFolder(), "~ref_", true,
                           kDefaultPageTimeLimit, worker);
    ASSERT_TRUE(reference.Recognise(first, expectedFirst)) << reference.Failure();
    ASSERT_TRUE(reference.Recognise(second, expectedSecond)) << reference.Failure();
  }
  ASSERT_NE(LineTexts(expectedFirst), LineTexts(expectedSecond));

  EngineWorker engine(LibraryEngine::Kind::kKvsdk, kJapanese, WorkFolder(), "~w0_", true,
                      kDefaultPageTimeLimit, worker);
  EXPECT_FALSE(engine.SendEarly(first)) << "a process not yet launched would end with the sender's thread";
  engine.Launch();
  ASSERT_TRUE(engine.SendEarly(first));
  EXPECT_FALSE(engine.SendEarly(second)) << "the process holds a page";
  PageText text;
  ASSERT_TRUE(engine.Receive(text)) << engine.Failure();
  EXPECT_EQ(LineTexts(text), LineTexts(expectedFirst));

  // The first page changed after it went over: the process reading it is replaced, and the page sent
  // after is the one read.
  ASSERT_TRUE(engine.SendEarly(first));
  const std::map<pid_t, std::string> before = WorkersWith(WorkFolder());
  ASSERT_EQ(before.size(), 1u);
  engine.Discard();
  EXPECT_TRUE(WaitUntil([&] { return Gone(before.begin()->first); }, 10))
      << "the first process is still there";
  EXPECT_FALSE(engine.Receive(text)) << "a page taken back has no text";
  ASSERT_TRUE(engine.Send(second)) << engine.Failure();
  ASSERT_TRUE(engine.Receive(text)) << engine.Failure();
  EXPECT_EQ(LineTexts(text), LineTexts(expectedSecond));
}

// The opens of one file, as inotify tells them: whether a call read a data file.
class FileOpens {
 public:
  explicit FileOpens(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) watch_ = inotify_add_watch(fd_, path.c_str(), IN_OPEN);
  }
  ~FileOpens() {
    if (fd_ >= 0) close(fd_);
  }
  FileOpens(const FileOpens&) = delete;
  FileOpens& operator=(const FileOpens&) = delete;
  bool Watching() const { return fd_ >= 0 && watch_ >= 0; }
  // The opens since the last call. A watched file's events carry no name: each is one inotify_event.
  int Take() {
    int opens = 0;
    std::array<char, 64 * sizeof(inotify_event)> buffer{};
    for (ssize_t got = 0; (got = read(fd_, buffer.data(), buffer.size())) > 0;) {
      for (size_t at = 0; at + sizeof(inotify_event) <= static_cast<size_t>(got);) {
        inotify_event event{};
        std::memcpy(&event, buffer.data() + at, sizeof event);
        if ((event.mask & IN_OPEN) != 0) ++opens;
        at += sizeof event + event.len;
      }
    }
    return opens;
  }

 private:
  int fd_ = -1;
  int watch_ = -1;
};

TEST_F(EngineWorkerJob, APageTheOrientationTurnsIsReadTurned) {
  // The page goes to its engine process once deskewed, before its orientation is known; lying on its side,
  // it is read as the page the right way up is. Upright, its reading is sure: the orientation detector is
  // never loaded (its data never opened). On its side, the reading is not, and the detector turns it.
  const std::filesystem::path engineFolder = temp_ / "engine";
  std::filesystem::create_directories(engineFolder);
  std::filesystem::copy_file(std::string(OCRBRIDGE_TESSDATA) + "/osd.traineddata",
                             engineFolder / "osd.traineddata");
  OcrbridgeSetTocrPath(Wide(engineFolder).c_str(), 0);
  FileOpens detectorData(engineFolder / "osd.traineddata");
  ASSERT_TRUE(detectorData.Watching());
  std::vector<std::string> lines;
  for (const auto& page : kJapanesePages) lines.insert(lines.end(), page.begin(), page.end());
  const imaging::Image upright = JapanesePage(lines);
  imaging::Image turned = upright;
  ASSERT_TRUE(turned.RotateLeft());
  const std::string uprightFile = temp_ / "upright.tif", turnedFile = temp_ / "turned.tif";
  ASSERT_TRUE(upright.Save(uprightFile, imaging::ImageFormat::Tiff));
  ASSERT_TRUE(turned.Save(turnedFile, imaging::ImageFormat::Tiff));
  constexpr int kFlags = OCR_FLAG_DESKEW | OCR_FLAG_ORIENTATION;
  ASSERT_EQ(Ocr(temp_ / "upright.txt", uprightFile, u"japanese", kFlags, OCR_ENGINE_KVSDK, kJapanese), 1);
  EXPECT_EQ(detectorData.Take(), 0) << "the upright page's job loaded the orientation detector";
  EXPECT_EQ(Info(u"oriangle"), "0");
  ASSERT_EQ(Ocr(temp_ / "turned.txt", turnedFile, u"japanese", kFlags, OCR_ENGINE_KVSDK, kJapanese), 1);
  EXPECT_GT(detectorData.Take(), 0) << "the turned page's job did not load the orientation detector";
  EXPECT_EQ(Info(u"oriangle"), "90");
  const std::string expected = Utf16File(temp_ / "upright.txt");
  EXPECT_LE(CharacterErrorRate(Joined(lines), PagesOf(expected).at(0)), 0.2) << expected;
  EXPECT_TRUE(Utf16File(temp_ / "turned.txt") == expected) << Utf16File(temp_ / "turned.txt");
  EXPECT_EQ(TempFiles(), std::vector<std::string>());
  EXPECT_TRUE(WorkersWith(WorkFolder()).empty());
}

TEST(EngineWorker, AWorkerProgramThatCannotRunFailsWithItsReason) {
  TempFolder temp;
  EngineWorker engine(LibraryEngine::Kind::kKvsdk, kJapanese, temp.path(), "~w0_", false,
                      kDefaultPageTimeLimit, temp / "no-such-worker");
  EXPECT_FALSE(engine.Start());
  EXPECT_NE(engine.Failure().find("could not be started (cannot start " + temp / "no-such-worker"),
            std::string::npos)
      << engine.Failure();
  imaging::Image page;
  ASSERT_TRUE(page.Create(100, 100, 1));
  PageText text;
  EXPECT_FALSE(engine.Recognise(page, text));
  EXPECT_TRUE(text.lines.empty());
}

}  // namespace
}  // namespace ocrbridge::testing
