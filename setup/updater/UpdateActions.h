// The seven actions of an update package (CopyFile, Command Line, DOS Command, Ini, Registry, Replace
// String, ShowProductInfo). Each runs its numbered entries in order inside its progress dialog; an entry
// that fails is left undone and the next one follows.
#pragma once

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

  // Copies `source` over `destination`. When that fails, the source is staged beside the destination
  // with ".bak" appended and the RunOnce key gets the commands that finish the copy at the next start;
  // the deferred-copy flag is set once the staging copy succeeded.
  void CopyFileEntry(const std::string& source, const std::string& destination, int number);

  // Exports the key with regedit, replaces every `oldText` by `newText` in the export and imports it again.
  void ReplaceStringInRegistry(const std::string& keyPath, const std::string& oldText,
                               const std::string& newText);

 private:
  // The common course of an action dialog: the count, the zero message, the entries, the pause.
  template <typename PerEntry>
  void RunEntries(const char* section, const char* countKey, const char* zeroMessage, bool copyDialog,
                  PerEntry perEntry);
  // A unique empty file "NEW..." in the temp folder, or empty when none can be made.
  std::string MakeUniqueTempFile() const;
  // Runs the regedit stand-in with `args` and waits for it.
  void RunRegedit(std::initializer_list<std::string> args) const;

  RunState& state_;
  const UpdaterContext& context_;
  const UpdateTexts& texts_;
  PatchScript package_;
};

}  // namespace setup
