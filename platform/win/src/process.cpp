// Program starts through posix_spawn, with the alias table and the built-in COPY and DEL commands.
#include "win/process.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "win/codepage.h"
#include "win/filecopy.h"
#include "win/module.h"
#include "win/paths.h"

extern char** environ;

namespace win {
namespace {

// Folds ASCII letters only; other bytes, including UTF-8 sequences, stay as they are.
std::string Fold(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// The program name as the alias table knows it: no folder, lower case, no ".exe".
std::string AliasKey(std::string_view program) {
  std::string name = Fold(program);
  // Strips ".exe" in any case only when something precedes it, so ".exe" alone stays.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  return name;
}

// True only for a regular file that this process may execute.
bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::mutex g_aliasMutex;

std::map<std::string, std::string>& Aliases() {
  static std::map<std::string, std::string> aliases = [] {
    std::map<std::string, std::string> table;
    // The stand-in beside the suite's code, else the one on PATH.
    std::string beside = FolderOfCode(reinterpret_cast<const void*>(&SplitCommandLine)) + "regedit";
    table["regedit"] = IsExecutableFile(beside) ? beside : "regedit";
    table["notepad"] = "xdg-open";
    return table;
  }();
  return aliases;
}

// The program to start for argv[0]: the alias, else the path with '/' separators; a path ending in ".exe"
// that names no file is tried without it.
std::string ResolveProgram(const std::string& name) {
  // A bare name is looked up in the alias table. Without an alias, it is returned unchanged for
  // posix_spawnp to find on PATH.
  if (name.find_first_of("/\\") == std::string::npos) {
    std::lock_guard<std::mutex> lock(g_aliasMutex);
    auto alias = Aliases().find(AliasKey(name));
    if (alias != Aliases().end()) return alias->second;
    return name;
  }
  std::string path = ToNativeSeparators(name);
  // The sizes match only when the file name ends in ".exe" in any case. For example,
  // "bin/Tool.EXE" gives key "tool", and 4 + 4 = 8, so "bin/Tool" is tried.
  if (!IsExecutableFile(path) && AliasKey(FileNameOf(path)).size() + 4 == FileNameOf(path).size()) {
    std::string stem = path.substr(0, path.size() - 4);
    if (IsExecutableFile(stem)) return stem;
  }
  return path;
}

// Two-character switches such as /Q are skipped, and each other argument is unlinked as a plain
// path without wildcards. One failure sets status 1, but the later files are still tried.
int DeleteFiles(const std::vector<std::string>& args) {
  int status = 0;
  for (const std::string& arg : args) {
    if (arg.size() == 2 && arg[0] == '/' && std::strchr("QqFfSsAaPp", arg[1]) != nullptr)
      continue;  // switches
    if (::unlink(ToNativeSeparators(arg).c_str()) != 0) status = 1;
  }
  return status;
}

bool IsCommand(const std::vector<std::string>& args, std::string_view name) {
  return !args.empty() && EqualsIgnoreAsciiCase(args[0], name);
}

// The arguments as one shell line, each quoted when it holds a blank or a quote.
std::string ShellLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) {
    if (!line.empty()) line += ' ';
    // An empty argument is quoted as '' so that it survives. An inner single quote becomes '\'' so
    // that it closes the quote and reopens it.
    if (arg.find_first_of(" \t'\"") == std::string::npos && !arg.empty()) {
      line += arg;
      continue;
    }
    line += '\'';
    for (char c : arg) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

}  // namespace

// Double quotes toggle quoting and are dropped, and there are no escapes. For example, a "b c" ""
// gives a, then b c, then an empty argument, because a quote alone starts an argument.
std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (inArgument) args.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(std::move(current));
  return args;
}

void SetProgramAlias(std::string_view name, std::string program) {
  std::lock_guard<std::mutex> lock(g_aliasMutex);
  // An empty program removes the alias.
  if (program.empty()) {
    Aliases().erase(AliasKey(name));
  } else {
    Aliases()[AliasKey(name)] = std::move(program);
  }
}

// Retries on EINTR. The status is the exit code only after a normal exit; a signal or a waitpid
// failure gives -1. pid_ is cleared, so a later Wait returns the stored status without waiting
// again.
int ChildProcess::Wait() {
  if (pid_ > 0) {
    int raw = 0;
    pid_t got;
    do {
      got = ::waitpid(pid_, &raw, 0);
    } while (got < 0 && errno == EINTR);
    status_ = got == pid_ && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    pid_ = -1;
    finished_ = true;
  }
  return status_;
}

ChildProcess StartProgram(const std::vector<std::string>& argv) {
  ChildProcess child;
  if (argv.empty() || argv[0].empty()) {
    child.error_ = "no program named";
    return child;
  }
  // cmd /C with COPY of exactly two operands, DEL or ERASE runs here and starts no process. Any
  // other command goes to /bin/sh as one quoted line through a recursive call.
  if (AliasKey(FileNameOf(argv[0])) == "cmd" && argv.size() >= 2 && EqualsIgnoreAsciiCase(argv[1], "/C")) {
    std::vector<std::string> rest(argv.begin() + 2, argv.end());
    int status;
    if (IsCommand(rest, "COPY") && rest.size() == 3) {
      status = ReplaceWithCopy(ToNativeSeparators(rest[1]), ToNativeSeparators(rest[2])) ? 0 : 1;
    } else if (IsCommand(rest, "DEL") || IsCommand(rest, "ERASE")) {
      status = DeleteFiles(std::vector<std::string>(rest.begin() + 1, rest.end()));
    } else {
      return StartProgram({"/bin/sh", "-c", ShellLine(rest)});
    }
    child.finished_ = true;
    child.status_ = status;
    return child;
  }
  // argv[0] is replaced by the resolved program, and the other arguments pass unchanged.
  std::string program = ResolveProgram(argv[0]);
  std::vector<char*> args;
  args.push_back(program.data());
  for (size_t i = 1; i < argv.size(); ++i) args.push_back(const_cast<char*>(argv[i].c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // Only a name without '/' is searched on PATH.
  bool search = program.find('/') == std::string::npos;
  int rc = search ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, args.data(), environ)
                  : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    // posix_spawn returns its error number instead of setting errno.
    child.error_ = "cannot start " + program + ": " + std::strerror(rc);
    return child;
  }
  child.pid_ = pid;
  return child;
}

ChildProcess StartCommandLine(std::string_view commandLine) {
  return StartProgram(SplitCommandLine(commandLine));
}

int RunCommandInterpreter(std::string_view command) {
  std::vector<std::string> argv = {"CMD.EXE", "/C"};
  std::vector<std::string> rest = SplitCommandLine(command);
  // COPY, DEL and ERASE reach the built-ins through the cmd /C path, whose child is already
  // finished, so Wait returns the built-in's status.
  if (IsCommand(rest, "COPY") || IsCommand(rest, "DEL") || IsCommand(rest, "ERASE")) {
    argv.insert(argv.end(), rest.begin(), rest.end());
    return StartProgram(argv).Wait();
  }
  // Anything else keeps its own quoting for the shell.
  return StartProgram({"/bin/sh", "-c", std::string(command)}).Wait();
}

}  // namespace win
