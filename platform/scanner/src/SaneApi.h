// SANE's functions, loaded at run time from libsane.so.1 (or the library VTL_SANE_LIBRARY names). Each
// pointer takes its type from SANE's own header.
#pragma once

#include <sane/sane.h>

#include <string>

namespace scanner {

struct SaneApi {
  decltype(&::sane_init) init = nullptr;
  decltype(&::sane_exit) exit = nullptr;
  decltype(&::sane_get_devices) get_devices = nullptr;
  decltype(&::sane_open) open = nullptr;
  decltype(&::sane_close) close = nullptr;
  decltype(&::sane_get_option_descriptor) get_option_descriptor = nullptr;
  decltype(&::sane_control_option) control_option = nullptr;
  decltype(&::sane_get_parameters) get_parameters = nullptr;
  decltype(&::sane_start) start = nullptr;
  decltype(&::sane_read) read = nullptr;
  decltype(&::sane_cancel) cancel = nullptr;
  decltype(&::sane_strstatus) strstatus = nullptr;
};

// Loads SANE once per matching Unload. Returns 0 on success, else 1 when the library is missing (errno-like
// code in `systemError`) or 2 when a function is missing.
int LoadSane(int& systemError);
void UnloadSane();
// The functions of the loaded library; all null while none is loaded.
const SaneApi& Sane();

}  // namespace scanner
