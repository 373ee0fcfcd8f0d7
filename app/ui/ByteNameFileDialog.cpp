#include "ByteNameFileDialog.h"

#include <sys/stat.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include "DialogPaths.h"
#include "win/codepage.h"

namespace vtlocr {
namespace {

// What `path` (bytes) is: 0 nothing, 1 a folder, 2 anything else.
int KindOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return S_ISDIR(st.st_mode) ? 1 : 2;
}

// The last level of `path`, for a message.
QString ShownName(const std::u16string& path) {
  const size_t slash = path.find_last_of(u'/');
  return QString::fromStdU16String(slash == std::u16string::npos ? path : path.substr(slash + 1));
}

}  // namespace

ByteNameFileDialog::ByteNameFileDialog(QWidget* parent, AcceptMode mode, const QString& caption)
    : QFileDialog(parent, caption) {
  // Our own accept() runs only in Qt's dialog, not in the desktop's.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(mode);
  // The Open button stays enabled for a typed name Qt does not list; accept() checks that it exists.
  setFileMode(QFileDialog::AnyFile);
}

void ByteNameFileDialog::accept() {
  const QStringList files = selectedFiles();
  if (files.isEmpty()) return;
  const QString typed = files.first();
  const bool open = acceptMode() == QFileDialog::AcceptOpen;
  if (QFileInfo::exists(typed)) {
    // Qt knows the name: it enters a folder itself, and a save dialog asks before replacing the file.
    if (QFileInfo(typed).isDir()) {
      QFileDialog::accept();
      return;
    }
    AcceptPath(PathFromDialog(typed), true);
    return;
  }
  const std::u16string resolved = PathFromDialog(typed, open ? LastLevel::kExisting : LastLevel::kMayBeNew);
  const std::string bytes = win::Utf16ToUtf8(resolved);
  switch (KindOf(bytes)) {
    case 1:
      // Qt cannot list a folder whose name it cannot show: the name box keeps the folder for the user to
      // type the file's name after it.
      if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        QString text = name->text();
        if (!text.endsWith(u'/')) text += u'/';
        name->setText(text);
      }
      return;
    case 2:
      // The typed name found a file Qt could not see, so Qt asked nothing: a save dialog asks here.
      if (!open &&
          QMessageBox::warning(
              this, windowTitle(),
              QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(ShownName(resolved)),
              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
      AcceptPath(resolved, false);
      return;
    default:
      if (open) {
        QMessageBox::warning(
            this, windowTitle(),
            QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.")
                .arg(ShownName(resolved)));
        return;
      }
      // A new file: in a folder Qt lists, Qt checks it as for any name; in a folder it cannot show, it is
      // taken as it stands.
      AcceptPath(resolved, win::Utf8ToUtf16(win::Utf16ToUtf8(typed.toStdU16String())) == resolved);
      return;
  }
}

bool ByteNameFileDialog::MayAccept(const std::string&) { return true; }

void ByteNameFileDialog::AcceptPath(const std::u16string& path, bool qtChecks) {
  if (!MayAccept(win::Utf16ToUtf8(path))) return;
  chosen_ = path;
  // Qt's own accept asks before a file it sees is replaced; a name it cannot see was checked here.
  if (qtChecks)
    QFileDialog::accept();
  else
    QDialog::accept();
}

}  // namespace vtlocr
