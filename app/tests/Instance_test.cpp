// The start-up decision between two real processes of the program: no instance, an idle instance, a busy
// instance, a start without a command line, and -exit. Each test gives the processes its own work folder
// and runtime folder; waits poll for a condition and only give up after a generous limit.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "InstanceChannel.h"
#include "ModelTestSupport.h"

extern char** environ;

namespace vtlocr {
namespace {

using test::PatternImage;

class InstanceTest : public test::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    std::filesystem::create_directories(Path("docs"));
    std::filesystem::create_directories(Path("run"));
    ::chmod(Path("run").c_str(), 0700);
    std::filesystem::create_directories(Path("out"));
    ASSERT_TRUE(PatternImage(40, 30, 24, 300).Save(Path("a.bmp"), imaging::ImageFormat::Bmp));
    ASSERT_TRUE(PatternImage(40, 30, 24, 300).Save(Path("b.bmp"), imaging::ImageFormat::Bmp));
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      if (!Exited(pid)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
    ScratchTest::TearDown();
  }

  // Starts the program with `args`; its documents and runtime folders are this test's.
  pid_t Start(std::vector<std::string> args) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("VTL_COMMON_DOCUMENTS=", 0) == 0 || entry.rfind("XDG_RUNTIME_DIR=", 0) == 0) continue;
      env.push_back(entry);
    }
    env.push_back("VTL_COMMON_DOCUMENTS=" + Path("docs"));
    env.push_back("XDG_RUNTIME_DIR=" + Path("run"));
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("VTL_LANGID=1033");
    const std::string program = std::string(VTL_BIN_DIR) + "/vtlocr";
    args.insert(args.begin(), program);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    started_.push_back(pid);
    return pid;
  }

  bool Exited(pid_t pid) {
    if (exited_.count(pid)) return true;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      exited_[pid] = status;
      return true;
    }
    return false;
  }

  // Waits until `done` holds; false when it does not within a minute (a hung process, not a slow one).
  static bool WaitFor(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // The exit status of a process that ends by itself.
  std::optional<int> WaitExit(pid_t pid) {
    if (!WaitFor([&] { return Exited(pid); })) return std::nullopt;
    const int status = exited_[pid];
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::optional<int32_t> Ask(uint32_t request) {
    InstanceClient client;
    if (!client.Connect(Path("run") + "/VTL@morane0601")) return std::nullopt;
    return client.Send({request, 0, {}});
  }
  bool Listening() { return Ask(kRequestQueryIdle).has_value(); }

  std::string Log() { return test::ReadFile(Path("docs") + "/VTLOCR/VtlOCR1.log"); }
  bool LogHas(const std::string& text) { return Log().find(text) != std::string::npos; }

  std::vector<std::string> Batch(const std::string& input, const std::string& output) {
    return {"-i" + Path(input), "-o" + Path(output), "-ftxt"};
  }

  std::vector<pid_t> started_;
  std::map<pid_t, int> exited_;
};

TEST_F(InstanceTest, FirstStartIsMaximizedAndASecondMaximizesIt) {
  const pid_t first = Start({});
  ASSERT_TRUE(WaitFor([&] { return Listening(); }));
  EXPECT_TRUE(LogHas("main window shown maximized"));
  EXPECT_EQ(Ask(kRequestQueryIdle), 1);

  const pid_t second = Start({});
  EXPECT_EQ(WaitExit(second), 0);
  EXPECT_TRUE(LogHas("another instance runs: maximized it"));
  EXPECT_TRUE(LogHas("instance request 1"));
  EXPECT_FALSE(Exited(first));

  const pid_t exiter = Start({"-exit"});
  EXPECT_EQ(WaitExit(exiter), 0);
  EXPECT_EQ(WaitExit(first), 0);
}

TEST_F(InstanceTest, AStartWhileTheMutexIsHeldWithoutAWindowEnds) {
  InstanceLock held;
  ASSERT_TRUE(held.Acquire(Path("run") + "/_vtlocrexe.lock"));
  const pid_t start = Start({});
  EXPECT_EQ(WaitExit(start), 0);
  EXPECT_TRUE(LogHas("another instance runs; this start ends"));
  EXPECT_FALSE(LogHas("main window"));
}

TEST_F(InstanceTest, AnIdleInstanceIsClosedAndTheNewStartCarriesOn) {
  const pid_t idle = Start({});
  ASSERT_TRUE(WaitFor([&] { return Listening(); }));
  const pid_t job = Start(Batch("a.bmp", "out/a.txt"));
  EXPECT_EQ(WaitExit(idle), 0);
  ASSERT_TRUE(WaitFor([&] { return Ask(kRequestQueryIdle) == 0; }));  // the new start runs its job
  EXPECT_FALSE(Exited(job));
  EXPECT_TRUE(LogHas("main window hidden"));  // a batch without -xshow runs hidden
  const pid_t exiter = Start({"-exit"});
  EXPECT_EQ(WaitExit(exiter), 0);
  EXPECT_EQ(WaitExit(job), 0);
}

TEST_F(InstanceTest, ABusyInstanceTakesTheInputAndTheNewStartWritesNothing) {
  const pid_t busy = Start(Batch("a.bmp", "out/a.txt"));
  ASSERT_TRUE(WaitFor([&] { return Ask(kRequestQueryIdle) == 0; }));
  std::filesystem::create_directories(Path("second"));
  const pid_t second = Start({"-i" + Path("b.bmp"), "-o" + Path("second/b.txt"), "-ftxt"});
  EXPECT_EQ(WaitExit(second), 0);
  EXPECT_TRUE(LogHas("hand-over: " + Path("b.bmp")));
  EXPECT_TRUE(std::filesystem::is_empty(Path("second")));
  EXPECT_FALSE(Exited(busy));
  const pid_t exiter = Start({"-exit"});
  EXPECT_EQ(WaitExit(exiter), 0);
  EXPECT_EQ(WaitExit(busy), 0);
}

TEST_F(InstanceTest, ExitWithoutAnInstanceDoesNothing) {
  const pid_t exiter = Start({"-exit"});
  EXPECT_EQ(WaitExit(exiter), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("run") + "/VTL@morane0601"));
  EXPECT_FALSE(LogHas("main window"));
  EXPECT_FALSE(LogHas("-exit: asked"));
}

}  // namespace
}  // namespace vtlocr
