// The state of the keyboard's lock keys for the status bar's CAP, NUM and SCRL panes. X11 tells it
// through its keyboard indicators; elsewhere (Wayland, the offscreen platform) there is no way to read it
// and the panes stay blank.
#pragma once

#include <functional>
#include <optional>

namespace vtlocr {

struct LockKeyState {
  bool caps = false;
  bool num = false;
  bool scroll = false;
  bool operator==(const LockKeyState&) const = default;
};

// Reads the lock keys; std::nullopt when the platform cannot tell.
using LockKeyReader = std::function<std::optional<LockKeyState>()>;

// The reader over the X server the program's windows use (XKB's named indicators "Caps Lock",
// "Num Lock" and "Scroll Lock"); it answers std::nullopt on any other platform.
std::optional<LockKeyState> ReadX11LockKeys();

}  // namespace vtlocr
