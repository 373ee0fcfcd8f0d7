// A stand-in for sealfolio in the program's tests: a PDF is image-only when its file holds the word
// "FAKEPDF" (see fake_foliosplice.cpp). Calls are appended to FAKE_OUTSIDE_LOG ("imagepdf <path>|<pages>").
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "sealfolio.h"
#include "win/codepage.h"

extern "C" __attribute__((visibility("default"))) int ts_IsImagePdf(const char16_t* path, int pages) {
  if (path == nullptr) return 0;
  const std::string file = win::Utf16ToUtf8(path);
  if (const char* log = std::getenv("FAKE_OUTSIDE_LOG")) {
    std::ofstream out(log, std::ios::app);
    out << "imagepdf " << file << "|" << pages << "\n";
  }
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return pages == -1 && text.find("FAKEPDF") != std::string::npos ? 1 : 0;
}
