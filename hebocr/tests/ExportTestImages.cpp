// Export test images and Hebrew rendering.
#include "ExportTestImages.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "testkit/TestKit.h"

namespace textmill::testing {

// Draws on a 400 x 260 grey image; each block is a roof 10 columns wide and 3 rows tall, with a
// stem 3 columns wide down its right end reaching 19 rows below the roof's top.
imaging::Image BlockPage(uint8_t paper, uint8_t ink) {
  imaging::Image image;
  image.Create(400, 260, 8);
  image.Clear(paper);
  auto fill = [&](int x1, int y1, int x2, int y2) {
    // The kit counts rows from the bottom.
    for (int y = y1; y <= y2; ++y) {
      // Row y, counted from the top, maps to kit row Height() - 1 - y; for example, y 40 is kit
      // row 219.
      uint8_t* row = image.Row(image.Height() - 1 - y);
      for (int x = x1; x <= x2; ++x) row[x] = ink;
    }
  };
  for (int l = 0; l < 3; ++l) {
    // The lines start at rows 40, 100 and 160.
    const int top = 40 + 60 * l;
    // Blocks run right to left from x 330 in steps of 16 and end at x 74, the only x below 76, so
    // only that block's stem starts 6 rows above its roof.
    for (int x = 330; x >= 60; x -= 16) {
      fill(x, top, x + 9, top + 2);
      fill(x + 7, x < 76 ? top - 6 : top, x + 9, top + 19);
    }
  }
  return image;
}

namespace {

// Asks the shell through command -v with all output discarded; exit status 0 means the program was
// found.
bool HasProgram(const char* name) {
  return testkit::RunCommand(std::string("command -v ") + name + " >/dev/null 2>&1") == 0;
}

using testkit::Quoted;

}  // namespace

std::optional<std::string> RenderHebrew(const std::string& folder, const std::string& utf8,
                                        const std::string& font, int points, int dpi) {
  const char* fonts = "/usr/share/fonts/truetype/culmus";
  // Without text2image or the culmus font folder, nothing is rendered and the result is empty.
  if (!HasProgram("text2image") || !std::filesystem::is_directory(fonts)) return std::nullopt;
  const std::string textPath = folder + "/page.txt";
  // The text is written as given; text2image reads it from this file.
  std::ofstream(textPath) << utf8;
  const std::string base = folder + "/page";
  const std::string command =
      "text2image --text=" + Quoted(textPath) + " --outputbase=" + Quoted(base) + " --font=" + Quoted(font) +
      " --fonts_dir=" + fonts + " --fontconfig_tmpdir=" + Quoted(folder) +
      " --degrade_image=false --rotate_image=false --ptsize=" + std::to_string(points) +
      " --resolution=" + std::to_string(dpi) + " >/dev/null 2>&1";
  // Success needs both a zero exit status and the TIFF at base + ".tif".
  if (testkit::RunCommand(command) != 0 || !std::filesystem::exists(base + ".tif")) return std::nullopt;
  return base + ".tif";
}

namespace {

// Leading white space is dropped because space is set only once out has text, and trailing white
// space is never flushed; for example, "  a \n b\t" becomes "a b".
std::u16string Folded(const std::u16string& s) {
  std::u16string out;
  bool space = false;
  for (char16_t c : s) {
    if (c == u' ' || c == u'\n' || c == u'\t' || c == u'\r') {
      space = !out.empty();
      continue;
    }
    if (space) out += u' ';
    space = false;
    out += c;
  }
  return out;
}

}  // namespace

double CharacterErrorRate(const std::u16string& truth, const std::u16string& read) {
  const std::u16string a = Folded(truth), b = Folded(read);
  const size_t distance = testkit::EditDistance<char16_t>(a, b);
  // An empty truth gives 0 when the reading is empty too and 1 otherwise, which avoids dividing by
  // zero; for example, truth "abcd" read as "abd" gives 1 / 4 = 0.25.
  return a.empty() ? (b.empty() ? 0.0 : 1.0) : static_cast<double>(distance) / a.size();
}

}  // namespace textmill::testing
