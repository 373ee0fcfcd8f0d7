// Shared helpers of the setup tests: a scratch system (root, temp folder, updater folder, install folder)
// and a UI that records what it is asked and answers from a script.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include <stdlib.h>
#include <unistd.h>

#include "RunState.h"
#include "UpdaterUi.h"
#include "win/filecopy.h"
#include "win/fileio.h"
#include "win/process.h"
#include "win/registry.h"

namespace setup::test {

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class ScriptedUi : public UpdaterUi {
 public:
  struct Message {
    std::string text, caption;
    Icon icon;
  };
  std::vector<Message> messages;
  std::vector<ConfirmTexts> confirms;
  std::vector<RebootTexts> restarts;
  std::vector<std::string> events;  // progress dialogs and pauses, in order
  int retries = 0;

  bool confirmAnswer = true;
  bool restartAnswer = false;
  std::function<bool()> retryAnswer = [] { return false; };

  void ShowMessage(const std::string& text, const std::string& caption, Icon icon) override {
    messages.push_back({text, caption, icon});
  }
  bool AskRetry(const std::string& text, const std::string& caption) override {
    ++retries;
    messages.push_back({text, caption, Icon::kWarning});
    return retryAnswer();
  }
  bool Confirm(const ConfirmTexts& texts) override {
    confirms.push_back(texts);
    return confirmAnswer;
  }
  bool AskRestart(const RebootTexts& texts) override {
    restarts.push_back(texts);
    return restartAnswer;
  }
  void OpenCopyProgress(const std::string& caption, const std::string& toWord) override {
    events.push_back("copy dialog: " + caption + " / " + toWord);
  }
  void ShowCopy(const std::string& what, const std::string& destination) override {
    events.push_back("copy: " + what + " -> " + destination);
  }
  void OpenActionProgress(const std::string& caption, const std::string& text) override {
    events.push_back("action dialog: " + caption + " / " + text);
  }
  void CloseProgress() override { events.push_back("close"); }
  void Pause(int milliseconds) override { events.push_back("pause " + std::to_string(milliseconds)); }
};

// A scratch system: VTL_SYSTEM_ROOT and TMPDIR point into the test's own folder, so that the regedit
// stand-in started by the updater sees the same registry.
class ScratchSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ =
        std::filesystem::path(::testing::TempDir()) / (std::string("vtlsetup_") + info->test_suite_name() +
                                                       "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    for (const char* folder : {"system", "tmp", "update dir", "installed app", "desktop"}) {
      std::filesystem::create_directories(root_ / folder);
    }
    ::setenv("VTL_SYSTEM_ROOT", Path("system").c_str(), 1);
    ::setenv("TMPDIR", Path("tmp").c_str(), 1);
    registry_ = std::make_unique<win::RegistryStore>(win::RegistryStore::Default());
    context_.updaterFolder = Path("update dir") + "/";
    context_.windowsDir = Path("system/Windows");
    context_.tempFolder = Path("tmp");
    context_.driveRoot = Path("system");
    context_.languageId = 1033;
    context_.registry = registry_.get();
    context_.ui = &ui_;
    win::SetProgramAlias("regedit", VTL_BIN_DIR "/regedit");
  }
  void TearDown() override {
    StopBusyProgram();
    ::unsetenv("VTL_SYSTEM_ROOT");
    ::unsetenv("TMPDIR");
    std::filesystem::remove_all(root_);
  }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  std::string Read(const std::string& name) const {
    return win::ReadFileBytes(Path(name)).value_or("<missing>");
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((root_ / name).parent_path());
    ASSERT_TRUE(win::ReplaceFileBytes(Path(name), bytes)) << name;
  }
  void WriteScript(const std::string& name, const std::string& body) const {
    Write(name, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(Path(name), std::filesystem::perms::owner_all);
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  // The package beside the updater.
  void WritePackage(const std::string& text) const { Write("update dir/PatchNT.ini", text); }
  // The uninstall key of an installed suite (with its program file) of `version`.
  void Install(uint32_t version) const {
    Write("installed app/vtlocr", "program");
    ASSERT_TRUE(registry_->CreateKey(kUninstallKey));
    ASSERT_TRUE(registry_->SetValue(kUninstallKey, "InstallLocation",
                                    win::RegValue::String(Path("installed app") + "/")));
    ASSERT_TRUE(registry_->SetValue(kUninstallKey, "Version", win::RegValue::Dword(version)));
  }
  // Runs a copy of a real program at `name` until StopBusyProgram: its file is then in use.
  void StartBusyProgram(const std::string& name) {
    ASSERT_TRUE(win::CopyFileOver("/bin/sleep", Path(name)));
    busy_ = win::StartProgram({Path(name), "60"});
    ASSERT_TRUE(busy_.started()) << busy_.error();
    for (int i = 0; i < 500 && win::CanOpenForUpdate(Path(name)); ++i) ::usleep(10000);
    ASSERT_FALSE(win::CanOpenForUpdate(Path(name)));
  }
  void StopBusyProgram() {
    if (busy_.pid() > 0) ::kill(busy_.pid(), SIGKILL);
    busy_.Wait();
  }
  // The names of the files in a folder.
  std::vector<std::string> FilesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path root_;
  std::unique_ptr<win::RegistryStore> registry_;
  ScriptedUi ui_;
  UpdaterContext context_;
  win::ChildProcess busy_;
};

}  // namespace setup::test
