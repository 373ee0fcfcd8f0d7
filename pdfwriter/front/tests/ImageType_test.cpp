// The image kind of a file's extension.
#include <gtest/gtest.h>

#include "PdfWriter.h"

// Extensions map to kinds: jpg or jpeg to 1, png to 2, tif or tiff to 3, jp2 or j2k to 4, and
// anything else to 0. Case is ignored and only the last extension counts.
TEST(ImageTypeFromExtension, KindsByExtensionWithoutRegardToCase) {
  const struct {
    const char* path;
    int kind;
  } cases[] = {
      {"scan.TIF", 3},       {"scan.Jpeg", 1}, {"scan.jp2", 4},     {"dir/scan.jpg", 1}, {"scan.J2K", 4},
      {"scan.png", 2},       {"scan.tiff", 3}, {"scan.PnG", 2},     {"scan.bmp", 0},     {"scan", 0},
      {"old.files/scan", 0}, {"scan.", 0},     {"scan.tif.bak", 0}, {"scan.jpgx", 0},    {"", 0},
      {nullptr, 0},
  };
  for (const auto& c : cases) {
    // The message prints "(null)" in place of the path, because a null char pointer cannot be
    // streamed.
    EXPECT_EQ(ImageTypeFromExtension(c.path), c.kind) << (c.path != nullptr ? c.path : "(null)");
  }
}
