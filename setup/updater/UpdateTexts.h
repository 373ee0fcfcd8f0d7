// The texts of the updater's dialogs and messages, from the [Main] section of String.ini, with the English
// texts built into the program for every key that is missing.
#pragma once

#include <string>

#include "PatchScript.h"

namespace setup {

// Texts marked "expanded" have their backslash-n pairs turned into CR LF.
struct UpdateTexts {
  std::string caption;                   // Caption
  std::string notInstalledCaption;       // Caption, as the not-installed message reads it
  std::string captionInstallFailMode;    // Caption_InstallFailMode
  std::string msgRun;                    // Msg_Run, expanded
  std::string msgRunInstallFailMode;     // Msg_Run_InstallFailMode, expanded
  std::string yesButton;                 // Yes_btn
  std::string noButton;                  // No_btn
  std::string msgInfo;                   // Msg_Info, expanded
  std::string msgInfoFailMode;           // Msg_Info_FailMode, expanded
  std::string msgUpdating;               // Msg_Updating
  std::string msgTo;                     // Msg_To
  std::string msgNotInstalled;           // Msg_NotInstalled
  std::string msgWrongVersion;           // Msg_WrongVersion, expanded
  std::string msgApRunning;              // Msg_AP_Running, expanded
  std::string msgReboot;                 // Msg_Reboot, expanded
  std::string msgRebootInstallFailMode;  // Msg_Reboot_InstallFailMode, expanded
  std::string msgRebootYes;              // Msg_RebootYes
  std::string msgRebootNo;               // Msg_RebootNo
  std::string msgUpdated;                // Msg_Updated, as written (the done message expands it)
  std::string okButton;                  // OK_btn
  std::string cancelButton;              // Cancel_btn
};

// Reads every text from the [Main] section of `textFile`.
UpdateTexts ReadUpdateTexts(const PatchScript& textFile);

// Cuts a caption to what the 80-character caption buffers of the confirmation and restart dialogs hold.
std::string DialogCaption(const std::string& caption);

}  // namespace setup
