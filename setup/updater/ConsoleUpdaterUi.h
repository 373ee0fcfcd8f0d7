// The updater without a display (ssh, cron, a container, QT_QPA_PLATFORM=offscreen): every message goes to
// a stream (standard error) with the answer the updater takes for it, and nothing waits for a person.
#pragma once

#include <cstdio>

#include "UpdaterUi.h"

namespace setup {

// Whether the updater shows its dialogs: a display is set (DISPLAY or WAYLAND_DISPLAY) and Qt is not
// told to draw off screen (QT_QPA_PLATFORM "offscreen" or "minimal").
bool ShowsDialogs();

// The answers taken without a display: the confirmation goes on (its default button); the warning that
// the program is running cancels the update, since nobody can close the program; the restart offer
// answers "later", since nobody decided that the system may restart (the held-back copies finish at the
// next session start).
class ConsoleUpdaterUi : public UpdaterUi {
 public:
  explicit ConsoleUpdaterUi(std::FILE* out) : out_(out) {}

  void ShowMessage(const std::string& text, const std::string& caption, Icon icon) override;
  bool AskRetry(const std::string& text, const std::string& caption) override;
  bool Confirm(const ConfirmTexts& texts) override;
  bool AskRestart(const RebootTexts& texts) override;
  void OpenCopyProgress(const std::string&, const std::string&) override {}
  void ShowCopy(const std::string& what, const std::string& destination) override;
  void OpenActionProgress(const std::string&, const std::string&) override {}
  void CloseProgress() override {}
  void Pause(int) override {}

 private:
  // "updater: <caption>: <text>" and the answer taken, the text's line breaks kept as lines.
  void Say(const std::string& caption, const std::string& text, const std::string& answer);

  std::FILE* out_;
};

}  // namespace setup
