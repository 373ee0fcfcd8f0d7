// vtlocrpdf: what the program asks of a PDF's content (whether it shows text, whether it is locked by a
// password), in a library of its own over qpdf and Poppler. The program loads it by name when it meets a
// PDF, so a job without one never loads those libraries (some 3.5 MiB of the program's memory).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// 1 when some page of the PDF at `path` (UTF-8) shows text, or has content that could not be read in full
// (which may show text); 0 when every page was read and none shows text; -1 when the file cannot be opened
// as a PDF (missing, damaged beyond repair, or protected by a password).
__attribute__((visibility("default"))) int vtlocrpdf_ShowsText(const char* path);

// 1 when `path` (UTF-8) is a PDF that cannot be opened without a user password, else 0.
__attribute__((visibility("default"))) int vtlocrpdf_NeedsPassword(const char* path);

#ifdef __cplusplus
}
#endif
