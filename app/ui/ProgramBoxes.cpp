/*
 * Routes each box to the windows' boxes when someone can answer it; otherwise logs its text,
 * prints it and answers at once.
 */
#include "ProgramBoxes.h"

#include "LogSystem.h"
#include "RunOutcome.h"
#include "win/codepage.h"

namespace vtlocr {

int ProgramBoxes::ShowMessageBox(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                                 uint32_t style) {
  if (!unattended()) return windowBoxes_->ShowMessageBox(owner, text, caption, style);
  const std::string line = win::Utf16ToUtf8(text);
  LogWriteA(kLogInfo, "message box without a window: %s", line.c_str());
  WriteErrorLine(line);
  // The low four bits select the buttons: Yes for a Yes/No box, OK for any other.
  return (style & 0xF) == kMbYesNo ? kIdYes : kIdOk;
}

}  // namespace vtlocr
