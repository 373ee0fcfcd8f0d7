// Names picked or typed in Qt's file dialogs name the files the user meant, also when they are not UTF-8.
#include "DialogPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "AppTestSupport.h"
#include "ByteNameFileDialog.h"
#include "TestSupport.h"
#include "win/codepage.h"

namespace vtlocr {
namespace {

using test::WriteFile;

class DialogPathsTest : public test::ScratchTest {
 protected:
  // A path as a Qt dialog hands it back: its bytes decoded the way Qt lists a folder.
  static QString AsQtShowsIt(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
  }
};

TEST_F(DialogPathsTest, AChosenNameGetsItsBytesBack) {
  WriteFile(Path("d\xe9/a\xff.tif"), "x");
  WriteFile(Path("d\xe9/twin\xff"), "1");
  WriteFile(Path("d\xe9/twin\xfe"), "2");
  WriteFile(Path("plain/caf\xc3\xa9.png"), "x");
  // Qt shows both bytes as U+FFFD: what it hands back names no file.
  ASSERT_EQ(AsQtShowsIt(Path("d\xe9/a\xff.tif")), AsQtShowsIt(Path("d\xfe/a\xfe.tif")));
  ASSERT_NE(win::Utf16ToUtf8(AsQtShowsIt(Path("d\xe9/a\xff.tif")).toStdU16String()), Path("d\xe9/a\xff.tif"));

  const struct {
    const char* what;
    std::string shown;     // the path the dialog names
    std::string expected;  // the bytes it stands for
  } cases[] = {
      {"a file in a folder, both not UTF-8", Path("d\xe9/a\xff.tif"), Path("d\xe9/a\xff.tif")},
      {"a new name in such a folder", Path("d\xe9/new.txt"), Path("d\xe9/new.txt")},
      {"a UTF-8 name as it stands", Path("plain/caf\xc3\xa9.png"), Path("plain/caf\xc3\xa9.png")},
      {"a new UTF-8 name", Path("plain/n\xc3\xa9w.txt"), Path("plain/n\xc3\xa9w.txt")},
      {"two names Qt shows alike stay as shown", Path("d\xe9/twin\xff"), Path("d\xe9/twin\xef\xbf\xbd")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(win::Utf16ToUtf8(PathFromDialog(AsQtShowsIt(c.shown))), c.expected);
  }
  // A path already in the suite's wide form (bytes kept) stays as it is.
  const std::u16string wide = win::Utf8ToUtf16(Path("d\xe9/a\xff.tif"));
  EXPECT_EQ(PathFromDialog(QString::fromStdU16String(wide)), wide);
}

// Qt lists no name that is not UTF-8, so the user types it with '?' (or U+FFFD) for each such byte, as ls
// shows it. A save dialog's last level may be a new file and stays as typed.
TEST_F(DialogPathsTest, ATypedNameMarksTheBytesThatAreNotUtf8) {
  WriteFile(Path("d\xe9/a\xff.tif"), "x");
  WriteFile(Path("d\xe9/\xe2\x82.tif"), "x");  // a character cut short: two bytes, two marks
  WriteFile(Path("d\xe9/b\xfe.tif"), "1");
  WriteFile(Path("d\xe9/b\xfd.tif"), "2");
  WriteFile(Path("q/what?.txt"), "x");
  WriteFile(Path("q/what\xff.txt"), "x");
  const auto typed = [](const std::string& utf8, LastLevel last = LastLevel::kExisting) {
    return win::Utf16ToUtf8(PathFromDialog(QString::fromUtf8(utf8.c_str()), last));
  };
  EXPECT_EQ(typed(Path("d?/a?.tif")), Path("d\xe9/a\xff.tif"));
  EXPECT_EQ(typed(Path("d\xef\xbf\xbd/a?.tif")), Path("d\xe9/a\xff.tif"));
  EXPECT_EQ(typed(Path("d?/??.tif")), Path("d\xe9/\xe2\x82.tif"));
  EXPECT_EQ(typed(Path("d?/b?.tif")), Path("d\xe9/b?.tif")) << "two files fit: neither is taken";
  EXPECT_EQ(typed(Path("d?/a??.tif")), Path("d\xe9/a??.tif")) << "one mark is one byte";
  EXPECT_EQ(typed(Path("q/what?.txt")), Path("q/what?.txt")) << "a name that exists as typed wins";
  EXPECT_EQ(typed(Path("d?/a?.tif"), LastLevel::kMayBeNew), Path("d\xe9/a?.tif"));
  EXPECT_EQ(typed(Path("d?/new.txt"), LastLevel::kMayBeNew), Path("d\xe9/new.txt"));
}

class ByteNameFileDialogTest : public DialogPathsTest {
 protected:
  void SetUp() override {
    DialogPathsTest::SetUp();
    test::TestApp();
  }
  // Types `name` into a dialog of `mode` open at the scratch folder and presses its button; `answer` runs
  // on each box that shows meanwhile. Returns the bytes of the accepted file, or "<stays open>".
  std::string TypeAndAccept(QFileDialog::AcceptMode mode, const std::string& name,
                            const std::function<void(QMessageBox*)>& answer = {}) {
    ByteNameFileDialog dialog(nullptr, mode);
    dialog.setDirectory(QString::fromStdString(Folder()));
    dialog.selectFile(QString::fromUtf8(name.c_str()));
    QTimer hook;
    QObject::connect(&hook, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes_.push_back(box->text().toStdString());
        if (answer) answer(box);
        box->close();
      }
    });
    hook.start(20);
    QTimer::singleShot(0, &dialog, [&] {
      dialog.accept();
      if (dialog.isVisible()) dialog.reject();
    });
    dialog.exec();
    hook.stop();
    return dialog.result() == QDialog::Accepted ? win::Utf16ToUtf8(dialog.chosenPath()) : "<stays open>";
  }
  std::vector<std::string> boxes_;
};

TEST_F(ByteNameFileDialogTest, ReachesNamesQtDoesNotList) {
  WriteFile(Path("a\xff.tif"), "x");
  WriteFile(Path("d\xe9/page.png"), "x");
  WriteFile(Path("plain.png"), "x");
  // A folder Qt cannot list is not entered: the dialog stays open for the file's name to be typed after it.
  EXPECT_EQ(TypeAndAccept(QFileDialog::AcceptOpen, "d?"), "<stays open>");
  EXPECT_EQ(TypeAndAccept(QFileDialog::AcceptOpen, "a?.tif"), Path("a\xff.tif"));
  EXPECT_EQ(TypeAndAccept(QFileDialog::AcceptOpen, "d?/page.png"), Path("d\xe9/page.png"));
  EXPECT_EQ(TypeAndAccept(QFileDialog::AcceptOpen, "plain.png"), Path("plain.png"));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(TypeAndAccept(QFileDialog::AcceptOpen, "b?.tif"), "<stays open>");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("File not found"), std::string::npos) << boxes_[0];

  // Saving into a folder Qt cannot show; replacing a file there is asked first, as Qt asks for a file it
  // lists.
  boxes_.clear();
  EXPECT_EQ(TypeAndAccept(QFileDialog::AcceptSave, "d?/new.txt"), Path("d\xe9/new.txt"));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(TypeAndAccept(QFileDialog::AcceptSave, "d?/page.png",
                          [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }),
            "<stays open>");
  EXPECT_EQ(TypeAndAccept(QFileDialog::AcceptSave, "d?/page.png",
                          [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }),
            Path("d\xe9/page.png"));
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_NE(boxes_[0].find("already exists"), std::string::npos) << boxes_[0];
  EXPECT_EQ(test::ReadFile(Path("d\xe9/page.png")), "x");
}

}  // namespace
}  // namespace vtlocr
