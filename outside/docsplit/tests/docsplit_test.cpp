// docsplit on rendered pages: columns in reading order, a ruled table, a picture, and skew.
#include <gtest/gtest.h>

#include <allheaders.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "GeneratedPages.h"
#include "PageLanguages.h"
#include "docsplit.h"
#include "imaging/Image.h"
#include "testkit/TestImages.h"

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 1800;

imaging::Image BlankPage() {
  imaging::Image page;
  page.Create(kWidth, kHeight, 8);
  page.Clear(255);
  return page;
}

// Text lines from (x, top) down, `top` counted from the top of the page.
void DrawLines(imaging::Image& page, int x, int top, int count, const std::string& line) {
  for (int i = 0; i < count; ++i) {
    page.DrawText(x, kHeight - 1 - (top + 70 * i) - 50, line, 45, false, imaging::MakeRgb(0, 0, 0));
  }
}

// A black line between two points counted from the top.
void Line(imaging::Image& page, int x0, int y0, int x1, int y1) {
  for (int d = 0; d < 4; ++d) {
    page.DrawLine(x0 + (x0 == x1 ? d : 0), kHeight - 1 - (y0 + (y0 == y1 ? d : 0)), x1 + (x0 == x1 ? d : 0),
                  kHeight - 1 - (y1 + (y0 == y1 ? d : 0)), imaging::MakeRgb(0, 0, 0));
  }
}

// The page as docsplit takes it: 1 bit a pixel, top row first, a set bit black (a pixel darker than `level`).
std::vector<uint8_t> RowsOf(const imaging::Image& page, uint8_t level = 128) {
  const int rowBytes = (page.Width() + 7) / 8;
  std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * page.Height(), 0);
  for (int y = 0; y < page.Height(); ++y) {
    for (int x = 0; x < page.Width(); ++x) {
      if (page.GetPixelIndex(x, page.Height() - 1 - y) < level) {
        rows[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return rows;
}

// Page rows turned clockwise by `degrees` with Leptonica.
std::vector<uint8_t> TurnedRows(const std::vector<uint8_t>& rows, int width, int height, float degrees) {
  PIX* pix = pixCreate(width, height, 1);
  const int rowBytes = (width + 7) / 8;
  for (int y = 0; y < height; ++y) {
    std::memcpy(pixGetData(pix) + y * pixGetWpl(pix), rows.data() + y * rowBytes, rowBytes);
  }
  pixEndianByteSwap(pix);
  PIX* turned = pixRotate(pix, degrees * 3.14159265f / 180.0f, L_ROTATE_SAMPLING, L_BRING_IN_WHITE, 0, 0);
  pixEndianByteSwap(turned);
  std::vector<uint8_t> out(rows.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(out.data() + y * rowBytes, pixGetData(turned) + y * pixGetWpl(turned), rowBytes);
  }
  pixDestroy(&pix);
  pixDestroy(&turned);
  return out;
}

struct Region {
  int left, top, right, bottom, kind;
};

std::vector<Region> Segment(const std::vector<uint8_t>& rows, int width = kWidth, int height = kHeight) {
  char folder[260] = "/sdk";
  DocSplitRegion* list = segPath(rows.data(), width, height, 300, 0, folder);
  std::vector<Region> out;
  for (DocSplitRegion* r = list; r != nullptr; r = r->next)
    out.push_back({r->left, r->top, r->right, r->bottom, r->kind});
  DelLink(list);
  EXPECT_STREQ(folder, "/sdk");
  return out;
}

bool IsText(const Region& r) { return r.kind == kDocSplitText || r.kind == kDocSplitTextOther; }

const std::string kLine = "The quick brown fox jumps over";

TEST(Docsplit, TwoColumnsComeAsTwoTextRegionsInReadingOrder) {
  imaging::Image page = BlankPage();
  DrawLines(page, 150, 200, 14, kLine);
  DrawLines(page, 1350, 200, 14, kLine);
  std::vector<Region> regions = Segment(RowsOf(page));
  std::vector<Region> text;
  for (const Region& r : regions) {
    if (IsText(r)) text.push_back(r);
  }
  ASSERT_EQ(text.size(), 2u);
  EXPECT_LT(text[0].right, 1300);
  EXPECT_GT(text[1].left, 1300);
  EXPECT_LT(text[0].top, 260);
  EXPECT_GT(text[0].bottom, 1100);
}

TEST(Docsplit, RuledTableGivesATableRegion) {
  imaging::Image page = BlankPage();
  DrawLines(page, 150, 100, 3, kLine);
  // A 4 x 3 grid from (300, 500) to (2100, 1300), text in each cell.
  for (int r = 0; r <= 4; ++r) Line(page, 300, 500 + 200 * r, 2100, 500 + 200 * r);
  for (int c = 0; c <= 3; ++c) Line(page, 300 + 600 * c, 500, 300 + 600 * c, 1300);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) DrawLines(page, 340 + 600 * c, 560 + 200 * r, 1, "cell text");
  }
  std::vector<Region> regions = Segment(RowsOf(page));
  auto table =
      std::find_if(regions.begin(), regions.end(), [](const Region& r) { return r.kind == kDocSplitTable; });
  ASSERT_NE(table, regions.end());
  EXPECT_NEAR(table->left, 300, 10);
  EXPECT_NEAR(table->top, 500, 10);
  EXPECT_NEAR(table->right, 2103, 10);
  EXPECT_NEAR(table->bottom, 1303, 10);
  // The heading above it comes first.
  EXPECT_TRUE(IsText(regions.front()));
}

TEST(Docsplit, PhotoGivesAPictureRegion) {
  imaging::Image page = BlankPage();
  DrawLines(page, 150, 100, 4, kLine);
  // A dithered photograph: smooth shading under random noise.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(0, 255);
  for (int y = 500; y < 1500; ++y) {
    for (int x = 400; x < 1800; ++x) {
      int shade = (x - 400) * 255 / 1400;
      uint8_t v = noise(random) > shade ? 0 : 255;
      page.SetPixelColor(x, kHeight - 1 - y, imaging::MakeRgb(v, v, v));
    }
  }
  std::vector<Region> regions = Segment(RowsOf(page));
  auto picture = std::find_if(regions.begin(), regions.end(),
                              [](const Region& r) { return r.kind == kDocSplitPicture; });
  ASSERT_NE(picture, regions.end());
  EXPECT_NEAR(picture->left, 400, 60);
  EXPECT_NEAR(picture->top, 500, 60);
  EXPECT_NEAR(picture->right, 1800, 60);
  EXPECT_NEAR(picture->bottom, 1500, 60);
}

TEST(Docsplit, SkewOfATurnedPage) {
  imaging::Image page = BlankPage();
  DrawLines(page, 150, 200, 18, kLine + " " + kLine);
  std::vector<uint8_t> rows = RowsOf(page);
  // Turn the page 2 degrees clockwise with Leptonica, then measure.
  const std::vector<uint8_t> turnedRows = TurnedRows(rows, kWidth, kHeight, 2.0f);
  int a = 0, b = 0;
  ASSERT_EQ(skew(turnedRows.data(), nullptr, kWidth, kHeight, 300, &a, &b), 0);
  // Straightening takes an anticlockwise turn of about 2 degrees: tan(2°) x 1000 = 35.
  EXPECT_EQ(a, 1000);
  EXPECT_NEAR(b, 35, 6);
  ASSERT_EQ(skew(rows.data(), nullptr, kWidth, kHeight, 300, &a, &b), 0);
  EXPECT_NEAR(b, 0, 2);
  EXPECT_NE(skew(nullptr, nullptr, kWidth, kHeight, 300, &a, &b), 0);
}

}  // namespace

namespace {

// Short CJK blocks: two columns of vertical Japanese come as one vertical block, three lines of Korean
// (small syllables of separate strokes) as one horizontal block that holds all three lines.
TEST(Docsplit, VerticalWritingAndHangulPrintAreFound) {
  const char* ipaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
  const char* nanum = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
  struct Case {
    const char* font;
    std::vector<std::string> lines;
    bool vertical;
    int32_t kind;
  };
  const Case cases[] = {
      {ipaGothic, {"日本語の文字", "縦書きの文章"}, true, kDocSplitVertical},
      {nanum, {"서울에 갑니다", "책을 읽었습니다", "산과 바다"}, false, kDocSplitText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    const int width = 900, height = 900;
    imaging::Image page = testkit::FontTextPage(c.lines, width, height, c.font, 0, 48, c.vertical);
    ASSERT_TRUE(page.IsValid());
    const std::vector<Region> regions = Segment(RowsOf(page), width, height);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].kind, c.kind);
    // Every line is inside: horizontally 1.5 em apart from 100 pixels down, vertically from the right.
    if (c.vertical) {
      EXPECT_LE(regions[0].left, width - 100 - 48 - 72 + 10);  // the glyphs stand a little inside their em
    } else {
      EXPECT_GE(regions[0].bottom, 100 + 72 * 2 + 30);
    }
  }
}

}  // namespace

namespace {

constexpr char kIpaMincho[] = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
constexpr char kIpaGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr char kNotoSans[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kNotoSimplified = 2;

// Paragraphs set as a word processor sets CJK text at 12 pt and 300 dpi: characters 50 pixels high on lines
// 50 pixels apart (the ink of two lines 3 or 4 pixels apart), paragraphs 40 pixels apart, from the top
// left. Vertical: columns from the right, 50 pixels apart.
imaging::Image Paragraphs(const std::vector<std::vector<std::string>>& paragraphs, const char* font, int face,
                          bool vertical, int width, int height) {
  imaging::Image page;
  page.Create(width, height, 8);
  page.Clear(255);
  int offset = 100;
  for (const std::vector<std::string>& lines : paragraphs) {
    for (const std::string& line : lines) {
      const bool drawn = vertical ? page.DrawTextWithFont(width - 100 - offset, height - 1 - 100, line, 50,
                                                          font, face, true, imaging::MakeRgb(0, 0, 0))
                                  : page.DrawTextWithFont(100, height - 1 - offset, line, 50, font, face,
                                                          false, imaging::MakeRgb(0, 0, 0));
      EXPECT_TRUE(drawn) << font;
      offset += 50;
    }
    offset += 40;
  }
  return page;
}

// The direction of the lines of every text block: paragraphs of one and of two lines as a word processor
// sets them are horizontal (a rule of gaps took two lines of which the second is short for columns, the
// blank after a comma of the first line being wider than the few pixels between the lines), and vertical
// writing stays vertical.
TEST(Docsplit, BlocksOfOneOrTwoLinesKeepTheirDirection) {
  struct Case {
    const char* name;
    const char* font;
    int face;
    std::vector<std::vector<std::string>> paragraphs;
    bool vertical;
  };
  const Case cases[] = {
      {"Japanese, two lines",
       kIpaMincho,
       0,
       {{"私たちの会社では、毎年春に新しい社員を迎えています。", "仕事を始めました。"},
        {"図書館は午前九時に開き、午後八時に閉まります。土曜", "日は注意してください。"}},
       false},
      {"Chinese, two lines",
       kNotoSans,
       kNotoSimplified,
       {{"中华人民共和国成立于一九四九年，首都是北京。经过几", "十年的发展。"}},
       false},
      {"Japanese, one line", kIpaGothic, 0, {{"今日は朝から雨が降っています。"}}, false},
      {"Japanese, two columns", kIpaGothic, 0, {{"日本語の文字、縦書き", "縦書きの文章"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = 1600, height = 1000;
    const imaging::Image page = Paragraphs(c.paragraphs, c.font, c.face, c.vertical, width, height);
    const std::vector<Region> regions = Segment(RowsOf(page), width, height);
    ASSERT_FALSE(regions.empty());
    for (const Region& r : regions) {
      // A block of one character has no direction to tell.
      if (std::max(r.right - r.left, r.bottom - r.top) < 80) continue;
      EXPECT_EQ(r.kind, c.vertical ? kDocSplitVertical : kDocSplitText)
          << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
  }
}

// An A4 page at 300 dpi holding three short lines, turned a few degrees either way: the skew search is
// unsure of itself on so few lines on so much paper, but the lines agree on their slope, so the page is
// straightened.
TEST(Docsplit, ShortPagesTurnedAFewDegreesAreMeasured) {
  const int width = 2480, height = 3508;
  const imaging::Image page =
      Paragraphs({{"今天早上下了一场大雨。"}, {"我们明天下午去图书馆看书。"}, {"这家饭店的菜很好吃。"}},
                 kNotoSans, kNotoSimplified, false, width, height);
  const std::vector<uint8_t> rows = RowsOf(page);
  for (float degrees : {2.0f, 3.0f, -4.0f}) {
    SCOPED_TRACE(degrees);
    int a = 0, b = 0;
    ASSERT_EQ(skew(TurnedRows(rows, width, height, degrees).data(), nullptr, width, height, 300, &a, &b), 0);
    EXPECT_EQ(a, 1000);
    EXPECT_NEAR(b, std::lround(1000 * std::tan(degrees * 3.14159265 / 180.0)), 6);
  }
  // An upright page is left as it is.
  int a = 0, b = 0;
  ASSERT_EQ(skew(rows.data(), nullptr, width, height, 300, &a, &b), 0);
  EXPECT_NEAR(b, 0, 2);
}

}  // namespace

namespace {

// The box of the ink of `line` on the generated `page` as docsplit takes it (pixels darker than mid-grey):
// its truth box holds the faint edges of its strokes too. Empty when the line holds no such pixel.
pagegen::Box DarkInk(const imaging::Image& page, const pagegen::Box& line) {
  pagegen::Box ink{line.right, line.bottom, line.left, line.top};
  for (int y = line.top; y < line.bottom; ++y) {
    for (int x = line.left; x < line.right; ++x) {
      if (page.GetPixelIndex(x, page.Height() - 1 - y) >= 128) continue;
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
             std::max(ink.bottom, y + 1)};
    }
  }
  return ink;
}

// Whether the text regions leave the line whole: none meets it, or one holds it (the line's box ends one
// past its last pixel).
bool LeftWhole(const pagegen::Box& line, const std::vector<Region>& regions) {
  bool meets = false;
  for (const Region& r : regions) {
    if (!IsText(r) || r.left >= line.right || r.right < line.left || r.top >= line.bottom ||
        r.bottom < line.top)
      continue;
    if (r.left <= line.left && r.right >= line.right - 1 && r.top <= line.top && r.bottom >= line.bottom - 1)
      return true;
    meets = true;
  }
  return !meets;
}

}  // namespace

// A paragraph's short last line (a character or two and a full stop) lies whole in a text block: the analysis
// took some from their lower strokes up only, ended a paragraph's block inside its last line, or gave the
// part of its characters below the blank between their parts (the legs of 兴, the foot of 끝) as a block of
// its own, and the strokes left out were read apart ("兴。" read as "AAA" and "~" or "NA", "た。" as
// "アー。"). Generated Japanese, Korean and Simplified Chinese paragraphs in serif and sans faces, 8 to 11
// pt, 200 to 400 dpi, at a word processor's single and wider spacing.
TEST(Docsplit, ShortLastLinesLieWholeInATextBlock) {
  struct Case {
    pagegen::Language language;
    pagegen::FaceStyle style;
    int typeface;
    double points;
    int dpi;
    double lineSpacing;
    uint32_t seed;
  };
  using pagegen::FaceStyle;
  using pagegen::Language;
  const Case cases[] = {
      {Language::Japanese, FaceStyle::Serif, 0, 8, 300, 1.0, 5},  // the paragraph's block ends in す
      {Language::Japanese, FaceStyle::Serif, 0, 8, 400, 1.3, 8},  // た。 from its lower strokes
      {Language::Japanese, FaceStyle::Serif, 0, 10.5, 200, 1.0, 11},
      {Language::Japanese, FaceStyle::Serif, 1, 10.5, 300, 1.0, 45},
      {Language::Japanese, FaceStyle::Sans, 0, 8, 400, 1.0, 71},
      {Language::Korean, FaceStyle::Serif, 0, 8, 200, 1.3, 1102},
      {Language::Korean, FaceStyle::Serif, 0, 11, 200, 1.3, 1110},  // the foot of 끝 a block of its own
      {Language::Korean, FaceStyle::Serif, 1, 9.5, 300, 1.0, 1107},
      {Language::Korean, FaceStyle::Sans, 0, 8, 300, 1.3, 1116},
      {Language::SimplifiedChinese, FaceStyle::Sans, 1, 8, 200, 1.0, 2113},  // the legs of 兴 likewise
      {Language::SimplifiedChinese, FaceStyle::Sans, 1, 8, 300, 1.0, 2115},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 11, 200, 1.3, 2122},
  };
  for (const Case& c : cases) {
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(c.language, c.seed, c.style, c.typeface, c.points, c.dpi);
    options.lineSpacing = c.lineSpacing;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message()
                 << pagegen::Describe(options) << ", lines " << c.lineSpacing << " apart");
    char folder[260] = "/sdk";
    DocSplitRegion* list =
        segPath(RowsOf(page.image).data(), page.image.Width(), page.image.Height(), c.dpi, 0, folder);
    std::vector<Region> regions;
    for (DocSplitRegion* r = list; r != nullptr; r = r->next)
      regions.push_back({r->left, r->top, r->right, r->bottom, r->kind});
    DelLink(list);
    for (const pagegen::TruthLine& line : page.lines) {
      if (line.kind != pagegen::LineKind::LastShort) continue;
      const pagegen::Box ink = DarkInk(page.image, line.box);
      EXPECT_TRUE(ink.Empty() || LeftWhole(ink, regions))
          << "\"" << line.text << "\" at " << ink.left << "," << ink.top << " cut by a block's edge";
    }
  }
}

namespace {

// Whether the text region across `r` reaches the middle of the column `line` (both on the same page).
bool RunsThroughColumn(const Region& r, const pagegen::Box& line) {
  const int middle = (line.left + line.right) / 2;
  return r.left <= middle && middle <= r.right && r.top < line.bottom && line.top <= r.bottom;
}

}  // namespace

// No region of a vertical page runs across two of its printed columns: read across, it made up a line of
// their characters ("すすすたすす", the tops of six short last columns; rows of a grid of columns). Generated
// pages of Japanese and both Chinese scripts in serif and sans faces, 9 to 15.5 pt, columns an em and one
// and a half apart, paragraphs ending in short columns or not, 150 and 300 dpi and a fax, brought to the
// 300 dpi with square pixels that the SDK hands over.
TEST(Docsplit, VerticalColumnsAreNeverReadAcross) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  struct Case {
    Language language;
    uint32_t seed;  // the rest of the page's options are drawn from it
    FaceStyle style;
    int typeface;
    double points, spacing;
    bool lastLineShort;
    int dpi;  // 0: a fax at 200 x 100 dpi
  };
  const Case cases[] = {
      {Language::Japanese, 1030, FaceStyle::Serif, 0, 14, 1.5, true, 300},  // tops of short columns in a row
      {Language::SimplifiedChinese, 1019, FaceStyle::Sans, 0, 13, 1.5, true, 0},
      {Language::TraditionalChinese, 112, FaceStyle::Serif, 0, 15.5, 1.0, false, 300},  // rows of a grid
      {Language::TraditionalChinese, 94, FaceStyle::Sans, 0, 9, 1.0, true, 150},
  };
  for (const Case& c : cases) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(c.language, c.seed);
    options.vertical = true;
    options.style = c.style;
    options.typeface = c.typeface;
    options.bodyPoints = c.points;
    options.columnSpacing = c.spacing;
    options.lastLineShort = c.lastLineShort;
    options.fax = c.dpi == 0;
    options.dpi = options.fax ? 200 : c.dpi;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(pagegen::Describe(options));
    const int down = options.fax ? options.dpi / 2 : options.dpi;
    imaging::Image image = page.image;
    ASSERT_TRUE(image.GrayScale());
    ASSERT_TRUE(image.Resample(image.Width() * 300 / options.dpi, image.Height() * 300 / down));
    const std::vector<Region> regions = Segment(RowsOf(image), image.Width(), image.Height());
    for (const Region& r : regions) {
      if (r.kind != kDocSplitText) continue;
      int columns = 0;
      for (const pagegen::TruthLine& line : page.lines) {
        const pagegen::Box at300{line.box.left * 300 / options.dpi, line.box.top * 300 / down,
                                 line.box.right * 300 / options.dpi, line.box.bottom * 300 / down};
        if (RunsThroughColumn(r, at300)) ++columns;
      }
      EXPECT_LE(columns, 1) << "the region " << r.left << "," << r.top << " - " << r.right << "," << r.bottom
                            << " runs across " << columns << " columns";
    }
  }
}

// The analysis gave the heading of a generated page set down the page (图书馆使用说明 in Noto Serif CJK 24 pt
// over columns of 13 pt at 200 dpi) as two blocks, cut through its fifth character, and called the lower
// one a line across, at each page width and margin tried: read apart, its end came after the body as lines
// of one character. Whatever the page's width and margins, the heading lies whole in one vertical region and
// in no other.
TEST(Docsplit, AHeadingDownThePageLiesWholeInOneVerticalRegion) {
  struct Case {
    double widthInches, marginInches;
  };
  const Case cases[] = {{8.27, 0.75}, {7.5, 0.75}};
  for (const Case& c : cases) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(pagegen::Language::SimplifiedChinese, 9030);
    ASSERT_TRUE(options.vertical && !options.fax && options.headingPoints > 0);
    options.widthInches = c.widthInches;
    options.marginInches = c.marginInches;
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message() << pagegen::Describe(options) << ", " << c.widthInches
                                      << " inches wide, margins " << c.marginInches);
    imaging::Image image = page.image;
    ASSERT_TRUE(image.GrayScale());
    ASSERT_TRUE(image.Resample(image.Width() * 300 / options.dpi, image.Height() * 300 / options.dpi));
    const std::vector<Region> regions = Segment(RowsOf(image), image.Width(), image.Height());
    for (const pagegen::TruthLine& line : page.lines) {
      if (line.kind != pagegen::LineKind::Heading) continue;
      const pagegen::Box at300{line.box.left * 300 / options.dpi, line.box.top * 300 / options.dpi,
                               line.box.right * 300 / options.dpi, line.box.bottom * 300 / options.dpi};
      std::vector<Region> meeting;
      std::copy_if(regions.begin(), regions.end(), std::back_inserter(meeting),
                   [&](const Region& r) { return RunsThroughColumn(r, at300); });
      ASSERT_EQ(meeting.size(), 1u) << line.text;
      const Region& r = meeting.front();
      EXPECT_EQ(r.kind, kDocSplitVertical) << line.text;
      EXPECT_TRUE(r.top <= at300.top && at300.bottom - 1 <= r.bottom)
          << line.text << " lies in rows " << r.top << " - " << r.bottom;
    }
  }
}

namespace {

// What a scanner and the SDK's deskew make of the generated `page` at `dpi`: turned clockwise by `degrees`
// in grey, brought to 300 dpi, softened a little (a scanner's blur), cut at half grey, and turned back by the
// skew Leptonica measures on it; as docsplit takes it, 1 bit a pixel, top row first, a set bit black.
std::vector<uint8_t> ScannedAndStraightened(const imaging::Image& page, int dpi, double degrees, int& width,
                                            int& height) {
  PIX* grey = pixCreate(page.Width(), page.Height(), 8);
  for (int y = 0; y < page.Height(); ++y) {
    for (int x = 0; x < page.Width(); ++x)
      pixSetPixel(grey, x, y, page.GetPixelIndex(x, page.Height() - 1 - y));
  }
  PIX* turned =
      pixRotate(grey, static_cast<float>(degrees * M_PI / 180), L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0);
  const float scale = 300.0f / static_cast<float>(dpi);
  PIX* scaled = pixScale(turned, scale, scale);
  PIX* soft = pixBlockconv(scaled, 1, 1);
  PIX* bits = pixThresholdToBinary(soft, 128);
  l_float32 angle = 0, confidence = 0;
  pixFindSkew(bits, &angle, &confidence);
  PIX* straight =
      pixRotate(bits, static_cast<float>(angle * M_PI / 180), L_ROTATE_SAMPLING, L_BRING_IN_WHITE, 0, 0);
  width = static_cast<int>(pixGetWidth(straight));
  height = static_cast<int>(pixGetHeight(straight));
  const int rowBytes = (width + 7) / 8;
  std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      l_uint32 value = 0;
      pixGetPixel(straight, x, y, &value);
      if (value != 0)
        rows[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  for (PIX* pix : {grey, turned, scaled, soft, bits, straight}) pixDestroy(&pix);
  return rows;
}

}  // namespace

// No text region of a scanned two-column page holds lines of both columns: the analysis gave the lines of
// both, set wide apart, as one block across the gutter, and read so each line ran on into the one beside it.
// Generated two-column pages with a heading and a ruled table (Korean, English, Japanese and Traditional
// Chinese; serif and sans, 12.5 to 15 pt, lines 1.8 and 2.4 times the body apart, 150 to 300 dpi) turned 1 to
// 3.5 degrees either way and straightened again; every region is checked against the printed lines'
// places, scaled to 300 dpi.
TEST(Docsplit, TwoColumnScansAreNeverReadAcrossTheGutter) {
  using pagegen::Language;
  struct Case {
    Language language;
    uint32_t seed;  // the rest of the page's options are drawn from it
    double lineSpacing, degrees;
  };
  const Case cases[] = {
      {Language::Korean, 36, 1.8, -1.6},  // the analysis gave both columns as one block
      {Language::Korean, 41, 2.4, 1.9},   {Language::EnglishKv, 104, 2.4, -1.0},
      {Language::Japanese, 25, 2.4, 2.5}, {Language::TraditionalChinese, 23, 1.8, 2.9},
  };
  for (const Case& c : cases) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(c.language, c.seed);
    options.vertical = false;
    options.columns = 2;
    options.fax = false;
    options.table = pagegen::TableStyle::Ruled;
    options.lineSpacing = c.lineSpacing;
    if (options.headingPoints == 0) options.headingPoints = options.bodyPoints * 1.6;
    options.dpi = std::min(options.dpi, 300);
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    SCOPED_TRACE(::testing::Message() << pagegen::Describe(options) << ", lines " << c.lineSpacing
                                      << " apart, turned " << c.degrees << " degrees");
    int width = 0, height = 0;
    const std::vector<uint8_t> rows =
        ScannedAndStraightened(page.image, options.dpi, c.degrees, width, height);
    const int middle = page.image.Width() / 2;
    for (const Region& r : Segment(rows, width, height)) {
      if (!IsText(r)) continue;
      bool left = false, right = false;
      for (const pagegen::TruthLine& line : page.lines) {
        if (line.kind == pagegen::LineKind::Heading || line.kind == pagegen::LineKind::Footnote) continue;
        const int x = (line.box.left + line.box.right) / 2 * 300 / options.dpi;
        const int y = (line.box.top + line.box.bottom) / 2 * 300 / options.dpi;
        if (x < r.left || x > r.right || y < r.top || y > r.bottom) continue;
        if (line.box.right < middle) left = true;
        if (line.box.left > middle) right = true;
      }
      EXPECT_FALSE(left && right) << "the region " << r.left << "," << r.top << " - " << r.right << ","
                                  << r.bottom << " holds lines of both columns";
    }
  }
}

namespace {

// Whether one text region holds the middles of both boxes.
bool InOneTextRegion(const std::vector<Region>& regions, const pagegen::Box& a, const pagegen::Box& b) {
  const auto holds = [](const Region& r, const pagegen::Box& box) {
    const int x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
  };
  return std::any_of(regions.begin(), regions.end(),
                     [&](const Region& r) { return IsText(r) && holds(r, a) && holds(r, b); });
}

}  // namespace

// A paragraph's last line of one word lies in the text block of the line above it: the analysis left such
// lines out of every block, or gave one as a block of its own, and read alone it had no line above to be
// read after ("끝." of Nanum Gothic 15 pt at 150 dpi came out as "곧."). Generated Korean pages (their
// options drawn from the seed: serif and sans faces, 9 to 15 pt, one or two columns, headings, tables and
// footnotes; 150 to 300 dpi, clean, faxes, and strokes thickened as a blurred scan's made 1-bit), brought
// to the 300 dpi the SDK lays pages out at.
TEST(Docsplit, ParagraphsLastLinesLieInTheBlockOfTheLineAbove) {
  const struct {
    uint32_t seed;
    bool fax;
    uint8_t level;  // pixels darker than this are ink: above mid-grey thickens the strokes
  } cases[] = {
      {9110, false, 128},  // Nanum Gothic 15 pt, 150 dpi
      {9151, false, 128},  // Nanum Gothic 13.5 pt, 300 dpi
      {9157, false, 128},  // Noto Serif CJK 15 pt, 300 dpi
      {9139, true, 128},   // Nanum Gothic 11 pt, two columns, a fax
      {9152, false, 192},  // Nanum Gothic 11.5 pt, 200 dpi, thickened
      {9132, false, 192},  // Nanum Gothic 9 pt, two columns, 150 dpi, thickened
  };
  int lines = 0;
  std::string apart;
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(pagegen::Language::Korean, c.seed);
    options.lastLineShort = true;
    options.fax = c.fax;
    if (c.fax) options.dpi = 200;
    pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    const int across = options.dpi, down = options.fax ? options.dpi / 2 : options.dpi;
    ASSERT_TRUE(page.image.GrayScale() &&
                page.image.Resample(page.image.Width() * 300 / across, page.image.Height() * 300 / down));
    char folder[260] = "/sdk";
    DocSplitRegion* list =
        segPath(RowsOf(page.image, c.level).data(), page.image.Width(), page.image.Height(), 300, 0, folder);
    std::vector<Region> regions;
    for (DocSplitRegion* r = list; r != nullptr; r = r->next)
      regions.push_back({r->left, r->top, r->right, r->bottom, r->kind});
    DelLink(list);
    const auto at300 = [&](const pagegen::Box& b) {
      return pagegen::Box{b.left * 300 / across, b.top * 300 / down, b.right * 300 / across,
                          b.bottom * 300 / down};
    };
    for (size_t k = 1; k < page.lines.size(); ++k) {
      const pagegen::TruthLine& line = page.lines[k];
      const pagegen::Box& above = page.lines[k - 1].box;
      // The line above in reading order may end the column before.
      if (line.kind != pagegen::LineKind::LastShort || above.left >= line.box.right ||
          line.box.left >= above.right)
        continue;
      ++lines;
      if (!InOneTextRegion(regions, at300(line.box), at300(above)))
        apart += pagegen::Describe(options) + (c.level > 128 ? ", thickened" : "") + ": \"" + line.text +
                 "\" at " + std::to_string(line.box.left) + "," + std::to_string(line.box.top) + "\n";
    }
  }
  EXPECT_GT(lines, 40);
  EXPECT_EQ(apart, "") << "of " << lines << " short last lines";
}
