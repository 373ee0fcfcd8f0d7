/*
 * Shows a modal Qt message box on the GUI thread and maps the pressed button back to the
 * Windows-style answer codes.
 */
#include "QtMessageBoxHost.h"

#include <QMessageBox>

#include "GuiThread.h"

namespace vtlocr {

int QtMessageBoxHost::ShowMessageBox(MessageBoxOwner owner, std::u16string_view text,
                                     std::u16string_view caption, uint32_t style) {
  int answer = kIdCancel;
  GuiThread::Call([&] {
    // A QPointer goes null once its window is destroyed, so a main window that is unset or already
    // gone leaves the box without a parent.
    QWidget* parent = owner == MessageBoxOwner::kMainWindow ? mainWindow_.data() : nullptr;
    QMessageBox box(parent);
    box.setWindowTitle(QString::fromStdU16String(std::u16string(caption)));
    box.setText(QString::fromStdU16String(std::u16string(text)));
    box.setIcon(QMessageBox::NoIcon);
    if ((style & 0xF) == kMbYesNo) {
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    } else {
      box.setStandardButtons(QMessageBox::Ok);
    }
    if (style & kMbTopmost) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int result = box.exec();
    // Any other result, such as closing the box without a button, becomes kIdCancel.
    answer = result == QMessageBox::Yes  ? kIdYes
             : result == QMessageBox::No ? kIdNo
             : result == QMessageBox::Ok ? kIdOk
                                         : kIdCancel;
  });
  return answer;
}

}  // namespace vtlocr
