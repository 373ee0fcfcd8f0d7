// The update run: start-up, the checks (installed program, version, program in use), the confirmation,
// the actions, the clean-up and the restart offer.
#pragma once

#include "PatchScript.h"
#include "RunState.h"
#include "UpdateTexts.h"
#include "UpdaterUi.h"

namespace setup {

// The exit statuses of the updater: whether the package was applied.
enum UpdateStatus : int {
  kUpdateApplied = 0,     // every entry of the package was carried out (or held back to the next start)
  kUpdateNotApplied = 1,  // nothing was done: not installed, not newer, declined, program in use or
                          // not writable
  kUpdateAppliedPartially =
      2  // the actions ran, but entries were left undone (listed on stderr and in the log)
};

class UpdateRunner {
 public:
  // `context` (with its registry and UI) must outlive the runner.
  explicit UpdateRunner(const UpdaterContext& context);

  // Finishes what an earlier update held back (the pending RunOnce commands), then runs the update of the
  // package beside the updater from start to end. Returns an UpdateStatus. Every problem is written to
  // stderr and to the log, with the outcome.
  int Run();

  const RunState& state() const { return state_; }

  // Deletes the [DelFile] files (never the package itself), the package file and the text file in use.
  void CleanUp();

 private:
  // The macro values and the package path (steps before the texts are chosen).
  void ReadStartValues();
  // The String.ini of the language, else the English one, else the package itself.
  std::string ChooseTextFile() const;
  // The installed program's folder from the uninstall key, or empty when it is not installed.
  std::string FindInstalledProgram() const;
  // Waits while the desktop program is in use; false when the user cancels, or when the program file
  // cannot be replaced for want of permission (a problem then, and the package is kept).
  bool WaitForProgramToClose(const std::string& program);
  // The whole run but the report.
  int RunPackage();
  // Writes the outcome and the problems to stderr and to the log.
  void Report(int status) const;
  // The work of the hidden window: the pre-patch program, then every action in order.
  void RunActions();
  // Reads Reboot and the texts of the restart dialog.
  UpdaterUi::RebootTexts ReadRebootTexts(int reboot) const;

  const UpdaterContext& context_;
  RunState state_;
  UpdateTexts texts_;
};

}  // namespace setup
