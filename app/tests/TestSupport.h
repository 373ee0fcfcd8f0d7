// Shared helpers of the core tests: a scratch folder per test, file helpers, and the recording fakes of
// the message-box and save-dialog hosts.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MessageBoxHost.h"
#include "SaveFileDialogHost.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"
#include "win/fileio.h"

namespace vtlocr::test {

// A fresh folder of its own (testkit's, under the system temp folder), removed at the end of the test. Its
// name is unique, so runs of the same test side by side (two builds, two checkouts) never share it, and
// short, so the sockets the instance tests make inside it stay within the length a socket path may have.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<testkit::TempFolder>("vtlocr");
    ASSERT_FALSE(folder_->path().empty());
    root_ = folder_->path();
  }
  void TearDown() override { folder_.reset(); }
  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  std::string Folder() const { return root_.string() + "/"; }
  std::filesystem::path root_;
  std::unique_ptr<testkit::TempFolder> folder_;
};

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(win::ReplaceFileBytes(path, bytes)) << path;
}

inline std::string ReadFile(const std::string& path) {
  return win::ReadFileBytes(path).value_or("<missing>");
}

inline std::string Utf16Le(std::u16string_view text) { return win::ToUtf16LeBytes(text); }

inline std::u16string U16(std::string_view utf8) { return win::Utf8ToUtf16(utf8); }

// Records every box and answers from a script (kIdOk when the script is empty).
class RecordingMessageBox : public MessageBoxHost {
 public:
  struct Box {
    MessageBoxOwner owner;
    std::u16string text;
    std::u16string caption;
    uint32_t style;
  };
  int ShowMessageBox(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                     uint32_t style) override {
    boxes.push_back({owner, std::u16string(text), std::u16string(caption), style});
    if (answers.empty()) return kIdOk;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<Box> boxes;
  std::deque<int> answers;
};

// Records the dialog's arguments and returns a scripted choice.
class FakeSaveDialog : public SaveFileDialogHost {
 public:
  std::optional<std::string> AskSaveFileName(std::string_view defaultExtension, std::string_view initialName,
                                             std::u16string_view filter) override {
    ++calls;
    lastExtension = defaultExtension;
    lastInitialName = initialName;
    lastFilter = filter;
    return choice;
  }
  int calls = 0;
  std::string lastExtension;
  std::string lastInitialName;
  std::u16string lastFilter;
  std::optional<std::string> choice;
};

}  // namespace vtlocr::test
