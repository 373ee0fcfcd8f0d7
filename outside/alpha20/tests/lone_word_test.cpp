// A paragraph's last line of one short word, read by alpha20 on generated English pages of several faces,
// sizes and resolutions: read alone, Tesseract scales the word to its own height, and "so." came out as
// "SO." or "50.", or lost its period. Set at 1.5 or 2 times its size (lines about 1.75 and 2.3 times it
// apart), a paragraph leaves more than a line's height between its lines' ink, and its last word was read
// alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GeneratedPages.h"
#include "PageCases.h"
#include "ScanCopy.h"
#include "imaging/Image.h"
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
std::vector<std::string> ReadAsOneBlock(const imaging::Image& image) {
  std::vector<uint8_t> bits = testkit::PageBitsOf(image);
  const int width = image.Width(), height = image.Height();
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

// The lines alpha20 reads in the blocks the layout may give a page of paragraphs: each paragraph's last line
// of one word a block of its own, the lines between one block, each block just round its lines' ink.
// `image` is the page (`options`) at `dpi`.
std::vector<std::string> ReadLoneWordsAsBlocks(const pagegen::GeneratedPage& page,
                                               const imaging::Image& image,
                                               const pagegen::PageOptions& options, int dpi) {
  std::vector<uint8_t> bits = testkit::PageBitsOf(image);
  const int width = image.Width(), height = image.Height();
  const int margin = std::max(2, dpi / 100);
  std::vector<_recblockeng> blocks;
  bool open = false;
  for (const pagegen::TruthLine& line : page.lines) {
    const bool alone = line.kind == pagegen::LineKind::LastShort;
    const pagegen::Box at = pagegen::BoxAt(line.box, options, dpi);
    const _recblockeng box{
        static_cast<int16_t>(at.top - margin), static_cast<int16_t>(at.bottom - 1 + margin),
        static_cast<int16_t>(at.left - margin), static_cast<int16_t>(at.right - 1 + margin), nullptr};
    if (alone || !open) {
      blocks.push_back(box);
    } else {
      _recblockeng& block = blocks.back();
      block.top = std::min(block.top, box.top);
      block.bottom = std::max(block.bottom, box.bottom);
      block.left = std::min(block.left, box.left);
      block.right = std::max(block.right, box.right);
    }
    open = !alone;
  }
  for (size_t i = 0; i + 1 < blocks.size(); ++i) blocks[i].next = &blocks[i + 1];
  if (blocks.empty()) return {};
  _regioninfoeng* regions = KV_ALPHA20_RECOGIMG_ENGSTR(
      bits.data(), static_cast<short>(width), static_cast<short>(height), blocks.data(), nullptr, nullptr);
  std::vector<std::string> read;
  for (const _regioninfoeng* region = regions; region != nullptr; region = region->next) {
    const std::vector<std::string> lines = LinesOf(region);
    read.insert(read.end(), lines.begin(), lines.end());
  }
  KV_ALPHA20_FREERGNINFO_ENGSTR(regions);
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
    const std::vector<std::string> read = ReadAsOneBlock(page.image);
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
         pagegen::LinesNotReadAsPrinted(page.lines, pagegen::LineKind::LastShort, ReadAsOneBlock(page.image)))
      ADD_FAILURE() << "\"" << missing << "\" not read as a line";
  }
}

// A paragraph's last word the layout set apart as a block of its own is read beside the paragraph's last
// line, in the block over it: read alone, Tesseract scaled "so." to the height of capitals ("SO.").
TEST(Alpha20LoneWords, AsABlockOfItsOwnIsReadAsPrinted) {
  const LoneWordCase cases[] = {
      {pagegen::FaceStyle::Serif, 0, 12, 300, 1.3},  {pagegen::FaceStyle::Sans, 0, 12.5, 150, 2.3},
      {pagegen::FaceStyle::Serif, 1, 10, 200, 1.3},  {pagegen::FaceStyle::Sans, 1, 9, 300, 1.3},
      {pagegen::FaceStyle::Serif, 0, 16, 150, 1.75}, {pagegen::FaceStyle::Sans, 0, 8, 300, 1.3},
      {pagegen::FaceStyle::Serif, 1, 14, 200, 2.3},  {pagegen::FaceStyle::Sans, 1, 11, 200, 1.75},
      {pagegen::FaceStyle::Serif, 0, 11, 300, 1.3},  {pagegen::FaceStyle::Serif, 0, 13, 300, 2.0},
      {pagegen::FaceStyle::Sans, 0, 12.5, 150, 2.0}, {pagegen::FaceStyle::Serif, 1, 12, 300, 1.3},
      {pagegen::FaceStyle::Sans, 0, 12, 300, 1.3},
  };
  for (const LoneWordCase& c : cases) {
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(pagegen::Language::English, 1, c.style, c.typeface, c.points, c.dpi);
    options.lineSpacing = c.lineSpacing;
    options.paragraphs = 3;
    options.paragraphLines = {"after the storm, and the river was", "so."};
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message()
                 << (c.style == pagegen::FaceStyle::Serif ? "serif " : "sans ") << c.typeface << ", "
                 << c.points << " pt at " << c.dpi << " dpi, lines " << c.lineSpacing << " apart");
    for (const std::string& missing :
         pagegen::LinesNotReadAsPrinted(page.lines, pagegen::LineKind::LastShort,
                                        ReadLoneWordsAsBlocks(page, page.image, options, c.dpi)))
      ADD_FAILURE() << "\"" << missing << "\" not read as a line";
    EXPECT_EQ(pagegen::CountOfKind(page.lines, pagegen::LineKind::LastShort), 3);
  }
}

// Faxes of every serif and sans face at 8 to 12 pt, brought to 300 dpi with square pixels as kvsdk hands a
// fax over: each lone word is read as a line of its own, exactly as printed.
TEST(Alpha20LoneWords, OnFaxesAreReadAsPrinted) {
  const LoneWordCase cases[] = {
      {pagegen::FaceStyle::Serif, 0, 10, 200, 1.3}, {pagegen::FaceStyle::Serif, 1, 9, 200, 1.3},
      {pagegen::FaceStyle::Serif, 2, 10, 200, 1.3}, {pagegen::FaceStyle::Serif, 2, 12, 200, 1.3},
      {pagegen::FaceStyle::Sans, 0, 9, 200, 1.3},   {pagegen::FaceStyle::Sans, 1, 11, 200, 1.3},
      {pagegen::FaceStyle::Serif, 2, 9, 200, 1.3},  {pagegen::FaceStyle::Serif, 1, 12, 200, 1.3},
      {pagegen::FaceStyle::Sans, 0, 10, 200, 1.3},
  };
  uint32_t seed = 60;
  for (const LoneWordCase& c : cases) {
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(pagegen::Language::English, ++seed, c.style, c.typeface, c.points, c.dpi);
    options.fax = true;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message() << (c.style == pagegen::FaceStyle::Serif ? "serif " : "sans ")
                                      << c.typeface << ", " << c.points << " pt fax");
    imaging::Image image = page.image;
    ASSERT_TRUE(pagegen::ResampledTo(image, options, 300) && image.Threshold(128));
    const std::vector<std::string> read = ReadAsOneBlock(image);
    for (const std::string& missing :
         pagegen::LinesNotReadAsPrinted(page.lines, pagegen::LineKind::LastShort, read))
      ADD_FAILURE() << "\"" << missing << "\" not read as a line";
    EXPECT_GE(pagegen::CountOfKind(page.lines, pagegen::LineKind::LastShort), 2);
  }
}

// Paragraphs of one line of several words and a lone last word, set at 1.75 to 2.3 times their size: the
// paragraph has no pitch of its own to measure, the line before its first being the paragraph over it, whose
// last line is of one word too (the first paragraph's line before is the page's heading). The pitch across
// the space between the paragraphs is no less than the paragraph's own: read beside the line above, each lone
// word is read as printed, on clean pages and on scans (bench/scan_copy's blur, noise and JPEG, brought to
// 300 dpi as kvsdk hands them over), whether the layout gives it in the paragraph's block or as a block of
// its own. Read alone, "so." came out "SO,".
TEST(Alpha20LoneWords, UnderAParagraphsOnlyLineIsReadAsPrinted) {
  struct Case {
    LoneWordCase print;
    bool scanned;
  };
  const Case cases[] = {
      {{pagegen::FaceStyle::Serif, 0, 10, 200, 2.0}, true},
      {{pagegen::FaceStyle::Serif, 1, 11, 200, 1.75}, true},
      {{pagegen::FaceStyle::Sans, 0, 12, 200, 2.3}, true},
      {{pagegen::FaceStyle::Sans, 1, 10, 200, 2.0}, true},
      {{pagegen::FaceStyle::Serif, 2, 12, 200, 2.3}, true},
      {{pagegen::FaceStyle::Serif, 0, 13, 300, 2.0}, false},
      {{pagegen::FaceStyle::Sans, 0, 12.5, 150, 2.3}, false},
      {{pagegen::FaceStyle::Serif, 1, 9, 300, 1.75}, false},
      {{pagegen::FaceStyle::Sans, 1, 14, 150, 2.0}, false},
  };
  uint32_t seed = 70;
  for (const Case& c : cases) {
    pagegen::PageOptions options = pagegen::ShortLastLinesPage(
        pagegen::Language::English, ++seed, c.print.style, c.print.typeface, c.print.points, c.print.dpi);
    options.lineSpacing = c.print.lineSpacing;
    options.headingPoints = 1.5 * c.print.points;
    options.paragraphs = 3;
    options.paragraphLines = {"He kept his notes in a blue folder on the table.", "so."};
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message()
                 << (c.print.style == pagegen::FaceStyle::Serif ? "serif " : "sans ") << c.print.typeface
                 << ", " << c.print.points << " pt at " << c.print.dpi << " dpi, lines "
                 << c.print.lineSpacing << " apart" << (c.scanned ? ", scanned" : ""));
    imaging::Image image = page.image;
    if (c.scanned) {
      ASSERT_TRUE(pagegen::ScanCopyOf(page.image, 0, seed, image));
    }
    ASSERT_TRUE(pagegen::ResampledTo(image, options, 300) && image.Threshold(128));
    for (const std::vector<std::string>& read :
         {ReadAsOneBlock(image), ReadLoneWordsAsBlocks(page, image, options, 300)}) {
      for (const std::string& missing :
           pagegen::LinesNotReadAsPrinted(page.lines, pagegen::LineKind::LastShort, read))
        ADD_FAILURE() << "\"" << missing << "\" not read as a line";
    }
    EXPECT_EQ(pagegen::CountOfKind(page.lines, pagegen::LineKind::LastShort), 3);
  }
}

// The cells of a ruled table, each a block of its own as the layout gives them, one word over another as a
// paragraph's lines are: a cell's word is read alone, not beside the cell over it, whose rule lies between
// them (read with it, "Total" came out "total" and a word took in the rule's pieces: "Station |").
TEST(Alpha20LoneWords, TheCellsOfARuledTableAreReadAlone) {
  const LoneWordCase cases[] = {
      {pagegen::FaceStyle::Serif, 0, 12, 300, 1.3}, {pagegen::FaceStyle::Sans, 0, 12.5, 150, 1.3},
      {pagegen::FaceStyle::Serif, 1, 10, 200, 1.3}, {pagegen::FaceStyle::Sans, 1, 9, 300, 1.3},
      {pagegen::FaceStyle::Serif, 0, 16, 150, 1.3}, {pagegen::FaceStyle::Sans, 0, 14, 200, 1.3},
  };
  uint32_t seed = 40;
  for (const LoneWordCase& c : cases) {
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(pagegen::Language::English, ++seed, c.style, c.typeface, c.points, c.dpi);
    options.table = pagegen::TableStyle::Ruled;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message() << (c.style == pagegen::FaceStyle::Serif ? "serif " : "sans ")
                                      << c.typeface << ", " << c.points << " pt at " << c.dpi << " dpi");
    std::vector<uint8_t> bits = testkit::PageBitsOf(page.image);
    const int margin = std::max(2, page.image.XDpi() / 100);
    std::vector<_recblockeng> blocks;
    for (const pagegen::TruthLine& line : page.lines) {
      if (line.kind != pagegen::LineKind::TableCell) continue;
      blocks.push_back({static_cast<int16_t>(line.box.top - margin),
                        static_cast<int16_t>(line.box.bottom - 1 + margin),
                        static_cast<int16_t>(line.box.left - margin),
                        static_cast<int16_t>(line.box.right - 1 + margin), nullptr});
    }
    ASSERT_GE(blocks.size(), 4u);
    for (size_t i = 0; i + 1 < blocks.size(); ++i) blocks[i].next = &blocks[i + 1];
    _regioninfoeng* regions =
        KV_ALPHA20_RECOGIMG_ENGSTR(bits.data(), static_cast<short>(page.image.Width()),
                                   static_cast<short>(page.image.Height()), blocks.data(), nullptr, nullptr);
    std::vector<std::string> read;
    for (const _regioninfoeng* region = regions; region != nullptr; region = region->next) {
      const std::vector<std::string> lines = LinesOf(region);
      read.insert(read.end(), lines.begin(), lines.end());
    }
    KV_ALPHA20_FREERGNINFO_ENGSTR(regions);
    for (const std::string& missing :
         pagegen::LinesNotReadAsPrinted(page.lines, pagegen::LineKind::TableCell, read))
      ADD_FAILURE() << "\"" << missing << "\" not read as printed";
  }
}

}  // namespace
