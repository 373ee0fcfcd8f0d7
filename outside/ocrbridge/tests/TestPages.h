// Test pages and helpers for the bridge tests: pages of text drawn at 300 dpi with the imaging kit's
// DejaVu Sans, the character error rate, temporary folders, the bridge's UTF-16 files and outside commands.
#pragma once

#include <string>
#include <vector>

#include "imaging/Image.h"

namespace ocrbridge::testing {

// A white 8-bit grey page at 300 dpi holding `lines` in black, 12-point type, one line every 80 pixels.
imaging::Image RenderPage(const std::vector<std::string>& lines, int width = 2000, int height = 1000);

// The texts of the test pages.
extern const std::vector<std::string> kEnglishLines;
extern const std::vector<std::string> kFrenchLines;

// Character error rate of `actual` against `expected` (UTF-8): edit distance over the expected length,
// after turning every run of blanks and line breaks into one space and typographic apostrophes into "'".
double CharacterErrorRate(const std::string& expected, const std::string& actual);

// Lines joined by '\n'.
std::string Joined(const std::vector<std::string>& lines);

// A fresh folder removed with its content when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }  // with a trailing '/'
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// The bytes of a file ("" when missing).
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Runs a shell command; returns its exit status and puts its standard output in `output` when given.
int RunCommand(const std::string& command, std::string* output = nullptr);

// Quotes a path for the shell.
std::string Quoted(const std::string& path);

}  // namespace ocrbridge::testing
