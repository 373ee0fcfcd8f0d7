// The program's open and save dialogs with Qt, taking filters in the Windows form
// ("Name (*.a;*.b)|*.a;*.b|...||").
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "SaveFileDialogHost.h"

class QWidget;

namespace vtlocr {

// Turns a Windows filter into Qt's form: "Name (*.a *.b);;...".
QString QtFilterFromWindows(std::u16string_view filter);

// An open dialog; std::nullopt on Cancel.
std::optional<std::u16string> AskOpenFile(QWidget* parent, std::u16string_view filter);

// A save dialog starting at `initialName` that adds `defaultExtension` to a name without one and asks
// before a file is replaced; std::nullopt on Cancel.
std::optional<std::u16string> AskSaveFile(QWidget* parent, std::u16string_view defaultExtension,
                                          std::u16string_view initialName, std::u16string_view filter);

// The text save prompt's dialog.
class QtSaveFileDialog : public SaveFileDialogHost {
 public:
  std::optional<std::string> AskSaveFileName(std::string_view defaultExtension, std::string_view initialName,
                                             std::u16string_view filter) override;
};

}  // namespace vtlocr
