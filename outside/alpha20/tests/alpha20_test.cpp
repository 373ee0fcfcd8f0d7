// alpha20 on a small rendered Latin page.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kvexchange.h"
#include "testkit/TestImages.h"

namespace {

using namespace kvx;

// The text of one region: words with their spaces, lines ending with '\n'.
std::string TextOf(const _regioninfoeng* region) {
  std::string text;
  int lines = 0;
  for (const _lineinfoeng* line = region->lines; line != nullptr; line = line->next, ++lines) {
    for (const _wordinfoeng* word = line->words; word != nullptr; word = word->next) {
      text.append(static_cast<size_t>(word->spacesBefore), ' ');
      int chars = 0;
      for (const _charinfoeng* c = word->chars; c != nullptr; c = c->next, ++chars) {
        EXPECT_GE(c->candidateCount, 1);
        EXPECT_LE(c->candidateCount, kMaxCandidates);
        EXPECT_GE(c->left, line->left);
        EXPECT_LE(c->right, line->right);
        text += static_cast<char>(c->codes[0]);
      }
      EXPECT_EQ(chars, word->charCount);
    }
    text += '\n';
  }
  EXPECT_EQ(lines, region->lineCount);
  return text;
}

std::vector<unsigned> g_progress;
int Record(unsigned percent) {
  g_progress.push_back(percent);
  return 0;
}
int Cancel() { return 1; }

TEST(Alpha20, RecognisesEachBlockInOrder) {
  // Lines at 100 and 180 pixels from the top; the blocks take them in the opposite order.
  imaging::Image image = testkit::TextPage({"Hello world", "Second line 42"}, 900, 300);
  std::vector<uint8_t> bits = testkit::PageBitsOf(image);
  _recblockeng firstLine{80, 160, 60, 800, nullptr};
  _recblockeng secondLine{165, 260, 60, 800, &firstLine};
  g_progress.clear();
  _regioninfoeng* result = KV_ALPHA20_RECOGIMG_ENGSTR(bits.data(), 900, 300, &secondLine, Record, nullptr);
  ASSERT_NE(result, nullptr);
  ASSERT_NE(result->next, nullptr);
  EXPECT_EQ(result->next->next, nullptr);
  EXPECT_EQ(TextOf(result), "Second line 42\n");
  EXPECT_EQ(TextOf(result->next), "Hello world\n");
  // Boxes in page coordinates, with a sure best candidate.
  const _charinfoeng* h = result->next->lines->words->chars;
  EXPECT_NEAR(h->left, 100, 8);
  EXPECT_GT(h->top, 80);
  EXPECT_LE(h->distance, 100);
  EXPECT_EQ(g_progress, (std::vector<unsigned>{50, 100}));
  KV_ALPHA20_FREERGNINFO_ENGSTR(result);
}

// The bits of a kWidth x kHeight page of three lines of DejaVu Serif in 42-pixel type.
constexpr int kWidth = 2480, kHeight = 420;
std::vector<uint8_t> ThreeLinesOfSerifBits() {
  const std::vector<std::string> lines = {
      "Each harvest after by from beam shows book budget. Rules other rainy",
      "pleasure next other dog in discuss near lazy. Will end near while",
      "valley crosses museum meet over bread. Press baker large in children"};
  return testkit::PageBitsOf(testkit::FontTextPage(
      lines, kWidth, kHeight, "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0, 42, false));
}

// Whether the page bits hold ink in column x between rows top and bottom (inclusive).
bool InkInColumn(const std::vector<uint8_t>& bits, int width, int x, int top, int bottom) {
  const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  for (int y = top; y <= bottom; ++y)
    if (bits[rowBytes * static_cast<size_t>(y) + static_cast<size_t>(x / 8)] & (0x80 >> (x % 8))) return true;
  return false;
}

TEST(Alpha20, CharactersStandOnTheirOwnInk) {
  // Tesseract places a character where it read it, often pixels off and sometimes over its neighbour: a
  // searchable page's word then reaches past its print. Where a word's letters stand apart, each
  // character's box is its run of inked columns.
  std::vector<uint8_t> bits = ThreeLinesOfSerifBits();
  _recblockeng block{60, 380, 60, 2440, nullptr};
  _regioninfoeng* result = KV_ALPHA20_RECOGIMG_ENGSTR(bits.data(), kWidth, kHeight, &block, nullptr, nullptr);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->lineCount, 3);
  int fitted = 0;
  for (const _lineinfoeng* line = result->lines; line != nullptr; line = line->next) {
    // The line's runs of inked columns, grouped into words where the blank between runs is a space's.
    constexpr int kSpace = 8;  // pixels; a letter's side bearings leave 1 to 5
    std::vector<std::vector<std::pair<int, int>>> words;
    for (int x = 0, last = -kSpace; x < kWidth; ++x) {
      if (!InkInColumn(bits, kWidth, x, line->top, line->bottom)) continue;
      if (x - last > kSpace) words.emplace_back();
      if (x == last + 1) {
        words.back().back().second = x;
      } else {
        words.back().emplace_back(x, x);
      }
      last = x;
    }
    size_t w = 0;
    for (const _wordinfoeng* word = line->words; word != nullptr; word = word->next, ++w) {
      ASSERT_LT(w, words.size());
      const std::vector<std::pair<int, int>>& runs = words[w];
      if (static_cast<int>(runs.size()) != word->charCount) continue;
      size_t i = 0;
      for (const _charinfoeng* c = word->chars; c != nullptr; c = c->next, ++i) {
        EXPECT_EQ(c->left, runs[i].first) << "character " << i << " of word " << w;
        EXPECT_EQ(c->right, runs[i].second) << "character " << i << " of word " << w;
      }
      ++fitted;
    }
  }
  EXPECT_GE(fitted, 10);
  KV_ALPHA20_FREERGNINFO_ENGSTR(result);
}

// The OCR bridge's worker has the English model load on a thread of its own, by the recognition of a blank
// block, while the SDK opens the page on another and then reads it here. Such recognitions, kept up on a
// second thread for the whole reading of a page, leave its reading as it is alone: the library's calls,
// which share its kept engine, run one at a time.
TEST(Alpha20, RecognitionsOnAnotherThreadLeaveAPageReadingAsItIsAlone) {
  std::vector<uint8_t> bits = ThreeLinesOfSerifBits();
  auto read = [&] {
    _recblockeng block{60, 380, 60, 2440, nullptr};
    _regioninfoeng* result =
        KV_ALPHA20_RECOGIMG_ENGSTR(bits.data(), kWidth, kHeight, &block, nullptr, nullptr);
    std::string text = result != nullptr ? TextOf(result) : "(nothing)";
    KV_ALPHA20_FREERGNINFO_ENGSTR(result);
    return text;
  };
  const std::string alone = read();
  ASSERT_EQ(std::count(alone.begin(), alone.end(), '\n'), 3) << alone;

  std::atomic<bool> reading{true};
  std::atomic<int> blanks{0};
  std::thread loader([&] {
    constexpr short kSide = 8;
    std::vector<uint8_t> blank(64, 0);
    do {
      _recblockeng block{0, kSide - 1, 0, kSide - 1, nullptr};
      KV_ALPHA20_FREERGNINFO_ENGSTR(
          KV_ALPHA20_RECOGIMG_ENGSTR(blank.data(), kSide, kSide, &block, nullptr, nullptr));
      ++blanks;
      // A moment between calls, so that the reading's call gets its turn.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (reading);
  });
  // The reading begins once the other thread's calls are under way.
  while (blanks == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string beside = read();
  reading = false;
  loader.join();
  EXPECT_EQ(beside, alone);
}

TEST(Alpha20, EmptyBlocksCancelAndRefusals) {
  imaging::Image image = testkit::TextPage({"Text"}, 400, 200);
  std::vector<uint8_t> bits = testkit::PageBitsOf(image);
  // A blank block and a block off the page still get their regions, with no lines.
  _recblockeng offPage{500, 600, 500, 600, nullptr};
  _recblockeng blank{150, 199, 0, 399, &offPage};
  _regioninfoeng* result = KV_ALPHA20_RECOGIMG_ENGSTR(bits.data(), 400, 200, &blank, nullptr, nullptr);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->lineCount, 0);
  ASSERT_NE(result->next, nullptr);
  EXPECT_EQ(result->next->lineCount, 0);
  KV_ALPHA20_FREERGNINFO_ENGSTR(result);

  EXPECT_EQ(KV_ALPHA20_RECOGIMG_ENGSTR(bits.data(), 400, 200, &blank, nullptr, Cancel), nullptr);
  EXPECT_EQ(KV_ALPHA20_RECOGIMG_ENGSTR(nullptr, 400, 200, &blank, nullptr, nullptr), nullptr);
  EXPECT_EQ(KV_ALPHA20_RECOGIMG_ENGSTR(bits.data(), 400, 200, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(KV_ALPHA20_RECOGIMG_ENGSTR(bits.data(), 0, 200, &blank, nullptr, nullptr), nullptr);
  KV_ALPHA20_FREERGNINFO_ENGSTR(nullptr);
}

}  // namespace

namespace {

// Tesseract's orientation detection tells how a Latin page must be turned back; a blank page cannot tell.
TEST(Alpha20, OrientationOfTurnedPages) {
  const std::vector<std::string> lines = {"Optical character recognition reads printed",
                                          "pages quickly and turns them into text that",
                                          "everyone can search, copy and edit again."};
  struct Case {
    bool (imaging::Image::*turn)();
    int expected;
  };
  for (const Case& c : {Case{nullptr, 0}, Case{&imaging::Image::RotateLeft, 1},
                        Case{&imaging::Image::Rotate180, 2}, Case{&imaging::Image::RotateRight, 3}}) {
    imaging::Image image = testkit::TextPage(lines, 1400, 500);
    if (c.turn) {
      ASSERT_TRUE((image.*c.turn)());
    }
    std::vector<uint8_t> bits = testkit::PageBitsOf(image);
    EXPECT_EQ(KV_ALPHA20_ORIENTATION(bits.data(), static_cast<short>(image.Width()),
                                     static_cast<short>(image.Height())),
              c.expected);
  }
  std::vector<uint8_t> blank((400 + 7) / 8 * 300, 0);
  EXPECT_EQ(KV_ALPHA20_ORIENTATION(blank.data(), 400, 300), -1);
  EXPECT_EQ(KV_ALPHA20_ORIENTATION(nullptr, 400, 300), -1);
}

}  // namespace
