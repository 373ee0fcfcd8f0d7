// Shared pieces of the document-model tests: recording fakes of the window hosts, page images written
// with the imaging kit, a fixture of a document with its commands over the outside libraries of a program
// folder, and a listening local socket that stands for another instance.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppPaths.h"
#include "ClipboardHost.h"
#include "DocumentCommands.h"
#include "DocumentHosts.h"
#include "DocumentState.h"
#include "OutsideTools.h"
#include "PageViewModel.h"
#include "TestSupport.h"
#include "TextPaneState.h"
#include "UiTexts.h"
#include "imaging/Image.h"
#include "testkit/TestImages.h"
#include "win/codepage.h"

namespace vtlocr::test {

// The folders a batch job uses, under `folder` (ending in '/'): docs/, its work folder docs/VTLOCR/ and
// the temp folder docs/VTLOCR/tmp/ (made), with an out/ folder beside them for the outputs.
inline AppPaths BatchFolders(const std::string& folder) {
  AppPaths paths;
  paths.commonDocuments = folder + "docs/";
  paths.workFolder = folder + "docs/VTLOCR/";
  paths.tempFolder = folder + "docs/VTLOCR/tmp/";
  paths.bridgeInfoPath = folder + "docs/VTLOCR/ocrbridge_info.ini";
  std::filesystem::create_directories(paths.tempFolder);
  std::filesystem::create_directories(folder + "out");
  return paths;
}

class FakeHosts : public DocumentHosts {
 public:
  std::optional<std::u16string> AskOpenFileName(std::u16string_view filter) override {
    filters.emplace_back(filter);
    if (openChoices.empty()) return std::nullopt;
    auto choice = openChoices.front();
    openChoices.pop_front();
    return choice;
  }
  std::optional<std::u16string> AskSaveImageName(std::u16string_view, std::u16string_view initial,
                                                 std::u16string_view) override {
    saveInitial = std::u16string(initial);
    return saveChoice;
  }
  void ShowLoadingNotice(std::u16string_view title, std::u16string_view text) override {
    noticeTitle = std::u16string(title);
    noticeText = std::u16string(text);
    noticeShown = true;
  }
  void HideLoadingNotice() override { noticeShown = false; }
  void ResetSliders() override { ++sliderResets; }
  void SetSlider(bool brightness, int value) override { sliders.emplace_back(brightness, value); }
  void ClearTextPane() override { ++paneClears; }
  void ShowTextPageStart(int page) override { textPages.push_back(page); }
  void RepaintView() override { ++repaints; }
  void ViewClientSize(int& width, int& height) override {
    width = clientWidth;
    height = clientHeight;
  }

  std::deque<std::optional<std::u16string>> openChoices;
  std::vector<std::u16string> filters;
  std::optional<std::u16string> saveChoice;
  std::u16string saveInitial;
  std::u16string noticeTitle, noticeText;
  bool noticeShown = false;
  int sliderResets = 0, paneClears = 0, repaints = 0;
  std::vector<int> textPages;
  std::vector<std::pair<bool, int>> sliders;
  int clientWidth = 400, clientHeight = 300;
};

class FakePane : public TextPaneState {
 public:
  bool IsModified() const override { return modified; }
  std::u16string Text() const override { return text; }
  void SetModified(bool m) override { modified = m; }
  bool modified = false;
  std::u16string text;
};

class FakeClipboard : public ClipboardHost {
 public:
  bool SetFormats(const std::vector<ClipboardFormat>& f) override {
    formats = f;
    ++calls;
    return true;
  }
  std::vector<ClipboardFormat> formats;
  int calls = 0;
};

// The program's folders under the scratch folder's docs/ with the outside libraries of a program folder,
// and the texts in English.
class ProgramFoldersTest : public ScratchTest {
 protected:
  explicit ProgramFoldersTest(std::string programFolder) : programFolder_(std::move(programFolder)) {}
  void SetUp() override {
    ScratchTest::SetUp();
    std::filesystem::create_directories(Path("docs"));
    paths_ = MakeAppPaths(Path("docs"), programFolder_);
    texts_ = std::make_unique<UiTexts>(paths_.workFolder, paths_.settingsPath);
    texts_->SaveUiLanguage(u"English");
  }

  std::string programFolder_;
  AppPaths paths_;
  std::unique_ptr<UiTexts> texts_;
};

// ... with a document, its page view and its commands over those libraries, and recording hosts.
class DocumentFixture : public ProgramFoldersTest {
 protected:
  explicit DocumentFixture(std::string programFolder) : ProgramFoldersTest(std::move(programFolder)) {}
  void SetUp() override {
    ProgramFoldersTest::SetUp();
    tools_ = std::make_unique<OutsideTools>(programFolder_);
    documents_ =
        std::make_unique<DocumentCommands>(doc_, view_, paths_, *texts_, boxes_, saveDialog_, pane_, hosts_,
                                           *tools_, [](const std::string&) { return uint64_t{1} << 40; });
  }

  std::unique_ptr<OutsideTools> tools_;
  DocumentState doc_;
  PageViewModel view_{doc_};
  RecordingMessageBox boxes_;
  FakeSaveDialog saveDialog_;
  FakePane pane_;
  FakeHosts hosts_;
  std::unique_ptr<DocumentCommands> documents_;
};

// Pattern images: testkit's.
using testkit::PatternImage;

// True when two images match in everything that decides how a page looks and what it reports: size,
// depth, resolution, palette and every pixel byte.
inline bool SameImage(const imaging::Image& a, const imaging::Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitsPerPixel() != b.BitsPerPixel() ||
      a.XDpi() != b.XDpi() || a.YDpi() != b.YDpi() || a.PaletteSize() != b.PaletteSize())
    return false;
  for (int i = 0; i < a.PaletteSize(); ++i)
    if (!(a.GetPaletteColor(i) == b.GetPaletteColor(i))) return false;
  return std::equal(a.Bits().begin(), a.Bits().end(), b.Bits().begin(), b.Bits().end());
}

// A listening Unix socket at `path`, as another instance of the program holds one; -1 when it cannot be
// made. The caller closes it.
inline int ListenOnLocalSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace vtlocr::test
