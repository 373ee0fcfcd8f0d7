// What the updater shows: message boxes, the confirmation and restart dialogs, and the progress dialogs
// of the actions. The program shows them with Qt; tests answer them from a script.
#pragma once

#include <string>

namespace setup {

class UpdaterUi {
 public:
  enum class Icon { kError, kInformation, kWarning };

  // Texts of the confirmation dialog.
  struct ConfirmTexts {
    std::string caption, text, yes, no;
  };
  // Texts of the restart dialog; the two choices are empty when the update asks for no restart.
  struct RebootTexts {
    std::string caption, text, restartNow, restartLater, ok, cancel;
  };

  virtual ~UpdaterUi() = default;

  // A message with an OK button.
  virtual void ShowMessage(const std::string& text, const std::string& caption, Icon icon) = 0;
  // A warning with Retry and Cancel buttons; true for Retry.
  virtual bool AskRetry(const std::string& text, const std::string& caption) = 0;
  // The confirmation dialog; true to go on.
  virtual bool Confirm(const ConfirmTexts& texts) = 0;
  // The restart dialog; true when OK was pressed with the first choice checked.
  virtual bool AskRestart(const RebootTexts& texts) = 0;

  // The copy dialog: opened with its caption and the word between source and destination, then told
  // each copy. Never used in silent mode.
  virtual void OpenCopyProgress(const std::string& caption, const std::string& toWord) = 0;
  virtual void ShowCopy(const std::string& what, const std::string& destination) = 0;
  // The dialog of the other actions, with the action caption and text. Never used in silent mode.
  virtual void OpenActionProgress(const std::string& caption, const std::string& text) = 0;
  // Closes the progress dialog that is open.
  virtual void CloseProgress() = 0;
  // Shows the open dialog again and waits, between the entries of an action.
  virtual void Pause(int milliseconds) = 0;
};

}  // namespace setup
