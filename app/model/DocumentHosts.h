// What the document commands need of the windows: the open and save dialogs, the loading notice, the
// sliders of the main frame, the text pane and the page view. The program implements it with its widgets,
// tests with a recording fake.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vtlocr {

class DocumentHosts {
 public:
  virtual ~DocumentHosts() = default;

  // An open-file dialog with `filter` ("Name|*.a;*.b|...||", the Windows form), read-only box hidden.
  // Returns the chosen path, or std::nullopt on Cancel.
  virtual std::optional<std::u16string> AskOpenFileName(std::u16string_view filter) = 0;

  // A save dialog starting at `initialName`, adding `defaultExtension` to a name without one, asking before
  // a file is replaced. Returns the chosen path, or std::nullopt on Cancel.
  virtual std::optional<std::u16string> AskSaveImageName(std::u16string_view defaultExtension,
                                                         std::u16string_view initialName,
                                                         std::u16string_view filter) = 0;

  // The loading notice: shown with its title and text before a file is read, hidden afterwards.
  virtual void ShowLoadingNotice(std::u16string_view title, std::u16string_view text) = 0;
  virtual void HideLoadingNotice() = 0;

  // Both sliders of the main frame to 0 and their value labels to "0".
  virtual void ResetSliders() = 0;
  // One slider (brightness or contrast) and its value label to `value`.
  virtual void SetSlider(bool brightness, int value) = 0;

  // Text pane: select all, clear it, mark it not modified.
  virtual void ClearTextPane() = 0;
  // Text pane: show the start of `page`'s text (after the marker of the page before it).
  virtual void ShowTextPageStart(int page) = 0;

  // Repaints the page view.
  virtual void RepaintView() = 0;
  // The page view's client size in pixels.
  virtual void ViewClientSize(int& width, int& height) = 0;
};

}  // namespace vtlocr
