// The updater's dialogs and messages with Qt Widgets.
#pragma once

#include <memory>

#include "UpdaterUi.h"

// With forward declarations, users of this header need no Qt headers. The constructor and
// destructor are defined in the .cpp file, where std::unique_ptr<QDialog> sees the complete type.
class QDialog;
class QLabel;

namespace setup {

class QtUpdaterUi : public UpdaterUi {
 public:
  QtUpdaterUi();
  ~QtUpdaterUi() override;

  void ShowMessage(const std::string& text, const std::string& caption, Icon icon) override;
  bool AskRetry(const std::string& text, const std::string& caption) override;
  bool Confirm(const ConfirmTexts& texts) override;
  bool AskRestart(const RebootTexts& texts) override;
  void OpenCopyProgress(const std::string& caption, const std::string& toWord) override;
  void ShowCopy(const std::string& what, const std::string& destination) override;
  void OpenActionProgress(const std::string& caption, const std::string& text) override;
  void CloseProgress() override;
  void Pause(int milliseconds) override;

 private:
  // The open progress dialog, or none. It owns every widget in it.
  std::unique_ptr<QDialog> progress_;
  // Labels of the copy dialog, owned by progress_; null whenever no copy dialog is open.
  QLabel* copyWhat_ = nullptr;
  QLabel* copyDestination_ = nullptr;
};

}  // namespace setup
