// The exports fnNivra and fnNivra0: result codes, the result file byte for byte, image preparation, the
// temporary greymap, the exported symbols, and one rendered Hebrew page as a smoke test of accuracy.
#include "textmill.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportTestImages.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"

namespace textmill {
namespace {

namespace fs = std::filesystem;

using Export = decltype(&fnNivra);

// Highest character error rate the smoke page may show (first measured at 0.102).
constexpr double kSmokeFloor = 0.12;

std::u16string U16(const std::string& s) { return win::Utf8ToUtf16(s); }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Utf16Le(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// The text of the block page: three lines of 16 resh and a lamed, then the end of the column.
std::u16string BlockPageText() {
  std::u16string line;
  for (int i = 0; i < 16; ++i) line += u"\u05E8 ";
  line += u"\u05DC\n";
  return line + line + line + u"\n";
}

// A fresh folder for one test, with TMPDIR pointing into it; both go when the test ends.
class Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    folder_ = temp_.path();
    fs::create_directory(folder_ / "tmp");
    const char* old = std::getenv("TMPDIR");
    if (old) oldTmp_ = old;
    setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
  }
  void TearDown() override {
    if (oldTmp_) {
      setenv("TMPDIR", oldTmp_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  std::string Save(const imaging::Image& image, const std::string& name, imaging::ImageFormat format) {
    const std::string path = (folder_ / name).string();
    EXPECT_TRUE(image.Save(path, format)) << image.LastError();
    return path;
  }

  int32_t Run(Export run, const std::string& out, const std::string& image) {
    return run(U16(out).c_str(), U16(image).c_str());
  }

  testkit::TempFolder temp_{"textmill-exports"};
  fs::path folder_;
  std::optional<std::string> oldTmp_;
};

TEST_F(Exports, ResultCodesInTheirOrder) {
  const std::string image = Save(testing::BlockPage(255, 0), "page.png", imaging::ImageFormat::Png);
  const std::string missing = (folder_ / "missing.png").string();
  const std::string out = (folder_ / "out.txt").string();
  const std::u16string image16 = U16(image), out16 = U16(out);
  for (Export run : {fnNivra, fnNivra0}) {
    EXPECT_EQ(run(nullptr, image16.c_str()), TEXTMILL_NULL_ARGUMENT);
    EXPECT_EQ(run(out16.c_str(), nullptr), TEXTMILL_NULL_ARGUMENT);
    EXPECT_EQ(run(nullptr, nullptr), TEXTMILL_NULL_ARGUMENT);
    EXPECT_FALSE(fs::exists(out));
    struct Case {
      std::string out, image;
      int32_t code;
    };
    const Case cases[] = {
        {out, missing, -200},
        {(folder_ / "out.text").string(), missing, -200},  // the image is loaded before the name is checked
        {(folder_ / "out.text").string(), image, -300},
        {(folder_ / "out").string(), image, -300},
        {(folder_ / "out.txt.bak").string(), image, -300},
        {"", image, -300},
        {(folder_ / "no-such-folder" / "out.txt").string(), image, -700},
        {(folder_ / "upper.TXT").string(), image, 1},
        {(folder_ / "mixed.Txt").string(), image, 1},
        {out, image, 1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.out + " <- " + c.image);
      EXPECT_EQ(Run(run, c.out, c.image), c.code);
    }
    EXPECT_FALSE(fs::exists(folder_ / "no-such-folder"));
    fs::remove(out);
  }
}

TEST_F(Exports, ResultFileByteForByte) {
  const std::string blank = Save(testing::BlockPage(255, 255), "blank.png", imaging::ImageFormat::Png);
  const std::string page = Save(testing::BlockPage(255, 0), "page.bmp", imaging::ImageFormat::Bmp);
  const std::string out = (folder_ / "out.txt").string();
  for (Export run : {fnNivra, fnNivra0}) {
    ASSERT_EQ(Run(run, out, blank), 1);
    EXPECT_EQ(ReadFile(out), std::string("\xFF\xFE\x0A\x00", 4));
    ASSERT_EQ(Run(run, out, page), 1);  // an existing result is replaced
    EXPECT_EQ(ReadFile(out), Utf16Le(BlockPageText()));
  }
  // Names that are not UTF-8 are the very files named: their bytes cross the wide arguments whole.
  const std::string latin1Page = Save(testing::BlockPage(255, 255), "p\xe9ge.png", imaging::ImageFormat::Png);
  const std::string latin1Out = (folder_ / "r\xe9sult\xff.txt").string();
  ASSERT_EQ(Run(fnNivra, latin1Out, latin1Page), 1);
  EXPECT_EQ(ReadFile(latin1Out), std::string("\xFF\xFE\x0A\x00", 4));
}

TEST_F(Exports, AResultThatCannotBeWrittenIsReportedAndLeavesNothingBehind) {
  const std::string image = Save(testing::BlockPage(255, 0), "page.png", imaging::ImageFormat::Png);
  const fs::path taken = folder_ / "taken.txt";
  fs::create_directory(taken);  // a folder stands where the result should go
  EXPECT_EQ(Run(fnNivra, taken.string(), image), TEXTMILL_WRITE_FAILED);
  EXPECT_TRUE(fs::is_directory(taken));
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(folder_)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<fs::path>{"page.png", "taken.txt", "tmp"}));
}

TEST_F(Exports, EachCallUsesItsOwnGreymapAndRemovesIt) {
  const std::string image = Save(testing::BlockPage(255, 0), "page.png", imaging::ImageFormat::Png);
  // Another caller's greymap under the old fixed name is not touched.
  const fs::path other = folder_ / "tmp" / "~~tmpnivrain.pnm";
  std::ofstream(other) << "someone else's";
  for (Export run : {fnNivra, fnNivra0}) ASSERT_EQ(Run(run, (folder_ / "out.txt").string(), image), 1);
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(folder_ / "tmp")) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<fs::path>{other});
  EXPECT_EQ(ReadFile(other), "someone else's");
}

TEST_F(Exports, PreparationOfGreyColourAndPaletteImages) {
  const std::string out = (folder_ / "out.txt").string();
  const std::string blankFile("\xFF\xFE\x0A\x00", 4);
  const std::string text = Utf16Le(BlockPageText());
  // Grey 140 on 250: fnNivra thresholds at 0.8 x the mean and reads the blocks; fnNivra0 keeps the grey
  // levels of an 8-bit image, and 140 is not ink.
  const std::string pale = Save(testing::BlockPage(250, 140), "pale.png", imaging::ImageFormat::Png);
  ASSERT_EQ(Run(fnNivra, out, pale), 1);
  EXPECT_EQ(ReadFile(out), text);
  ASSERT_EQ(Run(fnNivra0, out, pale), 1);
  EXPECT_EQ(ReadFile(out), blankFile);
  // The same page in 24 bits is thresholded at its mean by fnNivra0.
  imaging::Image colour = testing::BlockPage(250, 140);
  ASSERT_TRUE(colour.ConvertTo24());
  const std::string pale24 = Save(colour, "pale24.png", imaging::ImageFormat::Png);
  ASSERT_EQ(Run(fnNivra0, out, pale24), 1);
  EXPECT_EQ(ReadFile(out), text);
  // An 8-bit image with a colour palette: red blocks on cream paper, turned into grey through the palette.
  imaging::Image palette = testing::BlockPage(1, 0);
  palette.SetPaletteColor(0, 200, 0, 0);
  palette.SetPaletteColor(1, 255, 250, 220);
  const std::string red = Save(palette, "red.bmp", imaging::ImageFormat::Bmp);
  ASSERT_EQ(Run(fnNivra0, out, red), 1);
  EXPECT_EQ(ReadFile(out), text);
}

TEST(ExportedSymbols, OnlyTheTwoExports) {
  std::string listing;
  ASSERT_EQ(testkit::RunCommand(std::string("nm -D --defined-only ") + TEXTMILL_LIBRARY, &listing), 0);
  std::vector<std::string> functions;
  std::istringstream lines(listing);
  for (std::string s; std::getline(lines, s);) {
    if (s.find(" T ") != std::string::npos) functions.push_back(s.substr(s.find(" T ") + 3));
  }
  std::sort(functions.begin(), functions.end());
  EXPECT_EQ(functions, (std::vector<std::string>{"fnNivra", "fnNivra0"}));
}

// One clean page rendered from our own text: the engine must keep its measured accuracy.
TEST_F(Exports, SmokeCleanDavidPage) {
  const std::string text =
      "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D6\u05D4 \u05DE\u05D1\u05D7\u05DF "
      "\u05E9\u05DC \u05DE\u05E0\u05D5\u05E2 \u05D4\u05D6\u05D9\u05D4\u05D5\u05D9\n"
      "\u05D4\u05E1\u05E4\u05E8 \u05E0\u05DE\u05E6\u05D0 \u05E2\u05DC \u05D4\u05E9\u05D5\u05DC\u05D7\u05DF "
      "\u05D1\u05D1\u05D9\u05EA \u05D4\u05E1\u05E4\u05E8\n"
      "\u05D0\u05E0\u05D9 \u05D0\u05D5\u05D4\u05D1 \u05DC\u05E7\u05E8\u05D5\u05D0 "
      "\u05E1\u05E4\u05E8\u05D9\u05DD "
      "\u05D1\u05E2\u05E8\u05D1\n";
  const auto image = testing::RenderHebrew(folder_.string(), text, "David CLM Medium", 12, 300);
  if (!image) GTEST_SKIP() << "text2image or the culmus fonts are not installed";
  const std::string out = (folder_ / "out.txt").string();
  ASSERT_EQ(Run(fnNivra, out, *image), 1);
  const std::string bytes = ReadFile(out);
  ASSERT_GE(bytes.size(), 2u);
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::u16string read;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    read += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
  }
  const double cer = testing::CharacterErrorRate(U16(text), read);
  EXPECT_LE(cer, kSmokeFloor) << win::Utf16ToUtf8(read);
  RecordProperty("cer", std::to_string(cer));
}

}  // namespace
}  // namespace textmill
