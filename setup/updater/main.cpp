// updater: applies the update package PatchNT.ini that lies beside the program to the installed suite.
// It takes no arguments.
#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "QtUpdaterUi.h"
#include "UpdateRunner.h"
#include "win/registry.h"
#include "win/systemfolders.h"
#include "win/userinfo.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "updater: cannot find its own folder: %s\n", ec.message().c_str());
    return 1;
  }
  win::RegistryStore registry = win::RegistryStore::Default();
  setup::QtUpdaterUi ui;
  setup::UpdaterContext context;
  context.updaterFolder = self.parent_path().string() + "/";
  context.windowsDir = win::GetWindowsDirectory();
  context.tempFolder = win::GetTempPath();
  context.driveRoot = win::SystemRoot();
  context.languageId = win::GetSystemDefaultLangID();
  context.registry = &registry;
  context.ui = &ui;
  return setup::UpdateRunner(context).Run();
}
