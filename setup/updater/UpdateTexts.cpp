// String.ini texts and their built-in defaults.
#include "UpdateTexts.h"

#include "PatchFields.h"

namespace setup {
namespace {

constexpr size_t kTextBuffer = 256;
constexpr size_t kCaptionBuffer = 80;
constexpr const char* kScannerCaption = "Scanner Update Program";
constexpr const char* kMsgRun = "This program will update your scanner files, do you want to continue?";
constexpr const char* kMsgInfo = "Please wait a memont.....";
constexpr const char* kMsgReboot =
    "The scanner files have been updated completely, do you want to restart Windows?";

}  // namespace

UpdateTexts ReadUpdateTexts(const PatchScript& file) {
  // Every text comes from the Main section; the key's default is used when the key is missing, and
  // kTextBuffer is passed as the read's buffer size.
  auto text = [&](const char* key, const char* defaultText) {
    return file.String("Main", key, defaultText, kTextBuffer);
  };
  // Same read as text, then passed through ExpandLineBreaks, which the header says turns
  // backslash-n pairs into CR LF.
  auto expanded = [&](const char* key, const char* defaultText) {
    return ExpandLineBreaks(text(key, defaultText));
  };
  UpdateTexts t;
  t.caption = text("Caption", kScannerCaption);
  t.notInstalledCaption = text("Caption", "Lumedoc Update Program");
  t.captionInstallFailMode = text("Caption_InstallFailMode", kScannerCaption);
  t.msgRun = expanded("Msg_Run", kMsgRun);
  // The fail-mode keys fall back to the same defaults as their normal keys, so a missing fail-mode
  // key shows the normal text.
  t.msgRunInstallFailMode = expanded("Msg_Run_InstallFailMode", kMsgRun);
  t.yesButton = text("Yes_btn", "Yes");
  t.noButton = text("No_btn", "No");
  t.msgInfo = expanded("Msg_Info", kMsgInfo);
  t.msgInfoFailMode = expanded("Msg_Info_FailMode", kMsgInfo);
  t.msgUpdating = text("Msg_Updating", "Updating ...");
  t.msgTo = text("Msg_To", "to");
  t.msgNotInstalled = text("Msg_NotInstalled", "The Lumedoc are not installed!");
  t.msgWrongVersion = expanded("Msg_WrongVersion", "The Scanner driver dose not need to upgrade!");
  t.msgApRunning = expanded("Msg_AP_Running", "Lumedoc is running.\nPlease close Lumedoc to be continue.");
  t.msgReboot = expanded("Msg_Reboot", kMsgReboot);
  t.msgRebootInstallFailMode = expanded("Msg_Reboot_InstallFailMode", kMsgReboot);
  t.msgRebootYes = text("Msg_RebootYes", "Yes, I want to restart Windows now.");
  t.msgRebootNo = text("Msg_RebootNo", "No, I will restart Windows later.");
  t.msgUpdated = text("Msg_Updated", "The scanner files have been updated completely.");
  t.okButton = text("OK_btn", "OK");
  t.cancelButton = text("Cancel_btn", "Cancel");
  return t;
}

// This keeps at most kCaptionBuffer - 1 = 79 characters, so a 100-character caption becomes its
// first 79 and a shorter caption is returned whole.
std::string DialogCaption(const std::string& caption) { return caption.substr(0, kCaptionBuffer - 1); }

}  // namespace setup
