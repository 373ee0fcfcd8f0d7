// Draws one generated page for bench/line_recall_bench and for a look by hand: the page image, its truth
// (one line per printed line: kind, box, text) and its printed text, and prints what the page holds.
//   generated_page <language> <seed> <prefix> [fax] [key=value ...]
// The options are drawn from the seed, the ink (bilevel, or grey at the glyphs' coverage on half of the
// pages) by a draw of its own; keys set one of them: vertical=0|1, spacing=<column pitch over the body>,
// columns=1|2, gutter=<gap between columns over the body>, body=<points>, heading=<points, 0 none>,
// leading=<line pitch over the body, 1 to 4>, dpi=<n>, short=0|1, list=0|1, table=none|ruled|unruled,
// footnote=0|1, style=serif|sans, face=<n>, ink=bilevel|coverage. A fax is drawn at 200 x 100 dpi in 1 bit.
// Writes <prefix>.png (a fax <prefix>.tif, Group 4), <prefix>.truth and <prefix>.txt.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GeneratedPages.h"

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

bool Number(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end != nullptr && *end == '\0';
}

// Sets the option `key` to `value`; false for an unknown key or a bad value.
bool SetOption(pagegen::PageOptions& options, const std::string& key, const std::string& value) {
  double number = 0;
  if (key == "table") {
    if (value != "none" && value != "ruled" && value != "unruled") return false;
    options.table = value == "ruled"     ? pagegen::TableStyle::Ruled
                    : value == "unruled" ? pagegen::TableStyle::Unruled
                                         : pagegen::TableStyle::None;
    return true;
  }
  if (key == "ink") {
    if (value != "bilevel" && value != "coverage") return false;
    options.ink = value == "coverage" ? pagegen::Ink::Coverage : pagegen::Ink::Bilevel;
    return true;
  }
  if (key == "style") {
    if (value != "serif" && value != "sans") return false;
    options.style = value == "serif" ? pagegen::FaceStyle::Serif : pagegen::FaceStyle::Sans;
    return true;
  }
  if (!Number(value, number)) return false;
  if (key == "vertical") {
    options.vertical = number != 0;
  } else if (key == "spacing") {
    options.columnSpacing = number;
  } else if (key == "columns") {
    options.columns = static_cast<int>(number);
  } else if (key == "gutter") {
    if (!(number >= 0 && number <= 10)) return false;
    options.gutterEms = number;
  } else if (key == "body") {
    options.bodyPoints = number;
  } else if (key == "heading") {
    options.headingPoints = number;
  } else if (key == "leading") {
    if (!(number >= 1 && number <= 4)) return false;
    options.lineSpacing = number;
  } else if (key == "dpi") {
    options.dpi = static_cast<int>(number);
  } else if (key == "short") {
    options.lastLineShort = number != 0;
  } else if (key == "list") {
    options.list = number != 0;
  } else if (key == "footnote") {
    options.footnote = number != 0;
  } else if (key == "face") {
    options.typeface = static_cast<int>(number);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: generated_page <language> <seed> <prefix> [fax] [key=value ...]\n");
    return 2;
  }
  const auto language = pagegen::LanguageNamed(argv[1]);
  double seed = 0;
  if (!language || !Number(argv[2], seed) || seed < 0 || seed > 4294967295.0) {
    std::fprintf(stderr, "generated_page: unknown language %s or bad seed %s\n", argv[1], argv[2]);
    return 2;
  }
  pagegen::PageOptions options = pagegen::RandomPageOptions(*language, static_cast<uint32_t>(seed));
  options.ink = pagegen::RandomInk(*language, static_cast<uint32_t>(seed));
  const std::string prefix = argv[3];
  for (int k = 4; k < argc; ++k) {
    const std::string argument = argv[k];
    const size_t equals = argument.find('=');
    if (argument == "fax") {
      options.fax = true;
      options.dpi = 200;
    } else if (equals == std::string::npos ||
               !SetOption(options, argument.substr(0, equals), argument.substr(equals + 1))) {
      std::fprintf(stderr, "generated_page: unknown option %s\n", argv[k]);
      return 2;
    }
  }
  const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
  if (!page.ok()) {
    std::fprintf(stderr, "generated_page: %s\n", page.error.c_str());
    return 1;
  }
  const std::string image = prefix + (options.fax ? ".tif" : ".png");
  if (!page.image.Save(image, options.fax ? imaging::ImageFormat::Tiff : imaging::ImageFormat::Png)) {
    std::fprintf(stderr, "generated_page: cannot write %s: %s\n", image.c_str(),
                 page.image.LastError().c_str());
    return 1;
  }
  std::string text;
  for (const pagegen::TruthLine& line : page.lines) text += line.text + '\n';
  if (!WriteFile(prefix + ".truth", pagegen::TruthFileText(page.lines)) ||
      !WriteFile(prefix + ".txt", text)) {
    std::fprintf(stderr, "generated_page: cannot write %s.truth or %s.txt\n", prefix.c_str(), prefix.c_str());
    return 1;
  }
  std::printf("%s\n", pagegen::Describe(options).c_str());
  return 0;
}
