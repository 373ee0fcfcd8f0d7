// A paragraph's last line of one short word, read by Tesseract on generated pages of several faces, sizes
// and resolutions: read alone, "so." came out as "SO." or "50." and "ya." lost its period.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneratedPages.h"
#include "PageLanguages.h"
#include "PageText.h"
#include "TesseractEngine.h"
#include "win/codepage.h"

namespace ocrbridge::testing {
namespace {

struct LoneWordCase {
  pagegen::Language language;
  pagegen::FaceStyle style;
  int typeface;
  double points;
  int dpi;
};

// Each lone word of the page is read as a line of its own, exactly as printed.
TEST(LoneWords, EachIsReadAsPrinted) {
  const LoneWordCase cases[] = {
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 0, 15, 300},
      {pagegen::Language::English, pagegen::FaceStyle::Sans, 0, 12, 400},
      {pagegen::Language::English, pagegen::FaceStyle::Serif, 1, 10, 200},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Serif, 1, 9, 150},
      {pagegen::Language::Spanish, pagegen::FaceStyle::Sans, 1, 8, 400},
      {pagegen::Language::German, pagegen::FaceStyle::Sans, 0, 13, 200},
  };
  int seed = 3;
  for (const LoneWordCase& c : cases) {
    const pagegen::GeneratedPage page = pagegen::GeneratePage(pagegen::ShortLastLinesPage(
        c.language, static_cast<uint32_t>(++seed), c.style, c.typeface, c.points, c.dpi));
    ASSERT_TRUE(page.ok()) << page.error;
    const pagegen::LanguageInfo& info = pagegen::InfoOf(c.language);
    SCOPED_TRACE(::testing::Message() << info.name << " " << c.points << " pt at " << c.dpi << " dpi");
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

}  // namespace
}  // namespace ocrbridge::testing
