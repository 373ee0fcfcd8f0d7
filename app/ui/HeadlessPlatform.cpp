#include "HeadlessPlatform.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "BatchCommandLine.h"
#include "win/module.h"

// Last: Xlib defines macros (Status, Bool, None) that other headers use as names.
#include <X11/Xlib.h>

namespace vtlocr {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Xlib is loaded by name for the one question, so that a job without a display never maps it; a start
// that shows its window loads it again with Qt's display libraries.
bool X11DisplayOpens(const std::string& name) {
  win::Module xlib;
  if (!xlib.Load("libX11.so.6", "")) return false;
  const auto open = xlib.As<decltype(&::XOpenDisplay)>("XOpenDisplay");
  const auto close = xlib.As<decltype(&::XCloseDisplay)>("XCloseDisplay");
  if (open == nullptr || close == nullptr) return false;
  Display* display = open(name.c_str());
  if (display == nullptr) return false;
  close(display);
  return true;
}

// The compositor's socket: WAYLAND_DISPLAY as it stands when it is an absolute path, else that name in
// XDG_RUNTIME_DIR (empty when that is not set), as a Wayland client looks for it.
std::string WaylandSocketPath(const std::string& display) {
  if (display.front() == '/') return display;
  const std::string runtime = Env("XDG_RUNTIME_DIR");
  return runtime.empty() ? std::string() : runtime + "/" + display;
}

// A connection that is made and closed at once: the compositor sees a client that leaves.
bool WaylandCompositorAnswers(const std::string& display) {
  const std::string path = WaylandSocketPath(display);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// Why neither named display can be used, for the line the window writes.
std::string NoDisplayReason(const DisplayProbe& probe) {
  std::string reason;
  if (!probe.x11.empty()) reason = "the X display " + probe.x11 + " (DISPLAY) cannot be opened";
  if (!probe.wayland.empty()) {
    if (!reason.empty()) reason += " and ";
    reason += "the Wayland compositor " + probe.wayland + " (WAYLAND_DISPLAY) does not answer";
  }
  return reason.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : reason;
}

// Qt's platforms that draw into memory only: no window of theirs reaches a screen.
bool DrawsNowhereSeen(const std::string& platform) {
  const std::string name = platform.substr(0, platform.find(':'));  // options follow a colon
  return name == "offscreen" || name == "minimal";
}

}  // namespace

DisplayProbe ProbeDisplays() {
  DisplayProbe probe;
  probe.platform = Env("QT_QPA_PLATFORM");
  if (!probe.platform.empty()) return probe;  // Qt goes where it is told; nothing is tried
  probe.x11 = Env("DISPLAY");
  probe.x11Opens = !probe.x11.empty() && X11DisplayOpens(probe.x11);
  probe.wayland = Env("WAYLAND_DISPLAY");
  probe.waylandAnswers = !probe.wayland.empty() && WaylandCompositorAnswers(probe.wayland);
  return probe;
}

PlatformChoice ChoosePlatform(const DisplayProbe& probe, bool showsWindow) {
  PlatformChoice choice;
  if (!probe.platform.empty()) {
    choice.windowless = !showsWindow && DrawsNowhereSeen(probe.platform);
    return choice;
  }
  const bool x11Fails = !probe.x11.empty() && !probe.x11Opens;
  const bool waylandFails = !probe.wayland.empty() && !probe.waylandAnswers;
  if (probe.x11Opens && waylandFails) {
    choice.platform = "xcb";
  } else if (probe.waylandAnswers && x11Fails) {
    choice.platform = "wayland";
  } else if (!probe.x11Opens && !probe.waylandAnswers) {
    if (showsWindow)
      choice.problem = "the window needs a display, and " + NoDisplayReason(probe) +
                       "; a job given with -i (without -xshow) runs without one";
    else
      choice.platform = "offscreen";
  }
  choice.windowless = !showsWindow && DrawsNowhereSeen(choice.platform);
  return choice;
}

PlatformChoice PrepareDisplay(int argc, const char* const* argv) {
  const DisplayProbe probe = ProbeDisplays();
  const PlatformChoice choice = ChoosePlatform(probe, CommandLineShowsWindow(BuildCommandLine(argc, argv)));
  if (!choice.platform.empty()) ::setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
  return choice;
}

}  // namespace vtlocr
