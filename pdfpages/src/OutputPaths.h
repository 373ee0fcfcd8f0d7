// Where a call's files go and what they are called: the settings file's path, the output folder and the
// file-name prefix, each from the caller's arguments or, when those are null, from the PDF's path.
#pragma once

#include <string>

namespace pagesift {

// The absolute path of cfgPath (against the current folder), or "pdf.cfg" beside the program of this
// process when cfgPath is null. Empty when the path is longer than a path field holds.
std::string MakeConfigPath(const char* cfgPath);

// The folder output files go to, ending in '/': the absolute path of outDir (the whole of it a folder), or,
// when outDir is null, the folder of the absolute path of pdfPath.
std::string MakeOutputFolder(const char* outDir, const char* pdfPath);

// prefix as given, or the file name of pdfPath without folder and extension (the last dot starts it).
std::string MakeOutputPrefix(const char* prefix, const char* pdfPath);

}  // namespace pagesift
