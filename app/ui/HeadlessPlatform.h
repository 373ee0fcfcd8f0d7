// The display a start uses, decided before Qt starts. A start that shows no window (a hidden command-line
// job, -exit) needs no display: without one that opens (none named, an expired ssh forwarding, a Wayland
// compositor that is gone) it runs on Qt's offscreen platform instead of ending in Qt's abort. A start that
// shows the window and has no display says so in one line. A start that shows no window and draws where
// nobody sees it builds no window at all.
#pragma once

#include <string>

namespace vtlocr {

// What the display variables name and whether each of them opens.
struct DisplayProbe {
  std::string platform;         // QT_QPA_PLATFORM; when set, Qt's platform is the user's choice
  std::string x11;              // DISPLAY
  bool x11Opens = false;        // the X server of DISPLAY accepts a connection
  std::string wayland;          // WAYLAND_DISPLAY
  bool waylandAnswers = false;  // the compositor's socket accepts a connection
};

// Reads the variables and tries each named display: XOpenDisplay for DISPLAY, a connection to the socket
// for WAYLAND_DISPLAY (the variable itself when it is an absolute path, else in XDG_RUNTIME_DIR).
DisplayProbe ProbeDisplays();

// The platform Qt is to use, and why the window cannot open.
struct PlatformChoice {
  std::string platform;  // for QT_QPA_PLATFORM; empty leaves Qt its own choice
  std::string problem;   // non-empty: the start shows the window and has no display (the line to write)
  // The start shows no window and its platform (the choice, or the user's QT_QPA_PLATFORM) draws nowhere
  // a user sees (offscreen, minimal): nothing it builds could be seen, so it runs without widgets, styles
  // and fonts (Qt's core application alone).
  bool windowless = false;
};

// The choice for a start that shows the window (`showsWindow`) or not, over `probe`. When one named display
// opens and the other does not, Qt is pointed at the one that opens, so that a stale variable (a session
// type that names the other) cannot end the start.
PlatformChoice ChoosePlatform(const DisplayProbe& probe, bool showsWindow);

// Before the application object exists: probes the displays for the start with `argv` and sets
// QT_QPA_PLATFORM to the choice, which it returns.
PlatformChoice PrepareDisplay(int argc, const char* const* argv);

}  // namespace vtlocr
