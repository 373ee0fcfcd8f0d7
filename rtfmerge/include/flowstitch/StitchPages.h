// The merge behind the FlowStitch export, for callers that also want to know which page ended a failed
// merge and why (the command-line driver names it in its message).
#pragma once

#include <string>
#include <vector>

namespace flowstitch {

// Why a merge failed.
enum class StitchFailure {
  kNone,          // the merged document was written
  kBadArgument,   // no pages
  kUnreadable,    // a page cannot be opened or read, or is empty
  kNotRtf,        // a page does not begin with "{\rtf1"
  kBadLayout,     // a page does not have the layout of an OCR page file
  kOtherScript,   // a page's script differs from the pages before it
  kOutputIsPage,  // the output names one of the pages (the same file, through any path)
  kOutputFailed,  // the output could not be written
};

struct StitchOutcome {
  int result = 0;  // the FlowStitch result code (FLOWSTITCH_OK, ...)
  StitchFailure failure = StitchFailure::kNone;
  int failedPage = -1;  // index in the page list of the page that ended the merge; -1 when none did
};

// Merges `pages` (paths, in page order) into `outPath` as FlowStitch does. Every page is read and checked
// before anything is written; a failing merge leaves no new output and an existing one unchanged, and the
// page files are never modified: an output that is one of the pages is refused. Never throws.
StitchOutcome StitchPages(const std::vector<std::string>& pages, const std::string& outPath);

}  // namespace flowstitch
