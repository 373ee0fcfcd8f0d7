// The helpers every module's tests share: running a shell command and capturing its output, quoting a
// path for the shell, and a temporary folder that goes with its content.
#pragma once

#include <string>
#include <vector>

namespace testkit {

// Runs `command` with /bin/sh. Returns its exit status (-1 when it could not run or ended by a signal)
// and, when `output` is given, puts its standard output there.
int RunCommand(const std::string& command, std::string* output = nullptr);

// `path` in single quotes for the shell, any single quote in it escaped.
std::string Quoted(const std::string& path);

// A fresh folder under the system's temp folder (its name starts with `prefix`), removed with its content
// when the object goes.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "vtl-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, without a trailing '/'; empty when it could not be made.
  const std::string& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The names of the entries in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

}  // namespace testkit
