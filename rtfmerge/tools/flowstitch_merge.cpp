// flowstitch-merge: merges RTF page files into one document from the command line.
//   flowstitch-merge OUTPUT.rtf PAGE.rtf [PAGE.rtf ...]
// Exit status 0 when the document was written, 1 when the merge failed (the message names the page that
// ended it), 2 for a wrong command line.
#include <cstdio>
#include <string>
#include <vector>

#include "flowstitch/StitchPages.h"

namespace {

// What went wrong with a page, completing "page N (PATH) ...".
const char* PageProblem(flowstitch::StitchFailure failure) {
  using flowstitch::StitchFailure;
  switch (failure) {
    case StitchFailure::kUnreadable:
      return "cannot be read, or is empty; nothing was written";
    case StitchFailure::kNotRtf:
      return "is not an RTF file; nothing was written";
    case StitchFailure::kBadLayout:
      return "is not an OCR page file (its RTF layout differs); nothing was written";
    case StitchFailure::kOtherScript:
      return "is in another script than the pages before it; nothing was written";
    case StitchFailure::kOutputIsPage:
      return "is also the output, and page files are never overwritten: name another output file";
    default:
      return "failed";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.rtf PAGE.rtf [PAGE.rtf ...]\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> pages(argv + 2, argv + argc);
  const flowstitch::StitchOutcome outcome = flowstitch::StitchPages(pages, argv[1]);
  if (outcome.failure == flowstitch::StitchFailure::kNone) return 0;
  if (outcome.failedPage >= 0) {
    std::fprintf(stderr, "%s: page %d (%s) %s\n", argv[0], outcome.failedPage + 1,
                 pages[static_cast<size_t>(outcome.failedPage)].c_str(), PageProblem(outcome.failure));
  } else {
    std::fprintf(stderr, "%s: %s could not be written\n", argv[0], argv[1]);
  }
  return 1;
}
