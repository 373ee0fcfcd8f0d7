// Starts the real program vtlocr beside the tests as a child process with an environment of the test's
// choosing.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vtlocr::test {

// Starts `program` (VTL_BIN_DIR/vtlocr when empty) with `args`. Its environment is this process's without
// the variables named in `drop` (names with their '='), plus `add`. With `errorsPath` its standard error
// goes to that file and its standard input is /dev/null. Returns the process id, or -1 when it could not be
// started.
inline pid_t SpawnProgram(std::vector<std::string> args, const std::vector<std::string>& drop,
                          const std::vector<std::string>& add, const std::string& errorsPath = {},
                          std::string program = {}) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool dropped = false;
    for (const std::string& name : drop) dropped = dropped || entry.rfind(name, 0) == 0;
    if (!dropped) env.push_back(entry);
  }
  env.insert(env.end(), add.begin(), add.end());
  if (program.empty()) program = std::string(VTL_BIN_DIR) + "/vtlocr";
  args.insert(args.begin(), program);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!errorsPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

}  // namespace vtlocr::test
