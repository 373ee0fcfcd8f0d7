/*
 * Helpers for the kit's tests: a scratch directory for each test, and a pixel-by-pixel colour
 * comparison that describes the first difference it finds.
 */
#include "KitTestImages.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace imaging::test {

// The directory is named after the suite and test, under a folder for the current process, with
// any '/' from parameterised names replaced; each call empties it and creates it again.
std::filesystem::path TempDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  auto dir = std::filesystem::temp_directory_path() / ("vtlimaging-" + std::to_string(::getpid())) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Colours are read through GetPixelColor, so images with different depths or palettes can still
// match. An empty string means equal, and alpha counts only when compare_alpha is set.
std::string CompareColours(const Image& a, const Image& b, bool compare_alpha) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return "size " + std::to_string(a.Width()) + "x" + std::to_string(a.Height()) + " against " +
           std::to_string(b.Width()) + "x" + std::to_string(b.Height());
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      Rgb p = a.GetPixelColor(x, y), q = b.GetPixelColor(x, y);
      if (!compare_alpha) p.alpha = q.alpha = 0;
      if (p != q)
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(p.red) +
               "," + std::to_string(p.green) + "," + std::to_string(p.blue) + "," + std::to_string(p.alpha) +
               " against " + std::to_string(q.red) + "," + std::to_string(q.green) + "," +
               std::to_string(q.blue) + "," + std::to_string(q.alpha);
    }
  }
  return "";
}

}  // namespace imaging::test
