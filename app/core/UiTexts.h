// UI texts: the UI text file of the UI language in force (Language/<name>.ini in the work folder,
// extracted from the embedded resources when missing) and the lookup of its texts by key; the per-user
// settings file that remembers the UI language.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace vtlocr {

// The file name of the per-user settings file: "lang_" + the user name + ".ini", with "default" for a user
// name that cannot be found.
std::string GetUserIniName();

class UiTexts {
 public:
  // `workFolder` is the work folder (with or without a trailing '/'); `settingsPath` the per-user
  // settings file. Until SaveUiLanguage runs no UI text file is current and every lookup gives its default.
  UiTexts(std::string workFolder, std::string settingsPath);

  // Returns the text of `key` in section String of the current UI text file, at most 999 characters,
  // with every backslash-n pair turned into a line feed; "Not found" when the key or the file is missing.
  // Each call sees the file as it is then (see GetPrivateProfileString). Safe on any thread.
  std::u16string LoadUiString(std::u16string_view key) const;
  // The same with the caller's default for a missing key or file.
  std::u16string LoadUiStringDef(std::u16string_view key, std::u16string_view defaultText) const;
  // A dialog text: at most 99 characters, backslash-n kept as it stands, `defaultText` when missing.
  std::u16string LoadDialogText(std::u16string_view key, std::u16string_view defaultText) const;

  // Makes the UI text file of `name` current. An empty name means the name stored in the settings file
  // (key Language of section Setting, "English" when missing). A name holding '/', '\' or "..", or empty
  // after the lookup, cannot name a file in the Language folder: English is used instead. When the file
  // is missing it is extracted from the resource of that name (compared without case; any other name gets
  // the English texts) into the Language folder, which is made when needed; an existing file is never
  // rewritten. The name is then stored in the settings file; a failure there goes to the debugger output
  // as "Save language setting error:%d\n".
  void SaveUiLanguage(std::u16string_view name);

  // Writes resource `id` to `path` (replacing the file). Returns false when there is no such resource;
  // true otherwise, also when the file could not be written.
  static bool ExtractLanguageFile(int id, const std::string& path);

  // The resource id of a UI language name (compared without case); 184 (English) for any other name.
  static int ResourceIdForLanguage(std::u16string_view name);

  // The path of the current UI text file; empty before the first SaveUiLanguage.
  std::string CurrentFile() const;
  // The path of the UI text file of `name`: <work>/Language/<name>.ini.
  std::string LanguageFilePath(std::u16string_view name) const;
  const std::string& workFolder() const { return workFolder_; }
  const std::string& settingsPath() const { return settingsPath_; }

 private:
  std::u16string Read(std::u16string_view key, std::u16string_view defaultText, size_t buffer) const;

  std::string workFolder_;
  std::string settingsPath_;
  mutable std::mutex mutex_;  // guards current_: lookups on workers read it while the UI thread switches
  std::string current_;
};

}  // namespace vtlocr
