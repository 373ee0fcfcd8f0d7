// libglyphjp32.so end to end through its three exports, with the scripted recog60j.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GlyphFixtures.h"
#include "ScriptedRecog60j.h"
#include "glyphjp32.h"
#include "testkit/TestKit.h"

namespace glyphjp {
namespace {

using testing::DrawnPage;
using testing::PairDatabase;
using testing::Rect;
using testing::ScriptedRecog60j;
using testing::SegmentationList;
using testing::WriteBytes;

// The callbacks are plain function pointers with no user data, so they record into globals, and
// SetUp clears those globals for each test.
std::vector<std::string> g_texts;
int g_cancelAsked = 0;

void CollectText(char* text) { g_texts.emplace_back(text); }
// Returns 1 only on its first call and 0 after that, counting each call in g_cancelAsked.
int CancelAfterFirst() { return ++g_cancelAsked == 1 ? 1 : 0; }
int NeverCancel() {
  ++g_cancelAsked;
  return 0;
}

// Frees the returned list when the test ends, even when an ASSERT leaves early.
struct Result {
  explicit Result(kvx::_regioninfo* list) : head(list) {}
  ~Result() { KV_GLYPHJP32_FreeInfo(head); }
  kvx::_regioninfo* head;
};

class ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_texts.clear();
    g_cancelAsked = 0;
    // Writes a glyphpost.db with an empty pool and every index word 0xFFFF, so initialisation
    // finds the file in the data folder.
    WriteBytes(data.File("glyphpost.db"), PairDatabase({}, {}));
  }
  kvx::_regioninfo* Run(DrawnPage& page, kvx::_seg_regioninfo* regions,
                        kvx::RecogTextCallback onText = nullptr,
                        kvx::RecogCancelCallback isCancelled = nullptr) {
    // The export takes a char*, so the folder path is first copied into a mutable string.
    std::string folder = data.path();
    return KV_GLYPHJP32_RecogIdx(page.bits.data(), page.width, page.height, regions, 12345, folder.data(),
                                 onText, isCancelled);
  }
  // A line of 30 x 30 glyphs (null rect: a space box; a type: a known box) starting at x, in rows top ... top
  // + 29.
  kvx::_seg_lineinfo* Line(DrawnPage& page, int top, std::vector<std::pair<int, int>> boxes) {
    kvx::_seg_lineinfo* line = segments.AddLine(Rect{0, top, page.width - 1, top + 29});
    for (auto [x, type] : boxes) {
      const Rect box{x, top, x + 29, top + 29};
      // A type-0 box gets a 20 by 20 ink square at its centre (x+5 to x+24) and goes to the
      // recogniser. Other types are added without ink.
      if (type == 0) page.Ink(Rect{x + 5, top + 5, x + 24, top + 24});
      segments.AddBox(line, box, type);
    }
    return line;
  }

  ScriptedRecog60j recog;
  testkit::TempFolder data{"glyphjp32"};
  SegmentationList segments;
};

// First in the file: nothing has initialised the library yet when the tests run in one process.
TEST_F(ExportsTest, FailedInitialisationIsRetriedOnTheNextCall) {
  DrawnPage page(100, 40);
  kvx::_seg_regioninfo region{};
  // The null bitmap is rejected before any initialisation, which is why the call count is still 0.
  EXPECT_EQ(KV_GLYPHJP32_RecogIdx(nullptr, 100, 40, &region, 0, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(recog.initialCalls, 0);  // bad arguments come before the initialisation
  // A data folder with no files makes initialisation fail once. The next call tries again, so the
  // count reaches 2.
  std::string missing = data.File("missing");
  EXPECT_EQ(KV_GLYPHJP32_RecogIdx(page.bits.data(), 100, 40, &region, 0, missing.data(), nullptr, nullptr),
            nullptr);
  EXPECT_EQ(recog.initialCalls, 1);
  Result result(Run(page, &region));
  ASSERT_NE(result.head, nullptr);
  EXPECT_EQ(recog.initialCalls, 2);
  EXPECT_EQ(result.head->lineCount, 0);  // a region without lines
  KV_GLYPHJP32_FreeInfo(nullptr);
}

TEST_F(ExportsTest, ResultListHoldsRegionsLinesAndCharacters) {
  DrawnPage page(200, 130);
  // One answer for each recogniser call, in order. The third answer goes to the third line's box,
  // because the 0x20 and 'A' boxes are not recognised.
  recog.answers = {{{6365, 30}}, {{6367, 30}}, {{6369, 20}}};  // か, き, く
  kvx::_seg_lineinfo* first = Line(page, 0, {{10, 0}, {50, 0}, {90, 0x20}, {130, 'A'}});
  kvx::_seg_lineinfo* spaces = Line(page, 40, {{10, 0x20}});
  kvx::_seg_lineinfo* third = Line(page, 80, {{10, 0}});
  // The result has three lines, so this line, which counts boxes but lists none, is dropped. The
  // spaces-only line is kept with no characters.
  kvx::_seg_lineinfo broken{};  // counts two boxes but lists none: no line
  broken.boxCount = 2;
  first->next = spaces;
  spaces->next = &broken;
  broken.next = third;
  kvx::_seg_regioninfo region{};
  region.lines = first;
  region.left = 1;
  region.bottom = 129;
  region.attributes = 0x40;

  Result result(Run(page, &region, &CollectText));
  ASSERT_NE(result.head, nullptr);
  const kvx::_regioninfo& r = *result.head;
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 129);
  EXPECT_EQ(r.attributes, 0x40);
  EXPECT_EQ(r.next, nullptr);
  ASSERT_EQ(r.lineCount, 3);
  const kvx::_lineinfo* line = r.lines;
  // The line's right edge is the segmented line's, page.width - 1.
  EXPECT_EQ(line->right, 199);
  ASSERT_EQ(line->charCount, 3);
  std::vector<int> codes, spacesBefore, lefts;
  for (const kvx::_charinfo* c = line->chars; c != nullptr; c = c->next) {
    codes.push_back(c->codes[0]);
    spacesBefore.push_back(c->spacesBefore);
    lefts.push_back(c->left);
    EXPECT_EQ(c->top, 0);
    EXPECT_EQ(c->bottom, 29);
  }
  EXPECT_EQ(codes, (std::vector<int>{0xA982, 0xAB82, 'A'}));
  // The 0x20 box becomes a count of one space before 'A', not a character of its own.
  EXPECT_EQ(spacesBefore, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(lefts, (std::vector<int>{10, 50, 130}));
  EXPECT_EQ(line->chars->next->next->scores[0], 0);  // a known box
  ASSERT_NE(line->next, nullptr);
  EXPECT_EQ(line->next->charCount, 0);  // spaces only
  EXPECT_EQ(line->next->top, 40);
  ASSERT_NE(line->next->next, nullptr);
  EXPECT_EQ(line->next->next->top, 80);
  EXPECT_EQ(line->next->next->chars->codes[0], 0xAD82);
  // Each line with characters gives its text, then "\n". The space box shows as a space in the
  // text. The spaces-only and broken lines give no callback at all.
  EXPECT_EQ(g_texts, (std::vector<std::string>{"\x82\xa9\x82\xab A", "\n", "\x82\xad", "\n"}));
  ASSERT_EQ(recog.recogCalls.size(), 3u);
  EXPECT_EQ(recog.recogCalls[0].width, 30);
  EXPECT_EQ(recog.recogCalls[0].mode, 'H');
}

// The first answer asks for a cancel, yet every line of the first region is still recognised and
// asked about. The second region is not run, and the result is null.
TEST_F(ExportsTest, CancelIsAskedAfterEveryLineAndFreesEverything) {
  DrawnPage page(100, 200);
  recog.candidates = {{6365, 30}};
  kvx::_seg_lineinfo* a = Line(page, 0, {{10, 0}});
  kvx::_seg_lineinfo* b = Line(page, 40, {{10, 0}});
  kvx::_seg_lineinfo* c = Line(page, 80, {{10, 0}});
  kvx::_seg_lineinfo* later = Line(page, 120, {{10, 0}});
  a->next = b;
  b->next = c;
  kvx::_seg_regioninfo second{};
  second.lines = later;
  kvx::_seg_regioninfo region{};
  region.lines = a;
  region.next = &second;
  EXPECT_EQ(Run(page, &region, &CollectText, &CancelAfterFirst), nullptr);
  EXPECT_EQ(g_cancelAsked, 3);  // the rest of the region still ran, the next region did not
  EXPECT_EQ(recog.recogCalls.size(), 3u);
  // Only two texts are delivered, although all three lines were recognised.
  EXPECT_EQ(g_texts, (std::vector<std::string>{"\x82\xa9", "\n", "\x82\xa9", "\n"}));  // no last line
}

// Lines with no listed boxes, the empty one and the broken one, are neither counted nor asked
// about cancelling.
TEST_F(ExportsTest, LinesWithoutBoxesAreNotAskedAboutCancel) {
  DrawnPage page(100, 120);
  recog.candidates = {{6365, 30}};
  kvx::_seg_lineinfo* empty = segments.AddLine(Rect{0, 0, 99, 29});  // no boxes at all
  kvx::_seg_lineinfo* a = Line(page, 40, {{10, 0}});
  kvx::_seg_lineinfo broken{};  // counts a box but lists none
  broken.boxCount = 1;
  kvx::_seg_lineinfo* b = Line(page, 80, {{10, 0}});
  empty->next = a;
  a->next = &broken;
  broken.next = b;
  kvx::_seg_regioninfo region{};
  region.lines = empty;
  Result result(Run(page, &region, &CollectText, &NeverCancel));
  ASSERT_NE(result.head, nullptr);
  EXPECT_EQ(result.head->lineCount, 2);
  EXPECT_EQ(g_cancelAsked, 2);  // once after each line that yielded a box
  EXPECT_EQ(g_texts, (std::vector<std::string>{"\x82\xa9", "\n", "\x82\xa9", "\n"}));
}

// The 300 by 600 box is not cut into a grid and never reaches extraction. It reads as 0x4181 with
// score 0.
TEST_F(ExportsTest, OversizeBoxIsNotCutAndReadsAsTheIdeographicComma) {
  DrawnPage page(320, 620);
  kvx::_seg_lineinfo* line = segments.AddLine(Rect{0, 0, 319, 619});
  segments.AddBox(line, Rect{0, 0, 299, 599});
  kvx::_seg_regioninfo region{};
  region.lines = line;
  Result result(Run(page, &region));
  ASSERT_NE(result.head, nullptr);
  const kvx::_charinfo* c = result.head->lines->chars;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->codes[0], 0x4181);
  EXPECT_EQ(c->scores[0], 0);
  EXPECT_TRUE(recog.extractedGrids.empty());
}

TEST_F(ExportsTest, NoCandidateGivesTheGetaMarkWithADoubtfulScore) {
  DrawnPage page(100, 40);
  recog.candidates = {};
  kvx::_seg_regioninfo region{};
  region.lines = Line(page, 0, {{10, 0}});
  // Splitting is turned off for this run only and set back to 1 afterwards, since the switch
  // outlives the call.
  KV_GLYPHJP32_EnableSplit2(0);
  Result result(Run(page, &region));
  KV_GLYPHJP32_EnableSplit2(1);
  ASSERT_NE(result.head, nullptr);
  const kvx::_charinfo* c = result.head->lines->chars;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->codes[0], 0xAC81);  // 〓
  EXPECT_GT(c->scores[0], 80);
}

TEST(Glyphjp32Library, ExportsExactlyTheThreeFunctions) {
  const std::string command = std::string("nm -D --defined-only ") + GLYPHJP32_LIBRARY;
  // pclose is the deleter, so the pipe is closed on every exit from the test.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> symbols;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::string text(line);
    // The mangled name is the last field of each nm line. fgets keeps the line's newline, which is
    // why every expected name ends in "\n".
    symbols.push_back(text.substr(text.rfind(' ') + 1));
  }
  EXPECT_EQ(symbols, (std::vector<std::string>{
                         "_Z21KV_GLYPHJP32_FreeInfoPN3kvx11_regioninfoE\n",
                         "_Z21KV_GLYPHJP32_RecogIdxPhiiPN3kvx15_seg_regioninfoEiPcPFvS3_EPFivE\n",
                         "_Z25KV_GLYPHJP32_EnableSplit2i\n"}));
}

}  // namespace
}  // namespace glyphjp
