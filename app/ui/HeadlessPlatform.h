// A start that shows no window (a hidden command-line job, -exit) needs no display: over ssh, from cron or
// in a container it runs on Qt's offscreen platform instead of failing to reach a display.
#pragma once

namespace vtlocr {

// Before the QApplication exists: selects the offscreen platform when the start with `argv` shows no
// window, no display is available (neither DISPLAY nor WAYLAND_DISPLAY) and no platform was chosen
// (QT_QPA_PLATFORM). Returns true when it did.
bool ChooseHeadlessPlatform(int argc, const char* const* argv);

// True when the start with `argv` shows the window but no display is available (neither DISPLAY nor
// WAYLAND_DISPLAY) and no platform was chosen (QT_QPA_PLATFORM): the program cannot start its window.
bool WindowLacksDisplay(int argc, const char* const* argv);

// The one line that says so, without the program's name.
const char* NoDisplayMessage();

}  // namespace vtlocr
