/*
 * Loads the SANE shared library once and shares its resolved function table among all callers,
 * counting the loads still outstanding. LoadSane and UnloadSane run under one mutex: the first
 * successful load binds every function, later loads only raise the count, and the unload that
 * brings the count to zero closes the library and clears the table that Sane() returns.
 */
#include "SaneApi.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace scanner {
namespace {

std::mutex mutex;
void* library = nullptr;
int users = 0;
SaneApi api;

template <typename Function>
bool Bind(Function& slot, const char* name) {
  slot = reinterpret_cast<Function>(dlsym(library, name));
  return slot != nullptr;
}

}  // namespace

int LoadSane(int& systemError) {
  std::lock_guard lock(mutex);
  systemError = 0;
  if (library != nullptr) {
    ++users;
    return 0;
  }
  const char* name = std::getenv("VTL_SANE_LIBRARY");
  // An unset or empty VTL_SANE_LIBRARY falls back to the default library name.
  library = dlopen(name != nullptr && *name != '\0' ? name : "libsane.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    systemError = ENOENT;
    return 1;
  }
  const bool complete =
      Bind(api.init, "sane_init") && Bind(api.exit, "sane_exit") &&
      Bind(api.get_devices, "sane_get_devices") && Bind(api.open, "sane_open") &&
      Bind(api.close, "sane_close") && Bind(api.get_option_descriptor, "sane_get_option_descriptor") &&
      Bind(api.control_option, "sane_control_option") && Bind(api.get_parameters, "sane_get_parameters") &&
      Bind(api.start, "sane_start") && Bind(api.read, "sane_read") && Bind(api.cancel, "sane_cancel") &&
      Bind(api.strstatus, "sane_strstatus");
  // No partial table is kept: one unresolved symbol closes the library and resets every pointer to
  // null.
  if (!complete) {
    dlclose(library);
    library = nullptr;
    api = SaneApi{};
    systemError = ENOSYS;
    return 2;
  }
  users = 1;
  return 0;
}

void UnloadSane() {
  std::lock_guard lock(mutex);
  if (library == nullptr || --users > 0) return;
  dlclose(library);
  library = nullptr;
  api = SaneApi{};
}

const SaneApi& Sane() { return api; }

}  // namespace scanner
