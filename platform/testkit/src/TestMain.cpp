// The main of every test program: GoogleTest's, with a watchdog. When one test has run longer than any test
// should (VTL_TEST_HANG_SECONDS, 240 by default; 0 turns the watchdog off), it prints the stack of every
// thread of the process to standard error through gdb and lets the test go on, so that a hang which ctest's
// timeout then ends leaves in the log where each thread was waiting.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs gdb on this process; its output goes to standard error.
void PrintEveryThreadsStack() {
  const std::string pid = std::to_string(::getpid());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  const char* argv[] = {"gdb", "-nx", "-batch", "-p", pid.c_str(), "-ex", "thread apply all bt", nullptr};
  pid_t child = -1;
  const int error = posix_spawnp(&child, "gdb", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "test watchdog: gdb cannot be run, so the stacks are not printed\n");
    return;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

class HangWatchdog : public ::testing::EmptyTestEventListener {
 public:
  explicit HangWatchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { Watch(); }) {}
  ~HangWatchdog() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void OnTestStart(const ::testing::TestInfo& test) override {
    std::lock_guard lock(mutex_);
    name_ = std::string(test.test_suite_name()) + "." + test.name();
    deadline_ = Clock::now() + limit_;
    running_ = true;
    ++generation_;
    changed_.notify_all();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard lock(mutex_);
    running_ = false;
    changed_.notify_all();
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || running_; });
      if (stopping_) return;
      const unsigned generation = generation_;
      if (changed_.wait_until(lock, deadline_,
                              [&] { return stopping_ || generation_ != generation || !running_; }))
        continue;
      std::fprintf(stderr, "test watchdog: %s has run for %lld s; the stacks of its threads follow\n",
                   name_.c_str(), static_cast<long long>(limit_.count()));
      lock.unlock();
      PrintEveryThreadsStack();
      lock.lock();
      // Once per test: wait for the next one.
      changed_.wait(lock, [&] { return stopping_ || generation_ != generation; });
    }
  }

  const std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string name_;
  Clock::time_point deadline_{};
  bool running_ = false;
  bool stopping_ = false;
  unsigned generation_ = 0;
  std::thread thread_;  // last: it starts once the members above are made
};

std::chrono::seconds HangLimit() {
  const char* text = std::getenv("VTL_TEST_HANG_SECONDS");
  if (text == nullptr || *text == '\0') return std::chrono::seconds(240);
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return std::chrono::seconds(*end == '\0' && value > 0 ? value : 0);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  HangWatchdog* watchdog = nullptr;
  if (const std::chrono::seconds limit = HangLimit(); limit.count() > 0) {
    watchdog = new HangWatchdog(limit);
    listeners.Append(watchdog);
  }
  const int result = RUN_ALL_TESTS();
  // Its thread stops before the program's exit work begins.
  delete listeners.Release(watchdog);
  return result;
}
