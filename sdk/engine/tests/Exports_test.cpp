// The exported calls: argument tables, the calls without an engine, starting and ending, images handed
// over in memory, locating through the scripted docsplit and the library's symbol list.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>

#include "EngineTestUtil.h"
#include "SdkState.h"
#include "images/CPageImage.h"
#include "kvsdk.h"

namespace kvsdk::testing {
namespace {

// Each test starts with the rowsplit counters and the fail flag at zero. It ends with KVOCRTerm
// and colour invert back at 0, since both outlive a test. The live global block count taken in
// SetUp must match at TearDown, so every DIB a test makes must be freed.
class Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptRowsplit();
    Rowsplit() = {};
    live_ = win::GlobalLiveBlocks();
  }
  void TearDown() override {
    KVOCRTerm();
    KVOCRSetImageColorInvert(0);
    EXPECT_EQ(win::GlobalLiveBlocks(), live_) << "global blocks left behind";
  }
  // Output 3, language 2, encoding 0 all lie inside the ranges InitChecksEachArgumentInTurn
  // accepts.
  static int Start() { return KVOCRInit(kDocsplitFolder.c_str(), 3, 2, 0); }

 private:
  size_t live_ = 0;
};

TEST_F(Exports, InitChecksEachArgumentInTurn) {
  struct Case {
    int output, language, encoding, expected;
  };
  // Accepted ranges read from the table: output 0 to 5, language 0 to 4, encoding 0 to 3. Each
  // refusal is KVOCR_ERR_PARAM and leaves no engine.
  const Case cases[] = {
      {6, 0, 0, KVOCR_ERR_PARAM},  {-1, 0, 0, KVOCR_ERR_PARAM}, {0, 5, 0, KVOCR_ERR_PARAM},
      {0, -1, 0, KVOCR_ERR_PARAM}, {0, 0, 4, KVOCR_ERR_PARAM},  {5, 4, 3, KVOCR_OK},
      {0, 0, 0, KVOCR_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.output << "," << c.language << "," << c.encoding);
    EXPECT_EQ(KVOCRInit(kDocsplitFolder.c_str(), c.output, c.language, c.encoding), c.expected);
    EXPECT_EQ(Sdk().engine != nullptr, c.expected == KVOCR_OK);
    KVOCRTerm();
  }
  // The top of each range maps to the codes 'H', 'K' and 'U'. PdfRatio starts at 80, and the
  // folder is both stored and handed to rowsplit's start.
  ASSERT_EQ(KVOCRInit(kDocsplitFolder.c_str(), 5, 4, 3), KVOCR_OK);
  EXPECT_EQ(Sdk().engine->OutputCode, 'H');
  EXPECT_EQ(Sdk().engine->LanguageCode, 'K');
  EXPECT_EQ(Sdk().engine->TextEncoding, 'U');
  EXPECT_EQ(Sdk().engine->PdfRatio, 80);
  EXPECT_EQ(SdkFolder(), kDocsplitFolder);
  EXPECT_EQ(Rowsplit().folder, kDocsplitFolder);
  // A null folder is refused as a caught fault would be.
  EXPECT_EQ(KVOCRInit(nullptr, 0, 0, 0), KVOCR_ERR_EXCEPTION);
  EXPECT_EQ(Sdk().engine, nullptr);
}

TEST_F(Exports, InitNeedsDocsplitInTheFolderAndRowsplit) {
  // Docsplit stays loaded once loaded, so the refusals below can only be seen when no earlier test
  // in the process started the SDK.
  if (Docsplit().segment != nullptr) GTEST_SKIP() << "docsplit was loaded by an earlier test";
  testkit::TempFolder empty{"kvsdk-engine"};
  EXPECT_EQ(KVOCRInit(empty.path().c_str(), 0, 0, 0), KVOCR_ERR_INIT);
  EXPECT_EQ(Sdk().engine, nullptr);
  // A folder without the docsplit library fails before rowsplit's start is reached, so its count
  // stays 0.
  EXPECT_EQ(Rowsplit().init, 0);
  Rowsplit().fails = true;
  // A failing rowsplit start also refuses with KVOCR_ERR_INIT and leaves no engine.
  EXPECT_EQ(Start(), KVOCR_ERR_INIT);
  EXPECT_EQ(Sdk().engine, nullptr);
  Rowsplit().fails = false;
  EXPECT_EQ(Start(), KVOCR_OK);
  // Once loaded, docsplit stays: a folder without it now starts too.
  EXPECT_EQ(KVOCRInit(empty.path().c_str(), 0, 0, 0), KVOCR_OK);
}

TEST_F(Exports, FolderOf254CharactersStartsAnd255DoNot) {
  testkit::TempFolder scratch{"kvsdk-engine"};
  std::string folder = scratch.path() + "/";
  while (folder.size() < 254) folder += std::string(std::min<size_t>(200, 254 - folder.size()), 'd') + "/";
  // Runs of at most 200 'd's keep each directory name short; the trailing '/' is dropped and the
  // assert confirms 254 characters.
  folder.pop_back();
  ASSERT_EQ(folder.size(), 254u);
  std::filesystem::create_directories(folder);
  // A link to the built docsplit library gives the long folder the library KVOCRInit looks for.
  std::filesystem::create_symlink(kDocsplitFolder + "/libdocsplit.so", folder + "/libdocsplit.so");
  EXPECT_EQ(KVOCRInit(folder.c_str(), 0, 0, 0), KVOCR_OK);
  KVOCRTerm();
  // One character more, 255 in all, is refused with KVOCR_ERR_INIT and leaves no engine.
  EXPECT_EQ(KVOCRInit((folder + "x").c_str(), 0, 0, 0), KVOCR_ERR_INIT);
  EXPECT_EQ(Sdk().engine, nullptr);
}

TEST_F(Exports, SettersCheckAndStore) {
  ASSERT_EQ(Start(), KVOCR_OK);
  COCREngine& engine = *Sdk().engine;
  EXPECT_EQ(KVOCRSetAttr(0, 2, 7), KVOCR_ERR_PARAM);
  EXPECT_EQ(KVOCRSetAttr(6, 2, 0), KVOCR_ERR_PARAM);
  EXPECT_EQ(KVOCRSetAttr(0, 5, 0), KVOCR_ERR_PARAM);
  // The refused calls stored nothing: OutputCode keeps the 'E' it had after Start.
  EXPECT_EQ(engine.OutputCode, 'E');
  EXPECT_EQ(KVOCRSetAttr(0, 2, 3), KVOCR_OK);
  EXPECT_EQ(engine.OutputCode, 'K');
  EXPECT_EQ(engine.LanguageCode, 'E');
  EXPECT_EQ(engine.TextEncoding, 'S');  // kept from KVOCRInit

  // The ratio is always accepted and clamped to 1..100: 0 and −5 store 1, 250 stores 100.
  const std::pair<int, int> ratios[] = {{0, 1}, {-5, 1}, {1, 1}, {55, 55}, {100, 100}, {250, 100}};
  for (auto [given, stored] : ratios) {
    EXPECT_EQ(KVOCRSetPdfPressRatio(given), KVOCR_OK);
    EXPECT_EQ(engine.PdfRatio, stored) << given;
  }
  // Types 1 and 2 are accepted; 0, 3 and 7 are refused with KVOCR_ERR_INIT rather than a parameter
  // error and leave the stored type unchanged, so the loop ends on 1.
  const std::pair<int, int> types[] = {
      {0, KVOCR_ERR_INIT}, {3, KVOCR_ERR_INIT}, {2, KVOCR_OK}, {1, KVOCR_OK}};
  for (auto [type, result] : types) EXPECT_EQ(KVOCRSetPdfImageType(type), result) << type;
  EXPECT_EQ(engine.PdfImageType, 1);
  EXPECT_EQ(KVOCRSetPdfImageType(2), KVOCR_OK);
  EXPECT_EQ(KVOCRSetPdfImageType(7), KVOCR_ERR_INIT);
  EXPECT_EQ(engine.PdfImageType, 2);
}

TEST_F(Exports, ColorInvertNeedsNoEngineAndKeepsItsValueOnRefusal) {
  // No engine is started: the setting lives outside the engine, and −1 and 1 are accepted (0 as
  // well, in TearDown).
  EXPECT_EQ(KVOCRSetImageColorInvert(-1), KVOCR_OK);
  EXPECT_EQ(GetImageColorInvert(), -1);
  // Other values are refused with KVOCR_ERR_EXCEPTION and the previous −1 stays.
  for (int bad : {2, -2, 100}) EXPECT_EQ(KVOCRSetImageColorInvert(bad), KVOCR_ERR_EXCEPTION);
  EXPECT_EQ(GetImageColorInvert(), -1);
  EXPECT_EQ(KVOCRSetImageColorInvert(1), KVOCR_OK);
  EXPECT_EQ(GetImageColorInvert(), 1);
}

TEST_F(Exports, WithoutAnEngineEveryCallRefuses) {
  // Round 0 runs before any start and round 1 after the previous round's KVOCRTerm, covering both
  // states without an engine.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "before KVOCRInit" : "after KVOCRTerm");
    EXPECT_EQ(KVOCRSetAttr(0, 0, 0), KVOCR_ERR_INIT);
    EXPECT_EQ(KVOCRSetPdfPressRatio(50), KVOCR_ERR_INIT);
    EXPECT_EQ(KVOCRSetPdfImageType(1), KVOCR_ERR_INIT);
    EXPECT_EQ(KVOCROpenImageFile("page.bmp"), KVOCR_ERR_INIT);
    win::HGLOBAL dib = MakeDib(8, 1, 1, {0xFFFFFF, 0}, {{0x0F}});
    // KVOCROpenImage reports failure as 0 rather than an error code; the caller still owns and
    // frees its block.
    EXPECT_EQ(KVOCROpenImage(dib), 0);
    win::GlobalFree(dib);
    EXPECT_EQ(KVOCRCloseImage(), KVOCR_ERR_INIT);
    int count = 7;
    KVOCR_REGION regions[2];
    EXPECT_EQ(KVOCRLocate(2, &count, regions, 0, 0), KVOCR_ERR_INIT);
    // A refused Locate leaves the caller's count at 7.
    EXPECT_EQ(count, 7);
    EXPECT_EQ(KVOCRRecognize(0, regions), KVOCR_ERR_INIT);
    EXPECT_EQ(KVOCRRecognizeFile("page.bmp", "out.txt", 0, 0), KVOCR_ERR_INIT);
    char text[4] = "abc";
    int length = 4;
    EXPECT_EQ(KVOCRGetRecoTxt(&length, text), KVOCR_ERR_INIT);
    EXPECT_EQ(KVOCRGetRecoTxt2(&length, text), KVOCR_ERR_INIT);
    // Neither text call writes into the caller's buffer.
    EXPECT_EQ(std::string(text), "abc");
    int characters = 5, doubtful = 5;
    // Without an engine this reports no text rather than KVOCR_ERR_INIT, and zeroes both counts.
    EXPECT_EQ(KVOCRGetRecoTxtNum(&characters, &doubtful), KVOCR_ERR_NOTEXT);
    EXPECT_EQ(characters + doubtful, 0);
    EXPECT_EQ(KVOCRExportToFile("out.txt"), KVOCR_ERR_INIT);
    EXPECT_EQ(KVOCRGetImageOrientation("page.bmp"), -1);
    EXPECT_EQ(KVOCRTerm(), KVOCR_OK);
    EXPECT_EQ(KVOCRTerm(), KVOCR_OK);
    ASSERT_EQ(Start(), KVOCR_OK);
    // A second start replaces the engine (the first is deleted: the sanitiser sees no leak).
    ASSERT_EQ(Start(), KVOCR_OK);
    EXPECT_EQ(KVOCRTerm(), KVOCR_OK);
  }
  // Six matches the three KVOCRTerm calls in each of the two rounds.
  EXPECT_EQ(Rowsplit().term, 6);
  // KV_Progress01 answers without an engine; only its length, 39, is checked.
  EXPECT_EQ(std::string(KV_Progress01()).size(), 39u);
}

TEST_F(Exports, NullPointersAreRefusedNotFollowed) {
  ASSERT_EQ(Start(), KVOCR_OK);
  int length = 8;
  char text[8];
  // KVOCRGetRecoTxt2 refuses either null with KVOCR_ERR_PARAM. KVOCRGetRecoTxt returns KVOCR_OK
  // for both and, with no text yet, writes a length of 0 over the 8.
  EXPECT_EQ(KVOCRGetRecoTxt2(nullptr, text), KVOCR_ERR_PARAM);
  EXPECT_EQ(KVOCRGetRecoTxt2(&length, nullptr), KVOCR_ERR_PARAM);
  EXPECT_EQ(KVOCRGetRecoTxt(nullptr, text), KVOCR_OK);
  EXPECT_EQ(KVOCRGetRecoTxt(&length, nullptr), KVOCR_OK);
  EXPECT_EQ(length, 0);
  int characters = 3, doubtful = 3;
  EXPECT_EQ(KVOCRGetRecoTxtNum(&characters, &doubtful), KVOCR_ERR_NOTEXT);  // no recognition yet
  EXPECT_EQ(characters + doubtful, 0);
  // A null path is KVOCR_ERR_EXCEPTION but a missing file is KVOCR_ERR_IMAGE, so the two failures
  // stay apart.
  EXPECT_EQ(KVOCRRecognizeFile(nullptr, "out.txt", 0, 0), KVOCR_ERR_EXCEPTION);
  EXPECT_EQ(KVOCRRecognizeFile("/no/such/page.bmp", "out.txt", 0, 0), KVOCR_ERR_IMAGE);
  EXPECT_EQ(KVOCRGetImageOrientation(nullptr), -1);
  EXPECT_EQ(KVOCRGetImageOrientation("/no/such/page.bmp"), -1);
  // With no recognised text, the no-text result is returned even for a null path.
  EXPECT_EQ(KVOCRExportToFile(nullptr), KVOCR_ERR_NOTEXT);
  EXPECT_EQ(KVOCROpenImageFile(nullptr), KVOCR_ERR_EXCEPTION);
  EXPECT_EQ(KVOCROpenImage(nullptr), 0);
  // A page is opened first, because Locate without a page refuses with KVOCR_ERR_INIT before the
  // pointer checks.
  win::HGLOBAL dib = MakeDib(8, 1, 1, {0xFFFFFF, 0}, {{0x0F}});
  ASSERT_EQ(KVOCROpenImage(dib), 1);
  win::GlobalFree(dib);
  KVOCR_REGION regions[1];
  EXPECT_EQ(KVOCRLocate(1, nullptr, regions, 0, 0), KVOCR_ERR_EXCEPTION);
  int count = 0;
  EXPECT_EQ(KVOCRLocate(1, &count, nullptr, 0, 0), KVOCR_ERR_EXCEPTION);
}

TEST_F(Exports, LocateAndRecognizeWithoutAPageRefuse) {
  ASSERT_EQ(Start(), KVOCR_OK);
  // Both a fresh engine and one whose page was closed must refuse, which shows that closing drops
  // the page.
  for (const bool opened : {false, true}) {
    SCOPED_TRACE(opened ? "after KVOCRCloseImage" : "before any page");
    if (opened) {
      win::HGLOBAL dib = MakeDib(8, 1, 1, {0xFFFFFF, 0}, {{0x0F}});
      ASSERT_EQ(KVOCROpenImage(dib), 1);
      win::GlobalFree(dib);
      ASSERT_EQ(KVOCRCloseImage(), KVOCR_OK);
    }
    int count = 3;
    KVOCR_REGION regions[1] = {{0, 0, 7, 0, 0}};
    EXPECT_EQ(KVOCRLocate(1, &count, regions, 0, 0), KVOCR_ERR_INIT);
    // The page check comes first: count keeps 3, and Recognize refuses alike for 0 regions or a
    // null array.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(KVOCRRecognize(1, regions), KVOCR_ERR_INIT);
    EXPECT_EQ(KVOCRRecognize(0, regions), KVOCR_ERR_INIT);
    EXPECT_EQ(KVOCRRecognize(1, nullptr), KVOCR_ERR_INIT);
    EXPECT_FALSE(Sdk().engine->HasPage());
  }
}

// A 1-bit page of 33 x 3 pixels: each row holds a distinct pattern; its palette puts black first.
TEST_F(Exports, OneBitDibInMemoryIsInvertedAndTheCallersBlockUntouched) {
  ASSERT_EQ(Start(), KVOCR_OK);
  // Each row is 8 bytes, the stride of 33 one-bit pixels; bytes 5 to 7 are stride padding that
  // never reaches the page.
  const std::vector<std::vector<uint8_t>> rows = {
      {0xF0, 0x00, 0x00, 0x00, 0x80, 0xAA, 0xBB, 0xCC},
      {0x0F, 0xFF, 0xFF, 0xFF, 0x00, 0x11, 0x22, 0x33},
      {0x3C, 0x00, 0xFF, 0x00, 0xFF, 0x44, 0x55, 0x66},
  };
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    // Reset each round so the flag is shown to be set by this open.
    Sdk().inMemory = 0;
    // Black is palette index 0, so the bits are inverted on the way in; both row orders must give
    // the same page.
    win::HGLOBAL dib = MakeDib(33, 3, 1, {0x000000, 0xFFFFFF}, rows, topDown);
    const std::vector<uint8_t> before = BlockBytes(dib);
    ASSERT_EQ(KVOCROpenImage(dib), 1);
    // The inversion works on a copy: the caller's block still matches its bytes from before the
    // open.
    EXPECT_EQ(BlockBytes(dib), before);
    win::GlobalFree(dib);
    EXPECT_EQ(Sdk().inMemory, 1);
    // A page handed over in memory gets a temporary path ending in kvocrtmp.tif.
    EXPECT_TRUE(Sdk().engine->ImagePath.ends_with("/kvocrtmp.tif"));
    CPageImage* page = Sdk().engine->page();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetDepth(), 1);
    EXPECT_EQ(page->GetSize(), std::make_pair(33, 3));
    const auto* bits = static_cast<const uint8_t*>(win::GlobalLock(page->GetBitsHandle()));
    // The page keeps rows top first at 5 bytes each in both orders. For example, row 0 byte 4 is
    // 0x80, inverted to 0x7F, then masked to 0x00.
    for (int y = 0; y < 3; ++y) {
      for (int i = 0; i < 5; ++i) {
        uint8_t expected = static_cast<uint8_t>(~rows[y][i]);
        if (i == 4) expected &= 0x80;  // one pixel of the last byte, padding clear
        EXPECT_EQ(bits[y * 5 + i], expected) << "row " << y << " byte " << i;
      }
    }
    win::GlobalUnlock(page->GetBitsHandle());
  }
}

TEST_F(Exports, UnusableDibsOpenNothingAndLeakNothing) {
  ASSERT_EQ(Start(), KVOCR_OK);
  // An 8-bit 16 x 16 page opens first, so each refusal below also shows that the page already held
  // is dropped.
  win::HGLOBAL good = MakeDib(16, 16, 8, std::vector<uint32_t>(256, 0x808080), {});
  ASSERT_EQ(KVOCROpenImage(good), 1);
  win::GlobalFree(good);
  struct Case {
    const char* name;
    win::HGLOBAL dib;
  };
  // Refused: RLE8 compression (1), 4-bit and 32-bit depths, and a width of 32768 at one bit; each
  // open returns 0 and leaves no page.
  const Case cases[] = {
      {"RLE8", MakeDib(16, 16, 8, std::vector<uint32_t>(256, 0), {}, false, 1)},
      {"4-bit", MakeDib(16, 16, 4, std::vector<uint32_t>(16, 0), {})},
      {"32-bit", MakeDib(4, 4, 32, {}, {})},
      {"too wide", MakeDib(32768, 1, 1, {0, 0xFFFFFF}, {})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KVOCROpenImage(c.dib), 0) << c.name;
    EXPECT_FALSE(Sdk().engine->HasPage()) << c.name;
    win::GlobalFree(c.dib);
  }
  // A header that claims more rows than the block holds.
  win::HGLOBAL shortBlock = MakeDib(16, 16, 8, std::vector<uint32_t>(256, 0), {});
  auto* header = static_cast<DibInfoHeader*>(win::GlobalLock(shortBlock));
  // The block holds 16 rows of 16 bytes after header and palette, while 5000 rows would need
  // 80000; the open returns 0.
  header->biHeight = 5000;
  win::GlobalUnlock(shortBlock);
  EXPECT_EQ(KVOCROpenImage(shortBlock), 0);
  win::GlobalFree(shortBlock);
}

TEST_F(Exports, LocateReportsTheScriptedRegions) {
  ASSERT_EQ(Start(), KVOCR_OK);
  win::HGLOBAL dib = MakeDib(200, 100, 1, {0xFFFFFF, 0}, {});
  ASSERT_EQ(KVOCROpenImage(dib), 1);
  win::GlobalFree(dib);
  DocsplitScript& script = Script();
  script = {};
  script.regions = {
      {10, 10, 50, 20, 2, nullptr},    // text
      {-5, -5, 300, 300, 1, nullptr},  // picture, clamped to the page
      {60, 10, 80, 90, 3, nullptr},    // vertical text
      {150, 50, 140, 60, 4, nullptr},  // collapsed: dropped
      {0, 0, 9, 9, 7, nullptr},        // unknown kind: text
      {5, 5, 6, 6, 4, nullptr},        // table, beyond the maximum
  };
  KVOCR_REGION regions[4] = {};
  int count = -1;
  // The four slots take the first four regions that survive: docsplit kinds 2, 1, 3, 7 report as
  // 0, 4, 1, 0. {−5, −5, 300, 300} clamps to the 200 x 100 page as {0, 0, 199, 99}, the collapsed
  // one (left 150 > right 140) is dropped, and the sixth finds no slot.
  ASSERT_EQ(KVOCRLocate(4, &count, regions, 0, 7), KVOCR_OK);
  ASSERT_EQ(count, 4);
  const KVOCR_REGION expected[] = {
      {10, 10, 50, 20, 0}, {0, 0, 199, 99, 4}, {60, 10, 80, 90, 1}, {0, 0, 9, 9, 0}};
  for (int i = 0; i < 4; ++i) {
    // Compared as raw bytes, so every field of each 20-byte record must match.
    EXPECT_EQ(std::memcmp(&regions[i], &expected[i], sizeof(KVOCR_REGION)), 0) << "region " << i;
  }
  // Docsplit's region list is freed once per Locate, and the engine's layout stays empty.
  EXPECT_EQ(script.listsFreed, 1);
  EXPECT_EQ(script.flag, 0);  // mode 7 counts as mode 0
  EXPECT_EQ(script.folderIn, kDocsplitFolder);
  EXPECT_EQ(Sdk().engine->layout()->Count(), 0);  // the layout is not touched

  // A maximum of 0 still runs docsplit, whose list is freed a second time, and reports none; mode
  // 1 sets the flag.
  ASSERT_EQ(KVOCRLocate(0, &count, regions, 0, 1), KVOCR_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(script.flag, 1);
  EXPECT_EQ(script.listsFreed, 2);
}

TEST_F(Exports, ColourModeAppendsTheRedInkRectangleWhileThereIsRoom) {
  ASSERT_EQ(Start(), KVOCR_OK);
  win::HGLOBAL dib =
      MakeDib(120, 80, 24, {}, std::vector<std::vector<uint8_t>>(80, std::vector<uint8_t>(360, 0xFF)));
  ASSERT_EQ(KVOCROpenImage(dib), 1);
  win::GlobalFree(dib);
  COCREngine& engine = *Sdk().engine;
  const KVOCR_REGION red{30, 20, 60, 50, 5};
  // Kind 5 is red ink, so this stores the page's red-ink rectangle rather than adding a layout
  // child.
  engine.SetRegions(1, &red);
  DocsplitScript& script = Script();
  script = {};
  script.regions = {{0, 0, 10, 10, 0, nullptr}, {20, 0, 30, 10, 0, nullptr}};
  KVOCR_REGION regions[3] = {};
  int count = 0;
  // Mode 2 reports docsplit's two regions and appends the red-ink rectangle third, byte for byte
  // as given, kind 5 included.
  ASSERT_EQ(KVOCRLocate(3, &count, regions, 0, 2), KVOCR_OK);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::memcmp(&regions[2], &red, sizeof red), 0);
  EXPECT_EQ(script.flag, 1);
  // No room left: the rectangle is not reported; without colour mode neither.
  ASSERT_EQ(KVOCRLocate(2, &count, regions, 0, 2), KVOCR_OK);
  EXPECT_EQ(count, 2);
  // Mode 1 has room for three but still reports only docsplit's two.
  ASSERT_EQ(KVOCRLocate(3, &count, regions, 0, 1), KVOCR_OK);
  EXPECT_EQ(count, 2);
}

TEST_F(Exports, SegPathRewritesTheFolderUpTo259Characters) {
  ASSERT_EQ(Start(), KVOCR_OK);
  win::HGLOBAL dib = MakeDib(16, 16, 1, {0xFFFFFF, 0}, {});
  ASSERT_EQ(KVOCROpenImage(dib), 1);
  win::GlobalFree(dib);
  DocsplitScript& script = Script();
  script = {};
  script.folderOut = std::string(300, 'f');  // no NUL within the buffer
  int count = 0;
  KVOCR_REGION region{};
  ASSERT_EQ(KVOCRLocate(1, &count, &region, 0, 0), KVOCR_OK);
  // Docsplit writes a folder back; the SDK folder keeps at most 259 of its 300 characters.
  EXPECT_EQ(SdkFolder(), std::string(259, 'f'));
  script.folderOut = std::string("/data/kv\0rest", 13);
  ASSERT_EQ(KVOCRLocate(1, &count, &region, 0, 0), KVOCR_OK);
  // An embedded NUL ends the folder, so only "/data/kv" is kept.
  EXPECT_EQ(SdkFolder(), "/data/kv");
}

TEST(KvsdkLibrary, ExportsOnlyTheInterface) {
  // nm lists the library's defined dynamic symbols; the name is the last space-separated field of
  // each line.
  const std::string command = std::string("nm -D --defined-only ") + KVSDK_LIBRARY;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> symbols;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::string text(line);
    // For a line without a space, rfind gives npos and npos + 1 wraps to 0, keeping the whole
    // line.
    text = text.substr(text.rfind(' ') + 1);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    symbols.insert(text);
  }
  const std::set<std::string> expected = {"KVOCRInit",
                                          "KVOCRTerm",
                                          "KVOCRSetAttr",
                                          "KVOCRSetPdfPressRatio",
                                          "KVOCRSetPdfImageType",
                                          "KVOCRSetImageColorInvert",
                                          "KV_Progress01",
                                          "KVOCROpenImageFile",
                                          "KVOCROpenImage",
                                          "KVOCRCloseImage",
                                          "KVOCRLocate",
                                          "KVOCRRecognize",
                                          "KVOCRRecognizeFile",
                                          "KVOCRGetRecoTxt",
                                          "KVOCRGetRecoTxt2",
                                          "KVOCRGetRecoTxtNum",
                                          "KVOCRExportToFile",
                                          "KVOCRGetImageOrientation",
                                          "KVOCROpenInfo",
                                          "KVOCRGetLayoutInfo",
                                          "KVOCRGetCharInfo",
                                          "KVOCRCloseInfo",
                                          "KVOCRSetLayoutInfo",
                                          "KVOCRIsModified",
                                          "WndProc"};
  // Set equality: any extra exported name, or any of the 25 missing, fails the test.
  EXPECT_EQ(symbols, expected);
}

}  // namespace
}  // namespace kvsdk::testing
