// A kvsdk worker process that dies or hangs in the middle of a page fails that page with a message, and no
// worker outlives its call, also when the call's process is killed.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
