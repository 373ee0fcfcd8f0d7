// libkvsdk.so with its real recognisers (rowsplit, rowsplitj, rowsplitk, alpha20 beside it, docsplit
// in the program folder): one small rendered page per language through KVOCRRecognizeFile, its character
// error rate printed next to the tesseract command's on the same page, and a page turned a quarter turn
// found by KVOCRGetImageOrientation, a recognition run without a display that never maps Qt, a grey page
// whose source is set aside read as the page kept whole, and vertical scans straightened as the OCR bridge
// hands them over, every column read.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "GeneratedPages.h"
#include "LineRecall.h"
#include "RealPages.h"
#include "ScanCopy.h"
#include "kvsdk.h"
#include "ocrbridge/PageMeasures.h"
#include "testkit/TestImages.h"
#include "testkit/TestKit.h"

// Tesseract keeps a row it makes for a line read raw (make_single_row) past the recogniser's end.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:tesseract::make_single_row\n";
}

namespace {

namespace rp = kvsdk::realpages;
constexpr int kUtf8 = 3;

// A scratch folder, also the documents folder of the in-memory pages' result files.
std::filesystem::path TempFolder() {
  const char* base = std::getenv("TEST_TMPDIR");
  auto folder =
      std::filesystem::path(base && *base ? base : "/tmp") / ("kvsdk-e2e-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  setenv("VTL_PERSONAL", folder.c_str(), 1);
  return folder;
}

// The text the SDK reads on `page`, saved as the BMP `stem`.bmp and read into `stem`.txt in the SDK's
// `outputCode` and `language`; empty when it could not be read.
std::string SdkTextOf(const imaging::Image& page, const std::filesystem::path& stem, int outputCode,
                      int language) {
  const std::string image = stem.string() + ".bmp", output = stem.string() + ".txt";
  if (!page.Save(image, imaging::ImageFormat::Bmp) ||
      KVOCRInit(VTL_BIN_DIR, outputCode, language, kUtf8) != KVOCR_OK) {
    ADD_FAILURE() << "cannot read " << image;
    return "";
  }
  EXPECT_EQ(KVOCRRecognizeFile(image.c_str(), output.c_str(), 0, 0), KVOCR_OK);
  KVOCRTerm();
  return rp::ReadUtf8File(output);
}

TEST(EndToEnd, EachLanguageReadsItsPageAboutAsWellAsTesseract) {
  const std::filesystem::path folder = TempFolder();
  for (const rp::Language& language : rp::Languages()) {
    const std::vector<std::string>& lines = language.pages[0];
    const std::string image = (folder / "page.bmp").string(), output = (folder / "page.txt").string();
    ASSERT_TRUE(rp::RenderPage(language, lines, image)) << language.name;
    ASSERT_EQ(KVOCRInit(VTL_BIN_DIR, language.outputCode, language.language, kUtf8), KVOCR_OK);
    EXPECT_EQ(KVOCRRecognizeFile(image.c_str(), output.c_str(), 0, 0), KVOCR_OK) << language.name;
    KVOCRTerm();
    std::string reference;
    for (const std::string& line : lines) reference += line + "\n";
    const std::string read = rp::ReadUtf8File(output);
    const double sdk = rp::CharacterErrorRate(reference, read);
    const double tesseract = rp::CharacterErrorRate(reference, rp::TesseractText(image, language.tesseract));
    std::printf("%-20s kvsdk CER %5.1f %%   tesseract CER %5.1f %%\n", language.name, sdk, tesseract);
    EXPECT_LE(sdk, std::max(10.0, tesseract + 5.0)) << language.name << ": " << read;
    EXPECT_TRUE(std::filesystem::exists(folder / "page.PST")) << language.name;
  }
  std::filesystem::remove_all(folder);
}

// The benchmark's measure of lines read twice counts a line only when the text read holds it more often
// than the page does: a paragraph's last line "す。" is also the end of other lines.
TEST(EndToEnd, LinesReadTwiceAreCountedAgainstThePage) {
  struct Case {
    const char* page;
    const char* read;
    int twice;
  };
  const Case cases[] = {
      {"資料を準備する予定です。\nこれで終わりです。\n", "資料を準備する予定で\nす。\nこれで終わりです。\n",
       0},
      {"今日は雨です。\n明日は晴れです。\n", "今日は雨です。\n今日は雨です。\n明日は晴れです。\n", 2},
      {"今日は雨です。\n明日は晴れです。\n", "今日は雨です。\n明日は晴れです。\n晴れです\n", 1},
      {"品名 数量\n", "品名\n数量\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(rp::DuplicatedLines(c.page, c.read), c.twice) << c.read;
}

// The lines of this process's memory map (or of `command`'s output) that name Qt or the window layer.
std::string ToolkitLines(std::istream& in) {
  std::string found;
  for (std::string line; std::getline(in, line);) {
    if (line.find("libQt") != std::string::npos || line.find("libkvsdkwin") != std::string::npos)
      found += line + "\n";
  }
  return found;
}

TEST(EndToEnd, RecognitionWithoutADisplayLeavesQtUnmapped) {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
  const std::filesystem::path folder = TempFolder();
  const rp::Language& language = rp::Languages().front();
  const std::string image = (folder / "page.bmp").string(), output = (folder / "page.txt").string();
  ASSERT_TRUE(rp::RenderPage(language, language.pages[0], image));
  ASSERT_EQ(KVOCRInit(VTL_BIN_DIR, language.outputCode, language.language, kUtf8), KVOCR_OK);
  EXPECT_EQ(KVOCRRecognizeFile(image.c_str(), output.c_str(), 0, 0), KVOCR_OK);
  KVOCRTerm();
  EXPECT_FALSE(rp::ReadUtf8File(output).empty());
  std::ifstream maps("/proc/self/maps");
  EXPECT_EQ(ToolkitLines(maps), "");
  // Nor does the library link it.
  const std::string command =
      std::string("ldd ") + VTL_BIN_DIR + "/libkvsdk.so > " + (folder / "ldd.txt").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream ldd(folder / "ldd.txt");
  EXPECT_EQ(ToolkitLines(ldd), "");
  std::filesystem::remove_all(folder);
}

// A small generated page (two columns of 8.5 pt serif print) in `language`, as printed at `dpi`, or as a
// fine fax at 200 x 100 dpi (1 bit).
pagegen::GeneratedPage SmallPage(pagegen::Language language, int dpi, bool fax) {
  pagegen::PageOptions options;
  options.language = language;
  options.seed = 5;
  options.style = pagegen::FaceStyle::Serif;
  options.bodyPoints = 8.5;
  options.columns = 2;
  options.paragraphs = 0;
  options.widthInches = 8.27;
  options.heightInches = 5.8;
  options.marginInches = 0.75;
  options.dpi = fax ? 200 : dpi;
  options.fax = fax;
  return pagegen::GeneratePage(options);
}

// The union of the boxes of the characters in the result file of `image` (right and bottom one past).
pagegen::Box CharacterBoxesOf(const std::string& image) {
  pagegen::Box all{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  if (KVOCROpenInfo(image.c_str()) != KVOCR_OK) return all;
  KVOCR_CHARINFO info{};
  for (int position = 0;; ++position) {
    const int answer = KVOCRGetCharInfo(position, &info);
    if (answer == KVOCR_ERR_NOTCHAR) continue;
    if (answer != KVOCR_OK) break;
    all = {std::min(all.left, info.left), std::min(all.top, info.top), std::max(all.right, info.right),
           std::max(all.bottom, info.bottom)};
  }
  KVOCRCloseInfo();
  return all;
}

// The SDK reads a page at any resolution as well as at its working resolution of 300 dpi: the same page
// at 150 and 400 dpi and as a fax at 200 x 100 dpi, opened from its file by the SDK itself, in two
// scripts: every line found, the character error rate within a point of the 300 dpi page's (two for the
// fax), and the characters' boxes of the result file on the print in the page's own pixels.
TEST(EndToEnd, PagesAtEveryResolutionReadAsWellAsAt300Dpi) {
  const std::filesystem::path folder = TempFolder();
  struct Script {
    pagegen::Language language;
    const char* name;
    int outputCode, sdkLanguage;
  };
  static constexpr Script kScripts[] = {{pagegen::Language::EnglishKv, "English", 3, 2},
                                        {pagegen::Language::Korean, "Korean", 5, 4}};
  struct Resolution {
    int dpi;
    bool fax;
  };
  static constexpr Resolution kResolutions[] = {{300, false}, {150, false}, {400, false}, {200, true}};
  for (const Script& script : kScripts) {
    double at300 = 0;
    for (const Resolution& resolution : kResolutions) {
      const pagegen::GeneratedPage page = SmallPage(script.language, resolution.dpi, resolution.fax);
      ASSERT_TRUE(page.ok()) << script.name << ": " << page.error;
      const std::string image = (folder / (resolution.fax ? "page.tif" : "page.png")).string();
      const std::string output = (folder / "page.txt").string();
      ASSERT_TRUE(
          page.image.Save(image, resolution.fax ? imaging::ImageFormat::Tiff : imaging::ImageFormat::Png));
      ASSERT_EQ(KVOCRInit(VTL_BIN_DIR, script.outputCode, script.sdkLanguage, kUtf8), KVOCR_OK);
      EXPECT_EQ(KVOCRRecognizeFile(image.c_str(), output.c_str(), 0, 0), KVOCR_OK) << script.name;
      const pagegen::Box boxes = CharacterBoxesOf(image);
      KVOCRTerm();
      const std::string read = rp::ReadUtf8File(output);
      const pagegen::PageScore score =
          pagegen::ScorePage(pagegen::TextsOf(page.lines), read, script.language);
      const std::string where = std::string(script.name) + " at " + std::to_string(resolution.dpi) +
                                (resolution.fax ? " x 100" : "") + " dpi";
      std::printf("%-22s lines %d of %d, kvsdk CER %5.1f %%\n", where.c_str(), score.Found(), score.Printed(),
                  100 * score.CharacterErrorRate());
      if (resolution.dpi == 300) at300 = score.CharacterErrorRate();
      EXPECT_EQ(score.Found(), score.Printed()) << where << ": " << read;
      // A fax holds half the rows: Korean full stops and commas there differ by a row or two, and the
      // model takes some full stops for commas (some 1 % of a page of sentences).
      const double allowance = resolution.fax ? 0.02 : 0.01;
      EXPECT_LE(score.CharacterErrorRate(), at300 + allowance) << where << ": " << read;
      // The boxes reach over the print, in the page's pixels: within the body's size of it (the recognisers'
      // own boxes stray by a few pixels; boxes left in the copy's pixels would miss by a quarter to half the
      // page).
      pagegen::Box ink{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
      for (const pagegen::TruthLine& line : page.lines) {
        ink = {std::min(ink.left, line.box.left), std::min(ink.top, line.box.top),
               std::max(ink.right, line.box.right), std::max(ink.bottom, line.box.bottom)};
      }
      const int across = resolution.dpi * 17 / 2 / 72 + 2;
      const int down = (resolution.fax ? 100 : resolution.dpi) * 17 / 2 / 72 + 2;
      EXPECT_NEAR(boxes.left, ink.left, across) << where;
      EXPECT_NEAR(boxes.right, ink.right, across) << where;
      EXPECT_NEAR(boxes.top, ink.top, down) << where;
      EXPECT_NEAR(boxes.bottom, ink.bottom, down) << where;
    }
  }
  std::filesystem::remove_all(folder);
}

// The same pixels as a BMP whose rows are stored top-down: a file the SDK loads through convert and whose
// source it keeps whole.
bool SaveTopDownBmp(const imaging::Image& page, const std::string& path) {
  std::vector<uint8_t> file;
  if (!page.Encode(file, imaging::ImageFormat::Bmp)) return false;
  const size_t rows = page.Bits().size(), stride = page.Stride(), start = file.size() - rows;
  for (size_t top = 0, bottom = page.Height() - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(file.begin() + static_cast<ptrdiff_t>(start + top * stride),
                     file.begin() + static_cast<ptrdiff_t>(start + (top + 1) * stride),
                     file.begin() + static_cast<ptrdiff_t>(start + bottom * stride));
  const auto height = static_cast<uint32_t>(-page.Height());
  for (int i = 0; i < 4; ++i) file[22 + i] = static_cast<uint8_t>(height >> (8 * i));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out.good();
}

// A grey page read from a plain BMP, whose source the SDK sets aside while it lays the page out and reads
// it and reads back from the file, reads as the same page loaded through convert and kept whole: the same
// text and the same characters' boxes, at the working resolution and on the copy of a 150 dpi page.
TEST(EndToEnd, AGreyPageSetAsideReadsAsThePageKeptWhole) {
  const std::filesystem::path folder = TempFolder();
  struct Script {
    pagegen::Language language;
    const char* name;
    int outputCode, sdkLanguage;
  };
  static constexpr Script kScripts[] = {{pagegen::Language::Japanese, "Japanese", 4, 3},
                                        {pagegen::Language::EnglishKv, "English", 3, 2}};
  for (const Script& script : kScripts) {
    for (const int dpi : {300, 150}) {
      const pagegen::GeneratedPage page = SmallPage(script.language, dpi, false);
      ASSERT_TRUE(page.ok()) << script.name << ": " << page.error;
      ASSERT_EQ(page.image.BitsPerPixel(), 8);
      const std::string where = std::string(script.name) + " at " + std::to_string(dpi) + " dpi";
      std::string texts[2];
      pagegen::Box boxes[2];
      for (const bool plain : {true, false}) {
        const std::string image = (folder / (plain ? "plain.bmp" : "topdown.bmp")).string();
        const std::string output = (folder / "page.txt").string();
        ASSERT_TRUE(plain ? page.image.Save(image, imaging::ImageFormat::Bmp)
                          : SaveTopDownBmp(page.image, image));
        ASSERT_EQ(KVOCRInit(VTL_BIN_DIR, script.outputCode, script.sdkLanguage, kUtf8), KVOCR_OK);
        EXPECT_EQ(KVOCRRecognizeFile(image.c_str(), output.c_str(), 0, 0), KVOCR_OK) << where;
        boxes[plain ? 0 : 1] = CharacterBoxesOf(image);
        KVOCRTerm();
        texts[plain ? 0 : 1] = rp::ReadUtf8File(output);
      }
      EXPECT_FALSE(texts[0].empty()) << where;
      EXPECT_EQ(texts[0], texts[1]) << where;
      EXPECT_EQ(std::tie(boxes[0].left, boxes[0].top, boxes[0].right, boxes[0].bottom),
                std::tie(boxes[1].left, boxes[1].top, boxes[1].right, boxes[1].bottom))
          << where;
    }
  }
  std::filesystem::remove_all(folder);
}

TEST(EndToEnd, QuarterTurnedPageIsFound) {
  const std::filesystem::path folder = TempFolder();
  const rp::Language& japanese = rp::Languages()[2];
  const std::string image = (folder / "turned.bmp").string();
  ASSERT_TRUE(rp::RenderPage(japanese, japanese.pages[0], image));
  imaging::Image page;
  ASSERT_TRUE(page.Load(image));
  // Turned counter-clockwise: it reads upright after a quarter turn clockwise.
  ASSERT_TRUE(page.RotateLeft());
  ASSERT_TRUE(page.Save(image, imaging::ImageFormat::Bmp));
  ASSERT_EQ(KVOCRInit(VTL_BIN_DIR, japanese.outputCode, japanese.language, kUtf8), KVOCR_OK);
  EXPECT_EQ(KVOCRGetImageOrientation(image.c_str()), 1);
  KVOCRTerm();
  std::filesystem::remove_all(folder);
}

// English pages turned every way: Tesseract's orientation detection tells how to turn them back (the trial
// recognition alone takes a turned English page for upright, its characters rated sure).
TEST(EndToEnd, TurnedEnglishPagesAreFound) {
  const std::filesystem::path folder = TempFolder();
  const rp::Language& english = rp::Languages()[5];
  struct Case {
    const char* turn;
    bool (imaging::Image::*apply)();
    int expected;
  };
  const Case cases[] = {{"none", nullptr, 0},
                        {"counter-clockwise", &imaging::Image::RotateLeft, 1},
                        {"half", &imaging::Image::Rotate180, 2},
                        {"clockwise", &imaging::Image::RotateRight, 3}};
  const std::vector<std::string> lines = {"Optical character recognition reads printed",
                                          "pages quickly and turns them into text that",
                                          "everyone can search, copy and edit again."};
  ASSERT_EQ(KVOCRInit(VTL_BIN_DIR, english.outputCode, english.language, kUtf8), KVOCR_OK);
  for (const Case& c : cases) {
    const std::string image = (folder / "turned.bmp").string();
    ASSERT_TRUE(rp::RenderPage(english, lines, image));
    imaging::Image page;
    ASSERT_TRUE(page.Load(image));
    if (c.apply) {
      ASSERT_TRUE((page.*c.apply)());
    }
    ASSERT_TRUE(page.Save(image, imaging::ImageFormat::Bmp));
    EXPECT_EQ(KVOCRGetImageOrientation(image.c_str()), c.expected) << c.turn;
  }
  KVOCRTerm();
  std::filesystem::remove_all(folder);
}

// English (the language of the SDK the program offers first) keeps accented letters and curly quotes.
TEST(EndToEnd, EnglishKeepsTheLettersOfItsCharacterSet) {
  const std::filesystem::path folder = TempFolder();
  const rp::Language& english = rp::Languages()[5];
  const std::string image = (folder / "accents.bmp").string(), output = (folder / "accents.txt").string();
  ASSERT_TRUE(rp::RenderPage(english, {"Les références situées", "the developers’ “guide”"}, image));
  ASSERT_EQ(KVOCRInit(VTL_BIN_DIR, english.outputCode, english.language, kUtf8), KVOCR_OK);
  EXPECT_EQ(KVOCRRecognizeFile(image.c_str(), output.c_str(), 0, 0), KVOCR_OK);
  KVOCRTerm();
  const std::string text = rp::ReadUtf8File(output);
  for (const char* word : {"références", "situées", "developers’", "“guide”"})
    EXPECT_NE(text.find(word), std::string::npos) << word << " in " << text;
  EXPECT_EQ(text.find('~'), std::string::npos) << text;
  std::filesystem::remove_all(folder);
}

// KVOCRExportToFile answers 0 only when it wrote the file, and 6 whenever it did not.
TEST(EndToEnd, ExportAnswersSixWheneverNoFileIsWritten) {
  const std::filesystem::path folder = TempFolder();
  const rp::Language& english = rp::Languages()[5];
  const std::string image = (folder / "page.bmp").string();
  ASSERT_TRUE(rp::RenderPage(english, english.pages[0], image));
  ASSERT_EQ(KVOCRInit(VTL_BIN_DIR, english.outputCode, english.language, kUtf8), KVOCR_OK);
  ASSERT_EQ(KVOCROpenImageFile(image.c_str()), KVOCR_OK);
  KVOCR_REGION regions[20];
  int count = 0;
  ASSERT_EQ(KVOCRLocate(20, &count, regions, 0, 0), KVOCR_OK);
  ASSERT_EQ(KVOCRRecognize(count, regions), KVOCR_OK);
  struct Case {
    std::string path;
    int expected;
  };
  const Case cases[] = {
      {(folder / "out.pdf").string(), KVOCR_OK},
      {(folder / "out.TXT").string(), KVOCR_OK},
      {(folder / "out.rtf").string(), KVOCR_OK},
      {(folder / "missing" / "out.pdf").string(), KVOCR_ERR_NOTEXT},
      {(folder / "missing" / "out.txt").string(), KVOCR_ERR_NOTEXT},
      {(folder / "out.doc").string(), KVOCR_ERR_NOTEXT},
      {(folder / "out").string(), KVOCR_ERR_NOTEXT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KVOCRExportToFile(c.path.c_str()), c.expected) << c.path;
    EXPECT_EQ(std::filesystem::exists(c.path), c.expected == KVOCR_OK) << c.path;
  }
  // The PDF is one a PDF reader takes, with the page's words in it.
  std::string text;
  ASSERT_EQ(testkit::RunCommand("pdftotext " + testkit::Quoted((folder / "out.pdf").string()) + " -", &text),
            0);
  EXPECT_NE(text.find("recognition"), std::string::npos) << text;
  KVOCRCloseImage();
  KVOCRTerm();
  std::filesystem::remove_all(folder);
}

// A ruled table of two rows and two columns with a Chinese word in each cell comes out of the text
// export drawn in the GB frame characters, each word between two verticals.
TEST(EndToEnd, RuledTableIsExportedDrawnInFrameCharacters) {
  const std::filesystem::path folder = TempFolder();
  const rp::Language& chinese = rp::Languages()[0];
  const int width = 900, height = 700;
  imaging::Image page = testkit::FontTextPage({}, width, height, chinese.font, chinese.face, 48, false);
  ASSERT_TRUE(page.IsValid());
  const imaging::Rgb black = imaging::MakeRgb(0, 0, 0);
  // Drawing counts rows from the bottom.
  auto line = [&](int x0, int y0, int x1, int y1) {
    for (int t = 0; t < 3; ++t) {
      if (y0 == y1)
        page.DrawLine(x0, height - 1 - (y0 + t), x1, height - 1 - (y1 + t), black);
      else
        page.DrawLine(x0 + t, height - 1 - y0, x1 + t, height - 1 - y1, black);
    }
  };
  // Rows tall enough that formstrip's ruling test (a sixth of the table) passes over the strokes.
  const int xs[] = {100, 400, 700}, ys[] = {100, 320, 540};
  for (int y : ys) line(xs[0], y, xs[2] + 2, y);
  for (int x : xs) line(x, ys[0], x, ys[2] + 2);
  const char* words[] = {"中文", "识别", "测试", "表格"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(page.DrawTextWithFont(xs[i % 2] + 60, height - 1 - (ys[i / 2] + 80), words[i], 48,
                                      chinese.font, chinese.face, false, black));
  }
  const std::string text = SdkTextOf(page, folder / "table", chinese.outputCode, chinese.language);
  for (const char* frame : {"┏", "┳", "┓", "┣", "╋", "┫", "┗", "┻", "┛", "━"}) {
    EXPECT_NE(text.find(frame), std::string::npos) << frame << " in\n" << text;
  }
  EXPECT_NE(text.find("┃中文"), std::string::npos) << text;
  for (const char* word : words)
    EXPECT_NE(text.find(std::string(word)), std::string::npos) << word << " in\n" << text;
  if (!std::getenv("KEEP")) std::filesystem::remove_all(folder);
}

// The benchmark's vertical Japanese scans (platform/pagegen's pages of a seed set down the page,
// bench/scan_copy's copy turned as the benchmark turns it), serif and sans, handed over as the OCR bridge
// hands a scan to the SDK: straightened by the skew it measures. The vertical model reads a column through
// its own line finding, which found one line in a column of Noto Serif CJK 9 pt at 150 dpi (turned -2.7
// degrees) and read only its first characters and junk: "この町には古い寺静/2)*TE". Every printed line is
// found and none made up. (Chinese columns are also read across, which stands in for such a reading.)
TEST(EndToEnd, EveryColumnOfAStraightenedVerticalScanIsRead) {
  const std::filesystem::path folder = TempFolder();
  const struct {
    pagegen::Language language;
    int outputCode, sdkLanguage;
    uint32_t seed;
  } cases[] = {
      {pagegen::Language::Japanese, 4, 3, 17064},  // Noto Serif CJK 9 pt, 150 dpi, -2.7 degrees
      {pagegen::Language::Japanese, 4, 3, 60013},  // IPA Gothic 10.5 pt, 200 dpi, 1.8 degrees
  };
  for (const auto& c : cases) {
    pagegen::PageOptions options = pagegen::RandomPageOptions(c.language, c.seed);
    options.ink = pagegen::RandomInk(c.language, c.seed);
    options.vertical = true;
    const double degrees = pagegen::ScanDegrees(c.seed);  // the benchmark's turn
    const std::string described = pagegen::Describe(options) + ", turned " + std::to_string(degrees);
    SCOPED_TRACE(described);
    const pagegen::GeneratedPage page = pagegen::GeneratePage(options);
    ASSERT_TRUE(page.ok()) << page.error;
    imaging::Image scan;
    ASSERT_TRUE(pagegen::ScanCopyOf(page.image, degrees, c.seed, scan));
    const double skew = ocrbridge::MeasurePageSkew(scan);
    ASSERT_TRUE(skew == 0 || scan.Rotate(skew, imaging::Image::RotateFill::kNearestEdge));
    const std::string read = SdkTextOf(scan, folder / "scan", c.outputCode, c.sdkLanguage);
    const pagegen::PageScore score = pagegen::ScorePage(pagegen::TextsOf(page.lines), read, c.language);
    for (size_t i = 0; i < page.lines.size(); ++i)
      EXPECT_TRUE(score.found[i]) << page.lines[i].text << "\nread:\n" << read;
    EXPECT_TRUE(score.madeUp.empty()) << read;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
