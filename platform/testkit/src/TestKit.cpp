/*
 * Implements the shared test helpers with POSIX calls and the standard library. RunCommand reads a
 * popen pipe to its end before pclose collects the exit status. Quoted builds one single-quoted
 * shell word. TempFolder makes its folder with mkdtemp and removes it with remove_all, using error
 * codes throughout so nothing throws. ScopedLocale keeps the locale name setlocale reports and
 * sets it again in its destructor.
 */
#include "testkit/TestKit.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace testkit {

int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  std::array<char, 4096> buffer{};
  size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), got);
  const int status = ::pclose(pipe);
  if (output != nullptr) *output = text;
  // A command ended by a signal reports -1, the same as one that could not run.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) {
    // Each quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string FlatDocumentStart(const std::string& font) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
         "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\" "
         "office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
         "<office:font-face-decls><style:font-face style:name=\"F\" svg:font-family=\"'" +
         font + "'\"/></office:font-face-decls>\n";
}

TempFolder::TempFolder(const std::string& prefix) {
  std::error_code error;
  // No '-' in the name: the program's command line takes "-i", "-o", "-l" ... anywhere in a line as the start
  // of an option, so a folder such as "vtlocr-IGY0gb" would cut a path given there in two.
  std::string pattern = (std::filesystem::temp_directory_path(error) / (prefix + "_XXXXXX")).string();
  // mkdtemp fills in the XXXXXX inside pattern's own buffer; when it fails, path_ stays empty,
  // which the destructor checks.
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  // The error-code form keeps the destructor from throwing.
  if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

std::vector<std::string> TempFolder::Names() const {
  std::vector<std::string> names;
  std::error_code error;
  // With the error-code form, a folder that is missing or unreadable gives an empty list instead
  // of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(path_, error))
    names.push_back(entry.path().filename().string());
  // Sorted because the directory iterator's order is unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

// The name is copied at once, because a later setlocale call may overwrite the string it returned.
ScopedLocale::ScopedLocale(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
  ok_ = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedLocale::~ScopedLocale() { std::setlocale(LC_ALL, saved_.c_str()); }

}  // namespace testkit
