/*
 * Runs the open and save dialogs on the GUI thread and hands back the chosen path, turning
 * Windows-style filter strings into Qt's form. The UTF-8 save prompt wraps the UTF-16 save dialog
 * and converts both ways.
 */
#include "QtFileDialogs.h"

#include <QStringList>

#include "ByteNameFileDialog.h"
#include "GuiThread.h"
#include "win/codepage.h"

namespace vtlocr {

QString QtFilterFromWindows(std::u16string_view filter) {
  const QStringList parts = QString::fromStdU16String(std::u16string(filter)).split(u'|');
  QStringList filters;
  // Walks name/pattern pairs. A lone trailing piece is dropped, and an empty name ends the list,
  // which is how a closing "||" stops it. Example: "Text (*.txt;*.log)|*.txt;*.log||" yields "Text
  // (*.txt *.log)" and then meets an empty name.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString name = parts[i];
    const qsizetype paren = name.indexOf(u'(');
    // Any pattern list already in the name is cut off, so Qt's form carries only the one built
    // from the pattern part.
    if (paren >= 0) name = name.left(paren);
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    filters << name.trimmed() + QStringLiteral(" (") + patterns + QStringLiteral(")");
  }
  return filters.join(QStringLiteral(";;"));
}

std::optional<std::u16string> AskOpenFile(QWidget* parent, std::u16string_view filter) {
  std::optional<std::u16string> chosen;
  GuiThread::Call([&] {
    ByteNameFileDialog dialog(parent, QFileDialog::AcceptOpen);
    dialog.setNameFilter(QtFilterFromWindows(filter));
    // An accepted dialog with an empty path still gives std::nullopt, just as Cancel does.
    if (dialog.exec() == QDialog::Accepted && !dialog.chosenPath().empty()) chosen = dialog.chosenPath();
  });
  return chosen;
}

std::optional<std::u16string> AskSaveFile(QWidget* parent, std::u16string_view defaultExtension,
                                          std::u16string_view initialName, std::u16string_view filter) {
  std::optional<std::u16string> chosen;
  GuiThread::Call([&] {
    ByteNameFileDialog dialog(parent, QFileDialog::AcceptSave);
    dialog.setNameFilter(QtFilterFromWindows(filter));
    QString extension = QString::fromStdU16String(std::u16string(defaultExtension));
    // A leading dot is removed: ".txt" becomes "txt".
    if (extension.startsWith(u'.')) extension.remove(0, 1);
    dialog.setDefaultSuffix(extension);
    const QString initial = QString::fromStdU16String(std::u16string(initialName));
    // An empty initial name leaves the dialog's own starting selection.
    if (!initial.isEmpty()) dialog.selectFile(initial);
    if (dialog.exec() == QDialog::Accepted && !dialog.chosenPath().empty()) chosen = dialog.chosenPath();
  });
  return chosen;
}

std::optional<std::string> QtSaveFileDialog::AskSaveFileName(std::string_view defaultExtension,
                                                             std::string_view initialName,
                                                             std::u16string_view filter) {
  // No parent window is given. Both UTF-8 arguments go to UTF-16, and the answer comes back as
  // UTF-8.
  auto chosen =
      AskSaveFile(nullptr, win::Utf8ToUtf16(defaultExtension), win::Utf8ToUtf16(initialName), filter);
  if (!chosen) return std::nullopt;
  return win::Utf16ToUtf8(*chosen);
}

}  // namespace vtlocr
