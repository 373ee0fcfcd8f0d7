// The three recognisers on small pages rendered with Debian's CJK fonts, read back through their code
// pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "GeneratedPages.h"
#include "InkDrawing.h"
#include "LineRecall.h"
#include "PageCases.h"
#include "Rowsplit.h"
#include "ScanCopy.h"
#include "kvexchange.h"
#include "testkit/TestImages.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"
#include "win/globalmem.h"

namespace {

using namespace kvx;

constexpr char kNotoSans[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr char kNotoSerif[] = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";
constexpr char kNotoSerifBold[] = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc";
constexpr int kNotoKorean = 1, kNotoSimplified = 2, kNotoTraditional = 3;
constexpr char kIpaGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr char kIpaMincho[] = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
constexpr char kNanumGothic[] = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
constexpr char kNanumMyeongjo[] = "/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf";
constexpr char kTessdata[] = "/usr/share/tesseract-ocr/5/tessdata";

// A rendered page as the SDK hands it over: page bits in a moveable global-memory block.
struct Page {
  Page(const std::vector<std::string>& lines, const char* font, int face, bool vertical, int width = 700,
       int height = 500)
      : Page(testkit::FontTextPage(lines, width, height, font, face, 48, vertical)) {}
  explicit Page(const imaging::Image& image) : width(image.Width()), height(image.Height()) {
    EXPECT_TRUE(image.IsValid());
    std::vector<uint8_t> bits = testkit::PageBitsOf(image);
    handle = win::GlobalAlloc(win::GHND, bits.size());
    std::memcpy(win::GlobalLock(handle), bits.data(), bits.size());
    win::GlobalUnlock(handle);
  }
  ~Page() { win::GlobalFree(handle); }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  int width, height;
  win::HGLOBAL handle = nullptr;
};

// A grey page 1800 wide and `height` high of `lines` in 50-pixel type of `font` (face `face`), set
// `pitch` pixels apart in the imaging kit's rows (counted from the bottom), the first 60 above the edge.
imaging::Image LinesPage(const std::vector<std::string>& lines, int height, int pitch, const char* font,
                         int face) {
  imaging::Image image;
  image.Create(1800, height, 8);
  image.Clear(255);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(image.DrawTextWithFont(60, height - 1 - 60 - pitch * static_cast<int>(i), lines[i], 50, font,
                                       face, false, imaging::MakeRgb(0, 0, 0)));
  }
  return image;
}

// The text of a result, lines joined with '\n', decoded from `codePage`.
std::string TextOf(const _regioninfo* regions, uint32_t codePage) {
  std::string bytes;
  for (; regions != nullptr; regions = regions->next) {
    int lines = 0;
    for (const _lineinfo* line = regions->lines; line != nullptr; line = line->next, ++lines) {
      int chars = 0;
      for (const _charinfo* c = line->chars; c != nullptr; c = c->next, ++chars) {
        EXPECT_GE(c->candidateCount, 1);
        EXPECT_LE(c->candidateCount, kMaxCandidates);
        bytes.append(static_cast<size_t>(c->spacesBefore), ' ');
        bytes += static_cast<char>(c->codes[0] & 0xFF);
        if (c->codes[0] > 0xFF) bytes += static_cast<char>(c->codes[0] >> 8);
      }
      EXPECT_EQ(chars, line->charCount);
      bytes += '\n';
    }
    EXPECT_EQ(lines, regions->lineCount);
  }
  return win::Utf16ToUtf8(*win::ToUtf16(bytes, codePage));
}

std::vector<std::string> g_lineTexts;
void CollectText(char* text) { g_lineTexts.emplace_back(text); }
int NeverCancel() { return 0; }
int AlwaysCancel() { return 1; }

TEST(Rowsplit, SimplifiedChineseLinesAndBoxesInGb) {
  Page page({"中文字符识别", "测试页面文本"}, kNotoSans, kNotoSimplified, false);
  _recblock block{0, 80, 80, 600, 300, nullptr};
  _seg_regioninfo* seg = KV_CHN40_SegImg(page.handle, 700, 500, &block, kTessdata);
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(seg->next, nullptr);
  EXPECT_EQ(seg->left, 80);
  EXPECT_EQ(seg->bottom, 300);
  EXPECT_EQ(seg->attributes & 1, 0);
  ASSERT_EQ(seg->lineCount, 2);
  // Six square characters per line, left to right, inside the line.
  for (const _seg_lineinfo* line = seg->lines; line != nullptr; line = line->next) {
    EXPECT_EQ(line->boxCount, 6);
    int previousRight = line->left - 1;
    for (const _seg_charinfo* box = line->boxes; box != nullptr; box = box->next) {
      EXPECT_GT(box->left, previousRight);
      EXPECT_GE(box->top, line->top);
      EXPECT_LE(box->bottom, line->bottom);
      previousRight = box->right;
    }
  }
  EXPECT_LT(seg->lines->bottom, seg->lines->next->top);

  g_lineTexts.clear();
  _regioninfo* result =
      KV_CHN40_Recog(seg, page.handle, 700, 500, kTessdata, 'G', 0, 0, CollectText, NeverCancel);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(TextOf(result, 936), "中文字符识别\n测试页面文本\n");
  // A GB character travels with its lead byte low: 中 is D6 D0.
  EXPECT_EQ(result->lines->chars->codes[0], 0xD0D6);
  EXPECT_LE(result->lines->chars->scores[0], 80);
  EXPECT_GT(result->lines->chars->candidateCount, 1);  // alternatives from the line model
  ASSERT_EQ(g_lineTexts.size(), 2u);
  EXPECT_EQ(win::Utf16ToUtf8(*win::ToUtf16(g_lineTexts[0], 936)), "中文字符识别");
  KV_CHN40_FREERGNINFO(result);
  KV_CHN40_FreeSegInfo(seg);
}

// The text rowsplit reads on the whole of a Chinese page, its lines joined with '\n': Big5 for traditional
// Chinese, GB otherwise.
std::string ChineseTextOf(const Page& page, bool vertical, bool traditional) {
  _recblock block{vertical ? 1 : 0, 0, 0, page.width - 1, page.height - 1, nullptr};
  const auto w = static_cast<short>(page.width), h = static_cast<short>(page.height);
  _seg_regioninfo* seg = KV_CHN40_SegImg(page.handle, w, h, &block, kTessdata);
  if (seg == nullptr) return "(no segmentation)";
  _regioninfo* result = KV_CHN40_Recog(seg, page.handle, w, h, kTessdata, traditional ? 'B' : 'G',
                                       traditional ? 1 : 0, 0, nullptr, nullptr);
  const std::string text = result ? TextOf(result, traditional ? 950 : 936) : "(no result)";
  if (result) KV_CHN40_FREERGNINFO(result);
  KV_CHN40_FreeSegInfo(seg);
  return text;
}

TEST(Rowsplit, TraditionalChineseInBig5) {
  Page page({"傳統體育運動"}, kNotoSans, kNotoTraditional, false, 500, 200);
  EXPECT_EQ(ChineseTextOf(page, false, true), "傳統體育運動\n");
}

TEST(Rowsplit, VerticalJapaneseColumnsRightToLeft) {
  Page page({"日本語の文章", "縦書きです"}, kIpaGothic, 0, true, 400, 500);
  _recblock block{1, 0, 0, 399, 499, nullptr};
  _seg_regioninfo* seg = KV_JPN40_SegImg(page.handle, 400, 500, &block, kTessdata);
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(seg->attributes & 1, 1);
  ASSERT_EQ(seg->lineCount, 2);
  EXPECT_GT(seg->lines->left, seg->lines->next->right);  // the first column is the right one
  EXPECT_EQ(seg->lines->boxCount, 6);
  EXPECT_EQ(seg->lines->boxes->attributes & 0x80, 0x80);
  _regioninfo* result = KV_JPN40_Recog(seg, page.handle, 400, 500, kTessdata, 0, 0, 0, nullptr, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(TextOf(result, 932), "日本語の文章\n縦書きです\n");
  // Each character's box lies in its column, below the one before, about as tall as the column is wide.
  const _seg_lineinfo* column = seg->lines;
  for (const _lineinfo* line = result->lines; line && column; line = line->next, column = column->next) {
    int previousBottom = column->top - 1;
    for (const _charinfo* c = line->chars; c; c = c->next) {
      SCOPED_TRACE(testing::Message()
                   << "box " << c->left << "," << c->top << "," << c->right << "," << c->bottom);
      EXPECT_GE(c->left, column->left - 2);
      EXPECT_LE(c->right, column->right + 2);
      EXPECT_GT(c->top, previousBottom);
      EXPECT_NEAR(c->bottom - c->top, column->right - column->left, (column->right - column->left) / 2);
      previousBottom = c->bottom;
    }
    EXPECT_LE(previousBottom, column->bottom + 2);
  }
  KV_JPN40_FREERGNINFO(result);
  KV_JPN40_FreeSegInfo(seg);
}

// A Chinese column's full stop is read from its shape and the column is read without it: the vertical
// models read the marks as nothing where a column sets them in the upper right of an em of their own, and a
// mark beside a character spoils its reading ("很久。" set by the test kit, its full stop at the foot of the
// column, came out as "很入。" at 40 and 58 pixels).
TEST(Rowsplit, FullStopsOfVerticalChineseAreRead) {
  for (int pixels : {40, 48, 58}) {
    SCOPED_TRACE(pixels);
    Page page(
        testkit::FontTextPage({"我们走上。", "很久。"}, 400, 600, kNotoSans, kNotoSimplified, pixels, true));
    EXPECT_EQ(ChineseTextOf(page, true, false), "我们走上。\n很久。\n");
  }
}

// Paragraphs of vertical Chinese whose last columns hold one or two characters (饭, 兴。): the vertical
// models misread such a column (饭 as "瞩" or nothing, 兴 as "兴N/" or "六", 興 as "汐"), which the
// horizontal models read as printed from the column's cells set side by side (興 alone in Noto Sans TC 11 pt
// at 150 dpi only when that short line is read raw as well: the line model gave 與). Every column is a line
// and the short ones are read as printed, in serif and sans faces, simplified and traditional, at 150, 200
// and 300 dpi and as a fax (200 x 100 dpi), each brought to the 300 dpi copy the SDK reads (smoothed, made
// 1-bit).
TEST(Rowsplit, ShortLastColumnsOfVerticalChineseAreRead) {
  const std::vector<std::string> simplified = {"我们全家每天早上七点起床，一起吃早", "饭。",
                                               "孩子们在河边看到了小鱼，感到非常高", "兴",
                                               "天气好的时候，我喜欢沿着海边的小路", "走。"};
  const std::vector<std::string> traditional = {"我們全家每天早上七點起床，一起吃早", "飯。",
                                                "孩子們在河邊看到了小魚，感到非常高", "興",
                                                "市政府的服務窗口從上午九點開放到五", "點。"};
  const struct {
    const char* face;
    const char* font;
    int index;
    double points;
    int dpi;
    bool fax;
  } cases[] = {
      {"Noto Serif SC 12.5 pt at 200 dpi", kNotoSerif, kNotoSimplified, 12.5, 200, false},
      {"Noto Sans SC 10 pt at 300 dpi", kNotoSans, kNotoSimplified, 10, 300, false},
      {"Noto Serif TC 15 pt at 150 dpi", kNotoSerif, kNotoTraditional, 15, 150, false},
      {"Noto Sans TC 9 pt at 300 dpi", kNotoSans, kNotoTraditional, 9, 300, false},
      {"Noto Sans TC 11 pt at 150 dpi", kNotoSans, kNotoTraditional, 11, 150, false},
      {"Noto Serif SC 10 pt fax", kNotoSerif, kNotoSimplified, 10, 200, true},
      {"Noto Sans TC 11 pt fax", kNotoSans, kNotoTraditional, 11, 200, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const bool isTraditional = c.index == kNotoTraditional;
    const std::vector<std::string>& columns = isTraditional ? traditional : simplified;
    // Columns an em and a fifth apart, right to left, from a third of an inch below the top.
    const int em = static_cast<int>(c.points * c.dpi / 72 + 0.5), pitch = em * 6 / 5;
    const int width = pitch * static_cast<int>(columns.size()) + c.dpi / 2, height = em * 19 + c.dpi / 2;
    imaging::Image image;
    ASSERT_TRUE(image.Create(width, height, 8));
    image.Clear(255);
    for (size_t i = 0; i < columns.size(); ++i) {
      ASSERT_TRUE(image.DrawTextWithFont(width - c.dpi / 4 - pitch * static_cast<int>(i + 1),
                                         height - 1 - c.dpi / 3, columns[i], em, c.font, c.index, true,
                                         imaging::MakeRgb(0, 0, 0)));
    }
    if (c.fax) {
      // Sent as a fax: half the rows, 1-bit.
      ASSERT_TRUE(image.Resample(width, height / 2));
      ASSERT_TRUE(image.Threshold(128));
      ASSERT_TRUE(image.GrayScale());
    }
    ASSERT_TRUE(image.Resample(width * 300 / c.dpi, height * 300 / c.dpi));
    ASSERT_TRUE(image.Threshold(128));
    Page page(image);
    const std::string text = ChineseTextOf(page, true, isTraditional);
    std::vector<std::string> read;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      read.push_back(text.substr(start, end - start));
    ASSERT_EQ(read.size(), columns.size()) << text;
    // Every column is a line; the short last columns are as printed.
    for (size_t i = 1; i < columns.size(); i += 2) EXPECT_EQ(read[i], columns[i]) << text;
  }
}

// The full stops and commas of a vertical Chinese column read across stand after the characters read above
// them on the column's cells, also where the reading merged two characters into one or lost one (公司門口
// read as "公短蕊" in Noto Sans TC 9.5 pt at 150 dpi, columns an em and a half apart): set in an even row of
// ems, every mark after such a place moved down by a character ("商店中，午").
TEST(Rowsplit, MarksOfAVerticalChineseColumnFollowTheCharactersAboveThem) {
  const std::vector<std::string> columns = {
      "公司門口開了一家新商店，中午去買東西的人越來越多。今天早上下雨了，我們坐公共汽車去學校。",
      "天氣好的時候，我喜歡騎自行車沿著海邊的小路走。公司門口開了一家新商店，中午去買東西"};
  const int dpi = 150, em = static_cast<int>(9.5 * dpi / 72 + 0.5), pitch = em * 3 / 2;
  const int width = pitch * static_cast<int>(columns.size()) + dpi / 2, height = em * 46 + dpi / 2;
  imaging::Image image;
  ASSERT_TRUE(image.Create(width, height, 8));
  image.Clear(255);
  for (size_t i = 0; i < columns.size(); ++i) {
    ASSERT_TRUE(image.DrawTextWithFont(width - dpi / 4 - pitch * static_cast<int>(i + 1),
                                       height - 1 - dpi / 3, columns[i], em, kNotoSans, kNotoTraditional,
                                       true, imaging::MakeRgb(0, 0, 0)));
  }
  ASSERT_TRUE(image.Resample(width * 300 / dpi, height * 300 / dpi));
  ASSERT_TRUE(image.Threshold(128));
  Page page(image);
  const std::string text = ChineseTextOf(page, true, true);
  // The commas of the first column after the place the reading lost a character, each between the
  // characters printed either side of it, and its last full stop.
  for (const char* marked : {"店，中", "了，我", "校。"})
    EXPECT_NE(text.find(marked), std::string::npos) << marked << " in " << text;
}

// Vertical Japanese set as a word processor sets it at single spacing: columns a little less than an em
// apart (LibreOffice sets IPA Mincho's so), touching one another without a blank column between them. Each
// column is read down, right to left, not across.
TEST(Rowsplit, VerticalColumnsThatTouchAreReadDown) {
  const std::vector<std::string> columns = {
      "日本の鉄道は時間に正確なことで", "知られています。朝の通勤時間に", "は多くの人が電車を利用します。"};
  imaging::Image image;
  ASSERT_TRUE(image.Create(400, 900, 8));
  image.Clear(255);
  for (size_t i = 0; i < columns.size(); ++i) {
    ASSERT_TRUE(image.DrawTextWithFont(300 - 47 * static_cast<int>(i), 900 - 1 - 60, columns[i], 50,
                                       kIpaMincho, 0, true, imaging::MakeRgb(0, 0, 0)));
  }
  Page page(image);
  _recblock block{1, 200, 40, 370, 860, nullptr};
  _seg_regioninfo* seg = KV_JPN40_SegImg(page.handle, 400, 900, &block, kTessdata);
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(seg->lineCount, 3);
  _regioninfo* result = KV_JPN40_Recog(seg, page.handle, 400, 900, kTessdata, 0, 0, 0, nullptr, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(TextOf(result, 932), columns[0] + "\n" + columns[1] + "\n" + columns[2] + "\n");
  KV_JPN40_FREERGNINFO(result);
  KV_JPN40_FreeSegInfo(seg);
}

// Korean keeps the spaces between its words, narrow as they are; Chinese and Japanese get no space between
// two of their characters, wherever Tesseract's words begin.
TEST(Rowsplit, SpacesBetweenWordsOfKoreanOnly) {
  using Recog = decltype(&KV_KR40_Recog);
  struct Case {
    const char* line;
    const char* font;
    int face;
    decltype(&KV_KR40_SegImg) segment;
    Recog recognise;
    decltype(&KV_KR40_FREERGNINFO) freeResult;
    uint32_t codePage;
    int outputCode;
    int traditional;
  };
  const Case cases[] = {
      {"오늘 아침에는 비가 내렸습니다", kNanumGothic, 0, KV_KR40_SegImg, KV_KR40_Recog, KV_KR40_FREERGNINFO,
       949, 0, 0},
      {"한국어 문장 인식", kNanumGothic, 0, KV_KR40_SegImg, KV_KR40_Recog, KV_KR40_FREERGNINFO, 949, 0, 0},
      {"오늘 아침에는 비가 많이 내렸습니다. 우리는 회의실에서 새로운 계획을 논의했습니다.", kNotoSans,
       kNotoKorean, KV_KR40_SegImg, KV_KR40_Recog, KV_KR40_FREERGNINFO, 949, 0, 0},
      // A serif face sets its words closer.
      {"오늘은 날씨가 좋아서 공원에 산책을 갔습니다. 새로운 회사의 계획에 대해 회의에서 이야기했습니다.",
       kNotoSerif, kNotoKorean, KV_KR40_SegImg, KV_KR40_Recog, KV_KR40_FREERGNINFO, 949, 0, 0},
      {"中华人民共和国成立于一九四九年", kNotoSans, kNotoSimplified, KV_CHN40_SegImg, KV_CHN40_Recog,
       KV_CHN40_FREERGNINFO, 936, 'G', 0},
      {"今日の会議は三階の部屋で行います", kIpaGothic, 0, KV_JPN40_SegImg, KV_JPN40_Recog,
       KV_JPN40_FREERGNINFO, 932, 0, 0},
      // Tesseract's models read the full-width signs as ASCII ones, which brought a space after them.
      {"臺灣位於東亞，首都是臺北市。", kNotoSans, kNotoTraditional, KV_CHN40_SegImg, KV_CHN40_Recog,
       KV_CHN40_FREERGNINFO, 950, 'B', 1},
      {"会議は何時ですか？（三階）", kIpaGothic, 0, KV_JPN40_SegImg, KV_JPN40_Recog, KV_JPN40_FREERGNINFO,
       932, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Page page({c.line}, c.font, c.face, false, 2400, 200);
    _recblock block{0, 0, 0, 2399, 199, nullptr};
    _seg_regioninfo* seg = c.segment(page.handle, 2400, 200, &block, kTessdata);
    ASSERT_NE(seg, nullptr);
    _regioninfo* result =
        c.recognise(seg, page.handle, 2400, 200, kTessdata, c.outputCode, c.traditional, 0, nullptr, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(TextOf(result, c.codePage), std::string(c.line) + "\n");
    c.freeResult(result);
    KV_CHN40_FreeSegInfo(seg);
  }
}

// The spaces of a recognised line (`read`) against the printed one: blanks read as spaces inside the
// printed words, and word spaces not read. Nothing is counted when the characters differ in number.
struct SpaceErrors {
  int inWords = 0, lost = 0;
  bool compared = false;
};
SpaceErrors SpaceErrorsOf(const std::u32string& printed, const std::u32string& read) {
  auto spacesOf = [](const std::u32string& text, std::u32string& letters) {
    std::vector<bool> before;
    bool space = false;
    for (char32_t c : text) {
      if (c == U' ') {
        space = true;
        continue;
      }
      letters += c;
      before.push_back(space);
      space = false;
    }
    return before;
  };
  std::u32string printedLetters, readLetters;
  const std::vector<bool> printedSpaces = spacesOf(printed, printedLetters);
  const std::vector<bool> readSpaces = spacesOf(read, readLetters);
  SpaceErrors errors;
  if (printedLetters.size() != readLetters.size()) return errors;
  errors.compared = true;
  for (size_t i = 0; i < printedSpaces.size(); ++i) {
    errors.inWords += readSpaces[i] && !printedSpaces[i] ? 1 : 0;
    errors.lost += printedSpaces[i] && !readSpaces[i] ? 1 : 0;
  }
  return errors;
}

// A scan of small Korean print at 200 dpi, made 1-bit on the 300 dpi copy the SDK reads: the blanks
// between the syllables of a word and between words shift with the face, the size and the scan's blur, so
// that a share of the size fixed for all of them put spaces inside words (a serif face's syllables stand
// up to 0.30 of the size apart there) or lost them. Judged against the page's own blanks, the spaces are
// as printed, in serif and sans faces, at several sizes, with strokes as printed and fattened.
// The text the Korean recogniser reads on the 1-bit `image` taken as one block (lines joined with '\n');
// empty when it reads nothing.
std::string ReadAsOneKoreanBlock(const imaging::Image& image) {
  Page page(image);
  _recblock block{0,      0, 0, static_cast<int16_t>(page.width - 1), static_cast<int16_t>(page.height - 1),
                  nullptr};
  _seg_regioninfo* seg = KV_KR40_SegImg(page.handle, static_cast<short>(page.width),
                                        static_cast<short>(page.height), &block, kTessdata);
  EXPECT_NE(seg, nullptr);
  if (seg == nullptr) return {};
  _regioninfo* result = KV_KR40_Recog(seg, page.handle, static_cast<short>(page.width),
                                      static_cast<short>(page.height), kTessdata, 0, 0, 0, nullptr, nullptr);
  EXPECT_NE(result, nullptr);
  const std::string text = result ? TextOf(result, 949) : std::string();
  if (result) KV_KR40_FREERGNINFO(result);
  KV_KR40_FreeSegInfo(seg);
  return text;
}

// Ten lines of Korean print in `font` (face `index`), `pixels` high at `dpi`, brought to the 300 dpi the
// SDK reads as it does (smoothed and made 1-bit, ink at and under grey `level`: above mid-grey fattens
// strokes as a blurred scan does), read by the Korean recogniser: no space inside a word, none lost.
void ExpectKoreanWordSpacesAsPrinted(const char* font, int index, int pixels, int dpi, uint8_t level) {
  const std::vector<std::string> lines = {
      "새로운 계획에 대해서는 다음 주 회의에서 자세히 설명할 예정입니다.",
      "도서관에서 책을 빌려 주말에 집에서 천천히 읽으려고 합니다.",
      "시청 민원실은 오전 아홉 시부터 오후 다섯 시까지 문을 엽니다.",
      "선생님은 학생들의 질문에 친절하게 대답하고 다음 문제를 칠판에 썼습니다.",
      "아이들은 강가에서 작은 물고기를 보고 매우 기뻐했습니다.",
      "우리 가족은 매일 아침 일곱 시에 일어나 함께 밥을 먹습니다.",
      "날씨가 좋은 날에는 바닷가 길을 자전거로 달리는 것을 좋아합니다.",
      "긴 여행을 마치고 그는 고향 집에 돌아가 부모님과 이야기를 나누었습니다.",
      "회사 앞에 새 가게가 생겨서 점심시간에 가는 사람이 많아졌습니다.",
      "이 도시에는 오래된 절과 조용한 공원이 있어서 많은 사람들이 찾아옵니다."};
  // 1300 x 60 + 40 per line at 200 dpi, the lines 30 from the left and the first 50 above the foot.
  const int pitch = 40 * dpi / 200, width = 1300 * dpi / 200;
  const int height = 60 * dpi / 200 + pitch * static_cast<int>(lines.size());
  imaging::Image image;
  image.Create(width, height, 8);
  image.Clear(255);
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(image.DrawTextWithFont(30 * dpi / 200,
                                       height - 1 - 50 * dpi / 200 - pitch * static_cast<int>(i), lines[i],
                                       pixels, font, index, false, imaging::MakeRgb(0, 0, 0)));
  }
  ASSERT_TRUE(image.Resample(width * 300 / dpi, height * 300 / dpi));
  ASSERT_TRUE(image.Threshold(level));
  const std::string text = ReadAsOneKoreanBlock(image);
  std::vector<std::string> read;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    read.push_back(text.substr(start, end - start));
  ASSERT_EQ(read.size(), lines.size()) << text;
  SpaceErrors errors;
  int compared = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u16string printed16 = win::Utf8ToUtf16(lines[i]), read16 = win::Utf8ToUtf16(read[i]);
    const SpaceErrors line = SpaceErrorsOf(std::u32string(printed16.begin(), printed16.end()),
                                           std::u32string(read16.begin(), read16.end()));
    compared += line.compared ? 1 : 0;
    errors.inWords += line.inWords;
    errors.lost += line.lost;
  }
  // Lines misread into more or fewer characters are not compared; most lines are read whole.
  EXPECT_GE(compared, 6) << text;
  EXPECT_EQ(errors.inWords, 0) << text;
  EXPECT_EQ(errors.lost, 0) << text;
}

TEST(Rowsplit, KoreanWordSpacesOfASmallPrintScanAreAsPrinted) {
  struct Case {
    const char* face;
    const char* font;
    int index;
    int pixels;     // the type's size at 200 dpi
    uint8_t level;  // the grey at and under which the 300 dpi copy is ink
  };
  const Case cases[] = {
      {"Nanum Myeongjo 10 pt, as printed", kNanumMyeongjo, 0, 28, 128},
      {"Nanum Gothic 8.5 pt", kNanumGothic, 0, 24, 200},
      {"Noto Sans CJK 9.5 pt", kNotoSans, kNotoKorean, 26, 200},
      {"Noto Serif CJK 11 pt, as printed", kNotoSerif, kNotoKorean, 31, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    ExpectKoreanWordSpacesAsPrinted(c.font, c.index, c.pixels, 200, c.level);
  }
}

// Clean pages of small Korean print at 150 and 200 dpi, read on the SDK's 300 dpi copy: the copy enlarges
// every blank by the same factor, so that the blanks between syllables and between words come in the
// enlargement's steps, yet the spaces are as printed, in serif and sans faces at several sizes.
TEST(Rowsplit, KoreanWordSpacesOfSmallPrintAtLowResolutionsAreAsPrinted) {
  const struct {
    const char* face;
    const char* font;
    int index;
    int dpi;
    double points;
  } cases[] = {
      {"Nanum Myeongjo 8.5 pt at 150 dpi", kNanumMyeongjo, 0, 150, 8.5},
      {"Nanum Myeongjo 10 pt at 150 dpi", kNanumMyeongjo, 0, 150, 10},
      {"Nanum Gothic 9 pt at 150 dpi", kNanumGothic, 0, 150, 9},
      {"Nanum Gothic 8 pt at 150 dpi", kNanumGothic, 0, 150, 8},
      {"Noto Sans CJK 8.5 pt at 150 dpi", kNotoSans, kNotoKorean, 150, 8.5},
      {"Nanum Myeongjo 8 pt at 200 dpi", kNanumMyeongjo, 0, 200, 8},
      {"Nanum Myeongjo 7.5 pt at 200 dpi", kNanumMyeongjo, 0, 200, 7.5},
      {"Nanum Gothic 8 pt at 200 dpi", kNanumGothic, 0, 200, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    ExpectKoreanWordSpacesAsPrinted(c.font, c.index, static_cast<int>(c.points * c.dpi / 72 + 0.5), c.dpi,
                                    128);
  }
}

// The size a line's word spaces are measured by is its characters' own: the lower median of the boxes'
// extents across the line, so that as many brackets or boxes of two characters merged as characters (a
// line of two words in brackets) do not set it; in vertical writing the boxes' widths.
TEST(Rowsplit, CharacterSizeIsTheCharactersOwnBesideAsManyTallerBoxes) {
  const struct {
    std::vector<int> extents;
    int size;
  } cases[] = {
      {{40, 60}, 40}, {{60, 40, 40, 60}, 40}, {{40, 60, 40, 60, 40, 60}, 40}, {{40, 44, 60}, 44}, {{40}, 40},
      {{}, 1}};
  for (bool vertical : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << vertical << " " << c.extents.size());
      std::vector<_charinfo> chars;
      int along = 0;
      for (int extent : c.extents) {
        _charinfo info{};
        // Each box 30 pixels along the line and `extent` across it.
        info.left = vertical ? 0 : along;
        info.top = vertical ? along : 0;
        info.right = info.left + (vertical ? extent : 30) - 1;
        info.bottom = info.top + (vertical ? 30 : extent) - 1;
        chars.push_back(info);
        along += 40;
      }
      EXPECT_EQ(rowsplit::CharacterSize(chars, vertical), c.size);
    }
  }
}

// The thickness of a page's text lines, which tells a heading from a table's cell, is the lower median of
// the lines of its horizontal blocks: a heading and a few larger lines do not set it, nor do the columns of
// a vertical block; a page without horizontal lines has none (0).
TEST(Rowsplit, TextLineThicknessIsTheLowerMedianOfTheHorizontalBlocksLines) {
  const struct {
    std::vector<std::vector<int>> horizontal;  // the thicknesses of each horizontal block's lines
    std::vector<int> vertical;                 // the widths of a vertical block's columns
    int thickness;
  } cases[] = {
      {{{70}, {40, 41, 40, 39}}, {}, 40},      // a heading over a paragraph
      {{{70}, {40, 41}, {38}, {42}}, {}, 41},  // a heading, a paragraph and two cells
      {{{70, 70}, {40, 40}}, {}, 40},          // as many large lines as text lines: the lower median
      {{{40}, {40}}, {90, 90, 90}, 40},        // a vertical block's columns do not count
      {{}, {90, 90}, 0},
      {{}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.horizontal.size() << " blocks, " << c.thickness);
    std::vector<std::vector<_seg_lineinfo>> lines;
    std::vector<_seg_regioninfo> regions;
    const auto addBlock = [&](const std::vector<int>& thicknesses, bool vertical) {
      std::vector<_seg_lineinfo>& block = lines.emplace_back();
      int at = 0;
      for (int thickness : thicknesses) {
        // Across a vertical block's columns its thickness is the columns' width; rows are 500 long.
        block.push_back(vertical ? _seg_lineinfo{1, nullptr, at, 0, at + thickness - 1, 499, nullptr}
                                 : _seg_lineinfo{1, nullptr, 0, at, 499, at + thickness - 1, nullptr});
        at += thickness + 10;
      }
      regions.push_back(_seg_regioninfo{static_cast<int16_t>(thicknesses.size()), nullptr, 0, 0, 499, 499,
                                        vertical ? 1 : 0, nullptr});
    };
    for (const std::vector<int>& block : c.horizontal) addBlock(block, false);
    if (!c.vertical.empty()) addBlock(c.vertical, true);
    for (size_t i = 0; i < regions.size(); ++i) {
      for (size_t j = 0; j + 1 < lines[i].size(); ++j) lines[i][j].next = &lines[i][j + 1];
      regions[i].lines = lines[i].empty() ? nullptr : &lines[i][0];
      if (i + 1 < regions.size()) regions[i].next = &regions[i + 1];
    }
    EXPECT_EQ(rowsplit::TextLineThickness(regions.empty() ? nullptr : &regions[0]), c.thickness);
  }
}

// Lines set as a word processor sets CJK text, characters as high as the lines are apart (50 pixels at
// 12 pt, 44 at 10.5 pt, 300 dpi): each line is read once, without pieces of the lines beside it, also when
// Tesseract gives a paragraph of a full line and a short one as one line.
TEST(Rowsplit, TightlySetLinesAreEachReadOnce) {
  struct Case {
    const char* font;
    int size;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {kIpaGothic,
       50,
       {"図書館は午前九時に開き、午後八時に閉まります。土曜日と日曜日",
        "は午後五時までですので、利用する方は注意してください。"}},
      {kIpaMincho,
       44,
       {"明日は午前十時から本社で営業会議があります。資料は今日中に準備して、課長に確認してもらう予",
        "定です。"}},
      // A short line between two full ones, a word processor's single spacing of 11 pt at 300 dpi: the
      // layout analysis's box of the short line reaches into the tops of the line below.
      {kIpaGothic,
       46,
       {"名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で泣いて",
        "した所で泣いていた事だけは記憶している。",
        "今日は天気が良いので公園を散歩しました。新しい会社の計画について会議で話し合った。電車"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[1]);
    const int width = 2200, height = 300;
    imaging::Image image;
    image.Create(width, height, 8);
    image.Clear(255);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      ASSERT_TRUE(image.DrawTextWithFont(60, height - 1 - 60 - c.size * static_cast<int>(i), c.lines[i],
                                         c.size, c.font, 0, false, imaging::MakeRgb(0, 0, 0)));
    }
    Page page(image);
    _recblock block{0, 30, 40, width - 50, 220, nullptr};
    _seg_regioninfo* seg = KV_JPN40_SegImg(page.handle, width, height, &block, kTessdata);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->lineCount, static_cast<int>(c.lines.size()));
    _regioninfo* result =
        KV_JPN40_Recog(seg, page.handle, width, height, kTessdata, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(result, nullptr);
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(TextOf(result, 932), expected);
    KV_JPN40_FREERGNINFO(result);
    KV_JPN40_FreeSegInfo(seg);
  }
}

// Lines of Chinese whose character cells and reading may differ in number: the model may read a comma as
// nothing (公園，每天 read 公園每天 on a page of Noto Sans TC 10.5 pt at 300 dpi), or a speck of a scan
// stands in the line. Tesseract's boxes drifted by up to two characters along such a line (8 pt serif with
// a speck: the sixteenth character 50 pixels, an em and a half, off its print), and the text layer set on
// them put characters over the print of others and broke the line into squeezed pieces. Every character
// read lies within an em of its printed place (the print sets each an em on), in serif and sans faces, at
// 8, 10.5 and 12 pt at 300 dpi.
TEST(Rowsplit, CharactersOfALineStandOverTheirPrintWhereCellsAndReadingDiffer) {
  struct Case {
    const char* font;
    int face;
    int em;      // pixels
    bool speck;  // a speck in the blank after the line's fifth character
    const char* text;
  };
  const Case cases[] = {
      {kNotoSans, kNotoTraditional, 44, false,
       "這個城市有一座古老的寺廟和一個安靜的公園，每天都有很多人來參觀。"},
      {kNotoSans, kNotoTraditional, 50, true,
       "這個城市有一座古老的寺廟和一個安靜的公園，每天都有很多人來參觀。"},
      {kNotoSerif, kNotoTraditional, 33, true,
       "孩子們在河邊看到了小魚，感到非常高興。春天到了，山上的花都開了。"},
      {kNotoSerif, kNotoSimplified, 44, true,
       "这个城市有一座古老的寺庙和一个安静的公园，每天都有很多人来参观。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.em));
    const bool traditional = c.face == kNotoTraditional;
    // The imaging kit counts rows from the bottom: the line's top stands 60 rows below the page's.
    const int width = 1900, height = 200, left = 60, top = height - 1 - 60;
    imaging::Image image;
    image.Create(width, height, 8);
    image.Clear(255);
    ASSERT_TRUE(
        image.DrawTextWithFont(left, top, c.text, c.em, c.font, c.face, false, imaging::MakeRgb(0, 0, 0)));
    if (c.speck) {
      // Three pixels square, in the middle of the line's thickness.
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
          image.SetPixelColor(left + 5 * c.em - 1 + x, top - c.em / 2 + y, imaging::MakeRgb(0, 0, 0));
    }
    Page page(image);
    _recblock block{0, 10, 10, width - 10, height - 10, nullptr};
    _seg_regioninfo* seg = KV_CHN40_SegImg(page.handle, width, height, &block, kTessdata);
    ASSERT_NE(seg, nullptr);
    _regioninfo* result = KV_CHN40_Recog(seg, page.handle, width, height, kTessdata, traditional ? 'B' : 'G',
                                         traditional ? 1 : 0, 0, nullptr, nullptr);
    ASSERT_NE(result, nullptr);
    const uint32_t codePage = traditional ? 950 : 936;
    const std::u32string printed = pagegen::ToUtf32(c.text);
    size_t next = 0;  // the printed character after the last one matched
    int matched = 0;
    for (const _regioninfo* region = result; region != nullptr; region = region->next) {
      for (const _lineinfo* line = region->lines; line != nullptr; line = line->next) {
        for (const _charinfo* ch = line->chars; ch != nullptr; ch = ch->next) {
          std::string bytes(1, static_cast<char>(ch->codes[0] & 0xFF));
          if (ch->codes[0] > 0xFF) bytes += static_cast<char>(ch->codes[0] >> 8);
          const std::u32string read = pagegen::ToUtf32(win::Utf16ToUtf8(*win::ToUtf16(bytes, codePage)));
          const size_t at = read.size() == 1 ? printed.find(read[0], next) : std::u32string::npos;
          if (at == std::u32string::npos) continue;  // a misread: no printed place to hold it to
          next = at + 1;
          ++matched;
          const int middle = (ch->left + ch->right) / 2;
          const int printedMiddle = left + static_cast<int>(at) * c.em + c.em / 2;
          EXPECT_LE(std::abs(middle - printedMiddle), c.em) << "character " << at << " of the print";
        }
      }
    }
    EXPECT_GE(matched * 10, static_cast<int>(printed.size()) * 9);
    KV_CHN40_FREERGNINFO(result);
    KV_CHN40_FreeSegInfo(seg);
  }
}

// Lines printed at 12 pt and 300 dpi, the size of a word processor's page, in the fonts where the
// strokes of a character read from the 1-bit line alone came out as other characters (門 as "站]",
// 階 as 障): each reads as printed.
TEST(Rowsplit, LinesOfPrintedSizeReadAsPrinted) {
  struct Case {
    const char* font;
    int face;
    bool japanese;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {kNotoSans, kNotoSimplified, false, {"学校图书馆每天早上八点开门，晚上十点关门。"}},
      {kIpaMincho, 0, true, {"今日は朝から雨が降っています。", "来週の会議は三階の部屋で行います。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    const int width = 1400, height = 100 + 70 * static_cast<int>(c.lines.size());
    imaging::Image image;
    image.Create(width, height, 8);
    image.Clear(255);
    std::string expected;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      ASSERT_TRUE(image.DrawTextWithFont(50, height - 1 - 50 - 70 * static_cast<int>(i), c.lines[i], 50,
                                         c.font, c.face, false, imaging::MakeRgb(0, 0, 0)));
      expected += c.lines[i] + "\n";
    }
    Page page(image);
    _recblock block{0, 20, 20, width - 20, height - 20, nullptr};
    const auto segment = c.japanese ? KV_JPN40_SegImg : KV_CHN40_SegImg;
    const auto recognise = c.japanese ? KV_JPN40_Recog : KV_CHN40_Recog;
    _seg_regioninfo* seg =
        segment(page.handle, static_cast<short>(width), static_cast<short>(height), &block, kTessdata);
    ASSERT_NE(seg, nullptr);
    _regioninfo* result = recognise(seg, page.handle, static_cast<short>(width), static_cast<short>(height),
                                    kTessdata, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(TextOf(result, c.japanese ? 932 : 936), expected);
    (c.japanese ? KV_JPN40_FREERGNINFO : KV_CHN40_FREERGNINFO)(result);
    (c.japanese ? KV_JPN40_FreeSegInfo : KV_CHN40_FreeSegInfo)(seg);
  }
}

// A word processor's page of Chinese in Noto Serif at 10.5 pt (44 pixels, lines 63 apart): Tesseract's
// layout analysis gave each paragraph's short last line a box that cut off the feet of its characters
// ("师耐心讲课。" read as "上师和|讲") and one box to the short line after it and the full line after that
// ("信息。今天天气很好，" read as "人人"). Lines that stand apart are each read whole.
TEST(Rowsplit, ParagraphsOfShortAndFullLinesAreReadLineByLine) {
  const std::vector<std::string> lines = {
      "今天天气很好，我们一起去公园散步。经济发展很快，城市建设越来越美丽。学生在学校认真读书，老",
      "师耐心讲课。",
      "图书馆里很安静，大家都在看书学习。网络信息安全是一个重要的问题。数据处理系统每天处理大量的",
      "信息。",
      "今天天气很好，我们一起去公园散步。经济发展很快，城市建设越来越美丽。学生在学校认真读书，老",
      "师耐心讲课。",
      "图书馆里很安静，大家都在看书学习。网络信息安全是一个重要的问题。数据处理系统每天处理大量的",
      "信息。"};
  constexpr int kWidth = 2300, kHeight = 700, kSize = 44, kPitch = 63;
  imaging::Image image;
  image.Create(kWidth, kHeight, 8);
  image.Clear(255);
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(image.DrawTextWithFont(60, kHeight - 1 - 60 - kPitch * static_cast<int>(i), lines[i], kSize,
                                       kNotoSerif, kNotoSimplified, false, imaging::MakeRgb(0, 0, 0)));
  }
  Page page(image);
  _recblock block{0, 40, 40, kWidth - 40, kHeight - 40, nullptr};
  _seg_regioninfo* seg = KV_CHN40_SegImg(page.handle, kWidth, kHeight, &block, kTessdata);
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(seg->lineCount, static_cast<int>(lines.size()));
  _regioninfo* result =
      KV_CHN40_Recog(seg, page.handle, kWidth, kHeight, kTessdata, 'G', 0, 0, nullptr, nullptr);
  ASSERT_NE(result, nullptr);
  std::string expected;
  for (const std::string& line : lines) expected += line + "\n";
  EXPECT_EQ(TextOf(result, 936), expected);
  KV_CHN40_FREERGNINFO(result);
  KV_CHN40_FreeSegInfo(seg);
}

// Korean set as tightly: over the short line below, the first line's band holds the tops of its
// characters, which must not fill the word spaces of the first line.
TEST(Rowsplit, KoreanWordSpacesOverATightlySetShortLine) {
  const std::vector<std::string> lines = {"우리 회사는 매년 봄에 새로운 직원을 맞이합니다.", "좋다."};
  Page page(LinesPage(lines, 300, 52, kNanumGothic, 0));
  _recblock block{0, 30, 40, 1750, 220, nullptr};
  _seg_regioninfo* seg = KV_KR40_SegImg(page.handle, 1800, 300, &block, kTessdata);
  ASSERT_NE(seg, nullptr);
  _regioninfo* result = KV_KR40_Recog(seg, page.handle, 1800, 300, kTessdata, 0, 0, 0, nullptr, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(TextOf(result, 949), lines[0] + "\n" + lines[1] + "\n");
  KV_KR40_FREERGNINFO(result);
  KV_KR40_FreeSegInfo(seg);
}

// Small print (8 pt at 200 dpi): a line's last full stop is a speck of two or three pixels, which
// Tesseract's line finding leaves out of the line's last word, so the line model never saw it. A
// paragraph's last line of one word lost it as much as a long line.
TEST(Rowsplit, KoreanFullStopsAtTheEndOfSmallPrintAreRead) {
  const std::vector<std::string> lines = {"새로운 계획에 대해서는 다음 주 회의에서 자세히 설명할 예정입니다.",
                                          "네.", "도서관에서 책을 빌려 주말에 집에서 천천히 읽으려고 합니다.",
                                          "끝."};
  Page page(testkit::FontTextPage(lines, 1000, 260, kNanumGothic, 0, 22, false));
  _recblock block{0, 0, 0, 999, 259, nullptr};
  _seg_regioninfo* seg = KV_KR40_SegImg(page.handle, 1000, 260, &block, kTessdata);
  ASSERT_NE(seg, nullptr);
  _regioninfo* result = KV_KR40_Recog(seg, page.handle, 1000, 260, kTessdata, 0, 0, 0, nullptr, nullptr);
  ASSERT_NE(result, nullptr);
  std::string expected;
  for (const std::string& line : lines) expected += line + "\n";
  EXPECT_EQ(TextOf(result, 949), expected);
  KV_KR40_FREERGNINFO(result);
  KV_KR40_FreeSegInfo(seg);
}

// A paragraph's last line of two characters under two full ones, which Tesseract's layout analysis of the
// block leaves out, is read as a line of its own.
TEST(Rowsplit, AShortLastLineLeftOutOfTheLayoutIsRead) {
  const std::vector<std::string> lines = {"网络信息安全是一个重要的问题。数据处理系统每天处理大量",
                                          "的信息。河水向东流去，两岸的风景非常美", "丽。"};
  Page page(LinesPage(lines, 400, 72, kNotoSerif, kNotoSimplified));
  _recblock block{0, 30, 40, 1750, 340, nullptr};
  _seg_regioninfo* seg = KV_CHN40_SegImg(page.handle, 1800, 400, &block, kTessdata);
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(seg->lineCount, 3);
  KV_CHN40_FreeSegInfo(seg);
}

// A vertical block whose box reaches into the column beside it (an unread line's box on a scan, widened by
// a character that touched the column beside): the edge of that column, under half as thick as the
// block's columns and its ink running on past the block's edge, is no column of the block (read alone it
// made up a line of signs); a larger part of the column, half or more of it inside, is one. Sans and serif
// faces, two sizes.
TEST(Rowsplit, AVerticalBlockLeavesOutTheEdgeOfAColumnBesideIt) {
  const std::vector<std::string> columns = {"我们全家每天早上七点起床", "孩子们在河边看到了小鱼"};
  const struct {
    const char* font;
    int pixels;
  } faces[] = {{kNotoSans, 48}, {kNotoSerif, 60}};
  const struct {
    int percentInside;  // of the right column's width, inside the block
    int lineCount;
  } edges[] = {{40, 1}, {70, 2}};
  for (const auto& face : faces) {
    Page page(testkit::FontTextPage(columns, 600, 900, face.font, kNotoSimplified, face.pixels, true));
    const auto w = static_cast<short>(page.width), h = static_cast<short>(page.height);
    // The two columns' ink, from the whole page.
    _recblock whole{1, 0, 0, page.width - 1, page.height - 1, nullptr};
    _seg_regioninfo* all = KV_CHN40_SegImg(page.handle, w, h, &whole, kTessdata);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->lineCount, 2);
    const _seg_lineinfo right = *all->lines, left = *all->lines->next;
    KV_CHN40_FreeSegInfo(all);
    for (const auto& edge : edges) {
      SCOPED_TRACE(testing::Message()
                   << face.font << " " << face.pixels << " px, " << edge.percentInside << " % inside");
      const int inside = (right.right - right.left + 1) * edge.percentInside / 100;
      _recblock block{1, left.left - 20, 40, right.left + inside - 1, page.height - 40, nullptr};
      _seg_regioninfo* seg = KV_CHN40_SegImg(page.handle, w, h, &block, kTessdata);
      ASSERT_NE(seg, nullptr);
      EXPECT_EQ(seg->lineCount, edge.lineCount);
      // The left column is read in the block, whole.
      const _seg_lineinfo* last = seg->lines;
      while (last && last->next) last = last->next;
      ASSERT_NE(last, nullptr);
      EXPECT_LE(last->left, left.left + 1);
      EXPECT_GE(last->right, left.right - 1);
      KV_CHN40_FreeSegInfo(seg);
    }
  }
}

// A vertical block that holds only a column's foot (its last full stop), beside a block that holds the whole
// column, takes no line of its own, whichever block comes first: the column's ink is read once, in the
// column (read in both, a column's foot made up a line "NO"). Sans and serif faces.
TEST(Rowsplit, AColumnsFootInABlockOfItsOwnIsReadOnceInTheColumn) {
  for (const char* font : {kNotoSans, kNotoSerif}) {
    SCOPED_TRACE(font);
    Page page(testkit::FontTextPage({"我们走上。"}, 400, 600, font, kNotoSimplified, 48, true));
    const auto w = static_cast<short>(page.width), h = static_cast<short>(page.height);
    _recblock whole{1, 0, 0, page.width - 1, page.height - 1, nullptr};
    _seg_regioninfo* all = KV_CHN40_SegImg(page.handle, w, h, &whole, kTessdata);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->lineCount, 1);
    const _seg_charinfo* stop = all->lines->boxes;
    while (stop != nullptr && stop->next != nullptr) stop = stop->next;
    ASSERT_NE(stop, nullptr);
    _recblock foot{1, stop->left - 2, stop->top - 2, stop->right + 2, stop->bottom + 2, nullptr};
    KV_CHN40_FreeSegInfo(all);
    for (bool footFirst : {true, false}) {
      SCOPED_TRACE(footFirst ? "foot first" : "column first");
      _recblock first = footFirst ? foot : whole, second = footFirst ? whole : foot;
      first.next = &second;
      _seg_regioninfo* seg = KV_CHN40_SegImg(page.handle, w, h, &first, kTessdata);
      ASSERT_NE(seg, nullptr);
      ASSERT_NE(seg->next, nullptr);
      const _seg_regioninfo& column = footFirst ? *seg->next : *seg;
      const _seg_regioninfo& footRegion = footFirst ? *seg : *seg->next;
      EXPECT_EQ(column.lineCount, 1);
      EXPECT_EQ(footRegion.lineCount, 0);
      EXPECT_EQ(footRegion.lines, nullptr);
      KV_CHN40_FreeSegInfo(seg);
    }
  }
}

// A line of one syllable whose parts lie one above the other with blank rows between them (글: ㄱ, ㅡ, ㄹ;
// 끝 likewise), a paragraph's last line, alone in its block and under the paragraph's lines: one line, read
// as printed. Cut at its blank rows, the halves of 끝 were read as "그" and "트 -".
TEST(Rowsplit, ALineOfOneSyllableIsNotCutBetweenItsParts) {
  const std::vector<std::string> lines = {"우리 가족은 매일 아침 일곱 시에 일어나 함께 밥을 먹습니다.",
                                          "글."};
  Page page(LinesPage(lines, 300, 80, kNanumGothic, 0));
  const struct {
    const char* what;
    _recblock block;
    int lineCount;
    std::string text;
  } cases[] = {
      {"alone", {0, 30, 125, 300, 210, nullptr}, 1, "글.\n"},
      {"under the paragraph", {0, 30, 40, 1750, 210, nullptr}, 2, lines[0] + "\n" + lines[1] + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    _recblock block = c.block;
    _seg_regioninfo* seg = KV_KR40_SegImg(page.handle, 1800, 300, &block, kTessdata);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->lineCount, c.lineCount);
    _regioninfo* result = KV_KR40_Recog(seg, page.handle, 1800, 300, kTessdata, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(TextOf(result, 949), c.text);
    KV_KR40_FREERGNINFO(result);
    KV_KR40_FreeSegInfo(seg);
  }
}

// A table cell of two characters at 10 pt (42 pixels at 300 dpi): the Chinese line model reads "玉米"
// alone as nothing in either Noto face, and a line the layout found is never dropped without being read:
// it is read again character by character.
TEST(Rowsplit, ALineTheLineModelReadsAsNothingIsReadCharacterByCharacter) {
  for (const char* font : {kNotoSerif, kNotoSans}) {
    SCOPED_TRACE(font);
    imaging::Image image;
    image.Create(400, 160, 8);
    image.Clear(255);
    ASSERT_TRUE(image.DrawTextWithFont(60, 160 - 1 - 60, "玉米", 42, font, kNotoSimplified, false,
                                       imaging::MakeRgb(0, 0, 0)));
    Page page(image);
    _recblock block{0, 20, 20, 380, 140, nullptr};
    _seg_regioninfo* seg = KV_CHN40_SegImg(page.handle, 400, 160, &block, kTessdata);
    ASSERT_NE(seg, nullptr);
    ASSERT_EQ(seg->lineCount, 1);
    _regioninfo* result = KV_CHN40_Recog(seg, page.handle, 400, 160, kTessdata, 'G', 0, 0, nullptr, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(TextOf(result, 936), "玉米\n");
    KV_CHN40_FREERGNINFO(result);
    KV_CHN40_FreeSegInfo(seg);
  }
}

// Each character of a line of CJK print takes the place it is printed at: the line model's own boxes drift
// along such a line by up to a character and catch up again.
TEST(Rowsplit, CharactersOfALineOfPrintStandOnTheirInk) {
  const std::string text =
      "今日は天気が良いので公園を散歩しました。新しい会社の計画について会議で話し合った。";
  Page page({text}, kNotoSerif, 0, false, 2200, 200);
  _recblock block{0, 0, 0, 2199, 199, nullptr};
  _seg_regioninfo* seg = KV_JPN40_SegImg(page.handle, 2200, 200, &block, kTessdata);
  ASSERT_NE(seg, nullptr);
  ASSERT_EQ(seg->lineCount, 1);
  _regioninfo* result = KV_JPN40_Recog(seg, page.handle, 2200, 200, kTessdata, 0, 0, 0, nullptr, nullptr);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(TextOf(result, 932), text + "\n");
  ASSERT_EQ(result->lines->charCount, seg->lines->boxCount);
  const _seg_charinfo* cell = seg->lines->boxes;
  for (const _charinfo* c = result->lines->chars; c && cell; c = c->next, cell = cell->next) {
    const int middle = (c->left + c->right) / 2;
    EXPECT_GE(middle, cell->left) << c->left << ".." << c->right << " against " << cell->left << ".."
                                  << cell->right;
    EXPECT_LE(middle, cell->right) << c->left << ".." << c->right << " against " << cell->left << ".."
                                   << cell->right;
  }
  KV_JPN40_FREERGNINFO(result);
  KV_JPN40_FreeSegInfo(seg);
}

// Rows of a table in IPA Gothic, whose zero is slashed, at the sizes of 8 to 10 pt print at 300 dpi: the
// line model read "1250" as "1259" or "1256". Every digit reads as printed, zeros and the digits beside them.
TEST(Rowsplit, SlashedZerosOfATableRowReadAsZeros) {
  const std::vector<std::vector<std::string>> rows = {
      {"日付", "氏名", "1250", "数量"}, {"1250", "電話", "1968", "1250"}, {"金額", "3080", "1250", "三月"}};
  for (const int size : {33, 35, 42}) {
    const int width = 1000, pitch = size * 2, height = 60 + pitch * static_cast<int>(rows.size());
    imaging::Image image;
    image.Create(width, height, 8);
    image.Clear(255);
    std::string expected;
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) {
        ASSERT_TRUE(image.DrawTextWithFont(40 + static_cast<int>(c) * size * 4,
                                           height - 1 - 40 - pitch * static_cast<int>(r), rows[r][c], size,
                                           kIpaGothic, 0, false, imaging::MakeRgb(0, 0, 0)));
        expected += rows[r][c];
      }
      expected += "\n";
    }
    SCOPED_TRACE(::testing::Message() << size << " pixels");
    Page page(image);
    _recblock block{0, 10, 10, width - 10, height - 10, nullptr};
    _seg_regioninfo* seg = KV_JPN40_SegImg(page.handle, static_cast<short>(width), static_cast<short>(height),
                                           &block, kTessdata);
    ASSERT_NE(seg, nullptr);
    _regioninfo* result = KV_JPN40_Recog(seg, page.handle, static_cast<short>(width),
                                         static_cast<short>(height), kTessdata, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(result, nullptr);
    std::string text = TextOf(result, 932);
    std::erase(text, ' ');
    EXPECT_EQ(text, expected);
    KV_JPN40_FREERGNINFO(result);
    KV_JPN40_FreeSegInfo(seg);
  }
}

TEST(Rowsplit, OneRegionPerBlockAndRefusals) {
  Page page({"中文"}, kNotoSans, kNotoSimplified, false, 300, 200);
  // A block past the page and an inverted one still get their (empty) regions, in order.
  _recblock third{0, 100, 90, 10, 80, nullptr};
  _recblock second{1, 5000, 5000, 6000, 6000, &third};
  _recblock first{0, 0, 0, 299, 199, &second};
  _seg_regioninfo* seg = KV_CHN40_SegImg(page.handle, 300, 200, &first, "");
  ASSERT_NE(seg, nullptr);
  ASSERT_NE(seg->next, nullptr);
  ASSERT_NE(seg->next->next, nullptr);
  EXPECT_EQ(seg->next->next->next, nullptr);
  EXPECT_EQ(seg->lineCount, 1);
  EXPECT_EQ(seg->next->lineCount, 0);
  EXPECT_EQ(seg->next->attributes, 1);
  EXPECT_EQ(seg->next->next->lineCount, 0);

  // A cancelled recognition gives nothing to free.
  EXPECT_EQ(KV_CHN40_Recog(seg, page.handle, 300, 200, "", 'G', 0, 0, nullptr, AlwaysCancel), nullptr);
  // Bits smaller than the page, a foreign handle, no blocks, a zero size: nothing.
  EXPECT_EQ(KV_CHN40_SegImg(page.handle, 300, 201, &first, ""), nullptr);
  int notABlock = 0;
  EXPECT_EQ(KV_CHN40_SegImg(&notABlock, 300, 200, &first, ""), nullptr);
  EXPECT_EQ(KV_CHN40_SegImg(page.handle, 300, 200, nullptr, ""), nullptr);
  EXPECT_EQ(KV_CHN40_SegImg(page.handle, 0, 200, &first, ""), nullptr);
  EXPECT_EQ(KV_CHN40_Recog(seg, page.handle, -3, 200, "", 'G', 0, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(KV_CHN40_Recog(nullptr, page.handle, 300, 200, "", 'G', 0, 0, nullptr, nullptr), nullptr);
  KV_CHN40_FreeSegInfo(seg);
  KV_CHN40_FreeSegInfo(nullptr);
  KV_CHN40_FREERGNINFO(nullptr);
}

TEST(Rowsplit, InitLoadsTheChineseModels) {
  // A folder without the models takes Tesseract's own data folder.
  EXPECT_EQ(KV_CHN40_Init("/nonexistent-folder"), 1);
  KV_CHN40_Term();
}

TEST(Rowsplit, InitFindsTheChineseModelsWhereTheyLoadFrom) {
  // Tesseract's own folder moved to an empty one (TESSDATA_PREFIX): the models are missing unless the SDK
  // folder (or its tessdata folder) holds both.
  const std::string scratch = ::testing::TempDir() + "rowsplit_init";
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch + "/empty");
  std::filesystem::create_directories(scratch + "/sdk/tessdata");
  const char* saved = std::getenv("TESSDATA_PREFIX");
  const std::string previous = saved ? saved : "";
  setenv("TESSDATA_PREFIX", (scratch + "/empty").c_str(), 1);
  EXPECT_EQ(KV_CHN40_Init("/nonexistent-folder"), 0);
  const std::string data = std::string(kTessdata) + "/";
  std::filesystem::create_symlink(data + "chi_sim.traineddata",
                                  scratch + "/sdk/tessdata/chi_sim.traineddata");
  EXPECT_EQ(KV_CHN40_Init((scratch + "/sdk").c_str()), 0);  // chi_tra still missing
  std::filesystem::create_symlink(data + "chi_tra.traineddata",
                                  scratch + "/sdk/tessdata/chi_tra.traineddata");
  EXPECT_EQ(KV_CHN40_Init((scratch + "/sdk").c_str()), 1);
  if (saved) {
    setenv("TESSDATA_PREFIX", previous.c_str(), 1);
  } else {
    unsetenv("TESSDATA_PREFIX");
  }
  KV_CHN40_Term();
  std::filesystem::remove_all(scratch);
}

}  // namespace

namespace {

// Where lines stand on a page, in ems of the type: the page's width and height, the first line's top
// below the page's, and the pitch from each line to the next.
struct EmLayout {
  int width, height, first, pitch;
};

// `lines` printed at `points` in `font` (face `index`) on a page of `dpi` laid out as `layout`, and brought
// to the SDK's 300 dpi 1-bit copy (resampled, then made 1-bit at mid-grey).
imaging::Image PrintedAt300(const std::vector<std::string>& lines, const char* font, int index, double points,
                            int dpi, const EmLayout& layout) {
  const int pixels = static_cast<int>(points * dpi / 72 + 0.5);
  const int width = pixels * layout.width, height = pixels * layout.height;
  imaging::Image image;
  image.Create(width, height, 8);
  image.Clear(255);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int top = pixels * (layout.first + layout.pitch * static_cast<int>(i));
    EXPECT_TRUE(image.DrawTextWithFont(pixels, height - 1 - top, lines[i], pixels, font, index, false,
                                       imaging::MakeRgb(0, 0, 0)));
  }
  EXPECT_TRUE(image.Resample(width * 300 / dpi, height * 300 / dpi));
  EXPECT_TRUE(image.Threshold(128));
  return image;
}

}  // namespace

// A paragraph's last line of one word ("끝.", "주십시오.") alone in its block, printed at `points` in `font`
// on a page of `dpi` and brought to the SDK's 300 dpi 1-bit copy: the line model, finding the short line's
// band inside the picture, read 끝 as 곧 or 글 (rated sure). Each such line reads as printed.
TEST(Rowsplit, ShortLastLinesOfKoreanReadAsPrinted) {
  const struct {
    const char* face;
    const char* font;
    int index;
    double points;
    int dpi;
    const char* line;
  } cases[] = {
      {"Nanum Gothic 14.5 pt, 400 dpi", kNanumGothic, 0, 14.5, 400, "끝."},
      {"Noto Sans CJK 11 pt, 200 dpi", kNotoSans, kNotoKorean, 11, 200, "끝."},
      {"Nanum Gothic 14.5 pt, 300 dpi", kNanumGothic, 0, 14.5, 300, "끝."},
      {"Noto Serif CJK 9.5 pt, 200 dpi", kNotoSerif, kNotoKorean, 9.5, 200, "끝."},
      {"Nanum Myeongjo 11 pt, 300 dpi", kNanumMyeongjo, 0, 11, 300, "주십시오."},
      {"Nanum Myeongjo 13 pt, 150 dpi", kNanumMyeongjo, 0, 13, 150, "끝."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const imaging::Image image = PrintedAt300({c.line}, c.font, c.index, c.points, c.dpi, {8, 3, 1, 0});
    EXPECT_EQ(ReadAsOneKoreanBlock(image), std::string(c.line) + "\n");
  }
}

// A paragraph's short last line, or a bold heading, under a full line as a word processor sets them, at
// the sizes and resolutions of office pages brought to 300 dpi: every character is read. The line model
// reads "黑板" (Noto Sans CJK TC 12 pt at 200 dpi) and the heading as nothing, and read cell by cell they
// lost a character ("黑", "春季活通知").
TEST(Rowsplit, ShortLinesAndHeadingsTheLineModelReadsAsNothingAreReadWhole) {
  const struct {
    const char* face;
    const char* font;
    int index;
    double points;
    int dpi;
    bool traditional;
    const char* full;
    const char* last;
  } cases[] = {
      {"Noto Serif CJK TC 16 pt, 150 dpi", kNotoSerif, kNotoTraditional, 16, 150, true,
       "生的問題，然後把下一道題寫在", "黑板"},
      {"Noto Sans CJK TC 12 pt, 200 dpi", kNotoSans, kNotoTraditional, 12, 200, true,
       "生的問題，然後把下一道題寫在", "黑板"},
      {"Noto Serif CJK SC 10.5 pt, 300 dpi", kNotoSerif, kNotoSimplified, 10.5, 300, false,
       "老师认真地回答了学生的问题，然后", "黑板"},
      {"Noto Sans CJK SC 14 pt, 150 dpi", kNotoSans, kNotoSimplified, 14, 150, false,
       "我们全家每天早上七点起床，一起吃", "早饭"},
      {"Noto Serif CJK TC 9.5 pt, 200 dpi", kNotoSerif, kNotoTraditional, 9.5, 200, true,
       "我從圖書館借了幾本書，打算週末在", "家裡"},
      {"Noto Serif CJK TC Bold 28 pt, 150 dpi", kNotoSerifBold, kNotoTraditional, 28, 150, true,
       "我從圖書館借了幾本書", "春季活動通知"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    Page page(PrintedAt300({c.full, c.last}, c.font, c.index, c.points, c.dpi, {18, 6, 2, 2}));
    // The full line's own misreadings are not what this is about: its last line is.
    const std::string text = ChineseTextOf(page, false, c.traditional);
    const size_t lastLine = text.rfind('\n', text.size() - 2);
    ASSERT_NE(lastLine, std::string::npos) << text;
    EXPECT_EQ(text.substr(lastLine + 1), std::string(c.last) + "\n");
  }
}

namespace {

// The text the Japanese recogniser reads on the whole of `page` taken as one horizontal (or `vertical`)
// block, its lines joined with '\n'.
std::string JapaneseTextOf(const Page& page, bool vertical = false) {
  _recblock block{
      vertical ? 1 : 0, 0, 0, static_cast<int16_t>(page.width - 1), static_cast<int16_t>(page.height - 1),
      nullptr};
  const auto w = static_cast<short>(page.width), h = static_cast<short>(page.height);
  _seg_regioninfo* seg = KV_JPN40_SegImg(page.handle, w, h, &block, kTessdata);
  if (seg == nullptr) return "(no segmentation)";
  _regioninfo* result = KV_JPN40_Recog(seg, page.handle, w, h, kTessdata, 0, 0, 0, nullptr, nullptr);
  const std::string text = result ? TextOf(result, 932) : "(no result)";
  if (result) KV_JPN40_FREERGNINFO(result);
  KV_JPN40_FreeSegInfo(seg);
  return text;
}

}  // namespace

// `lines` of 20 ems at most printed at `points` in `font` (face `index`), an em and a half apart from a
// quarter of an inch below the top, on a page of `dpi` (sent as a fax: half the rows, 1-bit) and brought
// to the SDK's 300 dpi 1-bit copy, ink at and under grey `level` (above mid-grey thickens strokes as a
// scan's blur does).
imaging::Image ParagraphAt300(const std::vector<std::string>& lines, const char* font, int index,
                              double points, int dpi, bool fax, uint8_t level) {
  const int em = static_cast<int>(points * dpi / 72 + 0.5), pitch = em * 3 / 2;
  const int width = em * 20 + dpi / 2, height = pitch * static_cast<int>(lines.size()) + dpi / 2;
  imaging::Image image;
  EXPECT_TRUE(image.Create(width, height, 8));
  image.Clear(255);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(image.DrawTextWithFont(dpi / 4, height - 1 - dpi / 4 - em - pitch * static_cast<int>(i),
                                       lines[i], em, font, index, false, imaging::MakeRgb(0, 0, 0)));
  }
  if (fax) {
    EXPECT_TRUE(image.Resample(width, height / 2));
    EXPECT_TRUE(image.Threshold(128));
    EXPECT_TRUE(image.GrayScale());
  }
  EXPECT_TRUE(image.Resample(width * 300 / dpi, height * 300 / dpi));
  EXPECT_TRUE(image.Threshold(level));
  return image;
}

// Paragraphs of Chinese and Japanese whose short last lines end in a full stop ("校。", "久。", "興。"), in
// serif and sans faces at 150 and 200 dpi, as faxes (200 x 100 dpi, 1-bit) and as scans whose blur
// thickened the strokes, each brought to the 300 dpi copy the SDK reads: the line models read such a ring
// as signs ("校-#", "興‧") or into the character before ("入。‧"). Every short line is read as printed.
TEST(Rowsplit, ShortLastLinesEndingInAFullStopAreReadAsPrinted) {
  enum class Script { Simplified, Traditional, Japanese };
  const struct {
    const char* face;
    const char* font;
    int index;
    Script script;
    double points;
    int dpi;
    bool fax;
    uint8_t level;  // the grey at and under which the 300 dpi copy is ink: above mid-grey thickens strokes
  } cases[] = {
      {"Noto Serif TC 9.5 pt fax", kNotoSerif, kNotoTraditional, Script::Traditional, 9.5, 200, true, 128},
      {"Noto Sans TC 11 pt fax", kNotoSans, kNotoTraditional, Script::Traditional, 11, 200, true, 128},
      {"Noto Serif SC 10 pt fax", kNotoSerif, kNotoSimplified, Script::Simplified, 10, 200, true, 128},
      {"Noto Sans SC 10.5 pt, 150 dpi scan", kNotoSans, kNotoSimplified, Script::Simplified, 10.5, 150, false,
       170},
      {"Noto Serif TC 12 pt, 200 dpi scan", kNotoSerif, kNotoTraditional, Script::Traditional, 12, 200, false,
       170},
      {"IPA Gothic 10.5 pt fax", kIpaGothic, 0, Script::Japanese, 10.5, 200, true, 128},
      {"IPA Mincho 11 pt, 150 dpi scan", kIpaMincho, 0, Script::Japanese, 11, 150, false, 170},
  };
  const std::vector<std::string> simplified = {"我们全家每天早上七点起床，一起去学", "校。",
                                               "经过长途旅行以后，他和父母谈了很",   "久。",
                                               "孩子们在河边看到了小鱼，感到非常高", "兴。"};
  const std::vector<std::string> traditional = {"我們全家每天早上七點起床，一起去學", "校。",
                                                "經過長途旅行以後，他和父母談了很",   "久。",
                                                "孩子們在河邊看到了小魚，感到非常高", "興。"};
  const std::vector<std::string> japanese = {"毎朝七時に起きて、家族と一緒に学",     "校。",
                                             "長い旅を終えて、彼は両親と話して",     "久。",
                                             "子供たちは川で小さな魚を見て、とても", "喜。"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const std::vector<std::string>& lines = c.script == Script::Simplified    ? simplified
                                            : c.script == Script::Traditional ? traditional
                                                                              : japanese;
    Page page(ParagraphAt300(lines, c.font, c.index, c.points, c.dpi, c.fax, c.level));
    const std::string text = c.script == Script::Japanese
                                 ? JapaneseTextOf(page)
                                 : ChineseTextOf(page, false, c.script == Script::Traditional);
    std::vector<std::string> read;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      read.push_back(text.substr(start, end - start));
    ASSERT_EQ(read.size(), lines.size()) << text;
    for (size_t i = 1; i < lines.size(); i += 2) EXPECT_EQ(read[i], lines[i]) << text;
  }
}

// Korean print sets a full stop on the line's foot and hangs a comma below it. A fax's rows, half the
// width's resolution, make a full stop a pixel or two taller than wide, and the line model read it as a
// comma: a paragraph's last line "좋다." came out "좋다,". Every full stop and comma is read as printed,
// in serif and sans faces, clean and sent as faxes, and thickened as a scan's blur thickens print.
TEST(Rowsplit, KoreanFullStopsAndCommasAreReadAsPrinted) {
  const struct {
    const char* face;
    const char* font;
    int index;
    double points;
    int dpi;
    bool fax;
    uint8_t level;
  } cases[] = {
      {"Nanum Myeongjo 11 pt fax", kNanumMyeongjo, 0, 11, 200, true, 128},
      {"Nanum Myeongjo 8.5 pt fax", kNanumMyeongjo, 0, 8.5, 200, true, 128},
      {"Nanum Gothic 12.5 pt fax", kNanumGothic, 0, 12.5, 200, true, 128},
      {"Noto Serif CJK KR 10 pt fax", kNotoSerif, kNotoKorean, 10, 200, true, 128},
      {"Noto Sans CJK KR 9.5 pt fax", kNotoSans, kNotoKorean, 9.5, 200, true, 128},
      {"Nanum Gothic 9 pt, 150 dpi scan", kNanumGothic, 0, 9, 150, false, 170},
      {"Noto Sans CJK KR 12 pt, 200 dpi", kNotoSans, kNotoKorean, 12, 200, false, 128},
      {"Nanum Myeongjo 15.5 pt, 400 dpi", kNanumMyeongjo, 0, 15.5, 400, false, 128},
  };
  const std::vector<std::string> lines = {"봄이 되면, 꽃이 피고 마을이 밝아집니다.",   "좋다.",
                                          "비가 와서 우리는, 버스를 타고 갔습니다.",   "네.",
                                          "긴 여행을 마치고, 그는 집에 돌아갔습니다.", "끝,"};
  const auto signs = [](const std::string& text) {
    std::string found;
    for (char c : text)
      if (c == '.' || c == ',' || c == '\n') found += c;
    return found;
  };
  std::string printed;
  for (const std::string& line : lines) printed += line + "\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const std::string read =
        ReadAsOneKoreanBlock(ParagraphAt300(lines, c.font, c.index, c.points, c.dpi, c.fax, c.level));
    EXPECT_EQ(signs(read), signs(printed)) << read;
  }
}

// A line of Chinese or Japanese that ends in a Latin word ends in its last letter, not a full stop: the o
// of "Tokyo" is a ring of a full stop's size low in the line (at 9 pt and 150 dpi it was read "Toky。").
TEST(Rowsplit, ALineEndingInALatinOKeepsIt) {
  const struct {
    const char* face;
    const char* font;
    int index;
    bool japanese;
    const char* line;
  } cases[] = {
      {"IPA Gothic", kIpaGothic, 0, true, "東京はTokyo"},
      {"IPA Mincho", kIpaMincho, 0, true, "次の駅はTokyo"},
      {"Noto Sans SC", kNotoSans, kNotoSimplified, false, "我们去Tokyo"},
  };
  for (const auto& c : cases)
    for (int dpi : {150, 200, 300})
      for (double points : {9.0, 12.0}) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(dpi) + " " + std::to_string(points));
        const int em = static_cast<int>(points * dpi / 72);
        const int width = em * 12 + dpi / 2, height = em * 2 + dpi / 2;
        imaging::Image image;
        ASSERT_TRUE(image.Create(width, height, 8));
        image.Clear(255);
        ASSERT_TRUE(image.DrawTextWithFont(dpi / 4, height - 1 - dpi / 4 - em, c.line, em, c.font, c.index,
                                           false, imaging::MakeRgb(0, 0, 0)));
        ASSERT_TRUE(image.Resample(width * 300 / dpi, height * 300 / dpi));
        ASSERT_TRUE(image.Threshold(128));
        Page page(image);
        const std::string text = c.japanese ? JapaneseTextOf(page) : ChineseTextOf(page, false, false);
        EXPECT_EQ(text.find("\xE3\x80\x82"), std::string::npos) << text;  // no full stop
      }
}

namespace {

// A generated page's `image` (of `options`) brought to the SDK's 300 dpi 1-bit copy: grey, resampled to
// square pixels of 300 dpi (a fax's rows are half its resolution across), ink at and under mid-grey.
bool BringTo300Dpi(imaging::Image& image, const pagegen::PageOptions& options) {
  return pagegen::ResampledTo(image, options, 300) && image.Threshold(128);
}

// The text rowsplit reads on the whole of a generated `page` (at 300 dpi, as the SDK hands it over) taken
// as one vertical block, its lines joined with '\n'.
std::string VerticalTextOf(const Page& page, pagegen::Language language) {
  if (language != pagegen::Language::Japanese)
    return ChineseTextOf(page, true, language == pagegen::Language::TraditionalChinese);
  return JapaneseTextOf(page, true);
}

}  // namespace

// Vertical pages of small print, 7 to 10 pt at 150 and 200 dpi, serif and sans, columns 1 to 1.5 em apart,
// whose paragraphs end in short columns (a character and a full stop, half a column): the vertical model
// reads a column through its own line finding, which took such a column of Noto Serif 8.5 pt at 150 dpi for
// fifteen lines, most of them read across ("いい L（、い旅|"), and た。 of IPA Mincho 8 pt for Latin letters
// ("ro"). Every column is read as one: as many lines as columns, none made up.
TEST(Rowsplit, ShortColumnsOfSmallVerticalPrintAreReadAsColumns) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const pagegen::PageCase cases[] = {
      {Language::Japanese, FaceStyle::Serif, 1, 8.5, 150, false, 1.0},
      {Language::Japanese, FaceStyle::Serif, 0, 8, 150, false, 1.0},
      {Language::Japanese, FaceStyle::Sans, 0, 7, 200, false, 1.5},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 9, 150, false, 1.2},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 10, 200, false, 1.0},
  };
  const std::vector<std::string> japanese = {"長い旅の後で、彼は故郷の家に帰って両親と話をしました。",
                                             "天気が良い日には、海辺の道を自転車で走るのが好きでし", "た。"};
  const std::vector<std::string> simplified = {"经过长途旅行以后，他回到家乡，和父母谈了很久。",
                                               "孩子们在河边看到了小鱼，感到非常高兴，一起回", "家。"};
  const std::vector<std::string> traditional = {"經過長途旅行以後，他回到家鄉，和父母談了很久。",
                                                "孩子們在河邊看到了小魚，感到非常高興，一起回", "家。"};
  for (const pagegen::PageCase& c : cases) {
    pagegen::PageOptions options = pagegen::OptionsOf(c);
    options.paragraphs = 2;
    options.widthInches = 2.5;
    options.heightInches = 4.5;
    options.paragraphLines = c.language == Language::Japanese            ? japanese
                             : c.language == Language::SimplifiedChinese ? simplified
                                                                         : traditional;
    SCOPED_TRACE(pagegen::Describe(options));
    pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
    ASSERT_TRUE(generated.ok()) << generated.error;
    ASSERT_TRUE(BringTo300Dpi(generated.image, options));
    Page page(generated.image);
    const std::string text = VerticalTextOf(page, c.language);
    // Each column one line, and none made up (misread characters of small print aside: the models read
    // the full stop of た。 as っ).
    const pagegen::PageScore score = pagegen::ScorePage(pagegen::TextsOf(generated.lines), text, c.language);
    EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), score.Printed()) << text;
    EXPECT_TRUE(score.madeUp.empty()) << text;
  }
}

namespace {

// The text the recogniser of `language` reads on the whole of `page` taken as one horizontal block, its
// lines joined with '\n'.
std::string HorizontalTextOf(const imaging::Image& image, pagegen::Language language) {
  if (language == pagegen::Language::Korean) return ReadAsOneKoreanBlock(image);
  Page page(image);
  if (language == pagegen::Language::Japanese) return JapaneseTextOf(page);
  return ChineseTextOf(page, false, language == pagegen::Language::TraditionalChinese);
}

}  // namespace

// Paragraphs whose last lines are a character or two (Korean 네., 끝., 좋다.; Chinese and Japanese the last
// character of a sentence, with or without its full stop), in serif and sans faces of each script, 8 to 16
// pt at 150 to 400 dpi, clean and as faxes, brought to the SDK's 300 dpi 1-bit copy. Read alone, such a line
// gives the line model no context (久 came out as 入, often rated sure), which reading it after the end of
// the line above gives back. Every short last line is read as printed.
TEST(Rowsplit, ParagraphsLastLinesOfACharacterOrTwoAreReadAsPrinted) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const pagegen::PageCase cases[] = {
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 14, 200, true, 0, 7},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 12, 150, false, 0, 101},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 16, 150, false, 0, 6},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 10.5, 300, false, 0, 8},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 12, 200, true, 0, 22},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 9.5, 200, true, 0, 10},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 13, 150, false, 0, 11},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 14, 200, true, 0, 23},
      {Language::Japanese, FaceStyle::Serif, 0, 12, 200, false, 0, 13},
      {Language::Japanese, FaceStyle::Sans, 0, 10.5, 200, true, 0, 14},
      {Language::Japanese, FaceStyle::Sans, 1, 9, 400, false, 0, 16},
      {Language::Korean, FaceStyle::Serif, 0, 15.5, 400, false, 0, 1},
      {Language::Korean, FaceStyle::Sans, 0, 11, 300, false, 0, 3},
      {Language::Korean, FaceStyle::Sans, 1, 10, 200, true, 0, 5},
      {Language::Korean, FaceStyle::Serif, 0, 11, 200, true, 0, 19},
  };
  int printed = 0;
  std::string misread;
  for (const pagegen::PageCase& c : cases) {
    const pagegen::PageOptions options = pagegen::OptionsOf(c);
    SCOPED_TRACE(pagegen::Describe(options));
    pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
    ASSERT_TRUE(generated.ok()) << generated.error;
    ASSERT_TRUE(BringTo300Dpi(generated.image, options));
    const std::string text = HorizontalTextOf(generated.image, c.language);
    printed += pagegen::CountOfKind(generated.lines, pagegen::LineKind::LastShort);
    for (const std::string& line :
         pagegen::LinesNotReadAsPrinted(generated.lines, pagegen::LineKind::LastShort, text))
      misread += pagegen::Describe(options) + ": " + line + "\n";
  }
  EXPECT_GT(printed, 60);
  EXPECT_EQ(misread, "") << "of " << printed << " short last lines";
}

// Vertical pages of small print, 8.5 and 9 pt at 150 and 200 dpi and faxes, serif and sans, in Chinese
// (simplified and traditional) and Japanese: every column is read, and a Chinese column's full stops and
// commas, read from their shape and cleared from what the models read, come out as printed. At this size
// and resolution the marks lose their edges and fall into pieces (pagerules::VerticalMarksOf takes them
// together); left on the column they were read as signs (，as ' or ~, 。 as “) and spoiled the characters
// beside them, and of a page of Noto Serif TC 8.5 pt at 150 dpi two columns were lost.
TEST(Rowsplit, EveryColumnOfSmallVerticalPrintIsReadWithItsMarks) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const struct {
    pagegen::PageCase print;
    // Whether every column is read within the line recall's fifth: the models still misread a few
    // characters of some columns of Noto Serif TC 8.5 pt at 150 dpi (公司門口 as 公疆生), whose marks are
    // read as printed.
    bool everyColumnRead;
  } cases[] = {
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 8.5, 150, false, 1.2, 7}, false},
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 8.5, 200, false, 1.2, 7}, true},
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 9, 150, false, 1.2, 7}, true},
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 9, 200, true, 1.2, 7}, true},
      {{Language::SimplifiedChinese, FaceStyle::Serif, 0, 9, 150, false, 1.2, 7}, true},
      {{Language::SimplifiedChinese, FaceStyle::Sans, 0, 8.5, 200, false, 1.2, 7}, true},
      {{Language::SimplifiedChinese, FaceStyle::Serif, 0, 8.5, 200, true, 1.2, 7}, true},
      {{Language::Japanese, FaceStyle::Serif, 0, 8.5, 150, false, 1.2, 7}, true},
      {{Language::Japanese, FaceStyle::Sans, 0, 9, 200, true, 1.2, 7}, true},
  };
  // The full stops and commas of a text, in order.
  const auto marksOf = [](const std::string& text) {
    std::u32string marks;
    for (char32_t ch : pagegen::ToUtf32(text))
      if (ch == U'。' || ch == U'，' || ch == U'、') marks += ch;
    return pagegen::ToUtf8(marks);
  };
  for (const auto& c : cases) {
    // Pages filled with full columns.
    pagegen::PageOptions options = pagegen::OptionsOf(c.print);
    options.paragraphs = 0;
    options.lastLineShort = false;
    options.widthInches = 3;
    options.heightInches = 4;
    SCOPED_TRACE(pagegen::Describe(options));
    pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
    ASSERT_TRUE(generated.ok()) << generated.error;
    ASSERT_TRUE(BringTo300Dpi(generated.image, options));
    Page page(generated.image);
    const std::string text = VerticalTextOf(page, c.print.language);
    const pagegen::PageScore score =
        pagegen::ScorePage(pagegen::TextsOf(generated.lines), text, c.print.language);
    for (size_t i = 0; i < generated.lines.size() && c.everyColumnRead; ++i)
      EXPECT_TRUE(score.found[i]) << generated.lines[i].text << "\nread:\n" << text;
    EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), score.Printed()) << text;
    EXPECT_TRUE(score.madeUp.empty()) << text;
    if (c.print.language == Language::Japanese)
      continue;  // the Japanese vertical model reads its marks itself
    std::string printed;
    for (const pagegen::TruthLine& line : generated.lines) printed += line.text;
    EXPECT_EQ(marksOf(text), marksOf(printed)) << text;
  }
}

// Chinese pages of small print at 150 dpi (8 and 8.5 pt, serif and sans, columns 1 to 1.5 em apart; 9 pt
// at 200 dpi beside them), each drawn twice: set down the page and set across. In 1 bit at this size the
// serif faces lose most of their thin horizontal strokes, and no reading gets every character; but a
// column holds the same characters as the lines across, drawn alike, so down the columns they are read
// about as well as across: over the pages at most half again as many characters misread. The columns are
// read across too, their cells set side by side; set by their ink alone, narrow characters (了, 口, 中)
// stood closer than print sets them and were read into one another (公司門口開了 as 公屆加了), and the
// columns came out with some 1.7 times the misreadings of the same print set across.
TEST(Rowsplit, ColumnsOfSmallPrintAreReadAboutAsWellAsTheSamePrintSetAcross) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const pagegen::PageCase cases[] = {
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 8, 150, false, 1.5, 3},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 8, 150, false, 1.2, 4},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 8.5, 150, false, 1.0, 5},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 8.5, 150, false, 1.5, 6},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 8, 150, false, 1.2, 7},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 9, 200, false, 1.0, 8},
  };
  // The characters misread and printed, set down the page [0] and across [1].
  double misread[2] = {0, 0}, printed[2] = {0, 0};
  for (const pagegen::PageCase& c : cases) {
    for (const bool across : {false, true}) {
      pagegen::PageCase print = c;
      if (across) print.columnSpacing = 0;
      pagegen::PageOptions options = pagegen::OptionsOf(print);
      options.paragraphs = 0;
      options.lastLineShort = false;
      options.widthInches = 3;
      options.heightInches = 3;
      SCOPED_TRACE(pagegen::Describe(options));
      pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
      ASSERT_TRUE(generated.ok()) << generated.error;
      ASSERT_TRUE(BringTo300Dpi(generated.image, options));
      Page page(generated.image);
      const std::string text = ChineseTextOf(page, !across, c.language == Language::TraditionalChinese);
      const pagegen::PageScore score =
          pagegen::ScorePage(pagegen::TextsOf(generated.lines), text, c.language);
      misread[across] += static_cast<double>(score.errors);
      printed[across] += static_cast<double>(score.printedLength);
    }
  }
  ASSERT_GT(printed[0], 0);
  ASSERT_GT(printed[1], 0);
  const double down = misread[0] / printed[0], acrossRate = misread[1] / printed[1];
  EXPECT_LE(down, 1.5 * acrossRate) << "misread down the columns " << down << ", across " << acrossRate;
}

// The benchmark's generated pages of horizontal Japanese and Chinese with short last lines. A last line
// of one character is read again after the end of the line above, and the joined reading's context is
// read as the line above was but for a character or so: the context's first character, cut from its
// neighbour's side, read as another (一斉 as こ), or the line above's own reading held a misread the joined
// reading had not (ゆっく read ゆめっく). Such a joined reading was dropped, and す read alone came out as
// "d" (Noto Serif CJK 10.5 pt at 300 dpi). Every short last line is read as printed.
TEST(Rowsplit, ShortLastLinesAfterALineAboveReadOtherwiseAreReadAsPrinted) {
  using pagegen::Language;
  const struct {
    Language language;
    uint32_t seed;
  } pages[] = {
      {Language::Japanese, 10118}, {Language::Japanese, 10100}, {Language::SimplifiedChinese, 10003}};
  for (const auto& p : pages) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(p.language, p.seed);
    SCOPED_TRACE(pagegen::Describe(options));
    pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
    ASSERT_TRUE(generated.ok()) << generated.error;
    ASSERT_TRUE(BringTo300Dpi(generated.image, options));
    const std::string text = HorizontalTextOf(generated.image, p.language);
    EXPECT_EQ(pagegen::LinesNotReadAsPrinted(generated.lines, pagegen::LineKind::LastShort, text),
              std::vector<std::string>{})
        << text;
  }
}

// Pages drawn as the benchmark draws them (options from a seed) with paragraphs ending in a line of one
// character: read alone, such a line came out as another character that the model rated surer than the
// reading joined after the line above, though the joined reading's character was among the alternatives
// the line's own reading saw (IPA Mincho 9 pt at 300 dpi: す read 9, す its second candidate). Every short
// last line is read as printed.
TEST(Rowsplit, ShortLastLinesReadInContextAsOneOfTheirOwnAlternativesAreReadAsPrinted) {
  using pagegen::Language;
  const struct {
    Language language;
    uint32_t seed;
    double bodyPoints, headingPoints;
    int dpi;
    bool fax;
  } pages[] = {
      {Language::Japanese, 62504, 9, 21.6, 300, false},
  };
  for (const auto& p : pages) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(p.language, p.seed);
    options.ink = pagegen::RandomInk(p.language, p.seed);
    options.vertical = false;
    options.columns = 1;
    options.lastLineShort = true;
    options.bodyPoints = p.bodyPoints;
    options.headingPoints = p.headingPoints;
    options.dpi = p.dpi;
    options.fax = p.fax;
    SCOPED_TRACE(pagegen::Describe(options));
    pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
    ASSERT_TRUE(generated.ok()) << generated.error;
    ASSERT_TRUE(BringTo300Dpi(generated.image, options));
    const std::string text = HorizontalTextOf(generated.image, p.language);
    EXPECT_GE(pagegen::CountOfKind(generated.lines, pagegen::LineKind::LastShort), 4);
    EXPECT_EQ(pagegen::LinesNotReadAsPrinted(generated.lines, pagegen::LineKind::LastShort, text),
              std::vector<std::string>{})
        << text;
  }
}

namespace {

// The text the recogniser of `language` reads in `block` of `page` (horizontal), its lines joined with '\n'.
std::string HorizontalBlockTextOf(const Page& page, pagegen::Language language, _recblock block) {
  const auto w = static_cast<short>(page.width), h = static_cast<short>(page.height);
  const bool traditional = language == pagegen::Language::TraditionalChinese;
  _seg_regioninfo* seg =
      language == pagegen::Language::Korean     ? KV_KR40_SegImg(page.handle, w, h, &block, kTessdata)
      : language == pagegen::Language::Japanese ? KV_JPN40_SegImg(page.handle, w, h, &block, kTessdata)
                                                : KV_CHN40_SegImg(page.handle, w, h, &block, kTessdata);
  if (seg == nullptr) return "(no segmentation)";
  std::string text;
  if (language == pagegen::Language::Korean) {
    _regioninfo* result = KV_KR40_Recog(seg, page.handle, w, h, kTessdata, 0, 0, 0, nullptr, nullptr);
    text = result ? TextOf(result, 949) : "(no result)";
    if (result) KV_KR40_FREERGNINFO(result);
    KV_KR40_FreeSegInfo(seg);
  } else if (language == pagegen::Language::Japanese) {
    _regioninfo* result = KV_JPN40_Recog(seg, page.handle, w, h, kTessdata, 0, 0, 0, nullptr, nullptr);
    text = result ? TextOf(result, 932) : "(no result)";
    if (result) KV_JPN40_FREERGNINFO(result);
    KV_JPN40_FreeSegInfo(seg);
  } else {
    _regioninfo* result = KV_CHN40_Recog(seg, page.handle, w, h, kTessdata, traditional ? 'B' : 'G',
                                         traditional ? 1 : 0, 0, nullptr, nullptr);
    text = result ? TextOf(result, traditional ? 950 : 936) : "(no result)";
    if (result) KV_CHN40_FREERGNINFO(result);
    KV_CHN40_FreeSegInfo(seg);
  }
  return text;
}

// The table cells among `printed` that `text` does not give one after another as printed (spaces left out;
// a cell lies within one line of the text).
std::vector<std::string> CellsNotReadInOrder(const std::vector<pagegen::TruthLine>& printed,
                                             std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  std::vector<std::string> missing;
  size_t from = 0;
  for (const pagegen::TruthLine& line : printed) {
    if (line.kind != pagegen::LineKind::TableCell) continue;
    std::string cell = line.text;
    cell.erase(std::remove(cell.begin(), cell.end(), ' '), cell.end());
    const size_t at = text.find(cell, from);
    if (at == std::string::npos)
      missing.push_back(line.text);
    else
      from = at + cell.size();
  }
  return missing;
}

}  // namespace

namespace {

// Reads a page of a paragraph and a table of `print` (ruled or not) as the SDK does and tells the table's
// cells not read as printed (with the page's description and the text read) when more than `mayMisread`
// are; adds the table's cells to `printed`. A table without rules is read as the page's block, where the
// layout gives each row as one line; the cells of a ruled table are read one by one, each its own block as
// the SDK reads them inside their rules.
std::string TableCellsMisread(const pagegen::PageCase& print, bool ruled, size_t mayMisread, int& printed) {
  pagegen::PageOptions options = pagegen::OptionsOf(print);
  options.paragraphs = 1;
  options.lastLineShort = false;
  options.table = ruled ? pagegen::TableStyle::Ruled : pagegen::TableStyle::Unruled;
  options.heightInches = 4;
  const std::string described = pagegen::Describe(options) + ", seed " + std::to_string(print.seed);
  pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
  if (!generated.ok()) return described + ": " + generated.error + "\n";
  if (!BringTo300Dpi(generated.image, options)) return described + ": not brought to 300 dpi\n";
  std::string text;
  if (ruled) {
    Page page(generated.image);
    // Each cell inside its rules: its ink and an eighth of an em around it.
    const double across = 300.0 / print.dpi, down = 300.0 / (print.fax ? print.dpi / 2 : print.dpi);
    const int margin = static_cast<int>(print.points * 300 / 72 / 8);
    for (const pagegen::TruthLine& line : generated.lines) {
      if (line.kind != pagegen::LineKind::TableCell) continue;
      const _recblock block{0,
                            static_cast<int16_t>(line.box.left * across - margin),
                            static_cast<int16_t>(line.box.top * down - margin),
                            static_cast<int16_t>(line.box.right * across + margin),
                            static_cast<int16_t>(line.box.bottom * down + margin),
                            nullptr};
      text += HorizontalBlockTextOf(page, print.language, block);
    }
  } else {
    text = HorizontalTextOf(generated.image, print.language);
  }
  const int cells = pagegen::CountOfKind(generated.lines, pagegen::LineKind::TableCell);
  if (cells < 6) return described + ": only " + std::to_string(cells) + " table cells\n";
  printed += cells;
  const std::vector<std::string> missing = CellsNotReadInOrder(generated.lines, text);
  if (missing.size() <= mayMisread) return "";
  std::string misread;
  for (const std::string& cell : missing) misread += described + ": " + cell + " (read:\n" + text + ")\n";
  return misread;
}

}  // namespace

// Tables whose cells hold words of one to three characters, ruled and unruled, in Japanese, Korean and
// both Chinese scripts, serif and sans faces of 8 to 16 pt at 150 to 400 dpi, clean and as faxes, brought to
// the SDK's 300 dpi 1-bit copy. A table without rules is read as the page's block, where the layout gives
// each row as one line: read across the blanks between its cells, the row's last cell was misread (日期 as
// 日其, 合計 as 合村). The cells of a ruled table are read one by one, each its own block as the SDK reads
// them inside their rules. Every cell is read as printed, but for the misreads each case allows.
TEST(Rowsplit, TableCellsOfAFewCharactersAreReadAsPrinted) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const struct {
    pagegen::PageCase print;
    bool ruled;
    // How many cells the models may still misread: 台北 of Noto Sans CJK TC 8 pt alone comes out as 台此 at
    // the page's pixels. From the grey half-size copy of its thicker print (10.5 to 16 pt) it came out as
    // 台此 or 台上北, which a short line of Chinese read at the page's pixels mends.
    size_t mayMisread = 0;
  } cases[] = {
      {{Language::SimplifiedChinese, FaceStyle::Sans, 0, 9.5, 300, false, 0, 9129}, false},
      {{Language::SimplifiedChinese, FaceStyle::Serif, 0, 12, 200, false, 0, 3}, false},
      {{Language::SimplifiedChinese, FaceStyle::Sans, 0, 14, 150, false, 0, 4}, true},
      {{Language::SimplifiedChinese, FaceStyle::Serif, 0, 11, 200, true, 0, 5}, true},
      {{Language::TraditionalChinese, FaceStyle::Sans, 0, 10.5, 300, false, 0, 10031}, true},
      {{Language::TraditionalChinese, FaceStyle::Sans, 0, 14.5, 300, false, 0, 20047}, true},
      {{Language::TraditionalChinese, FaceStyle::Sans, 0, 11, 200, false, 0, 20023}, true},
      {{Language::TraditionalChinese, FaceStyle::Sans, 0, 12, 400, false, 0, 20059}, true},
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 13, 200, false, 0, 6}, false},
      {{Language::TraditionalChinese, FaceStyle::Sans, 0, 8, 400, false, 0, 7}, false, 1},
      {{Language::TraditionalChinese, FaceStyle::Sans, 0, 16, 150, true, 0, 8}, true},
      {{Language::Japanese, FaceStyle::Sans, 0, 10, 200, true, 0, 10172}, false},
      {{Language::Japanese, FaceStyle::Serif, 0, 12, 300, false, 0, 11}, true},
      {{Language::Japanese, FaceStyle::Sans, 1, 15, 200, false, 0, 12}, false},
      {{Language::Japanese, FaceStyle::Serif, 0, 9, 150, false, 0, 13}, true},
      {{Language::Korean, FaceStyle::Sans, 0, 11, 300, false, 0, 14}, false},
      {{Language::Korean, FaceStyle::Serif, 0, 14, 200, true, 0, 15}, true},
      {{Language::Korean, FaceStyle::Sans, 1, 9, 400, false, 0, 16}, true},
      {{Language::Korean, FaceStyle::Serif, 0, 12, 150, false, 0, 17}, false},
  };
  int printed = 0;
  std::string misread;
  for (const auto& c : cases) misread += TableCellsMisread(c.print, c.ruled, c.mayMisread, printed);
  EXPECT_EQ(misread, "") << "of " << printed << " table cells";
}

// Tables of cells of two characters whose reading turned on the margin left around the cell (the cell read
// alone, with no line above it): 台北 of Noto Sans CJK TC 9 pt on a 400 dpi fax came out as 台上北, 数量 of
// Noto Serif CJK SC 12 pt on a 150 dpi fax as 数县, and of Noto Sans CJK SC 8 pt on a 300 dpi fax as 数晶,
// each rated less sure than the reading as printed in another margin. Such a cell is read raw in a few
// margins too (kShortLineMarginsPercentOfThickness) and the surest reading is kept. Every cell is read as
// printed.
TEST(Rowsplit, ShortTableCellsAreReadInTheMarginTheyAreReadSurestIn) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const struct {
    pagegen::PageCase print;
    bool ruled;
  } cases[] = {
      {{Language::TraditionalChinese, FaceStyle::Sans, 0, 9, 400, true, 0, 1007}, true},
      {{Language::SimplifiedChinese, FaceStyle::Serif, 0, 12, 150, true, 0, 2007}, true},
      {{Language::SimplifiedChinese, FaceStyle::Sans, 0, 8, 300, true, 0, 3006}, true},
  };
  int printed = 0;
  std::string misread;
  for (const auto& c : cases) misread += TableCellsMisread(c.print, c.ruled, 0, printed);
  // The table of the benchmark's page of Noto Sans CJK TC 10.5 pt at 300 dpi, read as the block the layout
  // gives it, whose 台北 (read apart from its row) came out as 台此.
  pagegen::PageOptions options = pagegen::RandomPageOptions(Language::TraditionalChinese, 12193);
  pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
  ASSERT_TRUE(generated.ok()) << generated.error;
  ASSERT_TRUE(BringTo300Dpi(generated.image, options));
  pagegen::Box table{generated.image.Width(), generated.image.Height(), 0, 0};
  for (const pagegen::TruthLine& line : generated.lines) {
    if (line.kind != pagegen::LineKind::TableCell) continue;
    table = {std::min(table.left, line.box.left), std::min(table.top, line.box.top),
             std::max(table.right, line.box.right), std::max(table.bottom, line.box.bottom)};
    ++printed;
  }
  ASSERT_FALSE(table.Empty());
  const int margin = static_cast<int>(options.bodyPoints * 300 / 72 / 4);
  const Page page(generated.image);
  const std::string text = HorizontalBlockTextOf(
      page, Language::TraditionalChinese,
      {0, static_cast<int16_t>(table.left - margin), static_cast<int16_t>(table.top - margin),
       static_cast<int16_t>(table.right + margin), static_cast<int16_t>(table.bottom + margin), nullptr});
  for (const std::string& cell : CellsNotReadInOrder(generated.lines, text))
    misread += pagegen::Describe(options) + ": " + cell + " (read:\n" + text + ")\n";
  EXPECT_EQ(misread, "") << "of " << printed << " table cells";
}

namespace {

// What a scanner gives of a generated page's `image` (of `options`): the benchmark's scan, turned `degrees`
// clockwise, turned back as the deskew does. False when the copy could not be made.
bool ScannedCopy(imaging::Image& image, const pagegen::PageOptions& options, double degrees) {
  imaging::Image scanned;
  if (!pagegen::ScanCopyOf(image, degrees, options.seed, scanned) || !scanned.GrayScale() ||
      !scanned.Rotate(-degrees))
    return false;
  image = std::move(scanned);
  return true;
}

}  // namespace

// Pages of a paragraph under a short bold heading 1.3 to 2 times the body, in both Chinese scripts, serif
// and sans, 8 to 12 pt bodies at 150 to 400 dpi, drawn in 1 bit and in grey, clean and scanned, brought to
// the SDK's 300 dpi 1-bit copy. The heading is its block's first line, with no line above it as a table's
// cell alone in its block, and was read at the page's pixels as such a cell is (會議報告 as 會議報千); set
// larger than the text (kHeadingPercentOfTextThickness), it is read from the grey copy as the text's thick
// lines are. Every heading is read as printed.
TEST(Rowsplit, ShortHeadingsAboveTheTextAreReadAsPrinted) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const struct {
    pagegen::PageCase print;
    double headingPoints;
    pagegen::Ink ink;
    double scannedDegrees;  // 0: clean
  } cases[] = {
      // Read at the page's pixels: 會議報千, 會議報竺.
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 8, 300, false, 0, 4},
       10.5,
       pagegen::Ink::Bilevel,
       1.5},
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 8, 300, false, 0, 5},
       10.5,
       pagegen::Ink::Bilevel,
       1.5},
      {{Language::SimplifiedChinese, FaceStyle::Sans, 0, 10, 200, false, 0, 7}, 15, pagegen::Ink::Bilevel, 0},
      {{Language::TraditionalChinese, FaceStyle::Sans, 0, 9, 400, false, 0, 8},
       14,
       pagegen::Ink::Coverage,
       0},
      {{Language::SimplifiedChinese, FaceStyle::Serif, 0, 12, 300, false, 0, 9},
       16,
       pagegen::Ink::Coverage,
       2},
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 10, 200, false, 0, 10},
       18,
       pagegen::Ink::Bilevel,
       0},
      {{Language::SimplifiedChinese, FaceStyle::Sans, 0, 8, 150, false, 0, 11},
       12,
       pagegen::Ink::Coverage,
       -1.2},
      {{Language::TraditionalChinese, FaceStyle::Sans, 0, 11, 300, false, 0, 12},
       20,
       pagegen::Ink::Coverage,
       2.5},
  };
  int headings = 0;
  std::string misread;
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::OptionsOf(c.print);
    options.headingPoints = c.headingPoints;
    options.ink = c.ink;
    options.paragraphs = 1;
    options.heightInches = 2.5;
    std::string described = pagegen::Describe(options) + ", seed " + std::to_string(c.print.seed);
    if (c.scannedDegrees != 0) described += ", scanned turned " + std::to_string(c.scannedDegrees);
    SCOPED_TRACE(described);
    pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
    ASSERT_TRUE(generated.ok()) << generated.error;
    if (c.scannedDegrees != 0) {
      ASSERT_TRUE(ScannedCopy(generated.image, options, c.scannedDegrees));
    }
    ASSERT_TRUE(BringTo300Dpi(generated.image, options));
    const std::string text = HorizontalTextOf(generated.image, c.print.language);
    headings += pagegen::CountOfKind(generated.lines, pagegen::LineKind::Heading);
    for (const std::string& heading :
         pagegen::LinesNotReadAsPrinted(generated.lines, pagegen::LineKind::Heading, text))
      misread += described + ": " + heading + " (read:\n" + text + ")\n";
  }
  EXPECT_GE(headings, 8);
  EXPECT_EQ(misread, "") << "of " << headings << " headings";
}

namespace {

// The grey of `image` (the SDK's working page before its 1-bit cut) handed to every recogniser for the
// reading of one test, and let go of at its end.
class GreyPageSet {
 public:
  explicit GreyPageSet(const imaging::Image& image) {
    const auto width = static_cast<size_t>(image.Width()), height = static_cast<size_t>(image.Height());
    win::HGLOBAL rows = win::GlobalAlloc(win::GHND, width * height);
    auto* bytes = static_cast<uint8_t*>(win::GlobalLock(rows));
    for (size_t y = 0; y < height; ++y)
      for (size_t x = 0; x < width; ++x)
        bytes[y * width + x] =
            imaging::GreyOf(image.GetPixelColor(static_cast<int>(x), static_cast<int>(height - 1 - y)));
    win::GlobalUnlock(rows);
    const auto w = static_cast<short>(width), h = static_cast<short>(height);
    EXPECT_EQ(KV_CHN40_SetGreyPage(rows, w, h), 1);
    EXPECT_EQ(KV_JPN40_SetGreyPage(rows, w, h), 1);
    EXPECT_EQ(KV_KR40_SetGreyPage(rows, w, h), 1);
    win::GlobalFree(rows);
  }
  ~GreyPageSet() {
    KV_CHN40_SetGreyPage(nullptr, 0, 0);
    KV_JPN40_SetGreyPage(nullptr, 0, 0);
    KV_KR40_SetGreyPage(nullptr, 0, 0);
  }
  GreyPageSet(const GreyPageSet&) = delete;
  GreyPageSet& operator=(const GreyPageSet&) = delete;
};

}  // namespace

// Scans of small print drawn in 1 bit at 150 and 200 dpi (7 to 9 pt, serif and sans, the four CJK
// languages), brought to the SDK's 300 dpi copy in grey and cut to 1 bit where the SDK's cut of such a
// light, blurred scan lies (near 200 of 255). The cut runs together the strokes the scan's blur spread (上
// read as 卜); the thin lines are read from the grey beside the bits. Read from the bits alone, these pages
// had character error rates of 0.44, 0.38, 0.065, 0.079, 0.13 and 0.016.
TEST(Rowsplit, SmallPrintScansAreReadFromTheGreyBesideTheBits) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const struct {
    pagegen::PageCase print;
    double mostErrorRate;
  } cases[] = {
      {{Language::SimplifiedChinese, FaceStyle::Serif, 0, 8, 150, false, 0, 31}, 0.3},
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 8, 150, false, 0, 32}, 0.3},
      {{Language::SimplifiedChinese, FaceStyle::Sans, 0, 8, 150, false, 0, 33}, 0.03},
      {{Language::TraditionalChinese, FaceStyle::Serif, 0, 7, 200, false, 0, 34}, 0.03},
      {{Language::Japanese, FaceStyle::Serif, 0, 8, 150, false, 0, 35}, 0.05},
      {{Language::Korean, FaceStyle::Serif, 0, 9, 150, false, 0, 36}, 0.012},
  };
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::OptionsOf(c.print);
    options.ink = pagegen::Ink::Bilevel;
    options.paragraphs = 3;
    SCOPED_TRACE(pagegen::Describe(options));
    pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
    ASSERT_TRUE(generated.ok()) << generated.error;
    ASSERT_TRUE(ScannedCopy(generated.image, options, 0.6));
    ASSERT_TRUE(pagegen::ResampledTo(generated.image, options, 300) && generated.image.GrayScale());
    imaging::Image bits = generated.image;
    ASSERT_TRUE(bits.Threshold(200));
    const GreyPageSet grey(generated.image);
    const std::string text = HorizontalTextOf(bits, c.print.language);
    const pagegen::PageScore score =
        pagegen::ScorePage(pagegen::TextsOf(generated.lines), text, c.print.language);
    EXPECT_LE(score.CharacterErrorRate(), c.mostErrorRate) << text;
  }
}

// The OCR bridge's worker has the line model load on a thread of its own, by the recognition of a blank
// block, while the SDK opens the page on another and then reads it here. Such recognitions, kept up on a
// second thread for the whole reading of a small print scan read from the grey beside its bits, leave its
// reading as it is alone: the library's calls run one at a time, so a blank block's recognition, whose page
// has no grey beside it, never takes the grey page from the reading under way (read from the bits alone,
// this page had a character error rate of 0.44, from the grey 0.3 or less).
TEST(Rowsplit, RecognitionsOnAnotherThreadLeaveAPageReadingAsItIsAlone) {
  pagegen::PageOptions options = pagegen::OptionsOf(
      {pagegen::Language::SimplifiedChinese, pagegen::FaceStyle::Serif, 0, 8, 150, false, 0, 31});
  options.ink = pagegen::Ink::Bilevel;
  options.paragraphs = 3;
  pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
  ASSERT_TRUE(generated.ok()) << generated.error;
  ASSERT_TRUE(ScannedCopy(generated.image, options, 0.6));
  ASSERT_TRUE(pagegen::ResampledTo(generated.image, options, 300) && generated.image.GrayScale());
  imaging::Image bits = generated.image;
  ASSERT_TRUE(bits.Threshold(200));
  const GreyPageSet grey(generated.image);
  const std::string alone = HorizontalTextOf(bits, pagegen::Language::SimplifiedChinese);
  ASSERT_FALSE(alone.empty());

  std::atomic<bool> reading{true};
  std::atomic<int> blanks{0};
  std::thread loader([&] {
    constexpr short kSide = 8;
    win::HGLOBAL blank = win::GlobalAlloc(win::GHND, 64);
    do {
      _seg_regioninfo block{0, nullptr, 0, 0, kSide - 1, kSide - 1, 0, nullptr};
      KV_CHN40_FREERGNINFO(KV_CHN40_Recog(&block, blank, kSide, kSide, kTessdata, 0, 0, 0, nullptr, nullptr));
      ++blanks;
      // A moment between calls, so that the reading's calls get their turn.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (reading);
    win::GlobalFree(blank);
  });
  // The reading begins once the other thread's calls are under way.
  while (blanks == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string beside = HorizontalTextOf(bits, pagegen::Language::SimplifiedChinese);
  reading = false;
  loader.join();
  EXPECT_EQ(beside, alone);
}

namespace {

// The box of the ink of `image` (black on white, 8-bit grey) inside `around`, rows counted from the top;
// right and bottom one past. Empty when there is none.
pagegen::Box InkWithin(const imaging::Image& image, const pagegen::Box& around) {
  pagegen::Box ink{around.right, around.bottom, around.left, around.top};
  for (int y = std::max(around.top, 0); y < std::min(around.bottom, image.Height()); ++y)
    for (int x = std::max(around.left, 0); x < std::min(around.right, image.Width()); ++x)
      if (imaging::GreyOf(image.GetPixelColor(x, image.Height() - 1 - y)) < 128)
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
               std::max(ink.bottom, y + 1)};
  return ink.Empty() ? pagegen::Box{} : ink;
}

// Paints `box` of `image` in `grey` (rows counted from the top).
void Paint(imaging::Image& image, const pagegen::Box& box, uint8_t grey) {
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x)
      image.SetPixelColor(x, image.Height() - 1 - y, imaging::MakeRgb(grey, grey, grey));
}

// Moves what `box` of `image` holds `rows` rows down, white left behind.
void MoveDown(imaging::Image& image, const pagegen::Box& box, int rows) {
  if (rows <= 0) return;
  for (int y = box.bottom - 1; y >= box.top; --y)
    for (int x = box.left; x < box.right; ++x)
      image.SetPixelColor(x, image.Height() - 1 - (y + rows), image.GetPixelColor(x, image.Height() - 1 - y));
  Paint(image, {box.left, box.top, box.right, std::min(box.bottom, box.top + rows)}, 255);
}

}  // namespace

// A paragraph's last line of one character that the line model misreads alone (す of Noto Serif CJK 10.5 pt
// at 300 dpi as "d", 久。 of Noto Serif CJK SC 12 pt at 150 dpi as 入。) under a line of its paragraph, moved
// on the 300 dpi copy to the edges of where it counts as that line's last line: its top two of the line
// above's thicknesses below that line's foot, and under a line a third thicker than itself (the line above
// made so by a bar before it, as high over as under the line's ink: the line differs from the short one by
// a quarter of its thickness). Just inside an edge the short line is read after the end of the line above,
// as printed; a row beyond it, it is not, as it is not where the line above is taken away.
TEST(Rowsplit, ALastLineIsReadAfterTheLineAboveOnlyJustUnderALineOfItsSize) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const struct {
    pagegen::PageCase print;
    const char* above;
    const char* last;
  } paragraphs[] = {
      {{Language::Japanese, FaceStyle::Serif, 1, 10.5, 300},
       "この町には古い寺と静かな公園があり、多くの人が訪れま",
       "す"},
      {{Language::SimplifiedChinese, FaceStyle::Serif, 0, 12, 150},
       "我们全家每天早上七点起床，一起吃了很",
       "久。"},
  };
  for (const auto& p : paragraphs) {
    pagegen::PageOptions options = pagegen::OptionsOf(p.print);
    options.paragraphs = 1;
    options.paragraphLines = {p.above, p.last};
    options.widthInches = 5;
    options.heightInches = 2;
    SCOPED_TRACE(pagegen::Describe(options));
    pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
    ASSERT_TRUE(generated.ok()) << generated.error;
    ASSERT_EQ(generated.lines.size(), 2u);
    ASSERT_TRUE(BringTo300Dpi(generated.image, options) && generated.image.GrayScale());
    const imaging::Image& page = generated.image;
    const auto inkOf = [&](const pagegen::TruthLine& line) {
      const pagegen::Box at = pagegen::BoxAt(line.box, options, 300);
      return InkWithin(page, {at.left - 3, at.top - 3, at.right + 3, at.bottom + 3});
    };
    const pagegen::Box above = inkOf(generated.lines[0]), last = inkOf(generated.lines[1]);
    const int thickness = above.bottom - above.top, lastThickness = last.bottom - last.top;
    // The short line read alone, the line above taken away: not as printed, or the page shows nothing.
    imaging::Image alone = page;
    Paint(alone, above, 255);
    const std::vector<std::string> aloneLines = pagegen::LinesOf(HorizontalTextOf(alone, p.print.language));
    ASSERT_EQ(aloneLines.size(), 1u);
    ASSERT_NE(aloneLines[0], p.last);
    // The thickest line above that differs from the short line by at most a quarter of its own thickness.
    const int thickestAbove = lastThickness * 4 / 3;
    ASSERT_GT(thickestAbove, thickness);
    const struct {
      const char* name;
      int rowsBelow;  // from the line above's last row of ink to the short line's first
      int aboveThickness;
      bool inside;
    } moves[] = {
        {"two thicknesses of the line above below it", 2 * thickness, thickness, true},
        {"a row more than two thicknesses of the line above below it", 2 * thickness + 1, thickness, false},
        {"under a line a third thicker", last.top - above.bottom + 1, thickestAbove, true},
        {"under a line a third and a row thicker", last.top - above.bottom + 1, thickestAbove + 1, false},
    };
    for (const auto& m : moves) {
      SCOPED_TRACE(m.name);
      imaging::Image moved = page;
      // The bar before the line above, as far over its ink as under it, and the short line as far below it.
      const int over = (m.aboveThickness - thickness) / 2, under = m.aboveThickness - thickness - over;
      if (m.aboveThickness > thickness)
        Paint(moved,
              {above.left - thickness / 4 - 3, above.top - over, above.left - thickness / 4,
               above.bottom + under},
              0);
      MoveDown(moved, last, (above.bottom - 1 + under + m.rowsBelow) - last.top);
      const std::vector<std::string> lines = pagegen::LinesOf(HorizontalTextOf(moved, p.print.language));
      ASSERT_EQ(lines.size(), 2u);
      // Outside, the line keeps a reading of its own (which, with a line above in its block, may come from
      // another copy of the page than the reading of the line alone): not the printed one.
      if (m.inside)
        EXPECT_EQ(lines[1], p.last);
      else
        EXPECT_NE(lines[1], p.last);
    }
  }
}

// Vertical pages with a bold heading set down the page, 1.2 to 2 times the body (Japanese, Simplified and
// Traditional Chinese, serif and sans, 10 to 16 pt bodies, 150 to 400 dpi, columns 1 and 1.5 em apart),
// scanned turned -3.5 to 3.5 degrees and straightened again, as the deskew gives them, and brought to the
// SDK's 300 dpi 1-bit copy. The vertical model's own line finding found no line in some such headings
// (春季活動通知 of Noto Serif CJK TC 24.5 pt at 300 dpi) and read them as nothing, and the column was left
// to its reading across, which lost characters (春季活通|). Every heading is read.
TEST(Rowsplit, HeadingsSetDownTurnedPagesAreRead) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const struct {
    Language language;
    FaceStyle style;
    int typeface;
    double bodyPoints, headingPoints;
    int dpi;
    double spacing, degrees;
    uint32_t seed;
  } cases[] = {
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 15.5, 24.5, 300, 1.0, 2.1, 11049},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 12, 20, 200, 1.5, -1.5, 3},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 11, 22, 400, 1.5, -0.5, 5},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 10, 18, 150, 1.0, 3.5, 7},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 14, 21, 400, 1.5, -3.5, 9},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 16, 19.5, 200, 1.0, -2.1, 2},
      {Language::Japanese, FaceStyle::Serif, 0, 16, 24, 300, 1.0, 1.2, 4},
      {Language::Japanese, FaceStyle::Sans, 0, 10, 20, 300, 1.0, -2.8, 6},
      {Language::Japanese, FaceStyle::Serif, 1, 13, 20, 200, 1.5, 0.8, 8},
      {Language::Japanese, FaceStyle::Sans, 0, 11, 22, 150, 1.0, 1.6, 10},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 14, 17, 300, 1.0, -2.4, 12},
  };
  int headings = 0;
  std::string lost;
  for (const auto& c : cases) {
    pagegen::PageOptions options =
        pagegen::ShortLastLinesPage(c.language, c.seed, c.style, c.typeface, c.bodyPoints, c.dpi);
    options.headingPoints = c.headingPoints;
    options.vertical = true;
    options.columnSpacing = c.spacing;
    options.paragraphs = 1;
    options.widthInches = 3.5;
    options.heightInches = 4.5;
    options.marginInches = 0.4;
    const std::string described = pagegen::Describe(options) + ", turned " + std::to_string(c.degrees);
    SCOPED_TRACE(described);
    pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
    ASSERT_TRUE(generated.ok()) << generated.error;
    ASSERT_TRUE(generated.image.GrayScale());
    ASSERT_TRUE(generated.image.Rotate(c.degrees));
    ASSERT_TRUE(generated.image.Rotate(-c.degrees));
    ASSERT_TRUE(BringTo300Dpi(generated.image, options));
    Page page(generated.image);
    const std::string text = VerticalTextOf(page, c.language);
    const pagegen::PageScore score = pagegen::ScorePage(pagegen::TextsOf(generated.lines), text, c.language);
    for (size_t i = 0; i < generated.lines.size(); ++i) {
      if (generated.lines[i].kind != pagegen::LineKind::Heading) continue;
      ++headings;
      if (!score.found[i]) lost += described + ": " + generated.lines[i].text + " (read:\n" + text + ")\n";
    }
  }
  EXPECT_GE(headings, 11);
  EXPECT_EQ(lost, "") << "of " << headings << " headings";
}

// Paragraphs of the benchmark's pages whose last line of a character or two stands under a line whose
// characters' boxes the line model let overlap (Noto Serif CJK SC 10 pt at 400 dpi, 1-bit: 久 under
// 和父母谈, its boxes of 家 and 乡 overlapping by two pixels), each cut from its page at the SDK's 300 dpi
// with the line above. The context the short line is read after begins at the blank nearest the meeting
// of the boxes of its first character and the one before; where those overlapped none was looked for, the
// whole line above was the context, and 久 came out as 入. Every short last line is read as printed.
TEST(Rowsplit, ALastLineIsReadAfterTheEndOfALineAboveWhoseCharactersBoxesOverlap) {
  const struct {
    pagegen::Language language;
    uint32_t seed;
    const char* last;
  } paragraphs[] = {
      {pagegen::Language::SimplifiedChinese, 11111, "久"},
  };
  for (const auto& p : paragraphs) {
    const pagegen::PageOptions options = pagegen::RandomPageOptions(p.language, p.seed);
    SCOPED_TRACE(pagegen::Describe(options));
    pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
    ASSERT_TRUE(generated.ok()) << generated.error;
    ASSERT_TRUE(BringTo300Dpi(generated.image, options));
    const auto last = std::find_if(generated.lines.begin() + 1, generated.lines.end(), [&](const auto& line) {
      return line.kind == pagegen::LineKind::LastShort && line.text == p.last;
    });
    ASSERT_NE(last, generated.lines.end());
    const std::vector<pagegen::TruthLine> printed = {*(last - 1), *last};
    const pagegen::Box above = pagegen::BoxAt(printed[0].box, options, 300);
    const pagegen::Box below = pagegen::BoxAt(printed[1].box, options, 300);
    // The two lines in a white margin of half a line's thickness.
    const int margin = (above.bottom - above.top) / 2;
    ASSERT_TRUE(generated.image.Crop(std::min(above.left, below.left) - margin, above.top - margin,
                                     std::max(above.right, below.right) + margin, below.bottom + margin));
    const std::string text = HorizontalTextOf(generated.image, p.language);
    EXPECT_EQ(pagegen::LinesNotReadAsPrinted(printed, pagegen::LineKind::LastShort, text),
              std::vector<std::string>{})
        << text;
  }
}

// Pages set solid, the line pitch the body's size, where the lines of CJK print stand a few pixels apart or
// touch (Korean, Chinese and Japanese, serif and sans, 10.5 to 14 pt at 200 to 400 dpi, grey and 1-bit),
// brought to the SDK's 300 dpi 1-bit copy and read as one block. The layout gave some lines a box reaching
// a quarter of a line into the tops of the line below, and a line of Noto Sans CJK KR 14 pt at 400 dpi so
// read came out as made-up syllables over half its length. Every line is read, none made up.
TEST(Rowsplit, LinesSetSolidAreEachReadWhole) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const struct {
    pagegen::PageCase print;
    double headingPoints;
    pagegen::Ink ink;
    bool fullPage;  // A4 filled, else the small page of short last lines
  } cases[] = {
      {{Language::Korean, FaceStyle::Sans, 1, 14, 400, false, 0, 12603}, 23, pagegen::Ink::Coverage, true},
      {{Language::Korean, FaceStyle::Serif, 0, 11, 200, false, 0, 3}, 0, pagegen::Ink::Bilevel, false},
      {{Language::SimplifiedChinese, FaceStyle::Sans, 0, 10.5, 200, false, 0, 5},
       0,
       pagegen::Ink::Coverage,
       false},
      {{Language::Japanese, FaceStyle::Serif, 0, 12, 300, false, 0, 7}, 0, pagegen::Ink::Coverage, false},
  };
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::OptionsOf(c.print);
    if (c.fullPage) {
      options = pagegen::RandomPageOptions(c.print.language, c.print.seed);
      options.style = c.print.style;
      options.typeface = c.print.typeface;
      options.bodyPoints = c.print.points;
      options.dpi = c.print.dpi;
      options.vertical = false;
      options.columns = 1;
      options.list = false;
      options.table = pagegen::TableStyle::None;
      options.footnote = false;
      options.lastLineShort = false;
    }
    options.headingPoints = c.headingPoints;
    options.lineSpacing = 1.0;
    options.ink = c.ink;
    SCOPED_TRACE(pagegen::Describe(options));
    pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
    ASSERT_TRUE(generated.ok()) << generated.error;
    ASSERT_TRUE(BringTo300Dpi(generated.image, options));
    const std::string text = HorizontalTextOf(generated.image, c.print.language);
    const pagegen::PageScore score =
        pagegen::ScorePage(pagegen::TextsOf(generated.lines), text, c.print.language);
    for (size_t i = 0; i < generated.lines.size(); ++i)
      EXPECT_TRUE(score.found[i]) << generated.lines[i].text << "\nread:\n" << text;
    EXPECT_EQ(score.madeUp, std::vector<std::string>{}) << text;
  }
}

// Chinese faxes (200 x 100 dpi, small print, columns 1.2 and 1.5 em apart): down a fax's columns the
// characters run together, a cell of ink holding two or three of them, and each is read in its own em. A
// column read with as many characters and marks as it has printed gets every full stop and comma after the
// character printed before it: placed by cells that took two characters for one, the marks followed the
// places the line model gave the characters (a step behind on a fax), and "以後，他" came out as "以，後他"
// and "很久。今天" as "很。久今天".
TEST(Rowsplit, MarksOfFaxColumnsFollowTheCharactersPrintedBeforeThem) {
  using pagegen::FaceStyle;
  using pagegen::Language;
  const pagegen::PageCase cases[] = {
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 8.5, 200, true, 1.5, 7},
      {Language::TraditionalChinese, FaceStyle::Sans, 0, 9.5, 200, true, 1.5, 3},
      {Language::TraditionalChinese, FaceStyle::Serif, 0, 10, 200, true, 1.2, 5},
      {Language::SimplifiedChinese, FaceStyle::Sans, 0, 9, 200, true, 1.2, 11},
      {Language::SimplifiedChinese, FaceStyle::Serif, 0, 10, 200, true, 1.5, 2},
  };
  const auto isMark = [](char32_t ch) { return ch == U'。' || ch == U'，' || ch == U'、'; };
  // The characters of a line without its marks, and each mark with the count of characters before it.
  const auto parts = [&](const std::string& line) {
    std::pair<std::u32string, std::vector<std::pair<size_t, char32_t>>> split;
    for (char32_t ch : pagegen::ToUtf32(line)) {
      if (isMark(ch))
        split.second.emplace_back(split.first.size(), ch);
      else
        split.first += ch;
    }
    return split;
  };
  std::vector<std::pair<Language, pagegen::PageOptions>> pages;
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::OptionsOf(c);
    options.paragraphs = 0;
    options.lastLineShort = false;
    options.widthInches = 3;
    options.heightInches = 4;
    pages.emplace_back(c.language, options);
  }
  // Whole pages of the line recall benchmark's draw, sent as faxes.
  for (const auto& [language, seed] :
       {std::pair{Language::TraditionalChinese, 18039u}, std::pair{Language::TraditionalChinese, 18035u},
        std::pair{Language::SimplifiedChinese, 70013u}}) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(language, seed);
    options.ink = pagegen::RandomInk(language, seed);
    options.vertical = true;
    options.fax = true;
    options.dpi = 200;
    pages.emplace_back(language, options);
  }
  int compared = 0, marks = 0;
  for (auto& [language, options] : pages) {
    SCOPED_TRACE(pagegen::Describe(options));
    pagegen::GeneratedPage generated = pagegen::GeneratePage(options);
    ASSERT_TRUE(generated.ok()) << generated.error;
    ASSERT_TRUE(BringTo300Dpi(generated.image, options));
    Page page(generated.image);
    const std::vector<std::string> read = pagegen::LinesOf(VerticalTextOf(page, language));
    ASSERT_EQ(read.size(), generated.lines.size());
    for (size_t i = 0; i < read.size(); ++i) {
      const auto printed = parts(generated.lines[i].text);
      const auto got = parts(read[i]);
      // A misread that adds or loses a character, or a mark made up or lost, leaves nothing to place.
      if (got.first.size() != printed.first.size() || got.second.size() != printed.second.size()) continue;
      ++compared;
      marks += static_cast<int>(printed.second.size());
      EXPECT_EQ(got.second, printed.second) << generated.lines[i].text << "\nread: " << read[i];
    }
  }
  // Most columns are read with their own count of characters.
  EXPECT_GE(compared, 30);
  EXPECT_GE(marks, 40);
}
