#include "HeadlessPlatform.h"

#include <cstdlib>

#include "BatchCommandLine.h"

namespace vtlocr {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Qt will find the platform it is told or the display it is given.
bool PlatformOrDisplayGiven() { return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

}  // namespace

bool WindowLacksDisplay(int argc, const char* const* argv) {
  if (PlatformOrDisplayGiven()) return false;
  return CommandLineShowsWindow(BuildCommandLine(argc, argv));
}

const char* NoDisplayMessage() {
  return "the window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set; a job given with -i "
         "(without -xshow) runs without one";
}

bool ChooseHeadlessPlatform(int argc, const char* const* argv) {
  if (PlatformOrDisplayGiven()) return false;
  if (CommandLineShowsWindow(BuildCommandLine(argc, argv))) return false;
  return ::setenv("QT_QPA_PLATFORM", "offscreen", 1) == 0;
}

}  // namespace vtlocr
