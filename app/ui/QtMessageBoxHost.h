// Message boxes with Qt: the one channel for boxes of the program, from any thread (a worker's box is run
// on the GUI thread and waited for). Styles and answers keep their Windows values.
#pragma once

#include <QPointer>
#include <QWidget>

#include "MessageBoxHost.h"

namespace vtlocr {

class QtMessageBoxHost : public MessageBoxHost {
 public:
  // The main window that owns boxes of MessageBoxOwner::kMainWindow (may be set later).
  void SetMainWindow(QWidget* window) { mainWindow_ = window; }
  // Without a visible window nobody can answer a box: each box then writes its text to standard error
  // and takes its default answer at once (OK, or Yes of Yes and No).
  void SetUnattended(bool unattended) { unattended_ = unattended; }
  bool unattended() const { return unattended_; }

  int ShowMessageBox(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                     uint32_t style) override;

 private:
  QPointer<QWidget> mainWindow_;
  bool unattended_ = false;
};

}  // namespace vtlocr
