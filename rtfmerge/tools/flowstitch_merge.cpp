// flowstitch-merge: merges RTF page files into one document from the command line.
//   flowstitch-merge OUTPUT.rtf PAGE.rtf [PAGE.rtf ...]
#include <cstdio>
#include <string>

#include "flowstitch.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.rtf PAGE.rtf [PAGE.rtf ...]\n", argv[0]);
    return 2;
  }
  std::string list;
  for (int i = 2; i < argc; ++i) {
    list += argv[i];
    list += '\0';
  }
  list += '\0';
  int result = FlowStitch(list.c_str(), argv[1]);
  switch (result) {
    case FLOWSTITCH_OK:
      return 0;
    case FLOWSTITCH_NOT_RTF:
      std::fprintf(stderr, "%s: a page file is not an RTF file\n", argv[0]);
      break;
    default:
      std::fprintf(stderr,
                   "%s: merge failed (code %d): a page could not be read or parsed, pages of "
                   "different scripts, or %s could not be written\n",
                   argv[0], result, argv[1]);
      break;
  }
  return 1;
}
