// Shared helpers of the core tests: a scratch folder per test, file helpers, and the recording fakes of
// the message-box and save-dialog hosts.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MessageBoxHost.h"
#include "SaveFileDialogHost.h"
#include "win/codepage.h"
#include "win/fileio.h"

namespace vtlocr::test {

// A fresh folder under the test temp folder, removed at the end of the test.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::path(::testing::TempDir()) /
            (std::string("vtlocr_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  std::string Folder() const { return root_.string() + "/"; }
  std::filesystem::path root_;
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
