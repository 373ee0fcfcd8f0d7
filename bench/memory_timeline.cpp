// Runs a command and samples the memory of every process of its tree every few milliseconds: each
// process's resident and anonymous MiB (from /proc/<pid>/statm: resident pages, and those of them backed by
// no file), the tree's sum, and at the end the moment of the tree's peak with what each process held then.
// It shows which processes overlap at a job's peak and when, where bench/process_tree.sh gives the peak
// alone. The tree's sum counts a library's pages once in each process that maps them, as
// bench/process_tree.sh does. A child that shares its parent's memory (made by posix_spawn or vfork and not
// yet turned into its program) is left out: its sizes are its parent's, which would count twice.
//   memory_timeline [--every-ms n] [--print-ms n] command [arguments...]
// --every-ms: the sampling interval (2 by default); --print-ms: a line of the timeline at most this often
// (50 by default; 0 prints every sample). The command's own output goes to /dev/null. Exits with the
// command's status (1 when it could not be started).
#include <fcntl.h>
#include <linux/kcmp.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// What one process held at a sample, in KiB.
struct ProcessMemory {
  int pid = 0;
  long residentKiB = 0;
  long anonymousKiB = 0;
};

struct Sample {
  double seconds = 0;
  std::vector<ProcessMemory> processes;
  long TreeKiB() const {
    long sum = 0;
    for (const ProcessMemory& process : processes) sum += process.residentKiB;
    return sum;
  }
};

// Whether process `child` runs in the memory of its parent `parent` (cloned with it, before its exec).
bool SharesMemoryOf(int child, int parent) { return syscall(SYS_kcmp, child, parent, KCMP_VM, 0, 0) == 0; }

// The children that the threads of `pid` started, appended to `pids`, but those that still share its
// memory. A process gone meanwhile adds none.
void AddChildren(int pid, std::vector<int>& pids) {
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream children(task.path() / "children");
    int child = 0;
    while (children >> child) {
      if (!SharesMemoryOf(child, pid)) pids.push_back(child);
    }
  }
}

std::optional<ProcessMemory> MemoryOf(int pid, long pageKiB) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  long size = 0, resident = 0, shared = 0;
  if (!(statm >> size >> resident >> shared)) return std::nullopt;
  return ProcessMemory{pid, resident * pageKiB, (resident - shared) * pageKiB};
}

double MiB(long kib) { return static_cast<double>(kib) / 1024.0; }

void Print(const Sample& sample, const char* mark) {
  std::printf("%7.3f s  tree %6.1f MiB ", sample.seconds, MiB(sample.TreeKiB()));
  for (const ProcessMemory& process : sample.processes) {
    std::printf("  %d: %.1f (anon %.1f)", process.pid, MiB(process.residentKiB), MiB(process.anonymousKiB));
  }
  std::printf("%s\n", mark);
}

bool ReadCount(const char* text, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < 0 || parsed > 60000) return false;
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int everyMs = 2, printMs = 50, first = 1;
  for (; first + 1 < argc; first += 2) {
    const std::string option = argv[first];
    int* value = option == "--every-ms" ? &everyMs : option == "--print-ms" ? &printMs : nullptr;
    if (value == nullptr) break;
    if (!ReadCount(argv[first + 1], *value)) {
      std::fprintf(stderr, "memory_timeline: %s takes a number of milliseconds\n", option.c_str());
      return 2;
    }
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: memory_timeline [--every-ms n] [--print-ms n] command [arguments...]\n");
    return 2;
  }
  const long pageKiB = sysconf(_SC_PAGESIZE) / 1024;
  const auto start = std::chrono::steady_clock::now();
  const pid_t root = fork();
  if (root < 0) {
    std::perror("memory_timeline: fork");
    return 1;
  }
  if (root == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execvp(argv[first], argv + first);
    _exit(127);
  }
  std::vector<Sample> samples;
  int status = 0;
  while (waitpid(root, &status, WNOHANG) == 0) {
    Sample sample;
    sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<int> pids = {root};
    for (size_t i = 0; i < pids.size(); ++i) AddChildren(pids[i], pids);
    for (int pid : pids) {
      if (const std::optional<ProcessMemory> memory = MemoryOf(pid, pageKiB))
        sample.processes.push_back(*memory);
    }
    samples.push_back(std::move(sample));
    std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
  }
  size_t peak = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i].TreeKiB() > samples[peak].TreeKiB()) peak = i;
  }
  double printed = -1;
  for (size_t i = 0; i < samples.size(); ++i) {
    const bool due = samples[i].seconds - printed >= printMs / 1000.0;
    if (!due && i != peak) continue;
    printed = samples[i].seconds;
    Print(samples[i], i == peak ? "  <- peak" : "");
  }
  if (!samples.empty()) {
    std::printf("peak: ");
    Print(samples[peak], "");
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    std::fprintf(stderr, "memory_timeline: %s could not be run\n", argv[first]);
    return 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
