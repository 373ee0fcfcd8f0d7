// A paragraph's last line of one short word, read by alpha20 on generated English pages of several faces,
// sizes and resolutions: read alone, Tesseract scales the word to its own height, and "so." came out as
// "SO." or "50.", or lost its period. Set at 1.5 or 2 times its size (lines about 1.75 and 2.3 times it
// apart), a paragraph leaves more than a line's height between its lines' ink, and its last word was read
// alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneratedPages.h"
#include "kvexchange.h"
#include "testkit/TestImages.h"

namespace {

using namespace kvx;

struct LoneWordCase {
  pagegen::FaceStyle style;
  int typeface;
  double points;
  int dpi;
  double lineSpacing;  // line pitch over the body size
};

// The text of each line of `region` (Windows-1252 codes; the pages' English is ASCII).
std::vector<std::string> LinesOf(const _regioninfoeng* region) {
  std::vector<std::string> lines;
  for (const _lineinfoeng* line = region->lines; line != nullptr; line = line->next) {
    std::string text;
    for (const _wordinfoeng* word = line->words; word != nullptr; word = word->next) {
      text.append(static_cast<size_t>(word->spacesBefore), ' ');
      for (const _charinfoeng* c = word->chars; c != nullptr; c = c->next) {
        text += static_cast<char>(c->codes[0]);
        EXPECT_GE(c->left, line->left);
        EXPECT_LE(c->right, line->right);
        EXPECT_GE(c->top, line->top);
        EXPECT_LE(c->bottom, line->bottom);
      }
    }
    lines.push_back(text);
  }
  return lines;
}

// The lines alpha20 reads in one block over the page's text, as kvsdk hands a column.
std::vector<std::string> ReadAsOneBlock(const pagegen::GeneratedPage& page) {
  std::vector<uint8_t> bits = testkit::PageBitsOf(page.image);
  const int width = page.image.Width(), height = page.image.Height();
  _recblockeng block{static_cast<int16_t>(height / 20), static_cast<int16_t>(height - height / 20),
                     static_cast<int16_t>(width / 20), static_cast<int16_t>(width - width / 20), nullptr};
  _regioninfoeng* region = KV_ALPHA20_RECOGIMG_ENGSTR(bits.data(), static_cast<short>(width),
                                                      static_cast<short>(height), &block, nullptr, nullptr);
  if (region == nullptr) {
    ADD_FAILURE() << "alpha20 read no region";
    return {};
  }
  std::vector<std::string> read = LinesOf(region);
  KV_ALPHA20_FREERGNINFO_ENGSTR(region);
  return read;
}

// Each lone word of the page's block is read as a line of its own, exactly as printed.
TEST(Alpha20LoneWords, EachIsReadAsPrinted) {
  const LoneWordCase cases[] = {
      {pagegen::FaceStyle::Serif, 0, 15, 300, 1.3},  {pagegen::FaceStyle::Sans, 0, 12, 400, 1.3},
      {pagegen::FaceStyle::Serif, 1, 10, 200, 1.3},  {pagegen::FaceStyle::Sans, 1, 9, 300, 1.3},
      {pagegen::FaceStyle::Serif, 0, 13, 200, 1.3},  {pagegen::FaceStyle::Sans, 0, 12.5, 300, 2.3},
      {pagegen::FaceStyle::Serif, 1, 11, 300, 2.3},  {pagegen::FaceStyle::Sans, 1, 11, 300, 1.75},
      {pagegen::FaceStyle::Serif, 0, 16, 400, 1.75},
  };
  uint32_t seed = 11;
  for (const LoneWordCase& c : cases) {
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(pagegen::Language::English, ++seed, c.style, c.typeface, c.points, c.dpi);
    options.lineSpacing = c.lineSpacing;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message()
                 << (c.style == pagegen::FaceStyle::Serif ? "serif " : "sans ") << c.typeface << ", "
                 << c.points << " pt at " << c.dpi << " dpi, lines " << c.lineSpacing << " apart");
    const std::vector<std::string> read = ReadAsOneBlock(page);
    for (const std::string& missing :
         pagegen::LinesNotReadAsPrinted(page.lines, pagegen::LineKind::LastShort, read))
      ADD_FAILURE() << "\"" << missing << "\" not read as a line";
    EXPECT_GE(pagegen::CountOfKind(page.lines, pagegen::LineKind::LastShort), 2);
  }
}

// A narrow column wraps a long word onto a line of its own and the paragraph's last word onto the next:
// the last word is read beside the line of several words above the long one, as the long word alone gives
// it no paragraph's scale ("so." read alone came out "SO.").
TEST(Alpha20LoneWords, UnderALineOfOneWordIsReadAsPrinted) {
  const LoneWordCase cases[] = {
      {pagegen::FaceStyle::Serif, 0, 12, 300, 2.3},  {pagegen::FaceStyle::Sans, 0, 12, 300, 2.3},
      {pagegen::FaceStyle::Serif, 1, 11, 300, 1.75}, {pagegen::FaceStyle::Sans, 1, 10, 200, 2.3},
      {pagegen::FaceStyle::Serif, 0, 14, 400, 1.3},  {pagegen::FaceStyle::Sans, 0, 9, 300, 1.3},
  };
  for (const LoneWordCase& c : cases) {
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(pagegen::Language::English, 1, c.style, c.typeface, c.points, c.dpi);
    options.lineSpacing = c.lineSpacing;
    options.paragraphs = 1;
    options.paragraphLines = {"answers came back", "misunderstandings", "so."};
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message()
                 << (c.style == pagegen::FaceStyle::Serif ? "serif " : "sans ") << c.typeface << ", "
                 << c.points << " pt at " << c.dpi << " dpi, lines " << c.lineSpacing << " apart");
    for (const std::string& missing :
         pagegen::LinesNotReadAsPrinted(page.lines, pagegen::LineKind::LastShort, ReadAsOneBlock(page)))
      ADD_FAILURE() << "\"" << missing << "\" not read as a line";
  }
}

}  // namespace
