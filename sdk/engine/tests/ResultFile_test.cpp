// Result files: the bytes written for a layout (with and without grid and text part), the queries on
// written and crafted files, and the layout-only file.
#include <gtest/gtest.h>

#include <fstream>

#include "COCREngine.h"
#include "CTable.h"
#include "EngineTestUtil.h"
#include "ResultFile.h"
#include "SdkState.h"
#include "kvsdk.h"

namespace kvsdk::testing {
namespace {

// Little-endian builders of expected file bytes.
struct Bytes {
  // The bytes built so far, kept in the order the builder calls were made.
  std::vector<uint8_t> data;
  Bytes& Text(const std::string& text) {
    data.insert(data.end(), text.begin(), text.end());
    return *this;
  }
  // Writes each value as four bytes, least significant first; the unsigned cast keeps negatives
  // whole, so -3 gives FD FF FF FF and 100 gives 64 00 00 00.
  Bytes& Ints(std::initializer_list<int32_t> values) {
    for (int32_t v : values) {
      for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    return *this;
  }
  // Copies memory exactly as it lies, so a struct is compared byte for byte against what the
  // writer put in the file.
  Bytes& Raw(const void* bytes, size_t size) {
    data.insert(data.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    return *this;
  }
};

// Reads in binary mode so the CR LF bytes of a text part come back unchanged.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Builds a character record whose type byte carries kVerticalBit when vertical, with confidence
// 'D' and codes 0xB0A1 up to 0xB0AA, so the queries have known values to report.
CharRecord Record(bool vertical, uint16_t box14, uint16_t box16, int16_t box18, int16_t box20, char type) {
  CharRecord record{};
  record.typeAndVertical = static_cast<uint8_t>(type | (vertical ? kVerticalBit : 0));
  record.box14 = box14;
  record.box16 = box16;
  record.box18 = box18;
  record.box20 = box20;
  record.confidence = 'D';
  for (int i = 0; i < 10; ++i) record.codes[i] = static_cast<uint16_t>(0xB0A1 + i);
  return record;
}

class ResultFiles : public ::testing::Test {
 protected:
  // Each test starts with no result file open and with inMemory cleared, so results are saved
  // beside the image path the test sets.
  void SetUp() override {
    Info().Close();
    Sdk().inMemory = 0;
  }
  // Closes any result file a test left open before the fixture's temporary folder goes away.
  void TearDown() override { Info().Close(); }
  testkit::TempFolder folder{"kvsdk-engine"};
};

// The expected bytes show the file layout: the image's extension, then 0, width, 0, height and the
// region count, then each region as left, right, top, bottom and a code. Kind 3 is stored as 8
// followed by a grid flag of 0, kind 0 as 1, and kind 5 as 32.
TEST_F(ResultFiles, LayoutWithTableRedInkAndTextIsWrittenByteForByte) {
  COCREngine engine("", 'G', 'G', 'S');
  ASSERT_EQ(engine.OpenImage(MakeDib(100, 50, 1, {0xFFFFFF, 0}, {})), 1);
  engine.ImagePath = folder.File("page.tif");
  const KVOCR_REGION regions[] = {{10, 10, 40, 30, 3}, {50, 5, 90, 45, 0}, {1, 2, 3, 4, 5}};
  engine.SetRegions(3, regions);
  ASSERT_EQ(engine.SaveResult(), 1);
  const Bytes noGrid = Bytes()
                           .Text("tif")
                           .Ints({0, 100, 0, 50, 3})
                           .Ints({10, 40, 10, 30, 8, 0})
                           .Ints({50, 90, 5, 45, 1})
                           .Ints({1, 3, 2, 4, 32});
  // The result file takes the image's stem with the PST extension, in the same folder.
  EXPECT_EQ(ReadFile(folder.File("page.PST")), noGrid.data);

  // A grid and a text part.
  std::vector<uint8_t> rows(BitRowBytes(100) * 50, 0);
  const int32_t cellsPerRow[] = {1};
  kvx::TableGrid* grid = CTable::NewGrid(1, cellsPerRow);
  kvx::TableCell& cell = grid->rowCells[0][0];
  // Zeroed first, so only the fields set below differ from zero in the bytes compared later.
  cell = {};
  cell.lastColumn = 1;
  cell.lastRow = 1;
  cell.right = 30;
  cell.bottom = 20;
  cell.textFlag = 1;
  auto* table = dynamic_cast<CTable*>(engine.layout()->GetAt(0));
  ASSERT_NE(table, nullptr);
  // A blank page is enough to attach the grid; the region at index 0 is the kind-3 region, which
  // the layout holds as a CTable.
  ASSERT_EQ(table->AttachGrid(PageBits{rows.data(), 100, 50}, grid), 1);
  std::vector<uint8_t> text = {'a', '\r', '\n'};
  AppendEscape(text, 0xB0, 0xA1, 0);
  CharRecord record = Record(false, 7, 8, 9, 10, 'H');
  // Room for two records with the second left zero; the whole buffer is expected back after the
  // text.
  std::vector<uint8_t> records(2 * kCharRecordSize, 0);
  std::memcpy(records.data(), &record, kCharRecordSize);
  engine.SetContent(text, records);
  ASSERT_EQ(engine.SaveResult(), 1);
  // With a grid, the table's region carries flag 1, then 1 and 1, then the raw cell. After the
  // regions come the text length, the text and the records.
  const Bytes withGrid = Bytes()
                             .Text("tif")
                             .Ints({0, 100, 0, 50, 3})
                             .Ints({10, 40, 10, 30, 8, 1, 1, 1})
                             .Raw(&cell, sizeof cell)
                             .Ints({50, 90, 5, 45, 1})
                             .Ints({1, 3, 2, 4, 32})
                             .Ints({static_cast<int32_t>(text.size())})
                             .Raw(text.data(), text.size())
                             .Raw(records.data(), records.size());
  EXPECT_EQ(ReadFile(folder.File("page.PST")), withGrid.data);

  // The queries read it back.
  const std::string image = folder.File("page.tif");
  ASSERT_EQ(KVOCROpenInfo(image.c_str()), KVOCR_OK);
  KVOCR_REGION back[4];
  int count = 0;
  ASSERT_EQ(KVOCRGetLayoutInfo(4, &count, back), KVOCR_OK);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(back[0].kind, 3);
  EXPECT_EQ(back[1].left, 50);
  EXPECT_EQ(back[1].top, 5);
  EXPECT_EQ(back[2].kind, 5);
  KVOCR_CHARINFO info{};
  // Element 3 is the escape pointing at record 0: left is box16 (8), top is box14 (7), right is 8
  // + box20 (18) and bottom is 7 + box18 (16).
  EXPECT_EQ(KVOCRGetCharInfo(3, &info), KVOCR_OK);
  EXPECT_EQ((std::array<int32_t, 4>{info.left, info.top, info.right, info.bottom}),
            (std::array<int32_t, 4>{8, 7, 18, 16}));
  EXPECT_EQ(info.type, '3');
  EXPECT_EQ(info.codes[0], 0xB0A1);
  EXPECT_EQ(info.confidence, 'D');

  // An empty layout removes the file.
  engine.SetRegions(0, nullptr);
  KVOCRCloseInfo();
  ASSERT_EQ(engine.SaveResult(), 1);
  EXPECT_FALSE(std::filesystem::exists(folder.File("page.PST")));
}

// With ImageModified set, saving writes a .BKI beside a .jpeg image, clears the flag and tags the
// result so KVOCRIsModified reports 1.
TEST_F(ResultFiles, TurnedPageIsTaggedOnlyWhenItsImageWasStored) {
  COCREngine engine("", 'G', 'G', 'S');
  ASSERT_EQ(engine.OpenImage(MakeDib(64, 32, 1, {0xFFFFFF, 0}, {})), 1);
  const KVOCR_REGION region{0, 0, 20, 20, 0};
  engine.SetRegions(1, &region);
  engine.ImagePath = folder.File("scan.jpeg");
  engine.ImageModified = 1;
  ASSERT_EQ(engine.SaveResult(), 1);
  EXPECT_TRUE(std::filesystem::exists(folder.File("scan.BKI")));
  EXPECT_EQ(engine.ImageModified, 0);
  EXPECT_EQ(KVOCRIsModified(engine.ImagePath.c_str()), 1);
  // The turned page cannot be stored (no such folder for it): the tag stays the image's.
  std::filesystem::create_directories(folder.File("gone"));
  engine.ImagePath = folder.File("gone/scan.jpeg");
  engine.ImageModified = 1;
  std::filesystem::create_directories(folder.File("gone/scan.BKI"));  // a folder in the way
  ASSERT_EQ(engine.SaveResult(), 1);
  // When the .BKI cannot be written, the result's first byte is 'p' rather than the stored-image
  // tag, and ImageModified stays set.
  EXPECT_EQ(ReadFile(folder.File("gone/scan.PST"))[0], 'p');
  EXPECT_EQ(KVOCRIsModified(engine.ImagePath.c_str()), 0);
  EXPECT_EQ(engine.ImageModified, 1);
}

// KVOCRIsModified reads the result file of the image it is given, not the one opened by
// KVOCROpenInfo. A missing result file gives 0.
TEST_F(ResultFiles, IsModifiedAnswersForTheAskedImageOnly) {
  const auto bki = folder.File("a.tif");
  const auto plain = folder.File("b.tif");
  WriteFile(folder.File("a.PST"), Bytes().Text("BKI").Ints({0, 9, 0, 9, 0}).data);
  WriteFile(folder.File("b.PST"), Bytes().Text("tif").Ints({0, 9, 0, 9, 0}).data);
  ASSERT_EQ(KVOCROpenInfo(bki.c_str()), KVOCR_OK);
  EXPECT_EQ(KVOCRIsModified(bki.c_str()), 1);
  EXPECT_EQ(KVOCRIsModified(plain.c_str()), 0);
  EXPECT_EQ(KVOCRIsModified(folder.File("none.tif").c_str()), 0);
  ASSERT_EQ(KVOCROpenInfo(plain.c_str()), KVOCR_OK);
  EXPECT_EQ(KVOCRIsModified(bki.c_str()), 1);
}

// KVOCRSetLayoutInfo writes width - 1 and height - 1 (640 and 480 become 639 and 479). The first
// 23 bytes are the 3-byte extension and five 4-byte integers.
TEST_F(ResultFiles, SetLayoutInfoRoundTrip) {
  const std::string image = folder.File("form.png");
  const KVOCR_REGION regions[] = {{1, 2, 3, 4, 0},     {5, 6, 7, 8, 1},     {9, 10, 11, 12, 2},
                                  {13, 14, 15, 16, 3}, {17, 18, 19, 20, 4}, {21, 22, 23, 24, 5},
                                  {-5, 0, 99999, 1, 9}};
  ASSERT_EQ(KVOCRSetLayoutInfo(image.c_str(), 640, 480, 7, const_cast<KVOCR_REGION*>(regions)), KVOCR_OK);
  const std::vector<uint8_t> file = ReadFile(folder.File("form.PST"));
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 23),
            Bytes().Text("png").Ints({0, 639, 0, 479, 7}).data);
  ASSERT_EQ(KVOCROpenInfo(image.c_str()), KVOCR_OK);
  KVOCR_REGION back[8] = {};
  int count = 0;
  ASSERT_EQ(KVOCRGetLayoutInfo(8, &count, back), KVOCR_OK);
  ASSERT_EQ(count, 7);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(std::memcmp(&back[i], &regions[i], sizeof(KVOCR_REGION)), 0) << i;
  EXPECT_EQ(back[6].kind, 0);       // an unknown kind entered as text
  EXPECT_EQ(back[6].right, 99999);  // no clamping
  // A maximum of 0 regions reports a count of 0 and still succeeds.
  ASSERT_EQ(KVOCRGetLayoutInfo(0, &count, back), KVOCR_OK);
  EXPECT_EQ(count, 0);
  KVOCR_CHARINFO info{};
  // A file written by KVOCRSetLayoutInfo has no text part, so any character query fails to read.
  EXPECT_EQ(KVOCRGetCharInfo(0, &info), KVOCR_ERR_READ);

  // 640 by 480 is accepted, while a width of 32768 or a height of 40000 is rejected before any
  // file is written.
  EXPECT_EQ(KVOCRSetLayoutInfo(image.c_str(), 32768, 10, 0, nullptr), KVOCR_ERR_PARAM);
  EXPECT_EQ(KVOCRSetLayoutInfo(image.c_str(), 10, 40000, 0, nullptr), KVOCR_ERR_PARAM);
  EXPECT_EQ(KVOCRSetLayoutInfo(folder.File("no/x.tif").c_str(), 10, 10, 0, nullptr), KVOCR_ERR_OPEN);
  EXPECT_EQ(KVOCRSetLayoutInfo(nullptr, 10, 10, 0, nullptr), KVOCR_ERR_EXCEPTION);
}

// Element 0 is 'x', element 1 the two-byte character B0 A1, elements 2 and 3 CR and LF, and the
// escapes are elements 4 to 6.
TEST_F(ResultFiles, CharInfoOnCraftedFiles) {
  std::vector<uint8_t> text = {'x', 0xB0, 0xA1, '\r', '\n'};
  AppendEscape(text, 0, 'Q', 0);  // element 4: a horizontal record
  AppendEscape(text, 0, 'V', 1);  // element 5: a vertical record
  AppendEscape(text, 0, 'Z', 9);  // element 6: a record beyond the array
  const CharRecord horizontal = Record(false, 50, 100, 40, 30, 'F');
  const CharRecord vertical = Record(true, 200, 50, 30, 40, 'Y');
  const auto file = folder.File("c.PST");
  // The length field is a parameter so the later loop can write lengths that do not match the
  // bytes that follow.
  auto write = [&](int32_t length) {
    WriteFile(file, Bytes()
                        .Text("bmp")
                        .Ints({0, 9, 0, 9, 0, length})
                        .Raw(text.data(), text.size())
                        .Raw(&horizontal, sizeof horizontal)
                        .Raw(&vertical, sizeof vertical)
                        .data);
  };
  write(static_cast<int32_t>(text.size()));
  const std::string image = folder.File("c.bmp");
  ASSERT_EQ(KVOCROpenInfo(image.c_str()), KVOCR_OK);
  struct Case {
    int position, result;
    std::array<int32_t, 4> box;
    char type;
  };
  // A vertical record gives left = box14 - box18 (170), top = box16 (50), right = box14 (200) and
  // bottom = box16 + box20 (90). Element 6 names record 9 of two and fails to read; elements from
  // 7 on, and negative ones, are past the end.
  const Case cases[] = {
      {0, KVOCR_ERR_NOTCHAR, {0, 0, 0, 0}, 0},    {1, KVOCR_ERR_NOTCHAR, {0, 0, 0, 0}, 0},
      {2, KVOCR_ERR_NOTCHAR, {0, 0, 0, 0}, 0},  // CR
      {4, KVOCR_OK, {100, 50, 130, 90}, '1'},     {5, KVOCR_OK, {170, 50, 200, 90}, '4'},
      {6, KVOCR_ERR_READ, {0, 0, 0, 0}, 0},       {7, KVOCR_ERR_PASTEND, {0, 0, 0, 0}, 0},
      {1000, KVOCR_ERR_PASTEND, {0, 0, 0, 0}, 0}, {-1, KVOCR_ERR_PASTEND, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    KVOCR_CHARINFO info;
    // Filled with 0x5A so that any byte a failing query leaves untouched shows up; a NOTCHAR
    // answer must zero the first 40 bytes.
    std::memset(&info, 0x5A, sizeof info);
    EXPECT_EQ(KVOCRGetCharInfo(c.position, &info), c.result) << c.position;
    if (c.result == KVOCR_ERR_NOTCHAR) {
      EXPECT_EQ(
          std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&info), reinterpret_cast<uint8_t*>(&info) + 40),
          std::vector<uint8_t>(40, 0))
          << c.position;
    }
    if (c.result == KVOCR_OK) {
      EXPECT_EQ((std::array<int32_t, 4>{info.left, info.top, info.right, info.bottom}), c.box) << c.position;
      EXPECT_EQ(info.type, c.type);
    }
  }
  // Impossible text lengths.
  for (int32_t length : {-1, 1 << 30, static_cast<int32_t>(text.size() + 2 * sizeof(CharRecord) + 1)}) {
    write(length);
    ASSERT_EQ(KVOCROpenInfo(image.c_str()), KVOCR_OK);
    KVOCR_CHARINFO info{};
    EXPECT_EQ(KVOCRGetCharInfo(0, &info), KVOCR_ERR_READ) << length;
  }
}

// With no result file open, the layout and character queries return ERR_EXCEPTION, while closing
// still succeeds.
TEST_F(ResultFiles, MissingAndDamagedFilesAndNoOpenFile) {
  EXPECT_EQ(KVOCROpenInfo(folder.File("missing.tif").c_str()), KVOCR_ERR_OPEN);
  int count = 0;
  KVOCR_REGION region{};
  KVOCR_CHARINFO info{};
  EXPECT_EQ(KVOCRGetLayoutInfo(1, &count, &region), KVOCR_ERR_EXCEPTION);
  EXPECT_EQ(KVOCRGetCharInfo(0, &info), KVOCR_ERR_EXCEPTION);
  EXPECT_EQ(KVOCRCloseInfo(), KVOCR_OK);
  const std::string image = folder.File("d.tif");
  // A count beyond the records, a table whose cells lie past the end, a short header.
  const std::vector<std::vector<uint8_t>> damaged = {
      Bytes().Text("tif").Ints({0, 9, 0, 9, 5, 1, 2, 3, 4, 1}).data,
      Bytes().Text("tif").Ints({0, 9, 0, 9, 1, 1, 2, 3, 4, 8, 1, 1, 1000000}).data,
      Bytes().Text("tif").Ints({0, 9, 0, 9, 1, 1, 2, 3, 4, 8, -3}).data,
      Bytes().Text("ti").data,
  };
  // Each damaged file makes opening fail with ERR_EXCEPTION and leaves nothing open.
  for (const auto& bytes : damaged) {
    WriteFile(folder.File("d.PST"), bytes);
    EXPECT_EQ(KVOCROpenInfo(image.c_str()), KVOCR_ERR_EXCEPTION);
    EXPECT_FALSE(Info().IsOpen());
  }
  EXPECT_EQ(KVOCRGetCharInfo(0, nullptr), KVOCR_ERR_EXCEPTION);
}

// For an image opened from memory, the result goes to kvocrtmp.PST in the folder named by
// VTL_PERSONAL, and KVOCROpenInfo(nullptr) opens that file.
TEST_F(ResultFiles, InMemoryImagesUseTheTemporaryResultName) {
  ScriptRowsplit();
  testkit::TempFolder documents{"kvsdk-engine"};
  setenv("VTL_PERSONAL", documents.path().c_str(), 1);
  ASSERT_EQ(KVOCRInit(kDocsplitFolder.c_str(), 1, 0, 0), KVOCR_OK);
  win::HGLOBAL dib = MakeDib(40, 40, 1, {0xFFFFFF, 0}, {});
  ASSERT_EQ(KVOCROpenImage(dib), 1);
  // The caller's DIB is freed right after opening, and saving still succeeds without it.
  win::GlobalFree(dib);
  const KVOCR_REGION region{0, 0, 20, 20, 4};
  Sdk().engine->SetRegions(1, &region);
  ASSERT_EQ(Sdk().engine->SaveResult(), 1);
  EXPECT_TRUE(std::filesystem::exists(documents.File("kvocrtmp.PST")));
  ASSERT_EQ(KVOCROpenInfo(nullptr), KVOCR_OK);
  int count = 0;
  KVOCR_REGION back{};
  ASSERT_EQ(KVOCRGetLayoutInfo(1, &count, &back), KVOCR_OK);
  EXPECT_EQ(back.kind, 4);
  // The SDK is shut down before the variable is removed, so nothing reaches the next test.
  KVOCRTerm();
  unsetenv("VTL_PERSONAL");
}

}  // namespace
}  // namespace kvsdk::testing
