// What the text save prompt needs of the text pane: its text and its modification flag.
#pragma once

#include <string>

namespace vtlocr {

class TextPaneState {
 public:
  virtual ~TextPaneState() = default;
  virtual bool IsModified() const = 0;
  virtual std::u16string Text() const = 0;
  virtual void SetModified(bool modified) = 0;
};

}  // namespace vtlocr
