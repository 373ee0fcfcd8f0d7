// Ruled tables on scans turned a few degrees and straightened as the bridge straightens them: the rules,
// ragged from the blur and noise, come out of Tesseract as words of blanks, and a cell's word beside a
// piece of rule went with it into such a word and was lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "GeneratedPages.h"
#include "PageLanguages.h"
#include "PagePreparer.h"
#include "PageText.h"
#include "TesseractEngine.h"
#include "TestPages.h"
#include "ocrbridge.h"
#include "win/codepage.h"

namespace ocrbridge::testing {
namespace {

std::vector<std::string> WordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Whether the words of `cell` stand one after the other, whole, in `line`.
bool HoldsWords(const std::string& line, const std::string& cell) {
  const std::vector<std::string> words = WordsOf(line), wanted = WordsOf(cell);
  if (wanted.empty()) return true;
  for (size_t at = 0; at + wanted.size() <= words.size(); ++at) {
    if (std::equal(wanted.begin(), wanted.end(), words.begin() + static_cast<std::ptrdiff_t>(at)))
      return true;
  }
  return false;
}

// Every cell of a ruled table is read, on scans of several Latin faces, sizes and resolutions turned either
// way (bench/scan_copy: blurred, noisy, a JPEG), each page straightened as the bridge does before reading.
// No line is read that holds no word of the page.
TEST(BlankWords, EveryCellOfATurnedScansTableIsRead) {
  struct Case {
    pagegen::Language language;
    pagegen::FaceStyle style;
    int typeface;
    double points;
    int dpi;
    double degrees;
    uint32_t seed;
  };
  const Case cases[] = {
      {pagegen::Language::French, pagegen::FaceStyle::Sans, 0, 16, 200, -3.3, 2030},
      {pagegen::Language::French, pagegen::FaceStyle::Serif, 0, 14, 200, 2.5, 11},
      {pagegen::Language::English, pagegen::FaceStyle::Sans, 1, 15, 200, -2.8, 12},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 1, 12, 300, 3.1, 13},
      {pagegen::Language::German, pagegen::FaceStyle::Sans, 0, 13, 200, 1.9, 14},
      {pagegen::Language::German, pagegen::FaceStyle::Serif, 0, 16, 150, -3.5, 15},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Sans, 1, 11, 300, -2.2, 16},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Serif, 1, 16, 200, 3.4, 17},
  };
  const TempFolder temp;
  for (const Case& c : cases) {
    pagegen::PageOptions options;
    options.language = c.language;
    options.seed = c.seed;
    options.style = c.style;
    options.typeface = c.typeface;
    options.bodyPoints = c.points;
    options.dpi = c.dpi;
    options.paragraphs = 2;
    options.table = pagegen::TableStyle::Ruled;
    options.heightInches = 6;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    const pagegen::LanguageInfo& info = pagegen::InfoOf(c.language);
    SCOPED_TRACE(::testing::Message()
                 << pagegen::Describe(options) << ", turned " << c.degrees << " degrees");
    ASSERT_GT(pagegen::CountOfKind(page.lines, pagegen::LineKind::TableCell), 0);
    const std::string png = temp / "page.png", scan = temp / "scan.jpg";
    ASSERT_TRUE(page.image.Save(png, imaging::ImageFormat::Png));
    ASSERT_EQ(RunCommand(Quoted(std::string(VTL_SOURCE_DIR) + "/bench/scan_copy") + " " + Quoted(png) + " " +
                         Quoted(scan) + " " + std::to_string(c.degrees) + " " + std::to_string(c.seed)),
              0);
    imaging::Image scanned;
    ASSERT_TRUE(scanned.Load(scan));
    PagePreparer("", true, true).Prepare(scanned, OCR_FLAG_DESKEW);
    TesseractEngine engine("", info.tesseract);
    PageText text;
    ASSERT_TRUE(engine.Recognise(scanned, text));
    std::vector<std::string> read;
    for (const TextLine& line : text.lines) read.push_back(win::Utf16ToUtf8(line.text));
    for (const pagegen::TruthLine& printed : page.lines) {
      if (printed.kind != pagegen::LineKind::TableCell) continue;
      EXPECT_TRUE(std::any_of(read.begin(), read.end(),
                              [&](const std::string& line) { return HoldsWords(line, printed.text); }))
          << "cell \"" << printed.text << "\" not read";
    }
    // A line read holds at least one word printed on the page.
    std::vector<std::string> printedWords;
    for (const pagegen::TruthLine& printed : page.lines) {
      for (const std::string& word : WordsOf(printed.text)) printedWords.push_back(word);
    }
    for (const std::string& line : read) {
      const std::vector<std::string> words = WordsOf(line);
      EXPECT_TRUE(std::any_of(words.begin(), words.end(),
                              [&](const std::string& word) {
                                return std::find(printedWords.begin(), printedWords.end(), word) !=
                                       printedWords.end();
                              }))
          << "made up: \"" << line << "\"";
    }
  }
}

}  // namespace
}  // namespace ocrbridge::testing
