// Names picked in Qt's file dialogs name the files the user saw, also when they are not UTF-8.
#include "DialogPaths.h"

#include <gtest/gtest.h>

#include <QFile>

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

}  // namespace
}  // namespace vtlocr
