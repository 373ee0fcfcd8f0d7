// Ruled tables on scans turned a few degrees and straightened as the bridge straightens them: the rules,
// ragged from the blur and noise, come out of Tesseract as words of blanks, and a cell's word beside a
// piece of rule went with it into such a word and was lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GeneratedPages.h"
#include "PageLanguages.h"
#include "PagePreparer.h"
#include "PageText.h"
#include "ScanCopy.h"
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

bool HasLetterOrDigit(const std::string& word) {
  return std::any_of(word.begin(), word.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80) != 0; });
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

// Every cell of a ruled table is read on scans (bench/scan_copy: turned either way, blurred, noisy, a JPEG)
// of pages in the four Latin languages drawn as the benchmark draws them (faces, sizes of 8 to 16 points,
// 150 to 400 dpi), each straightened as the bridge does before reading; and the lines that hold cells hold
// no word the page does not print: the dots a faint rule leaves, or the sliver of a letter read before, are
// not read as words of their own.
TEST(BlankWords, EveryCellOfATurnedScansTableIsReadOnce) {
  struct Case {
    pagegen::Language language;
    uint32_t seed;  // the page's options as the benchmark draws them, with a ruled table
    double degrees;
  };
  const Case cases[] = {
      {pagegen::Language::French, 2030, -3.3}, {pagegen::Language::English, 2012, -2.8},
      {pagegen::Language::English, 2013, 3.1}, {pagegen::Language::German, 2014, 1.9},
      {pagegen::Language::German, 2015, -3.5}, {pagegen::Language::Spanish, 2016, -2.2},
      {pagegen::Language::Spanish, 2017, 3.4},
  };
  for (const Case& c : cases) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(c.language, c.seed);
    options.table = pagegen::TableStyle::Ruled;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    const pagegen::LanguageInfo& info = pagegen::InfoOf(c.language);
    SCOPED_TRACE(::testing::Message()
                 << pagegen::Describe(options) << ", turned " << c.degrees << " degrees");
    ASSERT_GT(pagegen::CountOfKind(page.lines, pagegen::LineKind::TableCell), 0);
    imaging::Image scanned;
    ASSERT_TRUE(pagegen::ScanCopyOf(page.image, c.degrees, c.seed, scanned));
    PagePreparer("", true, true).Prepare(scanned, OCR_FLAG_DESKEW);
    TesseractEngine engine("", info.tesseract);
    PageText text;
    ASSERT_TRUE(engine.Recognise(scanned, text));
    std::vector<std::string> read;
    for (const TextLine& line : text.lines) read.push_back(win::Utf16ToUtf8(line.text));
    std::set<std::string> printedWords;
    for (const pagegen::TruthLine& printed : page.lines) {
      for (const std::string& word : WordsOf(printed.text)) printedWords.insert(word);
    }
    std::set<std::string> cellLines;
    for (const pagegen::TruthLine& printed : page.lines) {
      if (printed.kind != pagegen::LineKind::TableCell) continue;
      const auto holder = std::find_if(
          read.begin(), read.end(), [&](const std::string& line) { return HoldsWords(line, printed.text); });
      EXPECT_NE(holder, read.end()) << "cell \"" << printed.text << "\" not read";
      if (holder != read.end()) cellLines.insert(*holder);
    }
    for (const std::string& line : cellLines) {
      for (const std::string& word : WordsOf(line)) {
        EXPECT_TRUE(printedWords.contains(word) || !HasLetterOrDigit(word))
            << "\"" << word << "\" made up in \"" << line << "\"";
      }
    }
  }
}

}  // namespace
}  // namespace ocrbridge::testing
