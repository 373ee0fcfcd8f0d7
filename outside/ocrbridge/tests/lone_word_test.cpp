// A paragraph's last line of one short word, read by Tesseract on generated pages of several faces, sizes
// and resolutions: read alone, "so." came out as "SO." or "50." and "ya." lost its period. Set at 1.5 or 2
// times its size (as a word processor's 1.5 and double spacing set lines about 1.75 and 2.3 times it apart),
// a paragraph leaves more than a line's height between its lines' ink, and its last word was read alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GeneratedPages.h"
#include "InkDrawing.h"
#include "PageLanguages.h"
#include "PagePreparer.h"
#include "PageText.h"
#include "ScanCopy.h"
#include "SquarePixels.h"
#include "TesseractEngine.h"
#include "TestPages.h"
#include "ocrbridge.h"
#include "win/codepage.h"

namespace ocrbridge::testing {
namespace {

struct LoneWordCase {
  pagegen::Language language;
  pagegen::FaceStyle style;
  int typeface;
  double points;
  int dpi;
  double lineSpacing;  // line pitch over the body size
};

// The one-paragraph page of case `c` whose lines are `lines`, read by `engine`: every line is read as
// printed, each a line of its own.
void ExpectParagraphReadAsPrinted(TesseractEngine& engine, const LoneWordCase& c,
                                  const std::vector<std::string>& lines) {
  pagegen::PageOptions options =
      pagegen::ShortLastLinesPage(c.language, 1, c.style, c.typeface, c.points, c.dpi);
  options.lineSpacing = c.lineSpacing;
  options.paragraphs = 1;
  options.paragraphLines = lines;
  const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
  ASSERT_TRUE(page.ok()) << page.error;
  SCOPED_TRACE(::testing::Message() << lines.back() << " " << c.points << " pt at " << c.dpi << " dpi, lines "
                                    << c.lineSpacing << " apart, "
                                    << (c.style == pagegen::FaceStyle::Serif ? "serif " : "sans ")
                                    << c.typeface);
  PageText text;
  ASSERT_TRUE(engine.Recognise(page.image, text));
  std::vector<std::string> read;
  for (const TextLine& line : text.lines) read.push_back(win::Utf16ToUtf8(line.text));
  EXPECT_EQ(read, lines);
}

// Each lone word of the page is read as a line of its own, exactly as printed.
TEST(LoneWords, EachIsReadAsPrinted) {
  const LoneWordCase cases[] = {
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 0, 15, 300, 1.3},
      {pagegen::Language::English, pagegen::FaceStyle::Sans, 0, 12, 400, 1.3},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 1, 10, 200, 1.3},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Serif, 1, 9, 150, 1.3},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Sans, 1, 8, 400, 1.3},
      {pagegen::Language::German, pagegen::FaceStyle::Sans, 0, 13, 200, 1.3},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 0, 12, 300, 2.3},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Sans, 0, 10, 300, 2.3},
      {pagegen::Language::French, pagegen::FaceStyle::Sans, 1, 11, 300, 2.3},
      {pagegen::Language::German, pagegen::FaceStyle::Serif, 0, 9, 300, 1.75},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 1, 11, 150, 1.75},
  };
  int seed = 3;
  for (const LoneWordCase& c : cases) {
    pagegen::PageOptions options = pagegen::ShortLastLinesPage(c.language, static_cast<uint32_t>(++seed),
                                                               c.style, c.typeface, c.points, c.dpi);
    options.lineSpacing = c.lineSpacing;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    const pagegen::LanguageInfo& info = pagegen::InfoOf(c.language);
    SCOPED_TRACE(::testing::Message() << info.name << " " << c.points << " pt at " << c.dpi << " dpi, lines "
                                      << c.lineSpacing << " apart");
    TesseractEngine engine("", info.tesseract);
    PageText text;
    ASSERT_TRUE(engine.Recognise(page.image, text));
    std::vector<std::string> read;
    for (const TextLine& line : text.lines) read.push_back(win::Utf16ToUtf8(line.text));
    for (const std::string& missing :
         pagegen::LinesNotReadAsPrinted(page.lines, pagegen::LineKind::LastShort, read))
      ADD_FAILURE() << "\"" << missing << "\" not read as a line";
    EXPECT_GE(pagegen::CountOfKind(page.lines, pagegen::LineKind::LastShort), 2);
  }
}

// A paragraph's last word with an accent ("sí.", "él."), in several faces, sizes and spacings, is read as
// printed, its accent with it, and no line of the accent alone is left: Tesseract may set the accent apart
// as a line of its own (read "," or "-"), over the word, or beside an ascender as high as it ("él.").
TEST(LoneWords, AnAccentedLoneWordIsReadWithItsAccent) {
  const LoneWordCase cases[] = {
      {pagegen::Language::Spanish, pagegen::FaceStyle::Serif, 0, 12, 300, 2.3},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Sans, 0, 12, 300, 2.3},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Serif, 1, 11, 300, 1.75},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Sans, 1, 10, 200, 1.75},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Serif, 0, 14, 400, 1.3},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Sans, 0, 9, 300, 1.3},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Serif, 1, 16, 150, 2.3},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Sans, 1, 8, 400, 2.3},
  };
  for (const LoneWordCase& c : cases) {
    TesseractEngine engine("", pagegen::InfoOf(c.language).tesseract);
    for (const char* word : {"sí.", "mí.", "él.", "tú."})
      ExpectParagraphReadAsPrinted(engine, c, {"la respuesta que nos dieron", "al final fue que", word});
  }
}

// A paragraph's last word that reaches under its baseline and has the dot of a "j" ("ja.", "jo.") is taller
// than lines above it without descenders, yet of their size, not a heading: it is read beside the line
// above like any lone word (read alone, "ja." came out as "1a.").
TEST(LoneWords, ALoneWordTallerThanTheLineAboveByItsDescenderIsReadInItsParagraph) {
  const LoneWordCase cases[] = {
      {pagegen::Language::German, pagegen::FaceStyle::Serif, 0, 12, 300, 1.3},
      {pagegen::Language::German, pagegen::FaceStyle::Serif, 1, 10, 200, 1.75},
      {pagegen::Language::German, pagegen::FaceStyle::Sans, 0, 8, 400, 1.3},
      {pagegen::Language::German, pagegen::FaceStyle::Sans, 1, 14, 150, 2.3},
      {pagegen::Language::German, pagegen::FaceStyle::Serif, 0, 16, 200, 2.3},
      {pagegen::Language::German, pagegen::FaceStyle::Sans, 0, 11, 300, 1.75},
      {pagegen::Language::German, pagegen::FaceStyle::Serif, 1, 9, 400, 1.3},
      {pagegen::Language::German, pagegen::FaceStyle::Sans, 1, 13, 300, 1.3},
  };
  for (const LoneWordCase& c : cases) {
    TesseractEngine engine("", pagegen::InfoOf(c.language).tesseract);
    // No line above descends under its baseline.
    for (const char* word : {"ja.", "jo."})
      ExpectParagraphReadAsPrinted(engine, c, {"will sich am Ende des Monats", "wieder treffen.", word});
  }
}

// Read again beside its lone word, a long line may join or part its words otherwise than on the page ("in
// a" read "ina"): the lone word is told from the line's words by where it stands, not by their count
// (counted, "so." was taken for a word of the line and kept its reading alone, "50."). A reading beside the
// line that only leaves out a mark of the word ("up" for "up.", a period of a pixel or two) does not replace
// it.
TEST(LoneWords, ALoneWordIsReadWhereTheLineBesideItReadsWithOtherWordBreaks) {
  struct Case {
    int typeface;  // serif
    double points;
    int dpi;
    const char* above;
    const char* word;
  };
  const char* const blueFolder =
      "fishing boats return. The committee agreed to meet again at the end of the month. He kept his "
      "notes in a blue";
  const char* const salesGrew =
      "The report shows that sales grew by twelve percent last year. He kept his notes in a blue";
  const Case cases[] = {
      {0, 8, 150, blueFolder, "so."}, {2, 10, 150, blueFolder, "so."}, {0, 9, 150, salesGrew, "up."},
      {2, 9, 200, blueFolder, "so."}, {1, 8, 200, salesGrew, "up."},
  };
  TesseractEngine engine("", pagegen::InfoOf(pagegen::Language::English).tesseract);
  for (const Case& c : cases) {
    // Lines of a letter across a wide page.
    pagegen::PageOptions options = pagegen::ShortLastLinesPage(
        pagegen::Language::English, 1, pagegen::FaceStyle::Serif, c.typeface, c.points, c.dpi);
    options.widthInches = 8.27, options.heightInches = 3;
    options.paragraphs = 1;
    options.paragraphLines = {
        "He kept his notes in a blue folder on the kitchen table. Workers repaired the roof of the", c.above,
        c.word};
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(pagegen::Describe(options));
    PageText text;
    ASSERT_TRUE(engine.Recognise(page.image, text));
    ASSERT_EQ(text.lines.size(), options.paragraphLines.size());
    EXPECT_EQ(win::Utf16ToUtf8(text.lines.back().text), c.word);
  }
}

// A rule a little left of a paragraph's last word (a table's or a column's, a fifth of a line height away)
// stays out of the line on the page, but the band copied beside the line above reaches over it: read there
// as "|" or "[", it is no part of the word, and the word is read as printed.
TEST(LoneWords, ARuleBesideALoneWordIsNoPartOfIt) {
  const LoneWordCase cases[] = {
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 0, 12, 300, 1.3},
      {pagegen::Language::German, pagegen::FaceStyle::Sans, 0, 10, 200, 1.3},
      {pagegen::Language::French, pagegen::FaceStyle::Sans, 1, 11, 150, 1.3},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 2, 9, 200, 2.3},
  };
  for (const LoneWordCase& c : cases) {
    TesseractEngine engine("", pagegen::InfoOf(c.language).tesseract);
    for (const char* word : {"me", "of.", "nt"}) {
      pagegen::PageOptions options =
          pagegen::ShortLastLinesPage(c.language, 1, c.style, c.typeface, c.points, c.dpi);
      options.lineSpacing = c.lineSpacing;
      options.paragraphs = 1;
      options.marginInches = 0.8;
      options.paragraphLines = {"la respuesta que nos dieron", "al final fue que", word};
      pagegen::GeneratedPage page = pagegen::GeneratePage(options);
      ASSERT_TRUE(page.ok()) << page.error;
      const pagegen::Box box = page.lines.back().box;
      const int height = page.lines.front().box.bottom - page.lines.front().box.top;
      const int x = box.left - height / 5;
      pagegen::FillBox(page.image, {x - std::max(1, height / 12), box.top - height, x, box.bottom + height});
      SCOPED_TRACE(::testing::Message() << word << " " << c.points << " pt at " << c.dpi << " dpi");
      PageText text;
      ASSERT_TRUE(engine.Recognise(page.image, text));
      ASSERT_FALSE(text.lines.empty());
      EXPECT_EQ(win::Utf16ToUtf8(text.lines.back().text), word);
    }
  }
}

// On a fax (200 x 100 dpi, read on its copy with square pixels), a paragraph's last word loses the shape of
// its small letters: an "s" with its gaps closed was read "8", beside the line above too ("so." as "80."),
// and a period, two rows of pixels taller than wide, ","  ("sí," for "sí."). Letters no taller than small
// letters are no capitals or digits, and a mark on the baseline is no comma: each word is read as printed,
// a comma that reaches under the baseline stays one, and digits as tall as capitals stay digits.
TEST(LoneWords, ALoneWordOnAFaxIsReadAsPrinted) {
  struct Case {
    pagegen::Language language;
    pagegen::FaceStyle style;
    int typeface;
    double points;
    double lineSpacing;  // which rows of the word the fax keeps
    std::vector<std::string> lines;
  };
  const std::vector<std::string> english = {"high after the storm, so the old bridge stayed closed.",
                                            "the kitchen table. Heavy snow is expected in the hills"};
  const std::vector<std::string> spanish = {"El informe muestra que las ventas crecieron un",
                                            "doce por ciento. El comité acordó reunirse otra vez. El"};
  const auto with = [](std::vector<std::string> lines, const char* word) {
    lines.emplace_back(word);
    return lines;
  };
  const Case cases[] = {
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 2, 10, 1.3, with(english, "so.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 2, 10, 1.25, with(english, "so.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 2, 10, 1.4, with(english, "so.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 2, 10, 1.45, with(english, "so.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 2, 12, 1.3, with(english, "so.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 0, 11, 1.3, with(english, "so.")},
      {pagegen::Language::English, pagegen::FaceStyle::Sans, 0, 9, 1.3, with(english, "so.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 1, 14, 1.3, with(english, "so.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 2, 9, 1.3, with(english, "so.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 2, 11, 1.3, with(english, "so.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 2, 8, 1.3, with(english, "so.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 0, 9, 1.3, with(english, "so.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 0, 10, 1.3, with(english, "up.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 2, 10, 1.3, with(english, "us.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 2, 10, 1.3, with(english, "it.")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 2, 10, 1.3, with(english, "so,")},
      {pagegen::Language::English, pagegen::FaceStyle::Sans, 1, 12, 1.3, with(english, "so,")},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 2, 12, 1.3, with(english, "50.")},
      {pagegen::Language::English, pagegen::FaceStyle::Sans, 0, 11, 1.3, with(english, "80.")},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Serif, 2, 12, 1.3, with(spanish, "sí.")},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Serif, 2, 9, 1.3, with(spanish, "sí.")},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Serif, 0, 16, 1.3, with(spanish, "sí.")},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Sans, 1, 10, 1.3, with(spanish, "yo.")},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Sans, 0, 13, 1.3, with(spanish, "ya.")},
  };
  for (const Case& c : cases) {
    TesseractEngine engine("", pagegen::InfoOf(c.language).tesseract);
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(c.language, 1, c.style, c.typeface, c.points, 200);
    options.fax = true;
    options.lineSpacing = c.lineSpacing;
    options.paragraphs = 1;
    options.paragraphLines = c.lines;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message() << c.lines.back() << " on a fax, " << pagegen::Describe(options));
    const std::optional<SquareCopy> square = SquareCopy::Of(page.image);
    ASSERT_TRUE(square);
    PageText text;
    ASSERT_TRUE(engine.Recognise(square->image(), text));
    ASSERT_FALSE(text.lines.empty());
    EXPECT_EQ(win::Utf16ToUtf8(text.lines.back().text), c.lines.back());
  }
}

// On a fax, beside the line above, the "o" of a paragraph's last word was read "q" ("oui." as "qui."),
// where read alone it was read right: a reading that gives the word a letter reaching under the baseline
// where its ink does not is not taken. Words whose letters do reach under it keep them.
TEST(LoneWords, ALoneWordOnAFaxGetsNoDescenderItsInkLacks) {
  struct Case {
    pagegen::FaceStyle style;
    int typeface;
    double points;
    const char* word;
  };
  const std::vector<std::string> above = {
      "nouveau bureau se trouve au troisième étage, près du jardin. Elle se promenait",
      "le long du port en regardant rentrer les"};
  const Case cases[] = {
      {pagegen::FaceStyle::Sans, 0, 9, "oui."},    {pagegen::FaceStyle::Serif, 0, 9, "oui."},
      {pagegen::FaceStyle::Serif, 1, 10, "oui."},  {pagegen::FaceStyle::Sans, 0, 11, "oui."},
      {pagegen::FaceStyle::Serif, 2, 12, "oui."},  {pagegen::FaceStyle::Sans, 0, 9, "eux."},
      {pagegen::FaceStyle::Serif, 0, 10, "ici."},  {pagegen::FaceStyle::Sans, 0, 9, "quoi."},
      {pagegen::FaceStyle::Serif, 0, 9, "pays."},  {pagegen::FaceStyle::Sans, 1, 10, "jour."},
      {pagegen::FaceStyle::Serif, 1, 12, "quoi."},
  };
  TesseractEngine engine("", pagegen::InfoOf(pagegen::Language::French).tesseract);
  for (const Case& c : cases) {
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(pagegen::Language::French, 1, c.style, c.typeface, c.points, 200);
    options.fax = true;
    options.paragraphs = 1;
    options.paragraphLines = above;
    options.paragraphLines.emplace_back(c.word);
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message() << c.word << " on a fax, " << pagegen::Describe(options));
    const std::optional<SquareCopy> square = SquareCopy::Of(page.image);
    ASSERT_TRUE(square);
    PageText text;
    ASSERT_TRUE(engine.Recognise(square->image(), text));
    ASSERT_FALSE(text.lines.empty());
    EXPECT_EQ(win::Utf16ToUtf8(text.lines.back().text), c.word);
  }
}

// The same on faxes of whole pages drawn as the benchmark draws them (French, Nimbus Sans and Roman at
// 9 points, paragraphs ending in "oui."): every paragraph's last word is read as printed.
TEST(LoneWords, TheLoneWordsOfWholeFaxPagesGetNoDescenderTheirInkLacks) {
  TesseractEngine engine("", pagegen::InfoOf(pagegen::Language::French).tesseract);
  for (const uint32_t seed : {1088u, 1169u}) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(pagegen::Language::French, seed);
    options.fax = true;
    options.dpi = 200;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message() << pagegen::Describe(options));
    ASSERT_GT(pagegen::CountOfKind(page.lines, pagegen::LineKind::LastShort), 0);
    const std::optional<SquareCopy> square = SquareCopy::Of(page.image);
    ASSERT_TRUE(square);
    PageText text;
    ASSERT_TRUE(engine.Recognise(square->image(), text));
    for (const pagegen::TruthLine& printed : page.lines) {
      if (printed.kind != pagegen::LineKind::LastShort) continue;
      EXPECT_TRUE(
          std::any_of(text.lines.begin(), text.lines.end(),
                      [&](const TextLine& line) { return win::Utf16ToUtf8(line.text) == printed.text; }))
          << "\"" << printed.text << "\" not read";
    }
  }
}

// The image the bridge reads of `page`: a scan copy of it (bench/scan_copy, turned `degrees`, its noise from
// `seed`) straightened as the bridge straightens it, or a fax's copy with square pixels, or the page.
bool ImageAsRead(const pagegen::GeneratedPage& page, bool scanned, double degrees, uint32_t seed,
                 imaging::Image& image) {
  if (scanned) {
    if (!pagegen::ScanCopyOf(page.image, degrees, seed, image)) return false;
    PagePreparer("", true, true).Prepare(image, OCR_FLAG_DESKEW);
    return true;
  }
  if (page.image.BitsPerPixel() == 1) {
    const std::optional<SquareCopy> square = SquareCopy::Of(page.image);
    if (!square) return false;
    image = square->image();
    return true;
  }
  image = page.image;
  return true;
}

// Paragraphs ending in a line of one short word of small letters ("ici.", "oui.", "so.", "ya."), in serif
// and sans faces of 10 to 16 points at 150 to 400 dpi, clean, scanned (bench/scan_copy: turned, blurred,
// noisy, a JPEG, straightened as the bridge straightens it) and sent as faxes; among them a page drawn as the
// benchmark draws it (Nimbus Sans 15 pt at 400 dpi). Read alone there, "ici." lost the dots of its "i"s and
// came out as "ICI."; read beside the line above it was read as printed but thrown away, the line model's
// box of its first "i" a pixel wide and ending where the word's ink starts, as if ink before the word had
// been read. Every short last line is read as printed.
TEST(LoneWords, LoneWordsOfSmallLettersAreReadAsPrintedOnCleanScannedAndFaxedPages) {
  enum class Form { Clean, Scan, Fax, BenchmarkPage };
  struct Case {
    pagegen::Language language;
    pagegen::FaceStyle style;
    int typeface;
    double points;
    int dpi;
    Form form;
    uint32_t seed;
  };
  const Case cases[] = {
      {pagegen::Language::French, pagegen::FaceStyle::Sans, 0, 15, 400, Form::BenchmarkPage, 10097},
      {pagegen::Language::French, pagegen::FaceStyle::Sans, 0, 15, 400, Form::Clean, 1},
      {pagegen::Language::French, pagegen::FaceStyle::Serif, 2, 10, 150, Form::Clean, 5},
      {pagegen::Language::English, pagegen::FaceStyle::Sans, 0, 15, 400, Form::Clean, 6},
      {pagegen::Language::French, pagegen::FaceStyle::Sans, 0, 14, 300, Form::Scan, 9},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Sans, 0, 16, 400, Form::Scan, 12},
      {pagegen::Language::German, pagegen::FaceStyle::Serif, 0, 10, 150, Form::Scan, 13},
      {pagegen::Language::French, pagegen::FaceStyle::Serif, 0, 12, 200, Form::Fax, 15},
      {pagegen::Language::English, pagegen::FaceStyle::Sans, 2, 16, 200, Form::Fax, 16},
  };
  int printed = 0;
  std::string misread;
  for (const Case& c : cases) {
    pagegen::PageOptions options =
        c.form == Form::BenchmarkPage
            ? pagegen::RandomPageOptions(c.language, c.seed)
            : pagegen::ShortLastLinesPage(c.language, c.seed, c.style, c.typeface, c.points, c.dpi);
    options.fax = c.form == Form::Fax;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    const std::string described = pagegen::Describe(options) + (c.form == Form::Scan ? ", scanned" : "");
    SCOPED_TRACE(described);
    imaging::Image image;
    ASSERT_TRUE(ImageAsRead(page, c.form == Form::Scan, 1.5, c.seed, image));
    TesseractEngine engine("", pagegen::InfoOf(c.language).tesseract);
    PageText text;
    ASSERT_TRUE(engine.Recognise(image, text));
    std::vector<std::string> read;
    for (const TextLine& line : text.lines) read.push_back(win::Utf16ToUtf8(line.text));
    printed += pagegen::CountOfKind(page.lines, pagegen::LineKind::LastShort);
    for (const std::string& line :
         pagegen::LinesNotReadAsPrinted(page.lines, pagegen::LineKind::LastShort, read))
      misread += described + ": " + line + "\n";
  }
  EXPECT_GT(printed, 30);
  EXPECT_EQ(misread, "") << "of " << printed << " short last lines";
}

// Whole pages as users bring them, each paragraph ending in "so.", "ja." and the like under a bold heading:
// a fax of DejaVu Sans 10.5 pt, whose small letters rise more than four fifths of the line above's ascent
// ("so." read "50." beside the line above), and a scan of two columns of P052 13.5 pt at 150 dpi, where
// "so." was read "$0." alone and beside the line above, and with capitals and digits ruled out lost its
// "o" there, and "ja." read "ja-", its period a hyphen; and a page of Nimbus Roman 10.5 pt at 400 dpi in
// grey, whose "ja." was read "Ja." alone and right beside the line above, but that reading thrown away: the
// line model's box of its "a" took in the hook of the "j" under the baseline, and the "j" seemed to have no
// descender. Every paragraph's last word is read as printed.
TEST(LoneWords, LoneWordsOfSmallLettersReadAsCapitalsDigitsOrSignsAreReadAsPrinted) {
  struct Case {
    pagegen::Language language;
    uint32_t seed;
    pagegen::FaceStyle style;
    double points, headingPoints;
    int columns;
    int dpi;
    pagegen::Ink ink;
    bool fax;
    double scanDegrees;  // 0: not scanned
  };
  const Case cases[] = {
      {pagegen::Language::German, 20128, pagegen::FaceStyle::Sans, 10.5, 16.8, 1, 200, pagegen::Ink::Bilevel,
       true, 0},
      {pagegen::Language::German, 20073, pagegen::FaceStyle::Serif, 13.5, 16.2, 2, 150,
       pagegen::Ink::Coverage, false, 0.8},
      {pagegen::Language::German, 11188, pagegen::FaceStyle::Serif, 10.5, 0, 1, 400, pagegen::Ink::Coverage,
       false, 0},
  };
  std::string misread;
  for (const Case& c : cases) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(c.language, c.seed);
    options.lastLineShort = true;
    options.style = c.style;
    options.bodyPoints = c.points;
    options.headingPoints = c.headingPoints;
    options.columns = c.columns;
    options.dpi = c.dpi;
    options.ink = c.ink;
    options.fax = c.fax;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    const std::string described = pagegen::Describe(options) + (c.scanDegrees != 0 ? ", scanned" : "");
    SCOPED_TRACE(described);
    imaging::Image image;
    ASSERT_TRUE(ImageAsRead(page, c.scanDegrees != 0, c.scanDegrees, c.seed, image));
    TesseractEngine engine("", pagegen::InfoOf(c.language).tesseract);
    PageText text;
    ASSERT_TRUE(engine.Recognise(image, text));
    std::vector<std::string> read;
    for (const TextLine& line : text.lines) read.push_back(win::Utf16ToUtf8(line.text));
    ASSERT_GT(pagegen::CountOfKind(page.lines, pagegen::LineKind::LastShort), 3);
    for (const std::string& line :
         pagegen::LinesNotReadAsPrinted(page.lines, pagegen::LineKind::LastShort, read))
      misread += described + ": " + line + "\n";
  }
  EXPECT_EQ(misread, "");
}

}  // namespace
}  // namespace ocrbridge::testing
