// The crash reporter in child processes that crash on purpose: each ends by its own signal, and the
// report names the program, the process, the signal and the date (checked against the C library's).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "crashrpt.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder, removed with its content afterwards.
class Folder {
 public:
  ~Folder() {
    // A test may take the write permission away; the folder goes with its content all the same.
    std::error_code ignored;
    if (!folder_.path().empty()) fs::permissions(folder_.path(), fs::perms::owner_all, ignored);
  }
  const std::string& path() const { return folder_.path(); }

 private:
  testkit::TempFolder folder_{"vtl-crash"};
};

std::vector<fs::path> Reports(const std::string& folder) {
  std::vector<fs::path> found;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    if (entry.path().filename().string().rfind("crash-", 0) == 0) found.push_back(entry.path());
  }
  return found;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string UtcDate(time_t when) {
  struct tm parts {};
  gmtime_r(&when, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

// Recursion until the stack runs out. The array keeps each frame from being optimised away.
volatile bool g_keepGoing = true;
int Deeper(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  return (g_keepGoing ? Deeper(depth + 1) : 0) + frame[0];
}

void WriteToProtectedPage() {
  void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

// Reads a mapped page past the end of an empty file.
void ReadPastEndOfFile() {
  char name[] = "/tmp/vtl-crash-bus-XXXXXX";
  int fd = ::mkstemp(name);
  ::unlink(name);
  void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  volatile int value = *static_cast<volatile int*>(page);
  (void)value;
}

struct Crash {
  const char* name;
  std::function<void()> action;
  int signal;
  const char* signalLine;
  bool hasAddress;
};

// Runs `crash` in a child process after Install(folder); returns the child's wait status.
int RunChild(const char16_t* folder, const std::function<void()>& crash) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (Install(folder, nullptr, nullptr) != CRASHRPT_OK) ::_exit(90);
    crash();
    ::_exit(91);  // the crash did not happen
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(CrashReport, EachFatalSignalIsReportedThenEndsTheProcess) {
  const Crash crashes[] = {
      {"invalid write", WriteToProtectedPage, SIGSEGV, "signal: 11 SIGSEGV", true},
      {"stack overflow", [] { Deeper(0); }, SIGSEGV, "signal: 11 SIGSEGV", true},
      {"bus error", ReadPastEndOfFile, SIGBUS, "signal: 7 SIGBUS", true},
      {"illegal instruction", [] { __builtin_trap(); }, SIGILL, "signal: 4 SIGILL", true},
      {"arithmetic error", [] { ::raise(SIGFPE); }, SIGFPE, "signal: 8 SIGFPE", false},
      {"abort", [] { std::abort(); }, SIGABRT, "signal: 6 SIGABRT", false},
  };
  char self[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  for (const Crash& crash : crashes) {
    SCOPED_TRACE(crash.name);
    Folder folder;
    const time_t before = std::time(nullptr);
    const int status = RunChild(win::Utf8ToUtf16(folder.path()).c_str(), crash.action);
    const time_t after = std::time(nullptr);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), crash.signal);

    const std::vector<fs::path> reports = Reports(folder.path());
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = ReadText(reports[0]);
    EXPECT_EQ(report.rfind("Crash report\n", 0), 0u) << report;
    EXPECT_NE(report.find(std::string("program: ") + self + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find(crash.signalLine), std::string::npos) << report;
    EXPECT_EQ(report.find("\naddress: 0x") != std::string::npos, crash.hasAddress) << report;
    const bool dated = report.find("time: " + UtcDate(before)) != std::string::npos ||
                       report.find("time: " + UtcDate(after)) != std::string::npos;
    EXPECT_TRUE(dated) << report;
    // The backtrace has frames after its heading.
    const size_t heading = report.find("backtrace:\n");
    ASSERT_NE(heading, std::string::npos);
    EXPECT_GT(report.size(), heading + 11 + 10) << report;
    // The file name carries the process id.
    const std::string name = reports[0].filename().string();
    EXPECT_NE(report.find("process: " + name.substr(name.rfind('-') + 1, name.size() - name.rfind('-') - 5)),
              std::string::npos)
        << name;
  }
}

TEST(CrashReport, FoldersMissingUnwritableOrNotGiven) {
  Folder root;
  // A folder that does not exist yet is made when the crash comes (written Windows-style).
  std::string missing = root.path() + "\\VTLOCR\\";
  const int status = RunChild(win::Utf8ToUtf16(missing).c_str(), [] { std::abort(); });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Reports(root.path() + "/VTLOCR").size(), 1u);

  // A folder whose name is not UTF-8 gets the report under that very name.
  const std::string latin1 = root.path() + "/r\xe9ports";
  ASSERT_TRUE(WIFSIGNALED(RunChild(win::Utf8ToUtf16(latin1).c_str(), [] { std::abort(); })));
  EXPECT_EQ(Reports(latin1).size(), 1u);

  // No folder: the temp folder.
  Folder temp;
  ::setenv("TMPDIR", temp.path().c_str(), 1);
  const int noFolder = RunChild(nullptr, [] { std::abort(); });
  ::unsetenv("TMPDIR");
  ASSERT_TRUE(WIFSIGNALED(noFolder));
  EXPECT_EQ(Reports(temp.path()).size(), 1u);

  // A folder that cannot be made (a file stands in its place) loses the report, but the process still
  // ends by its signal.
  const std::string blocked = root.path() + "/blocked";
  std::ofstream(blocked) << "a file";
  const int unwritable = RunChild(win::Utf8ToUtf16(blocked).c_str(), [] { WriteToProtectedPage(); });
  ASSERT_TRUE(WIFSIGNALED(unwritable));
  EXPECT_EQ(WTERMSIG(unwritable), SIGSEGV);
  EXPECT_EQ(ReadText(blocked), "a file");
}

TEST(CrashReport, RefusesFoldersItCannotUse) {
  const char16_t lonelySurrogate[] = {u'/', u't', 0xD800, 0};
  EXPECT_EQ(Install(lonelySurrogate, nullptr, nullptr), CRASHRPT_BAD_FOLDER);
  std::u16string tooLong = u"/" + std::u16string(5000, u'a');
  EXPECT_EQ(Install(tooLong.c_str(), nullptr, nullptr), CRASHRPT_BAD_FOLDER);
}

}  // namespace
