// vtlpack: writes an engine package from a list of files, with the program's own packer.
//
//   vtlpack <package> <file> <file>...
//
// A package of one file would be refused by the unpacker, so at least two files are required.
#include <cstdio>

#include "CPacketFileList.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: vtlpack <package> <file> <file>... (at least two files)\n");
    return 2;
  }
  vtlocr::CPacketFileList list;
  for (int i = 2; i < argc; ++i) list.Add(argv[i]);
  if (!list.PackPacketFile(argv[1])) {
    std::fprintf(stderr, "vtlpack: cannot write %s (a file is unreadable, too large or badly named)\n",
                 argv[1]);
    return 1;
  }
  return 0;
}
