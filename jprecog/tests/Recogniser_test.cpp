// The walk itself, with the scripted recog60j and a splitter of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GlyphFixtures.h"
#include "Recogniser.h"
#include "ScriptedRecog60j.h"
#include "testkit/TestKit.h"

namespace glyphjp {
namespace {

using testing::DrawnPage;
using testing::PairDatabase;
using testing::Rect;
using testing::ScriptedRecog60j;
using testing::SegmentationList;
using testing::WriteBytes;

// か, き, く in Shift-JIS as the result holds them.
constexpr int kPieceCodes[] = {6365, 6367, 6369};
constexpr int kPieceShiftJis[] = {0xA982, 0xAB82, 0xAD82};

TEST(Recogniser, LinesOfMoreCharactersThanTheEmittedRoomLoseNone) {
  // Every box splits into three pieces: 300 boxes push 900 characters, 400 push 1200, past the 1000
  // emitted boxes a line keeps.
  for (int boxes : {300, 400}) {
    SCOPED_TRACE(boxes);
    ScriptedRecog60j recog;
    recog.candidates = {{100, 95}};  // a doubtful kanji: the box is split
    testkit::TempFolder data{"glyphjp32"};
    WriteBytes(data.File("glyphpost.db"), PairDatabase({}, {}));
    DrawnPage page(boxes * 32, 40);
    SegmentationList segments;
    kvx::_seg_lineinfo* line = segments.AddLine(Rect{0, 0, page.width - 1, 39});
    for (int i = 0; i < boxes; ++i) {
      const int x = i * 32;
      page.Ink(Rect{x + 2, 5, x + 7, 34});  // two bars: ink well below the share that forbids a split
      page.Ink(Rect{x + 22, 5, x + 27, 34});
      segments.AddBox(line, Rect{x, 5, x + 29, 34}, 0);
    }
    kvx::_seg_regioninfo region{};
    region.lines = line;

    Recogniser recogniser;
    int splits = 0;
    SplitHooks hooks;
    hooks.split = [&](const BoxContext& box, const GlyphWork&, int, std::span<SplitPiece> pieces, bool&) {
      ++splits;
      for (int p = 0; p < 3; ++p) {
        SplitPiece& piece = pieces[static_cast<size_t>(p)];
        piece.box = box.box;
        piece.box.alongStart = static_cast<int16_t>(box.box.alongStart + 10 * p);
        piece.box.alongExtent = 10;
        piece.count = 1;
        piece.codes[0] = kPieceCodes[p];
        piece.distances[0] = 20;
      }
      return 3;
    };
    recogniser.SetSplitHooks(hooks);
    std::string folder = data.path();
    const std::unique_ptr<kvx::_regioninfo, decltype(&Recogniser::FreeResult)> result(
        recogniser.Recognise(page.bits.data(), page.width, page.height, &region, folder.data(), nullptr,
                             nullptr),
        &Recogniser::FreeResult);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(splits, boxes);
    ASSERT_EQ(result->lineCount, 1);
    EXPECT_EQ(result->lines->charCount, 3 * boxes);
    std::vector<int> codes;
    for (const kvx::_charinfo* c = result->lines->chars; c != nullptr; c = c->next)
      codes.push_back(c->codes[0]);
    ASSERT_EQ(codes.size(), static_cast<size_t>(3 * boxes));
    for (size_t k = 0; k < codes.size(); ++k) ASSERT_EQ(codes[k], kPieceShiftJis[k % 3]) << k;
  }
}

}  // namespace
}  // namespace glyphjp
