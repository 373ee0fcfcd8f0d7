// The engine object: image types by extension, region intake, the skew rule and the layout steps over
// the scripted docsplit.
#include <gtest/gtest.h>

#include <fstream>

#include "COCREngine.h"
#include "EngineTestUtil.h"
#include "SdkState.h"
#include "kvsdk.h"

// Regions compare field by field (found by argument lookup: the record is global).
static bool operator==(const KVOCR_REGION& x, const KVOCR_REGION& y) {
  // All five fields take part, so EXPECT_EQ on region vectors also fails when only a kind differs.
  return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom && x.kind == y.kind;
}

namespace kvsdk::testing {
namespace {

// Read from the table: the extension after the last dot picks the type, whatever its case
// ("a.tar.bmp" gives 1; "a.Tif" gives 2 but "scan.TIFF" gives 3). A name that is only an
// extension, a dot in a directory, an empty extension or a longer one gives result 2 and type 0.
TEST(ImageTypes, ByExtensionInAnyCase) {
  struct Case {
    const char* path;
    int result, type;
  };
  const Case cases[] = {
      {"a.bmp", 0, 1},    {"a.Tif", 0, 2}, {"scan.TIFF", 0, 3},  {"a.pcx", 0, 4},     {"a.png", 0, 5},
      {"page.BKI", 0, 6}, {"a.jpg", 0, 7}, {"doc.Pdf", 0, 8},    {"a.tar.bmp", 0, 1}, {"a.jpeg", 2, 0},
      {"nodot", 2, 0},    {".bmp", 2, 0},  {"dir.x/file", 2, 0}, {"a.", 2, 0},        {"a.bmpx", 2, 0},
  };
  for (const Case& c : cases) {
    int type = 0;
    EXPECT_EQ(GetImageType(c.path, type), c.result) << c.path;
    EXPECT_EQ(type, c.type) << c.path;
  }
  // Type 4 is recognised by GetImageType yet yields no image-file object, and 9 is outside the
  // types; of these three calls only png's 5 yields an object.
  EXPECT_EQ(CreateImageFile("a.pcx", 4), nullptr);
  EXPECT_EQ(CreateImageFile("a", 9), nullptr);
  EXPECT_NE(CreateImageFile("a.png", 5), nullptr);
}

TEST(ImageTypes, UnknownOrMissingFilesOpenNothing) {
  COCREngine engine("", 'E', 'E', 'S');
  win::HGLOBAL dib = MakeDib(8, 8, 1, {0xFFFFFF, 0}, {});
  // A page is opened first, so each failed open below is shown to drop the page already held.
  ASSERT_EQ(engine.OpenImage(dib), 1);
  // "page.pcx" has a known type but no class, so it fails with the same 2 as an unknown extension
  // or a missing file.
  for (const char* path : {"page.pcx", "page.jpeg", "/no/such/page.bmp"}) {
    EXPECT_EQ(engine.OpenImageFile(path), 2) << path;
    EXPECT_FALSE(engine.HasPage()) << path;
  }
}

// A 1-bit BMP file through the image-file classes and convert (from the build's program folder).
TEST(ImageTypes, BmpFileOpensAsAOneBitPage) {
  testkit::TempFolder folder{"kvsdk-engine"};
  // Width 33 at one bit gives a stride of ((33 + 31) / 32) * 4 = 8 bytes, so the packed block is
  // 40 + 8 + 4 * 8 = 80 bytes.
  win::HGLOBAL dib = MakeDib(33, 4, 1, {0xFFFFFF, 0}, {{0x80}, {0x40}, {0x20}, {0x10}});
  const std::vector<uint8_t> packed = BlockBytes(dib);
  win::GlobalFree(dib);
  const uint32_t fileSize = static_cast<uint32_t>(14 + packed.size());
  // File header 14, info header 40 and two 4-byte palette entries come before the bits; fileSize
  // is 14 + 80 = 94.
  const uint32_t bitsOffset = 14 + 40 + 8;
  std::vector<uint8_t> file = {'B', 'M'};
  // fileSize, the reserved words and bitsOffset are each written as four little-endian bytes.
  for (uint32_t v : {fileSize, 0u, bitsOffset}) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  file.insert(file.end(), packed.begin(), packed.end());
  const auto path = folder.File("page.BMP");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  // The folder is set only around the open and cleared afterwards, so later tests see none.
  SetOutsideLibraryFolder(VTL_BIN_DIR);
  COCREngine engine("", 'E', 'E', 'S');
  EXPECT_EQ(engine.OpenImageFile(path.c_str()), 0);
  SetOutsideLibraryFolder("");
  ASSERT_TRUE(engine.HasPage());
  EXPECT_EQ(engine.ImagePath, path);
  EXPECT_EQ(engine.page()->GetSize(), std::make_pair(33, 4));
  EXPECT_EQ(engine.layout()->rect(), (CRect{0, 0, 33, 4}));
  // The page holds rows top first in 5 bytes each (33 pixels), so row 3 starts at byte 15. With
  // white first in the palette, the bits arrive unchanged.
  const auto* bits = static_cast<const uint8_t*>(win::GlobalLock(engine.page()->GetBitsHandle()));
  EXPECT_EQ(bits[0], 0x80);
  EXPECT_EQ(bits[3 * 5], 0x10);
  win::GlobalUnlock(engine.page()->GetBitsHandle());
  engine.CloseImage();
  EXPECT_FALSE(engine.HasPage());
}

// Read from the table: normalising makes b non-negative. It flips a's sign when b was not negative
// and keeps it when b was (30, −5 gives 30, 5). A turn is expected only where b > 0 and |a| > 4b,
// so 50 against 40 turns and 40 against 40 does not.
TEST(SkewRule, NormalisesAndTurnsOnlySteepEnoughMeasures) {
  struct Case {
    int a, b, normalA, normalB;
    bool turns;
  };
  const Case cases[] = {
      {-50, 10, 50, 10, true}, {40, 10, -40, 10, false}, {30, -5, 30, 5, true},
      {0, 0, 0, 0, false},     {100, 0, -100, 0, false}, {-7, -1, -7, 1, true},
  };
  for (const Case& c : cases) {
    int a = c.a, b = c.b;
    NormalizeSkew(a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(c.normalA, c.normalB)) << c.a << "," << c.b;
    EXPECT_EQ(SkewAllowsTurn(a, b), c.turns) << c.a << "," << c.b;
  }
}

// Collects the children of the layout root: rectangle and kind.
std::vector<KVOCR_REGION> LayoutOf(const COCREngine& engine) {
  std::vector<KVOCR_REGION> out;
  for (int i = 0; i < engine.layout()->Count(); ++i) {
    const CRectRoot* child = engine.layout()->GetAt(i);
    // GetKind gives the engine's own kind codes, which differ from the KVOCR kinds passed in
    // (SetRegions maps 0 to 1 and 3 to 8).
    out.push_back({child->left, child->top, child->right, child->bottom, child->GetKind()});
  }
  return out;
}

TEST(SetRegions, SwapsThenClampsMapsKindsAndNarrowsText) {
  COCREngine engine("", 'E', 'E', 'S');
  win::HGLOBAL dib = MakeDib(300, 200, 1, {0xFFFFFF, 0}, {});
  ASSERT_EQ(engine.OpenImage(dib), 1);
  const KVOCR_REGION given[] = {
      {100, 50, 40, 20, 0},     // inverted: swapped
      {250, 10, 400, 60, 1},    // right beyond the page
      {500, 10, 250, 30, 2},    // inverted and beyond: swapped, then clamped
      {10, 100, 17, 150, 0},    // 7 wide: a picture
      {10, 160, 18, 190, 16},   // unknown kind: text
      {5, 5, 50, 50, 5},        // red ink
      {-20, 150, 120, 400, 5},  // the later red ink wins, contained in the page
      {20, 20, 60, 60, 3},      // table
  };
  // Eight regions go in; the two red-ink ones stay out of the layout, so six children remain, in
  // input order.
  ASSERT_EQ(engine.SetRegions(8, given), 0);
  const std::vector<KVOCR_REGION> expected = {
      {40, 20, 100, 50, 1},  {250, 10, 299, 60, 2}, {250, 10, 299, 30, 16},
      {10, 100, 17, 150, 4}, {10, 160, 18, 190, 1}, {20, 20, 60, 60, 8},
  };
  // Swapping comes before clamping: {500, 10, 250, 30} becomes left 250, right 500, then right
  // 299. The 7-wide region (17 − 10) turns to kind 4, while the 8-wide one (18 − 10) keeps text's
  // 1.
  EXPECT_EQ(LayoutOf(engine), expected);
  ASSERT_TRUE(engine.layout()->redInk());
  // Only the last red-ink region is kept, its left −20 raised to 0 and its bottom 400 lowered to
  // 199 on the 300 x 200 page.
  EXPECT_EQ(*engine.layout()->redInk(), (CRect{0, 150, 120, 199}));
  EXPECT_EQ(engine.layout()->selected(), 0);
}

class EngineWithDocsplit : public ::testing::Test {
 protected:
  void SetUp() override {
    // This must come before KVOCRInit, which calls rowsplit's start; the script is reset only
    // after init, since Script finds it in the loaded docsplit.
    ScriptRowsplit();
    ASSERT_EQ(KVOCRInit(kDocsplitFolder.c_str(), 3, 2, 0), KVOCR_OK);
    Script() = {};
  }
  void TearDown() override { KVOCRTerm(); }
  COCREngine& engine() { return *Sdk().engine; }
};

TEST_F(EngineWithDocsplit, AutoLayoutFillsAnEmptyRootOnce) {
  win::HGLOBAL dib = MakeDib(120, 80, 1, {0xFFFFFF, 0}, {});
  ASSERT_EQ(engine().OpenImage(dib), 1);
  Script().regions = {{0, 0, 50, 30, 2, nullptr},
                      {60, 0, 66, 70, 3, nullptr},
                      {0, 40, 200, 79, 4, nullptr},
                      {70, 20, 60, 10, 1, nullptr}};
  // Docsplit's regions are clamped but not swapped: the inverted {70, 20, 60, 10} is dropped, 200
  // becomes 119, and kinds 2, 3, 4 become 1, 4, 8.
  ASSERT_EQ(engine().AutoLayout(), 1);
  const std::vector<KVOCR_REGION> expected = {{0, 0, 50, 30, 1}, {60, 0, 66, 70, 4}, {0, 40, 119, 79, 8}};
  EXPECT_EQ(LayoutOf(engine()), expected);
  // The root is no longer empty, so the second call returns 0 without asking docsplit again, and
  // the region list was freed once.
  EXPECT_EQ(engine().AutoLayout(), 0);
  EXPECT_EQ(Script().segCalls, 1);
  EXPECT_EQ(Script().listsFreed, 1);
}

TEST_F(EngineWithDocsplit, DeskewTurnsOnlyOnAnAllowedMeasure) {
  // A 1-bit page with a horizontal bar: a turn moves ink off its rows.
  std::vector<std::vector<uint8_t>> rows(200, std::vector<uint8_t>(28, 0xFF));
  // Rows 95 to 104 differ from the rest; each row is 28 bytes, the stride of 200 one-bit pixels.
  for (int y = 95; y < 105; ++y) std::fill(rows[y].begin(), rows[y].end(), 0x00);
  struct Case {
    int status, a, b;
    bool turned;
  };
  // Only status 0 with (−50, 10) turns. (40, 10) normalises to (−40, 10), which the skew rule
  // refuses; a non-zero status gives no turn; b = 0 never turns.
  const Case cases[] = {{0, -50, 10, true}, {0, 40, 10, false}, {1, -50, 10, false}, {0, -50, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.status << " " << c.a << "," << c.b);
    win::HGLOBAL dib = MakeDib(200, 200, 1, {0xFFFFFF, 0}, rows);
    ASSERT_EQ(engine().OpenImage(dib), 1);
    const std::vector<uint8_t> before = BlockBytes(engine().page()->GetBitsHandle());
    // A layout child is set so the check below shows that Deskew empties the layout whether or not
    // it turns.
    engine().SetRegions(1, std::vector<KVOCR_REGION>{{0, 0, 50, 50, 0}}.data());
    Script().skewStatus = c.status;
    Script().skewA = c.a;
    Script().skewB = c.b;
    engine().ImageModified = 0;
    engine().Deskew();
    EXPECT_EQ(engine().ImageModified, c.turned ? 1 : 0);
    EXPECT_EQ(BlockBytes(engine().page()->GetBitsHandle()) != before, c.turned);
    EXPECT_EQ(engine().layout()->Count(), 0);
  }
  // Docsplit is asked for a measure in all four cases, including those that do not turn.
  EXPECT_EQ(Script().skewCalls, 4);
}

}  // namespace
}  // namespace kvsdk::testing
