// Fuzz target for the update-package reader: any bytes as PatchNT.ini, read the way the updater reads
// its [Main] keys, its action entries and their fields.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PatchFields.h"
#include "PatchScript.h"
#include "win/codepage.h"
#include "win/profile.h"

// Each run passes the bytes through every action section with a count of 1 << 30, so only the keys
// the bytes hold limit the work. The traps turn any entry or expanded field that breaks the
// promises of EntriesOf and ExpandPathMacros into a crash the fuzzer reports.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  setup::MacroValues macros;
  macros.scannerDir = "/opt/app";
  // A 200-byte source folder pushes most expansions of <SourceDir> past kMaxPatchPath, so the
  // too-long branch gets exercised.
  macros.sourceDir = std::string(200, 's');
  for (const char* section : {"Main", "CopyFile", "Command Line", "DOS Command", "Ini", "Registry",
                              "Replace String", "ShowProductInfo", "DelFile"}) {
    for (const setup::PatchEntry& entry : setup::PatchScript::EntriesOf(bytes, section, 1 << 30)) {
      // EntriesOf leaves out empty entries and entries of kMaxPatchPath bytes or more, so such an
      // entry must never reach this point.
      if (entry.text.empty() || entry.text.size() >= setup::kMaxPatchPath) __builtin_trap();
      for (const std::string& field : setup::SplitFields(entry.text, 4)) {
        std::optional<std::string> expanded = setup::ExpandPathMacros(field, macros);
        if (expanded && expanded->size() >= setup::kMaxPatchPath) __builtin_trap();
        setup::DecodeHexBytes(field);
        setup::ParseDwordData(field);
        setup::FindUnknownMacro(field);
        setup::LeadingNumber(field);
        setup::MakeAbsoluteToSelf(field, "/upd/");
      }
    }
  }
  // The reboot text is read with a 256-unit buffer, and its backslash-n pairs are expanded.
  std::u16string reboot = win::ReadProfileString(bytes, u"Main", u"Msg_Reboot", u"", 256);
  setup::ExpandLineBreaks(win::Utf16ToUtf8(reboot));
  return 0;
}
