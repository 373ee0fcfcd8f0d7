// The platform's save-file dialog as the text save prompt uses it; the program implements it with Qt,
// tests with a fake.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vtlocr {

class SaveFileDialogHost {
 public:
  virtual ~SaveFileDialogHost() = default;
  // Shows a save dialog without owner, starting at `initialName` (a UTF-8 path, relative names in the
  // dialog's current folder), adding `defaultExtension` (".txt") to a name without one, asking before an
  // existing file is replaced, with the filter `filter` ("Txt Files (*.txt)|*.txt|"). Returns the chosen
  // path, or std::nullopt when the user cancels.
  virtual std::optional<std::string> AskSaveFileName(std::string_view defaultExtension,
                                                     std::string_view initialName,
                                                     std::u16string_view filter) = 0;
};

}  // namespace vtlocr
