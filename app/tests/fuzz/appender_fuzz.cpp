// Fuzz target: a scanned page file of any bytes appended to a small multi-page TIFF.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "CTiffPageAppender.h"
#include "LogSystem.h"
#include "win/codepage.h"

namespace {

// Made once per process: mkdtemp replaces the XXXXXX in place, and if it fails the files go
// straight into /tmp; the trailing slash lets callers append a file name.
std::string Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/vtlocr_appender_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp") + "/";
  }();
  return folder;
}

// A one-page TIFF (8 x 1 grey, uncompressed), written anew for every input.
void WriteTarget(const std::string& path) {
  // Static, so the bytes are built once; only the file on disk is rewritten for each input.
  static const unsigned char kTarget[] = {'I',  'I',  42, 0, 16, 0, 0, 0, 1, 2, 3, 4,
                                          5,    6,    7,  8,                           // header, 8 pixels
                                          8,    0,                                     // 8 entries
                                          0x00, 0x01, 3,  0, 1,  0, 0, 0, 8, 0, 0, 0,  // width 8
                                          0x01, 0x01, 3,  0, 1,  0, 0, 0, 1, 0, 0, 0,  // height 1
                                          0x02, 0x01, 3,  0, 1,  0, 0, 0, 8, 0, 0, 0,  // 8 bits
                                          0x03, 0x01, 3,  0, 1,  0, 0, 0, 1, 0, 0, 0,  // no compression
                                          0x06, 0x01, 3,  0, 1,  0, 0, 0, 1, 0, 0, 0,  // black is zero
                                          0x11, 0x01, 4,  0, 1,  0, 0, 0, 8, 0, 0, 0,  // strip at 8
                                          0x16, 0x01, 3,  0, 1,  0, 0, 0, 1, 0, 0, 0,  // one row per strip
                                          0x17, 0x01, 4,  0, 1,  0, 0, 0, 8, 0, 0, 0,  // 8 bytes
                                          0,    0,    0,  0};
  // Truncating drops whatever the appender added for the previous input, so every run starts from
  // the same one-page target.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(kTarget), sizeof kTarget);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The lambda runs on the first input only, turning logging off for the whole run.
  static const bool quiet = [] {
    vtlocr::LogSetEnable(false);
    return true;
  }();
  (void)quiet;
  const std::string target = Folder() + "target.tif";
  const std::string page = Folder() + "page.tif";
  WriteTarget(target);
  // The fuzzer's bytes become the page file unchanged, whatever their format.
  std::ofstream(page, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  vtlocr::CTiffPageAppender appender;
  // A page is added and the file finished only when Begin returns zero or more; results are not
  // checked, as only crashes and sanitizer reports count here.
  if (appender.Begin(win::Utf8ToUtf16(target)) >= 0) {
    appender.AddPage(win::Utf8ToUtf16(page));
    appender.End();
  }
  return 0;
}
