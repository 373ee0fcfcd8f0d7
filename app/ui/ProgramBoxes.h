// The program's one channel for message boxes, from any thread. With windows the boxes are the windows'
// (Qt's message boxes); without a visible window nobody can answer a box: each box then writes its text to
// standard error and takes its default answer at once (OK, or Yes of Yes and No).
#pragma once

#include "MessageBoxHost.h"

namespace vtlocr {

class ProgramBoxes : public MessageBoxHost {
 public:
  // The windows' boxes (null: no window can show one).
  void SetWindowBoxes(MessageBoxHost* boxes) { windowBoxes_ = boxes; }
  void SetUnattended(bool unattended) { unattended_ = unattended; }
  bool unattended() const { return unattended_ || windowBoxes_ == nullptr; }

  int ShowMessageBox(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                     uint32_t style) override;

 private:
  MessageBoxHost* windowBoxes_ = nullptr;
  bool unattended_ = false;
};

}  // namespace vtlocr
