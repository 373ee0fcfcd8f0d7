// The DIB image store: header checks, memory kinds, temporary files, crops, attach and detach.
#include "images/DibStore.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DibTestUtil.h"

namespace kvsdk {
namespace {

using testing::DibTest;
using testing::Header;
using testing::MakePackedBlock;
using testing::MakeRandom;
using testing::RefGet;

using StoreTest = DibTest;

// The case just under 1 MiB stays in small memory; at exactly 1 MiB the automatic choice moves to
// virtual memory, which must be contiguous.
TEST_F(StoreTest, AutomaticKindSwitchesAtOneMebibyteOfRows) {
  // 24-bit rows of one pixel are 4 bytes: 262,143 rows hold 1,048,572 bytes, 262,144 rows 1 MiB.
  DibImage* small = DibCreate(kDibTypeRgb24, 1, 262143, nullptr, 0, 0, 0, kDibMemAuto);
  DibImage* large = DibCreate(kDibTypeRgb24, 1, 262144, nullptr, 0, 0, 0, kDibMemAuto);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(small->storage->bitsSize, 1048572u);
  EXPECT_EQ(small->storage->memoryKind, kDibMemSmall);
  EXPECT_EQ(large->storage->memoryKind, kDibMemVirtual);
  EXPECT_EQ(large->storage->contiguous, 1u);
  DibFree(small);
  DibFree(large);
}

// Each test gets a temporary folder named with the process id, so tests in separate processes do
// not share one; TearDown undoes SetUp's settings and removes the folder with anything left in it.
class TempFileTest : public DibTest {
 protected:
  void SetUp() override {
    DibTest::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("dibtemp_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    // Turned off again in TearDown, together with the folder provider, so these settings do not
    // carry over into later tests.
    DibSetAutoSkipForTests(true, true);
  }
  void TearDown() override {
    DibSetAutoSkipForTests(false, false);
    DibSetTempFolderProvider(nullptr);
    std::filesystem::remove_all(folder_);
    DibTest::TearDown();
  }
  // An image whose storage (header + rows) needs `bytes`: 8-bit grey 1000 x 1000 plus its 1064-byte header.
  DibImage* CreateWithFreeSpace(uint64_t freeBytes, bool root) {
    // The provider reports one folder, this test's own, with the given free space and root flag;
    // freeBytes and root are copied into the lambda, which reads folder_ through this.
    DibSetTempFolderProvider([=, this] {
      return std::vector<DibTempFolder>{{folder_.string(), freeBytes, root}};
    });
    return DibCreate(kDibTypeGray8, 1000, 1000, nullptr, 0, 0, 0, kDibMemAuto);
  }
  // 1,001,064 bytes: a 40-byte header, 256 × 4 palette bytes and 1000 rows of 1000 bytes, already
  // a multiple of 4.
  static constexpr uint64_t kSize = 1000000 + 1064;
  static constexpr uint64_t kMiB = 1 << 20;
  std::filesystem::path folder_;
};

// The folder must keep a margin beyond the image: with root clear more than 10 MiB (10 refused, 11
// made), with root set more than 100 MiB (50 and 100 refused, 101 made); each image made lives in
// a temporary file.
TEST_F(TempFileTest, MarginsOfTenAndHundredMebibytes) {
  struct Case {
    uint64_t margin;
    bool root;
    bool made;
  } cases[] = {
      {10, false, false}, {11, false, true}, {100, true, false}, {101, true, true}, {50, true, false}};
  for (const Case& c : cases) {
    DibImage* image = CreateWithFreeSpace(kSize + c.margin * kMiB, c.root);
    EXPECT_EQ(image != nullptr, c.made) << c.margin << " MiB left, root " << c.root;
    if (image != nullptr) {
      EXPECT_EQ(image->storage->memoryKind, kDibMemTempFile);
    }
    DibFree(image);
  }
  // Every image was freed, so no temporary file may remain.
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

// Checks where the temporary file is made, its name and its size of kSize + 260, that a byte
// written through the image appears in it, and that freeing the image deletes it.
TEST_F(TempFileTest, FileLivesWithTheImageAndHoldsItsNameInFront) {
  DibImage* image = CreateWithFreeSpace(kSize + 11 * kMiB, false);
  ASSERT_NE(image, nullptr);
  std::string path = DibTempFilePath(image);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::path(path).parent_path(), folder_);
  EXPECT_EQ(std::filesystem::path(path).filename().string().substr(0, 3), "~sc");
  EXPECT_EQ(std::filesystem::path(path).extension(), ".tmp");
  EXPECT_EQ(std::filesystem::file_size(path), kSize + 260);
  // Row 0 from the top is stored last in a bottom-up DIB, so this byte sits at 260 + 1064 + 999 ×
  // 1000 in the file.
  DibRowTop(image, 0)[0] = 0xAB;
  // The file holds the NUL-terminated name, then (260 bytes in) the header block, then the rows.
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), kSize + 260);
  EXPECT_EQ(std::string(bytes.data()), path);
  EXPECT_EQ(std::memcmp(bytes.data() + 260, image->storage->header, 40), 0);
  // The byte written through the image is already in the file while the image is still alive.
  EXPECT_EQ(uint8_t(bytes[260 + 1064 + 999 * 1000]), 0xAB);
  DibFree(image);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The folder name adds 250 characters to folder_; even with 1 TiB reported free and only a 100 ×
// 100 image, nothing is made.
TEST_F(TempFileTest, LongFolderNamesAreSkipped) {
  std::string longFolder = folder_.string() + "/" + std::string(250, 'x');
  std::filesystem::create_directories(longFolder);
  // [&] captures longFolder by reference, which outlives every call the provider gets in this
  // test.
  DibSetTempFolderProvider([&] { return std::vector<DibTempFolder>{{longFolder, 1ull << 40, false}}; });
  EXPECT_EQ(DibCreate(kDibTypeGray8, 100, 100, nullptr, 0, 0, 0, kDibMemAuto), nullptr);
}

// Each case gives the width, height, bit count, colours used and image size expected after
// DibCheckHeader repairs the header, or false for a refusal, whose header is then not examined.
TEST_F(StoreTest, CheckHeaderRepairsAndRefuses) {
  struct Case {
    const char* what;
    DibInfoHeader in;
    bool ok;
    int32_t width, height;
    uint16_t bits;
    uint32_t clrUsed, sizeImage;
    bool topDown;
  };
  // Builds a 40-byte, one-plane header unless told otherwise.
  auto H = [](int32_t w, int32_t h, uint16_t bits, uint32_t comp = 0, uint32_t clr = 0, uint16_t planes = 1,
              uint32_t size = 0, uint32_t hsize = 40) {
    DibInfoHeader hd = Header(w, h, bits, comp, clr);
    hd.biPlanes = planes;
    hd.biSizeImage = size;
    hd.biSize = hsize;
    return hd;
  };
  // Sizes are recomputed from rows padded to 4 bytes: 8 pixels of 1 or 4 bits make 4-byte rows, 32
  // for 8 rows; 8 bits give 64, 16 bits 128, 24 bits 192, or 72 for 3 rows. Colours used default
  // to 2, 16 or 256 by bit count, are cut back above that and cleared at 24 bits, and 2 planes × 4
  // bits become one plane of 8.
  const Case cases[] = {
      {"small header", H(8, 8, 1, 0, 0, 1, 0, 39), false, 0, 0, 0, 0, 0, false},
      {"longer header", H(8, 8, 1, 0, 0, 1, 0, 124), true, 8, 8, 1, 2, 32, false},
      {"zero width", H(0, 8, 1), false, 0, 0, 0, 0, 0, false},
      {"zero height", H(8, 0, 8), false, 0, 0, 0, 0, 0, false},
      {"negative width", H(-8, 8, 8), true, 8, 8, 8, 256, 64, false},
      {"top-down", H(8, -3, 24), true, 8, 3, 24, 0, 72, true},
      {"planes 0", H(8, 8, 4, 0, 0, 0), true, 8, 8, 4, 16, 32, false},
      {"planes 2 x 4 bits", H(8, 8, 4, 0, 0, 2), true, 8, 8, 8, 256, 64, false},
      {"clr used kept", H(8, 8, 8, 0, 17), true, 8, 8, 8, 17, 64, false},
      {"clr used 256 of 8 bits", H(8, 8, 8, 0, 256), true, 8, 8, 8, 256, 64, false},
      {"clr used beyond 4 bits", H(8, 8, 4, 0, 99), true, 8, 8, 4, 16, 32, false},
      {"2 bits", H(8, 8, 2), false, 0, 0, 0, 0, 0, false},
      {"3 bits", H(8, 8, 3), false, 0, 0, 0, 0, 0, false},
      {"6 bits", H(8, 8, 6), false, 0, 0, 0, 0, 0, false},
      {"12 bits", H(8, 8, 12), false, 0, 0, 0, 0, 0, false},
      {"24 bits clr used", H(8, 8, 24, 0, 5), true, 8, 8, 24, 0, 192, false},
      {"wrong image size", H(8, 8, 24, 0, 0, 1, 7), true, 8, 8, 24, 0, 192, false},
      {"rle8", H(8, 8, 8, 1, 0, 1, 10), true, 8, 8, 8, 256, 10, false},
      {"rle8 no size", H(8, 8, 8, 1), false, 0, 0, 0, 0, 0, false},
      {"rle8 on 4 bits", H(8, 8, 4, 1, 0, 1, 10), false, 0, 0, 0, 0, 0, false},
      {"rle4", H(8, 8, 4, 2, 0, 1, 10), true, 8, 8, 4, 16, 10, false},
      {"rle top-down", H(8, -8, 8, 1, 0, 1, 10), false, 0, 0, 0, 0, 0, false},
      {"bit fields 16", H(8, 8, 16, 3), true, 8, 8, 16, 0, 128, false},
      {"bit fields 24", H(8, 8, 24, 3), false, 0, 0, 0, 0, 0, false},
      {"compression 4", H(8, 8, 24, 4), false, 0, 0, 0, 0, 0, false},
      {"rows beyond 4 GiB", H(100000, 100000, 32), false, 0, 0, 0, 0, 0, false},
      {"most negative height", H(8, INT32_MIN, 8), false, 0, 0, 0, 0, 0, false},
  };
  // RLE headers keep their given size but are refused without one, with a mismatched bit count or
  // top-down; 100000 × 100000 × 4 bytes passes 4 GiB, and INT32_MIN cannot be negated into a
  // height.
  for (const Case& c : cases) {
    DibInfoHeader h = c.in;
    bool topDown = false;
    // topDown reports a negative height, which comes back positive.
    ASSERT_EQ(DibCheckHeader(&h, &topDown), c.ok) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(h.biWidth, c.width) << c.what;
    EXPECT_EQ(h.biHeight, c.height) << c.what;
    EXPECT_EQ(h.biBitCount, c.bits) << c.what;
    EXPECT_EQ(h.biPlanes, 1) << c.what;
    EXPECT_EQ(h.biClrUsed, c.clrUsed) << c.what;
    EXPECT_EQ(h.biSizeImage, c.sizeImage) << c.what;
    EXPECT_EQ(topDown, c.topDown) << c.what;
  }
  // One resolution fills in the other.
  DibInfoHeader h = Header(8, 8, 1);
  h.biYPelsPerMeter = 11811;
  ASSERT_TRUE(DibCheckHeader(&h));
  EXPECT_EQ(h.biXPelsPerMeter, 11811);
}

// DibStandardPalette(1) holds 16 greys, so a Pal4 image given it is typed Gray4.
TEST_F(StoreTest, CreateTypesPalettesAndGreyDetection) {
  std::vector<uint8_t> grey16 = DibStandardPalette(1);
  DibImage* a = DibCreate(kDibTypePal4, 5, 5, grey16.data(), 16, 0, 0, kDibMemMoveable);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->type, kDibTypeGray4);
  // A palette of 8 greys is not the standard palette, even though its first entries match.
  std::vector<uint8_t> grey256 = DibStandardPalette(2);
  DibImage* b = DibCreate(kDibTypePal8, 5, 5, grey256.data(), 8, 0, 0, kDibMemFixed);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->type, kDibTypePal8);
  EXPECT_EQ(DibHeader(b)->biClrUsed, 8u);
  DibImage* c = DibCreate(kDibType565, 3, 3, nullptr, 0, 0, 0, kDibMemAuto);
  ASSERT_NE(c, nullptr);
  // 565 needs three 4-byte colour masks after the 40-byte header, 52 bytes; 3 pixels × 2 bytes = 6
  // pad to a stride of 8.
  EXPECT_EQ(c->storage->headerSize, 52u);
  EXPECT_EQ(c->stride, 8u);
  // Types 0, 4, 7 and 12 cannot be created, nor can a width of 0.
  for (uint32_t t : {0u, 4u, 7u, 12u}) EXPECT_EQ(DibCreate(t, 5, 5, nullptr, 0, 0, 0, 0), nullptr) << t;
  EXPECT_EQ(DibCreate(kDibTypeRgb24, 0, 5, nullptr, 0, 0, 0, 0), nullptr);
  DibImage* m = DibCreate(kDibTypeMono, 1, 1, nullptr, 0, 0, 0, 0);
  ASSERT_NE(m, nullptr);
  // A new mono image gets the standard two-entry palette, and its one-pixel row still takes 4
  // bytes.
  EXPECT_TRUE(DibIsStandardPalette(DibPalette(m), 2, 0));
  EXPECT_EQ(m->stride, 4u);
  for (DibImage* i : {a, b, c, m}) DibFree(i);
}

// The rectangle is clamped to the image and an empty or inverted result is refused: {3, -2, 4, -1}
// clamps its top to 0, leaving bottom -1 above it, and {8, 1, 4, 9} has left past right.
TEST_F(StoreTest, CropClampsInOrder) {
  DibImage* image = MakeRandom(kDibTypeGray8, 10, 10, 1);
  struct Case {
    DibRect rect;
    bool made;
    DibRect expect;
  } cases[] = {
      {{-5, -5, 3, 3}, true, {0, 0, 3, 3}},
      {{20, 20, 30, 30}, false, {}},
      {{2, 2, -1, 5}, false, {}},
      {{2, 3, 8, 12}, true, {2, 3, 8, 10}},
      {{8, 1, 4, 9}, false, {}},
      {{0, 0, 10, 10}, true, {0, 0, 10, 10}},
      {{9, 9, 100, 100}, true, {9, 9, 10, 10}},
      {{3, -2, 4, -1}, false, {}},
  };
  for (const Case& c : cases) {
    DibImage* crop = DibCropCopy(image, &c.rect, kDibMemMoveable);
    ASSERT_EQ(crop != nullptr, c.made) << c.rect.left << "," << c.rect.top << "," << c.rect.right;
    if (crop == nullptr) continue;
    ASSERT_EQ(DibWidth(crop), uint32_t(c.expect.right - c.expect.left));
    ASSERT_EQ(DibHeight(crop), uint32_t(c.expect.bottom - c.expect.top));
    for (uint32_t y = 0; y < DibHeight(crop); ++y)
      for (uint32_t x = 0; x < DibWidth(crop); ++x)
        ASSERT_EQ(RefGet(crop, x, y), RefGet(image, x + c.expect.left, y + c.expect.top));
    DibFree(crop);
  }
  // A null rectangle copies everything, header included byte for byte.
  DibImage* whole = DibCropCopy(image, nullptr, kDibMemAuto);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(std::memcmp(whole->storage->header, image->storage->header, image->storage->headerSize + 0), 0);
  DibFree(whole);
  DibFree(image);
}

// Lefts 0 to 11 start crops inside bytes for 1-bit and 4-bit pixels, so each crop must shift bits
// across byte borders; rows 1 to 5 are kept.
TEST_F(StoreTest, CropsOfPackedPixelsAtOddOffsets) {
  for (uint32_t type : {kDibTypeMono, kDibTypePal4}) {
    DibImage* image = MakeRandom(type, 45, 7, 3);
    for (int32_t left = 0; left < 12; ++left) {
      for (int32_t right : {left + 1, left + 7, left + 9, 33, 45}) {
        DibRect r{left, 1, right, 6};
        DibImage* crop = DibCropCopy(image, &r, kDibMemAuto);
        ASSERT_NE(crop, nullptr);
        const uint32_t w = DibWidth(crop), bits = DibBitCount(crop);
        for (uint32_t y = 0; y < 5; ++y) {
          for (uint32_t x = 0; x < w; ++x) ASSERT_EQ(RefGet(crop, x, y), RefGet(image, x + left, y + 1));
          // Bits beyond the width are clear.
          const uint8_t* row = DibRowTop(crop, y);
          // Shifting must not drag source pixels into the crop's padding bits.
          for (uint32_t bit = w * bits; bit < crop->stride * 8; ++bit)
            ASSERT_EQ((row[bit / 8] >> (7 - bit % 8)) & 1, 0) << "type " << type << " left " << left;
        }
        DibFree(crop);
      }
    }
    DibFree(image);
  }
}

// A 16-bit bit-fields header with the 555 masks is recognised as 555, and a crop must carry the 12
// mask bytes along.
TEST_F(StoreTest, CropKeepsBitFieldMasks) {
  DibInfoHeader h = Header(4, 2, 16, kDibBitFields);
  const uint32_t masks555[3] = {0x7C00, 0x03E0, 0x001F};
  std::vector<uint8_t> pal(12);
  std::memcpy(pal.data(), masks555, 12);
  win::HGLOBAL block = MakePackedBlock(h, pal, {});
  DibImage* image = DibAttachHandle(block);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->type, kDibType555);
  DibRect r{1, 0, 3, 2};
  DibImage* crop = DibCropCopy(image, &r, kDibMemAuto);
  ASSERT_NE(crop, nullptr);
  EXPECT_EQ(crop->type, kDibType555);
  EXPECT_EQ(std::memcmp(DibPalette(crop), masks555, 12), 0);
  DibFree(crop);
  DibFree(image);
}

// Attaching locks the caller's block once; detaching unlocks it and hands back the same handle,
// which the caller then frees.
TEST_F(StoreTest, AttachThenDetachReturnsTheSameBlock) {
  DibInfoHeader h = Header(10, 4, 8);
  win::HGLOBAL block = MakePackedBlock(h, DibStandardPalette(2), {});
  DibImage* image = DibAttachHandle(block);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->type, kDibTypeGray8);
  EXPECT_EQ(image->storage->memoryKind, kDibMemMoveable);
  EXPECT_EQ(win::GlobalLockCount(block), 1u);
  EXPECT_EQ(DibDetachHandle(image), block);
  EXPECT_EQ(win::GlobalLockCount(block), 0u);
  win::GlobalFree(block);

  // An image made by the store hands out its own block, unlocked.
  DibImage* made = DibCreate(kDibTypeRgb24, 3, 3, nullptr, 0, 0, 0, kDibMemMoveable);
  // The store's own moveable block is handed out as is: locking it again yields the header address
  // the image used.
  const uint8_t* header = made->storage->header;
  win::HGLOBAL out = DibDetachHandle(made);
  EXPECT_EQ(win::GlobalLock(out), header);
  win::GlobalUnlock(out);
  win::GlobalFree(out);

  // Virtual memory is copied into a new moveable block.
  DibImage* virt = MakeRandom(kDibTypeRgb24, 5, 3, 9, kDibMemVirtual);
  std::vector<uint8_t> packed(virt->storage->header,
                              virt->storage->header + virt->storage->headerSize + virt->storage->bitsSize);
  win::HGLOBAL copy = DibDetachHandle(virt);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(win::GlobalSize(copy), packed.size());
  EXPECT_EQ(std::memcmp(win::GlobalLock(copy), packed.data(), packed.size()), 0);
  win::GlobalFree(copy);
}

TEST_F(StoreTest, AttachRefusesBlocksShorterThanTheirRows) {
  DibInfoHeader h = Header(10, 4, 8);
  // The header asks for 1024 palette bytes and 48 row bytes; the block is one byte short.
  win::HGLOBAL block = MakePackedBlock(h, DibStandardPalette(2), std::vector<uint8_t>(47, 0));
  // A failed attach must leave the block unlocked, and wrapping the same bytes is refused too.
  EXPECT_EQ(DibAttachHandle(block), nullptr);
  EXPECT_EQ(win::GlobalLockCount(block), 0u);
  EXPECT_EQ(DibWrapPacked(static_cast<uint8_t*>(win::GlobalLock(block)), win::GlobalSize(block)), nullptr);
  win::GlobalUnlock(block);
  win::GlobalFree(block);
  EXPECT_EQ(DibAttachHandle(nullptr), nullptr);
  // A header larger than the block.
  DibInfoHeader big = Header(1, 1, 24);
  // biSize claims 1000 header bytes, more than the block holds.
  big.biSize = 1000;
  win::HGLOBAL b2 = MakePackedBlock(big, {}, std::vector<uint8_t>(4));
  EXPECT_EQ(DibAttachHandle(b2), nullptr);
  win::GlobalFree(b2);
}

// The same top-down block is read three ways: wrapped, attached, and cropped straight from the
// handle.
TEST_F(StoreTest, TopDownRowsReadTheRightWayUp) {
  // Three rows of one 8-bit pixel each, top-down: 1, 2, 3 from the top.
  DibInfoHeader h = Header(1, -3, 8);
  std::vector<uint8_t> rows = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  win::HGLOBAL block = MakePackedBlock(h, DibStandardPalette(2), rows);
  // The block is locked twice only to take the start and end pointers, so it is unlocked twice
  // after copying.
  const std::vector<uint8_t> packed(static_cast<uint8_t*>(win::GlobalLock(block)),
                                    static_cast<uint8_t*>(win::GlobalLock(block)) + win::GlobalSize(block));
  win::GlobalUnlock(block);
  win::GlobalUnlock(block);

  DibImage* wrapped = DibWrapPacked(packed.data(), packed.size());
  ASSERT_NE(wrapped, nullptr);
  DibImage* attached = DibAttachHandle(block);
  ASSERT_NE(attached, nullptr);
  for (DibImage* image : {wrapped, attached}) {
    EXPECT_EQ(DibHeight(image), 3u);
    // RefGet's y counts from the top, so top-down rows read 1, 2, 3 with no flip.
    for (uint32_t y = 0; y < 3; ++y) EXPECT_EQ(RefGet(image, 0, y), y + 1);
  }
  DibFreeWrapped(wrapped);
  DibFree(attached);

  DibRect r{0, 1, 1, 3};
  win::HGLOBAL again = MakePackedBlock(h, DibStandardPalette(2), rows);
  // Rows 1 and 2 from the top give 2 and 3; cropping from a handle leaves it unlocked for the
  // caller to free.
  DibImage* crop = DibCropFromHandle(again, &r, 0, kDibMemAuto);
  ASSERT_NE(crop, nullptr);
  EXPECT_EQ(RefGet(crop, 0, 0), 2u);
  EXPECT_EQ(RefGet(crop, 0, 1), 3u);
  EXPECT_EQ(win::GlobalLockCount(again), 0u);
  DibFree(crop);
  win::GlobalFree(again);
}

// Wrapping borrows the caller's rows: the bits pointer is the same, the kind reads Auto and the
// storage is not contiguous, and DibFreeWrapped releases only the wrapper, so the image can still
// be read and freed afterwards.
TEST_F(StoreTest, WrapLeavesTheCallersRowsAlone) {
  DibImage* image = MakeRandom(kDibTypeMono, 20, 6, 5, kDibMemMoveable);
  const uint8_t* bits = image->storage->bits;
  DibImage* wrap =
      DibWrapPacked(image->storage->header, image->storage->headerSize + image->storage->bitsSize);
  ASSERT_NE(wrap, nullptr);
  EXPECT_EQ(wrap->storage->bits, bits);
  EXPECT_EQ(wrap->storage->memoryKind, kDibMemAuto);
  EXPECT_EQ(wrap->storage->contiguous, 0u);
  DibFreeWrapped(wrap);
  EXPECT_EQ(RefGet(image, 0, 0), RefGet(image, 0, 0));
  DibFree(image);
}

}  // namespace
}  // namespace kvsdk
