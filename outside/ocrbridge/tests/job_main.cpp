// ocrbridge_test_job <output> <input> <engine> <language index> <temp folder> <info file>: one fnImageOcr
// call in a process of its own, for the tests that kill a call in the middle. Prints the call's result and
// exits with 0 when it wrote pages, 1 when it did not, 2 for a bad command line.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "ocrbridge.h"
#include "win/codepage.h"

namespace {

bool ReadNumber(const char* text, int& number) {
  const char* end = text + std::strlen(text);
  const auto [rest, error] = std::from_chars(text, end, number);
  return error == std::errc() && rest == end;
}

}  // namespace

int main(int argc, char** argv) {
  int engine = 0, index = 0;
  if (argc != 7 || !ReadNumber(argv[3], engine) || !ReadNumber(argv[4], index)) {
    std::fprintf(
        stderr,
        "usage: ocrbridge_test_job <output> <input> <engine> <language index> <temp folder> <info file>\n");
    return 2;
  }
  OcrbridgeSetInfoIniFilePath(win::Utf8ToUtf16(argv[6]).c_str(), nullptr);
  OcrbridgeSetFileTmpPath(win::Utf8ToUtf16(argv[5]).c_str(), 0);
  const OcrOptions options{4, 0, 0, 0};
  const int result = fnImageOcr(win::Utf8ToUtf16(argv[1]).c_str(), win::Utf8ToUtf16(argv[2]).c_str(), engine,
                                index, u"eng", &options, 1, 1);
  std::printf("%d\n", result);
  return result > 0 ? 0 : 1;
}
