// flowstitch: merges the one-page RTF files of a multi-page OCR job into one RTF document, one section per
// page, each section keeping its page's paper size.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Result codes of FlowStitch.
enum {
  FLOWSTITCH_OK = 0,            // the merged document was written
  FLOWSTITCH_BAD_ARGUMENT = 1,  // a null argument or an empty path list
  FLOWSTITCH_FAILED = 2,        // a page could not be read or parsed, pages of different scripts, the
                                // output is one of the pages, or the output could not be written
  FLOWSTITCH_NOT_RTF = 3,       // a page file does not begin with "{\rtf1"
};

// Merges RTF page files into one document.
// `pathList`: the page files' paths (UTF-8), each ended by a NUL byte, the list ended by an empty string
// (so its last two bytes are NUL NUL); pages appear in list order. `outPath`: the document to create or
// replace. Every page is read and checked before anything is written, so a failing call leaves no new
// output file and an existing one unchanged. The page files are never modified: an output that names one
// of the pages (the same file, through any path or link) is refused with FLOWSTITCH_FAILED.
// Returns one of the codes above.
__attribute__((visibility("default"))) int FlowStitch(const char* pathList, const char* outPath);

#ifdef __cplusplus
}
#endif
