// Message boxes with Qt, from any thread (a worker's box is run on the GUI thread and waited for): the
// windows' boxes, which the program's one channel for boxes (ProgramBoxes) shows when someone can answer
// them. Styles and answers keep their Windows values.
#pragma once

#include <QPointer>
#include <QWidget>

#include "MessageBoxHost.h"

namespace vtlocr {

class QtMessageBoxHost : public MessageBoxHost {
 public:
  // The main window that owns boxes of MessageBoxOwner::kMainWindow (may be set later).
  void SetMainWindow(QWidget* window) { mainWindow_ = window; }
  int ShowMessageBox(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                     uint32_t style) override;

 private:
  QPointer<QWidget> mainWindow_;
};

}  // namespace vtlocr
