// The one channel for message boxes: the program's windows implement it (with Qt), tests record through
// a fake. Styles and answers use the Windows values the callers name.
#pragma once

#include <cstdint>
#include <string_view>

namespace vtlocr {

enum MessageBoxStyle : uint32_t {
  kMbOk = 0x0,
  kMbYesNo = 0x4,
  kMbTopmost = 0x40000,
};

enum MessageBoxAnswer : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdYes = 6,
  kIdNo = 7,
};

enum class MessageBoxOwner {
  kNone,        // a box without owner
  kMainWindow,  // a box owned by the main window
};

class MessageBoxHost {
 public:
  virtual ~MessageBoxHost() = default;
  // Shows `text` under `caption` with the buttons of `style` and waits for the answer (a MessageBoxAnswer).
  // May be called from a worker thread; the implementation runs the box on the GUI thread.
  virtual int ShowMessageBox(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                             uint32_t style) = 0;
};

}  // namespace vtlocr
