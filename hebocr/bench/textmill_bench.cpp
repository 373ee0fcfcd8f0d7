// Runs fnNivra over page images: for each image path on the command line writes "<image>.textmill.txt"
// and prints "<image>\t<result code>\t<seconds>" on standard output.
#include <chrono>
#include <cstdio>
#include <string>

#include "textmill.h"
#include "win/codepage.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: textmill_bench IMAGE...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string image = argv[i];
    const std::u16string in = win::Utf8ToUtf16(image);
    const std::u16string out = win::Utf8ToUtf16(image + ".textmill.txt");
    const auto start = std::chrono::steady_clock::now();
    const int32_t code = fnNivra(out.c_str(), in.c_str());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%s\t%d\t%.4f\n", image.c_str(), code, elapsed.count());
  }
  return 0;
}
