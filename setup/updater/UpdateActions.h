// The seven actions of an update package (CopyFile, Command Line, DOS Command, Ini, Registry, Replace
// String, ShowProductInfo). Each runs its numbered entries in order inside its progress dialog; an entry
// that is malformed or fails is left undone, whole, with a line in the run state's problems saying why,
// and the next one follows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "PatchScript.h"
#include "RunState.h"
#include "UpdateTexts.h"

namespace setup {

class UpdateActions {
 public:
  // `state`, `context` and `texts` must outlive the object.
  UpdateActions(RunState& state, const UpdaterContext& context, const UpdateTexts& texts);

  // Runs the action named `name` (compared without regard to case). Returns false for an unknown name.
  bool Run(std::string_view name);

  void CopyFileAction();
  void CommandLineAction();
  void DosCommandAction();
  void IniAction();
  void RegistryAction();
  void ReplaceStringAction();
  void ShowProductInfoAction();

  // Copies `source` over `destination`. When the destination is a running program's file, the source is
  // staged beside it with ".bak" appended and the RunOnce key gets the commands that finish the copy at
  // the next start; the deferred-copy flag is set once both are in place. Any other failure (a missing
  // source or folder, no permission) is a problem of entry `number`.
  void CopyFileEntry(const std::string& source, const std::string& destination, int number);

  // Exports the key with regedit, replaces every `oldText` by `newText` in the export and imports it
  // again. A failed export or import is a problem of entry `number`.
  void ReplaceStringInRegistry(const std::string& keyPath, const std::string& oldText,
                               const std::string& newText, int number = 0);

 private:
  // The common course of an action dialog: the count, the zero message, the entries, the pause.
  template <typename PerEntry>
  void RunEntries(const char* section, const char* countKey, const char* zeroMessage, bool copyDialog,
                  PerEntry perEntry);
  // A unique empty file "NEW..." in the temp folder, or empty when none can be made.
  std::string MakeUniqueTempFile() const;
  // Runs the regedit stand-in with `args` and waits for it. Returns an empty text when it worked, else
  // why it did not.
  std::string RunRegedit(std::initializer_list<std::string> args) const;
  // Records that entry `number` of the running action was left undone, and why.
  void Problem(int number, const std::string& why);
  // Expands the macros of a path field; a problem of entry `number` (and std::nullopt) when the field
  // names a macro that does not exist or the path is too long.
  std::optional<std::string> ExpandPath(const std::string& field, int number);

  RunState& state_;
  const UpdaterContext& context_;
  const UpdateTexts& texts_;
  PatchScript package_;
  const char* section_ = "";  // the running action's section
};

}  // namespace setup
