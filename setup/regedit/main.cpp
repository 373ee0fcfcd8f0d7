// regedit: the registry editor's command line over the registry store.
//   regedit /a FILE [KEY]   writes KEY and its subkeys (every hive without KEY) to FILE as REGEDIT4 text
//   regedit /s FILE         imports FILE without asking
// Switches are taken in either case. Failures are told on stderr with exit status 1; bad usage gives 2.
#include <cstdio>
#include <string>

#include "win/codepage.h"
#include "win/registry.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: regedit /a FILE [KEY] | regedit /s FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string mode = argv[1];
  win::RegistryStore store = win::RegistryStore::Default();
  if (store.root().empty()) {
    std::fprintf(stderr, "regedit: no registry folder (set VTL_SYSTEM_ROOT or HOME)\n");
    return 1;
  }
  if (win::EqualsIgnoreAsciiCase(mode, "/a") && argc <= 4) {
    std::string key = argc == 4 ? argv[3] : "";
    if (!store.Export(key, argv[2])) {
      std::fprintf(stderr, "regedit: cannot export \"%s\" to %s\n", key.c_str(), argv[2]);
      return 1;
    }
    return 0;
  }
  if (win::EqualsIgnoreAsciiCase(mode, "/s") && argc == 3) {
    std::string error;
    if (!store.Import(argv[2], &error)) {
      std::fprintf(stderr, "regedit: cannot import %s: %s\n", argv[2], error.c_str());
      return 1;
    }
    return 0;
  }
  return Usage();
}
