// The prompt that offers to save the text pane's edited text before the pane is cleared.
#pragma once

#include <string>

#include "MessageBoxHost.h"
#include "SaveFileDialogHost.h"
#include "TextPaneState.h"
#include "UiTexts.h"

namespace vtlocr {

// Proposes the save name for the open file `path`: its folder and base name, "-<n>.txt" with the first
// n from 1 whose file does not exist ("-1.txt" when `path` is empty).
std::string ProposeTextFileName(const std::string& path);

// When the pane is modified and not empty, asks MSG_SAVE_TEXT (box without owner, empty caption, Yes and
// No). On Yes it shows the save dialog with the proposed name; a confirmed name gets the byte-order mark
// FF FE and the pane's text in UTF-16LE, replacing any file there only once written whole. When that
// fails it shows "save text failed!" (box without owner, empty caption, OK) and leaves the pane modified.
// In every other case after the question, the pane is marked unmodified. An unmodified or empty pane is
// left as it is.
void AskSaveText(const std::string& path, TextPaneState& pane, MessageBoxHost& boxes,
                 SaveFileDialogHost& dialog, const UiTexts& texts);

}  // namespace vtlocr
