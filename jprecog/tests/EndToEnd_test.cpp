// Rendered Japanese lines read through KV_GLYPHJP32_RecogIdx with the real recog60j and its data, each
// page segmented by Tesseract in the segmenter's place. The many-page comparison with Tesseract is the
// benchmark (bench/glyphjp32_bench).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "JapanesePages.h"
#include "glyphjp32.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"

namespace glyphjp::pages {
namespace {

// The first lines of the benchmark's text: kana, kanji, digits, punctuation.
std::string FirstLines(int n) {
  std::ifstream in(GLYPHJP32_TEXTS_DIR "/japanese.txt");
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

// Joins boxes `first` and `first + 1` of every line into one box, as a segmenter does with touching
// characters.
void JoinBoxes(Segmentation& segmentation, int first) {
  for (kvx::_seg_lineinfo* line = segmentation.regions()->lines; line != nullptr; line = line->next) {
    kvx::_seg_charinfo* box = line->boxes;
    for (int i = 0; i < first && box != nullptr; ++i) box = box->next;
    if (box == nullptr || box->next == nullptr) continue;
    const kvx::_seg_charinfo* next = box->next;
    box->right = next->right;
    box->top = std::min(box->top, next->top);
    box->bottom = std::max(box->bottom, next->bottom);
    box->next = next->next;
    --line->boxCount;
  }
}

TEST(Glyphjp32EndToEnd, TheSplitterSeparatesCharactersInOneBox) {
  testkit::TempFolder folder("glyphjp32-e2e");
  const std::string text = "東京都千代田区\n会議室の資料\n";
  const std::string tiff = folder.File("joined.tif");
  ASSERT_TRUE(RenderPage(text, "IPAGothic", 12, false, tiff));
  const std::optional<Page> page = ReadPage(tiff);
  ASSERT_TRUE(page.has_value());
  Segmentation segmentation(*page, false);
  ASSERT_TRUE(segmentation.ok());
  JoinBoxes(segmentation, 1);  // 京都, 議室
  JoinBoxes(segmentation, 3);  // 代田, 資料
  auto read = [&](bool split) {
    KV_GLYPHJP32_EnableSplit2(split ? 1 : 0);
    const auto lines = RecognisePage(*page, segmentation, VTL_JPDATA_DIR);
    std::u16string all;
    if (lines) {
      for (const std::u16string& line : *lines) all += line;
    }
    return all;
  };
  const std::u16string reference = win::Utf8ToUtf16(text);
  const std::u16string whole = read(false), split = read(true);
  // Without the splitter each joined box is one character; with it, at most one pair stays whole (a
  // pair that reads well enough as one kanji is not tried).
  EXPECT_EQ(Normalised(whole).size(), Normalised(reference).size() - 4);
  EXPECT_LE(CharacterErrorRate(reference, split), 2.0 / 13) << win::Utf16ToUtf8(split);
  EXPECT_LT(CharacterErrorRate(reference, split), CharacterErrorRate(reference, whole) - 0.1);
}

TEST(Glyphjp32EndToEnd, CharacterErrorRate) {
  EXPECT_EQ(CharacterErrorRate(u"日本 語", u"日本語\n"), 0.0);
  EXPECT_DOUBLE_EQ(CharacterErrorRate(u"ＡＢ12", u"AB1"), 0.25);
  EXPECT_DOUBLE_EQ(CharacterErrorRate(u"かな", u"かなカナ"), 1.0);
  EXPECT_EQ(CharacterErrorRate(u"", u""), 0.0);
}

}  // namespace
}  // namespace glyphjp::pages
