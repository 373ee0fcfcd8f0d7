// Rendered Japanese lines read through KV_GLYPHJP32_RecogIdx with the real recog60j and its data, each
// page segmented by Tesseract in the segmenter's place. The many-page comparison with Tesseract is the
// benchmark (bench/glyphjp32_bench).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "JapanesePages.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"

namespace glyphjp::pages {
namespace {

// The first lines of the benchmark's text: kana, kanji, digits, punctuation.
std::string FirstLines(int n) {
  std::ifstream in(std::string(VTL_TEST_DATA) + "/texts/japanese.txt");
  std::string line, text;
  for (int i = 0; i < n && std::getline(in, line); ++i) text += line + "\n";
  return text;
}

TEST(Glyphjp32EndToEnd, ReadsRenderedHorizontalAndVerticalLines) {
  testkit::TempFolder folder("glyphjp32-e2e");
  struct Case {
    bool vertical;
    const char* font;
    double bound;
  } cases[] = {{false, "IPAGothic", 0.1}, {true, "IPAMincho", 0.15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    const std::string text = c.vertical ? FullWidth(FirstLines(2)) : FirstLines(2);
    const std::string tiff = folder.File(std::string(c.vertical ? "v" : "h") + ".tif");
    ASSERT_TRUE(RenderPage(text, c.font, 12, c.vertical, tiff));
    const std::optional<Page> page = ReadPage(tiff);
    ASSERT_TRUE(page.has_value());
    Segmentation segmentation(*page, c.vertical);
    ASSERT_TRUE(segmentation.ok());
    ASSERT_GE(segmentation.lineCount(), 2);
    const auto lines = RecognisePage(*page, segmentation, VTL_JPDATA_DIR);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(static_cast<int>(lines->size()), segmentation.lineCount());
    std::u16string read;
    for (const std::u16string& line : *lines) read += line;
    const double cer = CharacterErrorRate(win::Utf8ToUtf16(text), read);
    EXPECT_LT(cer, c.bound) << win::Utf16ToUtf8(read);
  }
}

TEST(Glyphjp32EndToEnd, CharacterErrorRate) {
  EXPECT_EQ(CharacterErrorRate(u"日本 語", u"日本語\n"), 0.0);
  EXPECT_DOUBLE_EQ(CharacterErrorRate(u"ＡＢ12", u"AB1"), 0.25);
  EXPECT_DOUBLE_EQ(CharacterErrorRate(u"かな", u"かなカナ"), 1.0);
  EXPECT_EQ(CharacterErrorRate(u"", u""), 0.0);
}

}  // namespace
}  // namespace glyphjp::pages
