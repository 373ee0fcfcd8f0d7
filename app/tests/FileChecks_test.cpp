/*
 * Tests the file checks and the save-text prompt in a scratch folder. CheckDiskSpace runs with an
 * injected free-space probe and a message box that records what it shows. SystemFreeSpace and
 * FileExists run on real paths, and ProposeTextFileName runs against files already present.
 * AskSaveText is driven by a fake pane, queued answers and a fake save dialog. No UI text file is
 * present, so every message looked up reads its default.
 */
#include "FileChecks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "TextSavePrompt.h"

namespace vtlocr {
namespace {

using test::ReadFile;
using test::WriteFile;

class FileChecksTest : public test::ScratchTest {};

TEST_F(FileChecksTest, DiskSpaceNeedsTenMegabytesOrTwiceTheFile) {
  constexpr uint64_t MiB = 1024 * 1024;
  struct Case {
    const char* name;
    int64_t fileSize;  // -1: the path is the folder; -2: a missing file
    std::optional<uint64_t> free;
    int expected;
  };
  // A 30 MiB file needs twice its size, 60 MiB. A 6 MiB file passes with exactly 10 MiB and fails
  // a byte below. The folder itself and a missing file each need 10 MiB, and an unknown free space
  // fails.
  const Case cases[] = {
      {"30 MiB file, 50 MiB free", 30 * MiB, 50 * MiB, 0},
      {"30 MiB file, 60 MiB free", 30 * MiB, 60 * MiB, 1},
      {"6 MiB file needs 10 MiB", 6 * MiB, 10 * MiB, 1},
      {"6 MiB file, a byte short", 6 * MiB, 10 * MiB - 1, 0},
      {"folder needs 10 MiB", -1, 10 * MiB, 1},
      {"folder, too little", -1, 9 * MiB, 0},
      {"missing file counts as 0", -2, 10 * MiB, 1},
      {"free space unknown", -1, std::nullopt, 0},
  };
  // The settings file is never written here, so the texts come from defaults.
  UiTexts texts(Folder(), Path("settings.ini"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Folder();
    if (c.fileSize >= 0) {
      path = Path("image.tif");
      WriteFile(path, "");
      // resize_file sets the wanted size without writing any data.
      std::filesystem::resize_file(path, static_cast<uintmax_t>(c.fileSize));
    } else if (c.fileSize == -2) {
      path = Path("missing.tif");
    }
    std::string probed;
    test::RecordingMessageBox boxes;
    // The probe records the folder it is asked about and returns the case's free space.
    int result = CheckDiskSpace(path, boxes, texts, [&](const std::string& folder) {
      probed = folder;
      return c.free;
    });
    EXPECT_EQ(result, c.expected);
    // Whether the path is the folder, a file in it or a missing file, the probe is asked about the
    // scratch root itself.
    EXPECT_EQ(probed, root_.string());
    if (c.expected == 0) {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      // No UI text file is current, so the lookup gives its default.
      EXPECT_EQ(boxes.boxes[0].text, u"'" + test::U16(root_.string()) + u"'  Not found");
      EXPECT_EQ(boxes.boxes[0].caption, u" ");
      EXPECT_EQ(boxes.boxes[0].style, kMbOk);
      EXPECT_EQ(boxes.boxes[0].owner, MessageBoxOwner::kNone);
    } else {
      EXPECT_TRUE(boxes.boxes.empty());
    }
  }
}

TEST_F(FileChecksTest, SystemFreeSpaceReadsTheFileSystem) {
  EXPECT_TRUE(SystemFreeSpace(Folder()).has_value());
  EXPECT_FALSE(SystemFreeSpace(Path("missing/folder")).has_value());
}

TEST_F(FileChecksTest, FileExistsCountsFolders) {
  WriteFile(Path("file.bin"), "x");
  std::filesystem::create_directories(Path("folder"));
  EXPECT_EQ(FileExists(Path("file.bin")), 1);
  EXPECT_EQ(FileExists(Path("folder")), 1);
  // A trailing slash on a folder still counts as present.
  EXPECT_EQ(FileExists(Path("folder/")), 1);
  EXPECT_EQ(FileExists(Path("missing")), 0);
  // An empty path counts as absent.
  EXPECT_EQ(FileExists(""), 0);
}

// A pane the prompt reads and marks.
class FakePane : public TextPaneState {
 public:
  bool IsModified() const override { return modified; }
  std::u16string Text() const override { return text; }
  void SetModified(bool m) override { modified = m; }
  bool modified = true;
  // The default text holds non-ASCII characters, so a saved file shows how they are encoded.
  std::u16string text = u"Recognised \u65E5\u672C text\r\n";
};

TEST_F(FileChecksTest, ProposedNamesSkipTakenNumbers) {
  WriteFile(Path("page-1.txt"), "");
  WriteFile(Path("page-2.txt"), "");
  // page-1 and page-2 are taken, so page.tif proposes page-3.txt. The source extension is replaced
  // by .txt, and an empty name still gets the -1 suffix.
  EXPECT_EQ(ProposeTextFileName(Path("page.tif")), Path("page-3.txt"));
  EXPECT_EQ(ProposeTextFileName(Path("other.pdf")), Path("other-1.txt"));
  EXPECT_EQ(ProposeTextFileName(""), "-1.txt");
}

TEST_F(FileChecksTest, AskSaveTextAnswers) {
  UiTexts texts(Folder(), Path("settings.ini"));
  // page-1.txt is present, so the dialog is offered page-2.txt.
  WriteFile(Path("page-1.txt"), "");
  struct Case {
    const char* name;
    bool modified;
    std::u16string text;
    int answer;
    std::optional<std::string> chosen;
    bool asked;
    bool dialogShown;
    bool modifiedAfter;
    bool written;
  };
  const std::u16string text = u"Recognised \u65E5\u672C text\r\n";
  // No box appears when the pane is unmodified or modified but empty; the empty case keeps its
  // flag. No, a cancelled dialog and a successful save all clear the flag. A failed write keeps
  // the flag set.
  const Case cases[] = {
      {"not modified", false, text, kIdYes, Path("out.txt"), false, false, false, false},
      {"empty but modified keeps the flag", true, u"", kIdYes, Path("out.txt"), false, false, true, false},
      {"no", true, text, kIdNo, Path("out.txt"), true, false, false, false},
      {"yes and save", true, text, kIdYes, Path("out.txt"), true, true, false, true},
      {"yes then cancel", true, text, kIdYes, std::nullopt, true, true, false, false},
      {"yes into a folder that cannot be written", true, text, kIdYes, Path("no/folder/out.txt"), true, true,
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // out.txt is removed first, so a file written by one case is never read as the next case's
    // result.
    std::filesystem::remove(Path("out.txt"));
    FakePane pane;
    pane.modified = c.modified;
    pane.text = c.text;
    test::RecordingMessageBox boxes;
    // One answer is queued for the Yes/No box.
    boxes.answers = {c.answer};
    test::FakeSaveDialog dialog;
    dialog.choice = c.chosen;
    AskSaveText(Path("page.tif"), pane, boxes, dialog, texts);
    ASSERT_EQ(!boxes.boxes.empty(), c.asked);
    if (c.asked) {
      EXPECT_EQ(boxes.boxes[0].text, u"Not found");  // MSG_SAVE_TEXT without a UI text file
      EXPECT_EQ(boxes.boxes[0].caption, u"");
      EXPECT_EQ(boxes.boxes[0].style, kMbYesNo);
    }
    EXPECT_EQ(dialog.calls, c.dialogShown ? 1 : 0);
    if (c.dialogShown) {
      EXPECT_EQ(dialog.lastInitialName, Path("page-2.txt"));
      EXPECT_EQ(dialog.lastExtension, ".txt");
      EXPECT_EQ(dialog.lastFilter, u"Txt Files (*.txt)|*.txt|");
    }
    EXPECT_EQ(pane.modified, c.modifiedAfter);
    if (c.written) {
      // A saved file is the byte order mark FF FE followed by the text in UTF-16LE, non-ASCII
      // characters included.
      EXPECT_EQ(ReadFile(Path("out.txt")), "\xFF\xFE" + test::Utf16Le(text));
    } else {
      EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
    }
    // A failed write adds a second OK box. It appears exactly when the prompt was shown and the
    // flag stayed set.
    bool failedBox = boxes.boxes.size() == 2 && boxes.boxes[1].text == u"save text failed!" &&
                     boxes.boxes[1].style == kMbOk;
    EXPECT_EQ(failedBox, c.modifiedAfter && c.asked);
  }
}

}  // namespace
}  // namespace vtlocr
