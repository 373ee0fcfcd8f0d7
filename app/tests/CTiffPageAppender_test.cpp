// The multi-page TIFF appender, read back with libtiff: directories appended in order with their raw
// strips or tiles unchanged, JPEG tables only where they belong, and the failure results.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "CTiffPageAppender.h"
#include "TestSupport.h"
#include "win/codepage.h"

namespace vtlocr {
namespace {

using test::ScratchTest;
using test::WriteFile;

// One directory for WriteTiff to write; the defaults give a 64 by 40, 8-bit, one-sample LZW page
// in strips.
struct PageSpec {
  uint32_t width = 64;
  uint32_t height = 40;
  uint16_t compression = COMPRESSION_LZW;
  // A nonzero value writes square tiles of that side instead of strips.
  uint32_t tile = 0;  // 0: strips of 8 rows
  uint16_t samples = 1;
};

// Writes one TIFF file with a directory per spec; pixel values differ from page to page.
void WriteTiff(const std::string& path, const std::vector<PageSpec>& pages) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tiff, nullptr);
  // Goes up by one per page, so that no two pages of a file hold the same pixel or tile values.
  int seed = 1;
  for (const PageSpec& p : pages) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, p.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, p.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, p.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, p.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, p.compression);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 200.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 100.0);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_SOFTWARE, "appender test");
    if (p.compression == COMPRESSION_JPEG) TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 75);
    // Bits per sample are always 8, so a row takes width times samples bytes: the 50 by 9 RGB page
    // gives 150 bytes a row and 1350 in all.
    const size_t rowBytes = static_cast<size_t>(p.width) * p.samples;
    std::vector<uint8_t> pixels(rowBytes * p.height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * seed) / 7);
    if (p.tile > 0) {
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, p.tile);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, p.tile);
      // Asked only after the tile tags are set, since libtiff derives the size of one tile from
      // them: a 16 by 16 one-sample tile is 256 bytes.
      std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize(tiff)));
      for (uint32_t y = 0; y < p.height; y += p.tile)
        for (uint32_t x = 0; x < p.width; x += p.tile) {
          // Each tile holds a single value taken from its position and the page's seed, so the
          // tiles of a page differ from one another.
          std::fill(tile.begin(), tile.end(), static_cast<uint8_t>(x + y + seed));
          ASSERT_GE(TIFFWriteTile(tiff, tile.data(), x, y, 0, 0), 0);
        }
    } else {
      // Strips of 8 rows: a height of 40 gives 5 strips, one of 17 gives 3, the last holding just
      // one row.
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
      for (uint32_t y = 0; y < p.height; ++y)
        ASSERT_EQ(TIFFWriteScanline(tiff, pixels.data() + y * rowBytes, y, 0), 1);
    }
    // Ends the current directory so that the next spec's tags go into a new one.
    ASSERT_TRUE(TIFFWriteDirectory(tiff));
    ++seed;
  }
  TIFFClose(tiff);
}

// Raw strips or tiles of every directory, in order.
std::vector<std::vector<std::vector<uint8_t>>> RawData(const std::string& path, size_t firstDirectory = 0) {
  std::vector<std::vector<std::vector<uint8_t>>> directories;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return directories;
  size_t index = 0;
  do {
    // In a do-while, continue jumps to the condition, so a skipped directory still moves on
    // through TIFFReadDirectory.
    if (index++ < firstDirectory) continue;
    const bool tiled = TIFFIsTiled(tiff);
    const uint32_t count = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    uint64_t* sizes = nullptr;
    // libtiff keeps the byte count array; it is read here and not freed.
    TIFFGetField(tiff, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &sizes);
    std::vector<std::vector<uint8_t>> units;
    for (uint32_t i = 0; i < count; ++i) {
      std::vector<uint8_t> unit(sizes[i]);
      tiled ? TIFFReadRawTile(tiff, i, unit.data(), unit.size())
            : TIFFReadRawStrip(tiff, i, unit.data(), unit.size());
      units.push_back(std::move(unit));
    }
    directories.push_back(std::move(units));
  } while (TIFFReadDirectory(tiff));
  TIFFClose(tiff);
  return directories;
}

// Gives -1 when the file does not open, a value no real directory count can take.
int DirectoryCount(const std::string& path) {
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return -1;
  const int count = TIFFNumberOfDirectories(tiff);
  TIFFClose(tiff);
  return count;
}

// Looks at directory `index` of a file.
void InDirectory(const std::string& path, int index, const std::function<void(TIFF*)>& look) {
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  // Directory indexes count from zero, so index 1 is the first page added after the target's own
  // page.
  ASSERT_TRUE(TIFFSetDirectory(tiff, static_cast<tdir_t>(index)));
  look(tiff);
  TIFFClose(tiff);
}

class TiffAppenderTest : public ScratchTest {
 protected:
  // The appender takes UTF-16 paths; test paths are built as UTF-8.
  std::u16string U(const std::string& path) { return win::Utf8ToUtf16(path); }
  int64_t Size(const std::string& path) { return static_cast<int64_t>(std::filesystem::file_size(path)); }
};

TEST_F(TiffAppenderTest, ThreeDirectoriesAppendInOrderWithIdenticalRawStrips) {
  WriteTiff(Path("target.tif"), {PageSpec{}});
  // Three pages of different sizes and compressions: gray LZW 64 by 40, uncompressed 30 by 17, and
  // RGB deflate 50 by 9.
  WriteTiff(Path("page.tif"), {PageSpec{64, 40}, PageSpec{30, 17, COMPRESSION_NONE},
                               PageSpec{50, 9, COMPRESSION_DEFLATE, 0, 3}});
  CTiffPageAppender appender;
  EXPECT_EQ(appender.Begin(U(Path("target.tif"))), Size(Path("target.tif")));
  // The test expects a page's result to be the page file's size plus 1024.
  EXPECT_EQ(appender.AddPage(U(Path("page.tif"))), Size(Path("page.tif")) + 1024);
  EXPECT_EQ(appender.End(), 0);
  // The target's one page plus the three added ones.
  EXPECT_EQ(DirectoryCount(Path("target.tif")), 4);
  EXPECT_EQ(RawData(Path("target.tif"), 1), RawData(Path("page.tif")));
  // Directory 3 is the RGB deflate page; its tags must come through as they were written.
  InDirectory(Path("target.tif"), 3, [](TIFF* t) {
    uint32_t width = 0;
    uint16_t samples = 0;
    float xres = 0;
    const char* software = nullptr;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &xres);
    TIFFGetField(t, TIFFTAG_SOFTWARE, &software);
    EXPECT_EQ(width, 50u);
    EXPECT_EQ(samples, 3);
    EXPECT_FLOAT_EQ(xres, 200.0f);
    EXPECT_STREQ(software, "appender test");
  });
}

TEST_F(TiffAppenderTest, TiledPageStaysTiledAndJpegTablesGoOnlyWithJpeg) {
  WriteTiff(Path("target.tif"), {PageSpec{}});
  // With 16-pixel tiles, 64 by 48 gives a grid of 4 by 3, that is 12 tiles.
  WriteTiff(Path("tiled.tif"), {PageSpec{64, 48, COMPRESSION_LZW, 16}});
  WriteTiff(Path("jpeg.tif"), {PageSpec{64, 32, COMPRESSION_JPEG, 0, 3}});
  CTiffPageAppender appender;
  ASSERT_GE(appender.Begin(U(Path("target.tif"))), 0);
  EXPECT_GT(appender.AddPage(U(Path("tiled.tif"))), 1024);
  EXPECT_GT(appender.AddPage(U(Path("jpeg.tif"))), 1024);
  appender.End();
  ASSERT_EQ(DirectoryCount(Path("target.tif")), 3);
  InDirectory(Path("target.tif"), 1, [](TIFF* t) {
    uint32_t tile = 0;
    EXPECT_TRUE(TIFFIsTiled(t));
    TIFFGetField(t, TIFFTAG_TILEWIDTH, &tile);
    EXPECT_EQ(tile, 16u);
    uint32_t count = 0;
    void* tables = nullptr;
    // The tiled page is LZW, so it must not get a JPEG tables tag.
    EXPECT_FALSE(TIFFGetField(t, TIFFTAG_JPEGTABLES, &count, &tables));
  });
  InDirectory(Path("target.tif"), 2, [](TIFF* t) {
    uint32_t count = 0;
    void* tables = nullptr;
    // The JPEG page's raw strips only decode with its tables, so they must go with it.
    EXPECT_TRUE(TIFFGetField(t, TIFFTAG_JPEGTABLES, &count, &tables));
    EXPECT_GT(count, 0u);
    // The page decodes: libtiff finds its tables.
    std::vector<uint32_t> pixels(64 * 32);
    EXPECT_TRUE(TIFFReadRGBAImage(t, 64, 32, pixels.data(), 0));
  });
  // Index 0 of the target's data from directory 1 on is the tiled page.
  EXPECT_EQ(RawData(Path("target.tif"), 1)[0], RawData(Path("tiled.tif"))[0]);
}

TEST_F(TiffAppenderTest, FailureResults) {
  WriteTiff(Path("target.tif"), {PageSpec{}});
  WriteFile(Path("not.tif"), "this is no TIFF file at all");
  CTiffPageAppender appender;
  // Not begun: -1 for pages and the end.
  EXPECT_EQ(appender.AddPage(U(Path("target.tif"))), -1);
  EXPECT_EQ(appender.End(), -1);
  // A file that does not exist gives -2 from Begin, and the appender stays not begun.
  EXPECT_EQ(appender.Begin(U(Path("missing.tif"))), -2);
  EXPECT_EQ(appender.AddPage(U(Path("target.tif"))), -1);
  // A 300-character file name also gives -2.
  EXPECT_EQ(appender.Begin(U(Path(std::string(300, 'a')))), -2);
  // A file that opens but is no TIFF gives -5 from Begin, and End still finds nothing begun.
  EXPECT_EQ(appender.Begin(U(Path("not.tif"))), -5);
  EXPECT_EQ(appender.End(), -1);

  ASSERT_GE(appender.Begin(U(Path("target.tif"))), 0);
  EXPECT_EQ(appender.AddPage(U(Path("missing.tif"))), -2);
  // A page that is no TIFF gives -3 from AddPage, whereas Begin gives -5 for such a file.
  EXPECT_EQ(appender.AddPage(U(Path("not.tif"))), -3);
  WriteTiff(Path("page.tif"), {PageSpec{20, 20}});
  EXPECT_GT(appender.AddPage(U(Path("page.tif"))), 1024);  // a failed page leaves the output usable
  EXPECT_EQ(appender.End(), 0);
  // The target's page plus the one good page; the two refused pages add nothing.
  EXPECT_EQ(DirectoryCount(Path("target.tif")), 2);
}

TEST_F(TiffAppenderTest, DamagedPageIsRefusedAndTheOutputKeepsItsPages) {
  WriteTiff(Path("target.tif"), {PageSpec{}});
  WriteTiff(Path("page.tif"), {PageSpec{64, 40, COMPRESSION_LZW}});
  // The page's strip byte counts claim far more than the file holds: patched in the file's first directory
  // (little-endian).
  std::string bytes = test::ReadFile(Path("page.tif"));
  // Reads little-endian values at a byte offset; u32 joins two u16 reads.
  auto u16 = [&](size_t at) {
    return static_cast<uint32_t>(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
  };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  ASSERT_EQ(bytes.substr(0, 2), "II");
  // Bytes 4 to 7 of a little-endian header hold the offset of the first directory.
  const size_t ifd = u32(4);
  bool patched = false;
  // A directory begins with a 2-byte entry count; each entry is 12 bytes: tag, type, value count,
  // then the value or its offset.
  for (size_t e = 0; e < u16(ifd); ++e) {
    const size_t entry = ifd + 2 + 12 * e;
    if (u16(entry) != TIFFTAG_STRIPBYTECOUNTS) continue;
    // Byte counts are stored as SHORT of 2 bytes or LONG of 4.
    const size_t width = u16(entry + 2) == TIFF_SHORT ? 2 : 4;
    // Values fit in the 4-byte field only when count times width is at most 4; otherwise the field
    // holds their offset. Five LONG counts take 20 bytes and so lie elsewhere.
    const size_t values = u32(entry + 4) * width > 4 ? u32(entry + 8) : entry + 8;
    for (size_t i = 0; i < u32(entry + 4); ++i)
      bytes.replace(values + width * i, width, "\xF0\xFF\xFF\x7F", width);
    patched = true;
  }
  ASSERT_TRUE(patched);
  WriteFile(Path("page.tif"), bytes);
  CTiffPageAppender appender;
  ASSERT_GE(appender.Begin(U(Path("target.tif"))), 0);
  // Any negative result counts as a refusal here.
  EXPECT_LT(appender.AddPage(U(Path("page.tif"))), 0);
  appender.End();
  // The refused page adds no directory; the target keeps only its own page.
  EXPECT_EQ(DirectoryCount(Path("target.tif")), 1);
}

}  // namespace
}  // namespace vtlocr
