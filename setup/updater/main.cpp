// updater: applies the update package PatchNT.ini that lies beside the program to the installed suite.
// It takes no arguments. With a display it shows its dialogs; without one (or with Qt told to draw off
// screen) it writes every message to standard error with the answer it takes. The exit status says
// whether the package was applied (UpdateStatus); the outcome and every entry left undone are written to
// standard error and appended to updater.log in the Windows folder.
#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "ConsoleUpdaterUi.h"
#include "QtUpdaterUi.h"
#include "UpdateRunner.h"
#include "win/paths.h"
#include "win/registry.h"
#include "win/systemfolders.h"
#include "win/userinfo.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: updater (it applies the PatchNT.ini beside it and takes no arguments)\n");
    return setup::kUpdateNotApplied;
  }
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "updater: cannot find its own folder: %s\n", ec.message().c_str());
    return setup::kUpdateNotApplied;
  }
  std::unique_ptr<QApplication> app;
  std::unique_ptr<setup::UpdaterUi> ui;
  if (setup::ShowsDialogs()) {
    app = std::make_unique<QApplication>(argc, argv);
    ui = std::make_unique<setup::QtUpdaterUi>();
  } else {
    ui = std::make_unique<setup::ConsoleUpdaterUi>(stderr);
  }
  win::RegistryStore registry = win::RegistryStore::Default();
  setup::UpdaterContext context;
  context.updaterFolder = self.parent_path().string() + "/";
  context.windowsDir = win::GetWindowsDirectory();
  context.tempFolder = win::GetTempPath();
  context.driveRoot = win::SystemRoot();
  context.languageId = win::GetSystemDefaultLangID();
  context.registry = &registry;
  context.ui = ui.get();
  if (!context.windowsDir.empty()) context.logFile = win::JoinPath(context.windowsDir, "updater.log");
  return setup::UpdateRunner(context).Run();
}
