// The messages this program shows beyond the texts of the UI text files (a file that cannot be opened, a
// help document without a viewer), in each UI language the program has. They are built in, not read from
// the Language folder: a UI text file, once extracted, is never rewritten, so a key added later would be
// missing from it.
#pragma once

#include <string>
#include <string_view>

#include "UiTexts.h"

namespace vtlocr {

enum class ProgramMessage {
  kCannotOpen,          // Cannot open "%1":\n%2 (%2 the reason)
  kPdfProtected,        // "%1" is protected by a password and cannot be opened.
  kPdfNeedsPassword,    // the reason: the PDF is protected by a password
  kPdfPageNotRendered,  // the reason: its first page could not be rendered
  kNoHelpViewer,        // No program was found to show the help (xdg-open). The help file is:\n%1
};

// The text of `message` in the UI language of the current UI text file of `texts` (English for a file of any
// other name, or before there is one), with "%1" and "%2" replaced by `first` and `second` (an argument's own
// "%2" stays as it is).
std::u16string LoadProgramMessage(const UiTexts& texts, ProgramMessage message,
                                  std::u16string_view first = {}, std::u16string_view second = {});

}  // namespace vtlocr
