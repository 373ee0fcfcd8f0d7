// Plain BMP files read straight into a packed DIB: the block is convert's for the same file, files of other
// forms are left to convert, a changed file is told by its stamp; and a page's source set aside comes back
// exactly.
#include "images/PlainBmp.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>

#include "DibTestUtil.h"
#include "images/CDIBImageFile.h"
#include "images/CImageFile.h"
#include "images/CPageImage.h"
#include "imaging/Image.h"

namespace kvsdk {
namespace {

using testing::DibTest;
using testing::TempDir;
using testing::WorkingBytes;

// Reads convert from the build's program folder, as the engine finds it beside itself.
class PlainBmpTest : public DibTest {
 protected:
  void SetUp() override {
    DibTest::SetUp();
    SetOutsideLibraryFolder(VTL_BIN_DIR);
  }
  void TearDown() override {
    SetOutsideLibraryFolder("");
    DibTest::TearDown();
  }
  TempDir dir_;
};

std::vector<uint8_t> BytesOf(win::HGLOBAL block) {
  if (block == nullptr) return {};
  const auto* data = static_cast<const uint8_t*>(win::GlobalLock(block));
  std::vector<uint8_t> bytes(data, data + win::GlobalSize(block));
  win::GlobalUnlock(block);
  return bytes;
}

// The block's bytes, freed.
std::vector<uint8_t> TakeBytes(win::HGLOBAL block) {
  std::vector<uint8_t> bytes = BytesOf(block);
  if (block != nullptr) win::GlobalFree(block);
  return bytes;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A picture of noise with some print on it, `width` x `height` at `bpp` bits (8: grey ramp), `dpi`.
imaging::Image Noise(int width, int height, int bpp, int dpi, unsigned seed) {
  imaging::Image image;
  image.Create(width, height, bpp);
  std::mt19937 random(seed);
  for (uint8_t& byte : image.Bits()) byte = static_cast<uint8_t>(random());
  image.SetXDpi(dpi);
  image.SetYDpi(dpi);
  return image;
}

// Places in the file: the file header's offset of the rows, the start of the info header.
constexpr size_t kOffsetField = 10;
constexpr size_t kInfo = 14;

TEST_F(PlainBmpTest, ReadsTheBlockConvertGives) {
  // The files the suite's writers give, and plain files written otherwise: palette lengths left 0, odd
  // reserved palette bytes, resolutions that are no whole dots per inch, important colours, a palette of
  // colours (made 24-bit by both roads).
  struct Case {
    const char* name;
    int width, height, bpp, dpi;
    std::function<void(std::vector<uint8_t>&)> edit;
  } cases[] = {
      {"grey odd width", 61, 23, 8, 300, nullptr},
      {"grey one pixel", 1, 1, 8, 150, nullptr},
      {"grey width 13", 13, 40, 8, 200, nullptr},
      {"colour odd width", 37, 11, 24, 300, nullptr},
      {"colour width 4", 4, 9, 24, 72, nullptr},
      {"1-bit width 9", 9, 17, 1, 300, nullptr},
      {"1-bit width 33", 33, 5, 1, 400, nullptr},
      {"palette length 0", 19, 7, 8, 300, [](std::vector<uint8_t>& f) { PutU32(f, kInfo + 32, 0); }},
      {"reserved palette bytes", 19, 7, 8, 300,
       [](std::vector<uint8_t>& f) {
         for (size_t i = kInfo + 40 + 3; i < kInfo + 40 + 1024; i += 4) f[i] = 0x5A;
       }},
      {"resolution between dpi", 21, 6, 8, 300,
       [](std::vector<uint8_t>& f) {
         PutU32(f, kInfo + 24, 11800);
         PutU32(f, kInfo + 28, 5905);
       }},
      {"no resolution", 21, 6, 24, 300,
       [](std::vector<uint8_t>& f) {
         PutU32(f, kInfo + 24, 0);
         PutU32(f, kInfo + 28, 0);
       }},
      {"resolutions below a dot per inch and negative", 21, 6, 8, 300,
       [](std::vector<uint8_t>& f) {
         PutU32(f, kInfo + 24, 19);
         PutU32(f, kInfo + 28, static_cast<uint32_t>(-11811));
       }},
      {"important colours and no row size", 21, 6, 8, 300,
       [](std::vector<uint8_t>& f) {
         PutU32(f, kInfo + 36, 12);
         PutU32(f, kInfo + 20, 0);
       }},
      {"colour palette", 15, 8, 8, 300,
       [](std::vector<uint8_t>& f) {
         for (size_t i = kInfo + 40; i < kInfo + 40 + 1024; i += 4) f[i] = static_cast<uint8_t>(i * 7);
       }},
  };
  unsigned seed = 1;
  for (const Case& c : cases) {
    const std::string path = dir_.File("page.bmp");
    ASSERT_TRUE(Noise(c.width, c.height, c.bpp, c.dpi, seed++).Save(path, imaging::ImageFormat::Bmp))
        << c.name;
    if (c.edit) {
      std::vector<uint8_t> file = ReadFile(path);
      c.edit(file);
      WriteFile(path, file);
    }
    const std::vector<uint8_t> convert = TakeBytes(LoadImageViaConvert(path.c_str()));
    ASSERT_FALSE(convert.empty()) << c.name;
    std::optional<PlainBmp> plain = ReadPlainBmp(path.c_str());
    ASSERT_TRUE(plain.has_value()) << c.name;
    EXPECT_EQ(TakeBytes(NormalizeDibBlock(plain->dib)), convert) << c.name;
  }
}

TEST_F(PlainBmpTest, LeavesFilesOfOtherFormsToConvert) {
  const std::string path = dir_.File("page.bmp");
  ASSERT_TRUE(Noise(29, 12, 8, 300, 7).Save(path, imaging::ImageFormat::Bmp));
  const std::vector<uint8_t> plain = ReadFile(path);
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> edit;
    bool convertLoads;  // the page still loads, through convert
  } cases[] = {
      {"top-down rows", [](std::vector<uint8_t>& f) { PutU32(f, kInfo + 8, static_cast<uint32_t>(-12)); },
       true},
      {"rows cut short", [](std::vector<uint8_t>& f) { f.pop_back(); }, false},
      {"rows away from the palette",
       [](std::vector<uint8_t>& f) {
         const uint8_t gap[4] = {};
         f.insert(f.begin() + 14 + 40 + 1024, std::begin(gap), std::end(gap));
         PutU32(f, kOffsetField, 14 + 40 + 1024 + 4);
       },
       true},
      {"short palette", [](std::vector<uint8_t>& f) { PutU32(f, kInfo + 32, 17); }, true},
      {"run-length compression", [](std::vector<uint8_t>& f) { PutU32(f, kInfo + 16, 1); }, false},
      {"two planes", [](std::vector<uint8_t>& f) { f[kInfo + 12] = 2; }, false},
      {"width 0", [](std::vector<uint8_t>& f) { PutU32(f, kInfo + 4, 0); }, false},
      {"height 0", [](std::vector<uint8_t>& f) { PutU32(f, kInfo + 8, 0); }, false},
      {"width past the limit", [](std::vector<uint8_t>& f) { PutU32(f, kInfo + 4, 40000); }, false},
      {"not BM", [](std::vector<uint8_t>& f) { f[0] = 'X'; }, false},
      {"header cut short", [](std::vector<uint8_t>& f) { f.resize(30); }, false},
      {"empty", [](std::vector<uint8_t>& f) { f.clear(); }, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = plain;
    c.edit(file);
    WriteFile(path, file);
    EXPECT_FALSE(ReadPlainBmp(path.c_str()).has_value()) << c.name;
    CPageImage page;
    EXPECT_EQ(CDIBImageFile(path.c_str()).Load(&page, 0, 0), c.convertLoads ? 1 : 0) << c.name;
    // A page convert loaded cannot set its source aside: nothing would give it back.
    if (c.convertLoads) {
      EXPECT_FALSE(page.SetSourceAside()) << c.name;
    }
  }
  EXPECT_FALSE(ReadPlainBmp(dir_.File("missing.bmp").c_str()).has_value());
  EXPECT_FALSE(ReadPlainBmp(dir_.path().c_str()).has_value());
  EXPECT_FALSE(ReadPlainBmp(nullptr).has_value());
}

TEST_F(PlainBmpTest, AChangedFileNoLongerHasItsStamp) {
  const std::string path = dir_.File("page.bmp");
  ASSERT_TRUE(Noise(16, 16, 8, 300, 3).Save(path, imaging::ImageFormat::Bmp));
  std::optional<PlainBmp> first = ReadPlainBmp(path.c_str());
  ASSERT_TRUE(first.has_value());
  const std::vector<uint8_t> firstBytes = TakeBytes(first->dib);
  std::optional<PlainBmp> again = ReadPlainBmp(path.c_str(), &first->stamp);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(TakeBytes(again->dib), firstBytes);
  // Another page of the same size put in its place.
  const std::string other = dir_.File("other.bmp");
  ASSERT_TRUE(Noise(16, 16, 8, 300, 4).Save(other, imaging::ImageFormat::Bmp));
  std::filesystem::rename(other, path);
  EXPECT_FALSE(ReadPlainBmp(path.c_str(), &first->stamp).has_value());
}

// Every byte of the page's source.
std::vector<uint8_t> SourceBytes(const CPageImage& page) { return BytesOf(page.GetSourceDib()); }

TEST_F(PlainBmpTest, ASourceSetAsideComesBackExactly) {
  const std::string path = dir_.File("page.bmp");
  struct Case {
    int width, height, bpp;
  } cases[] = {{61, 23, 8}, {1, 1, 8}, {37, 11, 24}, {100, 40, 24}};
  unsigned seed = 11;
  for (const Case& c : cases) {
    ASSERT_TRUE(Noise(c.width, c.height, c.bpp, 300, seed++).Save(path, imaging::ImageFormat::Bmp));
    CPageImage kept, aside;
    ASSERT_EQ(CDIBImageFile(path.c_str()).Load(&kept, 0, 0), 1);
    ASSERT_EQ(CDIBImageFile(path.c_str()).Load(&aside, 0, 0), 1);
    const std::vector<uint8_t> source = SourceBytes(kept);
    ASSERT_FALSE(source.empty());
    EXPECT_TRUE(aside.SetSourceAside()) << c.width << " x " << c.height << " at " << c.bpp;
    EXPECT_FALSE(aside.SourceLost());
    // The binarisers read the source back: each rectangle's threshold is that of the page that kept it.
    const int right = c.width - 1, bottom = c.height - 1;
    kept.BinarizeRect(0, 0, right / 2, bottom);
    aside.BinarizeRect(0, 0, right / 2, bottom);
    EXPECT_EQ(WorkingBytes(aside), WorkingBytes(kept));
    EXPECT_TRUE(aside.SetSourceAside());
    EXPECT_EQ(SourceBytes(aside), source);
    EXPECT_EQ(aside.CropColorDIB(0, 0, right, bottom), kept.CropColorDIB(0, 0, right, bottom));
  }
  // A 1-bit page holds no source; a page whose source changed no longer stands for its file.
  ASSERT_TRUE(Noise(20, 5, 1, 300, 5).Save(path, imaging::ImageFormat::Bmp));
  CPageImage mono;
  ASSERT_EQ(CDIBImageFile(path.c_str()).Load(&mono, 0, 0), 1);
  EXPECT_FALSE(mono.SetSourceAside());
  ASSERT_TRUE(Noise(20, 5, 8, 300, 6).Save(path, imaging::ImageFormat::Bmp));
  CPageImage whitened;
  ASSERT_EQ(CDIBImageFile(path.c_str()).Load(&whitened, 0, 0), 1);
  whitened.WhitenRect(0, 0, 3, 3);
  EXPECT_FALSE(whitened.SetSourceAside());
}

TEST_F(PlainBmpTest, ASourceWhoseFileChangedIsLost) {
  const std::string path = dir_.File("page.bmp");
  ASSERT_TRUE(Noise(30, 10, 8, 300, 21).Save(path, imaging::ImageFormat::Bmp));
  for (const bool removed : {false, true}) {
    CPageImage page;
    ASSERT_EQ(CDIBImageFile(path.c_str()).Load(&page, 0, 0), 1);
    const std::vector<uint8_t> bits = WorkingBytes(page);
    ASSERT_TRUE(page.SetSourceAside());
    if (removed) {
      std::filesystem::remove(path);
    } else {
      ASSERT_TRUE(Noise(30, 10, 8, 300, 22).Save(dir_.File("new.bmp"), imaging::ImageFormat::Bmp));
      std::filesystem::rename(dir_.File("new.bmp"), path);
    }
    EXPECT_FALSE(page.BringSourceBack()) << removed;
    EXPECT_TRUE(page.SourceLost()) << removed;
    // The binarisers pass over a page without its source: its working image stays as it was.
    page.BinarizeRect(0, 0, 29, 9);
    EXPECT_EQ(WorkingBytes(page), bits) << removed;
    EXPECT_EQ(page.GetSourceDib(), nullptr);
    ASSERT_TRUE(Noise(30, 10, 8, 300, 21).Save(path, imaging::ImageFormat::Bmp));
  }
}

// The whole page binarised again, as the layout asks after loading, needs no pass over the source while the
// working image is still the one that binarisation gave; a working image changed since, or a source that
// changed, is binarised again.
TEST_F(PlainBmpTest, TheWholePageBinarisedAgainReadsTheSourceOnlyWhenItsBitsChanged) {
  const std::string path = dir_.File("page.bmp");
  const int width = 45, height = 14, right = width - 1, bottom = height - 1;
  ASSERT_TRUE(Noise(width, height, 8, 300, 31).Save(path, imaging::ImageFormat::Bmp));
  CPageImage reference;
  ASSERT_EQ(CDIBImageFile(path.c_str()).Load(&reference, 0, 0), 1);
  const std::vector<uint8_t> whole = WorkingBytes(reference);
  struct Case {
    const char* name;
    std::function<void(CPageImage&)> change;  // what happens to the page after loading
    bool readsSource;                         // the whole page's binarisation reads the source again
  } cases[] = {
      {"nothing", [](CPageImage&) {}, false},
      {"bits inverted", [](CPageImage& page) { page.InvertBits(); }, true},
      {"a rectangle binarised on its own",
       [&](CPageImage& page) { page.BinarizeRect(0, 0, right / 3, bottom); }, true},
      {"bits inverted twice",
       [](CPageImage& page) {
         page.InvertBits();
         page.InvertBits();
       },
       false},
  };
  for (const Case& c : cases) {
    CPageImage page;
    ASSERT_EQ(CDIBImageFile(path.c_str()).Load(&page, 0, 0), 1) << c.name;
    c.change(page);
    ASSERT_TRUE(page.SetSourceAside()) << c.name;
    // With the file gone, a binarisation that reads the source finds none.
    ASSERT_TRUE(std::filesystem::copy_file(path, dir_.File("kept.bmp"),
                                           std::filesystem::copy_options::overwrite_existing));
    std::filesystem::remove(path);
    page.BinarizeRect(0, 0, right, bottom);
    EXPECT_EQ(page.SourceLost(), c.readsSource) << c.name;
    if (!c.readsSource) {
      EXPECT_EQ(WorkingBytes(page), whole) << c.name;
    }
    std::filesystem::rename(dir_.File("kept.bmp"), path);
  }
  // With its source at hand, a page whose working image or source changed is binarised whole again.
  CPageImage changed;
  ASSERT_EQ(CDIBImageFile(path.c_str()).Load(&changed, 0, 0), 1);
  changed.BinarizeRect(0, 0, right / 2, bottom / 2);
  changed.BinarizeRect(0, 0, right, bottom);
  EXPECT_EQ(WorkingBytes(changed), whole);
  changed.WhitenRect(0, 0, right, bottom);
  changed.BinarizeRect(0, 0, right, bottom);
  EXPECT_EQ(WorkingBytes(changed), std::vector<uint8_t>(whole.size(), 0));
}

}  // namespace
}  // namespace kvsdk
