/*
 * Turns the caller's optional arguments into the settings file path, the output folder and the
 * name prefix. When an argument is null, it falls back to the program's folder or to the PDF's own
 * path. Relative paths are resolved against the current folder.
 */
#include "OutputPaths.h"

#include <filesystem>
#include <system_error>

#include "win/module.h"
#include "win/paths.h"

namespace pagesift {
namespace {

std::string Absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(win::ToNativeSeparators(path), ec);
  // If the absolute path cannot be formed, the input is kept with native separators only and is
  // not normalised.
  return ec ? win::ToNativeSeparators(path) : p.lexically_normal().string();
}

}  // namespace

std::string MakeConfigPath(const char* cfgPath) {
  std::string path = cfgPath != nullptr ? Absolute(cfgPath) : win::ProgramFolder() + "pdf.cfg";
  // An over-long path becomes an empty string, which Export treats as having no settings file.
  return win::FitsMaxPath(path) ? path : std::string();
}

std::string MakeOutputFolder(const char* outDir, const char* pdfPath) {
  if (outDir != nullptr) return win::WithTrailingSeparator(Absolute(outDir));
  return win::FolderOf(Absolute(pdfPath));
}

std::string MakeOutputPrefix(const char* prefix, const char* pdfPath) {
  if (prefix != nullptr) return prefix;
  return win::SplitPath(pdfPath).stem;
}

}  // namespace pagesift
