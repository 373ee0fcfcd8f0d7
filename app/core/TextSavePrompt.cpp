// The text save prompt.
#include "TextSavePrompt.h"

#include <unistd.h>

#include "win/codepage.h"
#include "win/fileio.h"
#include "win/paths.h"

namespace vtlocr {

std::string ProposeTextFileName(const std::string& path) {
  win::PathParts parts = win::SplitPath(path);
  std::string base = parts.folder + parts.stem + "-";
  // Counts up from 1 until access reports no such file. For example, with scan-1.txt already
  // beside scan.png, it returns the scan-2.txt name.
  for (unsigned long n = 1;; ++n) {
    std::string name = base + std::to_string(n) + ".txt";
    if (::access(name.c_str(), F_OK) != 0) return name;
  }
}

void AskSaveText(const std::string& path, TextPaneState& pane, MessageBoxHost& boxes,
                 SaveFileDialogHost& dialog, const UiTexts& texts) {
  if (!pane.IsModified()) return;
  std::u16string text = pane.Text();
  if (text.empty()) return;
  int answer =
      boxes.ShowMessageBox(MessageBoxOwner::kNone, texts.LoadUiString(u"MSG_SAVE_TEXT"), u"", kMbYesNo);
  if (answer == kIdYes) {
    std::optional<std::string> target =
        dialog.AskSaveFileName(".txt", ProposeTextFileName(path), u"Txt Files (*.txt)|*.txt|");
    // A cancelled dialog, like a No answer, falls through to clear the modified flag.
    if (target) {
      if (!win::ReplaceFileBytes(*target, "\xFF\xFE" + win::ToUtf16LeBytes(text))) {
        boxes.ShowMessageBox(MessageBoxOwner::kNone, u"save text failed!", u"", kMbOk);
        // Returning here skips SetModified, so the pane stays modified and the next call asks
        // again.
        return;
      }
    }
  }
  pane.SetModified(false);
}

}  // namespace vtlocr
