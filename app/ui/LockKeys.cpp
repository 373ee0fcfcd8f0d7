#include "LockKeys.h"

#include <qguiapplication_platform.h>
#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace vtlocr {

std::optional<LockKeyState> ReadX11LockKeys() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr) return std::nullopt;
  // The indicator atoms are looked up once per display connection; the program keeps one.
  static const Atom names[] = {XInternAtom(display, "Caps Lock", False),
                               XInternAtom(display, "Num Lock", False),
                               XInternAtom(display, "Scroll Lock", False)};
  // A keyboard without one of the indicators leaves that pane blank.
  bool lit[3] = {};
  for (int i = 0; i < 3; ++i) {
    Bool on = False;
    lit[i] = names[i] != None && XkbGetNamedIndicator(display, names[i], nullptr, &on, nullptr, nullptr) &&
             on == True;
  }
  return LockKeyState{lit[0], lit[1], lit[2]};
}

}  // namespace vtlocr
