// The bridge through its exports, with real Tesseract on pages the tests draw: recognition quality,
// deskew and orientation with the info file, the page markers, each output kind read back by an outside
// reader, progress, and bad input.
#include <leptonica/allheaders.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "BridgeFixture.h"
#include "TestPages.h"
#include "flowstitch.h"
#include "ocrbridge.h"
#include "textmill.h"
#include "win/codepage.h"
#include "win/profile.h"

namespace ocrbridge::testing {
namespace {

TEST_F(Bridge, RecognisesCleanPagesWithinTwoPercent) {
  struct Case {
    const char16_t* language;
    const std::vector<std::string>* lines;
  } cases[] = {{u"eng", &kEnglishLines}, {u"fra", &kFrenchLines}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Utf16ToUtf8(c.language));
    const std::string input = Save(RenderPage(*c.lines), "page.png");
    const std::string output = temp_ / "out.txt";
    ASSERT_EQ(Ocr(output, input, c.language), 1);
    const std::vector<std::string> pages = PagesOf(Utf16File(output));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_LE(CharacterErrorRate(Joined(*c.lines), pages[0]), 0.02) << pages[0];
  }
}

TEST_F(Bridge, ABareCodeStreamJ2kIsRecognisedLikeItsJp2Twin) {
  const std::string jp2 = temp_ / "page.jp2";
  ASSERT_TRUE(RenderPage(kEnglishLines).Save(jp2, imaging::ImageFormat::Jpeg2000));
  // The usual .j2k file: the code-stream alone, without the JP2 boxes around it.
  const std::string boxed = ReadBytes(jp2);
  const size_t stream = boxed.find("jp2c");
  ASSERT_NE(stream, std::string::npos);
  const std::string j2k = temp_ / "page.j2k";
  WriteBytes(j2k, boxed.substr(stream + 4));
  std::string texts[2];
  const std::string inputs[2] = {jp2, j2k};
  for (int k = 0; k < 2; ++k) {
    const std::string output = temp_ / ("out" + std::to_string(k) + ".txt");
    ASSERT_EQ(Ocr(output, inputs[k]), 1) << inputs[k];
    texts[k] = Utf16File(output);
  }
  EXPECT_EQ(texts[1], texts[0]);
  EXPECT_LE(CharacterErrorRate(Joined(kEnglishLines), PagesOf(texts[1]).at(0)), 0.02);
}

TEST_F(Bridge, TurnsAQuarterTurnedPageUpright) {
  imaging::Image page = RenderPage(kEnglishLines);
  ASSERT_TRUE(page.RotateRight());
  const std::string input = Save(page, "turned.png");
  const std::string output = temp_ / "out.txt";
  ASSERT_EQ(Ocr(output, input, u"eng", OCR_FLAG_ORIENTATION), 1);
  EXPECT_LE(CharacterErrorRate(Joined(kEnglishLines), PagesOf(Utf16File(output)).at(0)), 0.02);
  // Turned a quarter clockwise, the page comes back by a quarter counter-clockwise.
  EXPECT_EQ(Info(u"oriangle"), "270");
  EXPECT_NEAR(std::stod(Info(u"angle")), 270.0, 0.2);
}

TEST_F(Bridge, DeskewsAPageSkewedByThreeDegrees) {
  imaging::Image page = RenderPage(kEnglishLines);
  ASSERT_TRUE(page.Rotate(3.0));
  const std::string input = Save(page, "skewed.png");
  const std::string cleaned = temp_ / "cleaned.png";
  ASSERT_EQ(Ocr(cleaned, input, nullptr, OCR_FLAG_DESKEW), 1);
  EXPECT_NEAR(std::stod(Info(u"skewangle")), -3.0, 0.2);
  EXPECT_EQ(Info(u"oriangle"), "0");
  // The cleaned page, measured by Leptonica itself, is straight.
  EXPECT_NEAR(LeptonicaSkew(cleaned), 0.0, 0.2);
  // Recognition reads the straightened page.
  const std::string output = temp_ / "out.txt";
  ASSERT_EQ(Ocr(output, input, u"eng", OCR_FLAG_DESKEW), 1);
  EXPECT_LE(CharacterErrorRate(Joined(kEnglishLines), PagesOf(Utf16File(output)).at(0)), 0.02);
}

// A photograph's look on a page: paper lit unevenly (bright at the top left, dim at the bottom right, as
// under a lamp beside the page) and a little out of focus (two 3 x 3 box blurs). 8-bit grey in and out.
imaging::Image Photographed(const imaging::Image& page) {
  const int w = page.Width(), h = page.Height();
  std::vector<uint8_t> lit(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Rows count from the bottom: y = h - 1 is the top.
      const double across = (static_cast<double>(x) / w + static_cast<double>(h - 1 - y) / h) / 2;
      const double paper = 235 - 125 * across, ink = 35;
      const double v = page.GetPixelColor(x, y).green / 255.0;
      lit[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(ink + v * (paper - ink));
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<uint8_t> blurred(lit.size());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int sum = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h) {
              sum += lit[static_cast<size_t>(y + dy) * w + x + dx];
              ++n;
            }
        blurred[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(sum / n);
      }
    }
    lit.swap(blurred);
  }
  imaging::Image out;
  EXPECT_TRUE(out.Create(w, h, 8));
  out.SetXDpi(page.XDpi());
  out.SetYDpi(page.YDpi());
  for (int y = 0; y < h; ++y) std::copy_n(lit.data() + static_cast<size_t>(y) * w, w, out.Row(y));
  return out;
}

// A LibreOffice page photographed with uneven light, straight and skewed as a hand-held photo is: the
// clean-up (deskew and orientation) never makes it read worse than the page read as it is.
TEST_F(Bridge, CleanUpNeverMakesAnUnevenlyLitPageReadWorse) {
  const std::vector<std::string> lines = {
      "The committee met on Tuesday to discuss the budget for the coming year.",
      "Several members raised concerns about the rising cost of heating the old",
      "library building, which was built more than a century ago and has never",
      "been properly insulated. After a long debate, the chair proposed that a",
      "small working group should visit three other towns that had renovated",
      "similar buildings, and report back before the end of the spring.",
  };
  WriteBytes(temp_ / "page.txt", Joined(lines));
  const std::string lo = "-env:UserInstallation=file://" + temp_.path() + "lo";
  ASSERT_EQ(RunCommand("cd " + Quoted(temp_.path()) + " && soffice " + lo +
                       " --headless --convert-to pdf page.txt >/dev/null 2>&1 && pdftoppm -r 300 -gray -png "
                       "-singlefile page.pdf page"),
            0);
  imaging::Image page;
  ASSERT_TRUE(page.Load(temp_ / "page.png"));
  // The printed part of the page: its top third.
  ASSERT_TRUE(page.Crop(0, 0, page.Width(), page.Height() / 3));
  const imaging::Image photo = Photographed(page);
  for (double skew : {0.0, 1.5}) {
    SCOPED_TRACE(skew);
    imaging::Image turned = photo;
    ASSERT_TRUE(turned.Rotate(skew, imaging::Image::RotateFill::kNearestEdge));
    const std::string input = Save(turned, "photo.png");
    double rates[2];
    for (int clean = 0; clean < 2; ++clean) {
      const std::string output = temp_ / "out.txt";
      ASSERT_EQ(Ocr(output, input, u"eng", clean ? OCR_FLAG_DESKEW | OCR_FLAG_ORIENTATION : 0), 1);
      const std::vector<std::string> pages = PagesOf(Utf16File(output));
      ASSERT_EQ(pages.size(), 1u);
      rates[clean] = CharacterErrorRate(Joined(lines), pages[0]);
      RecordProperty(clean ? "cer_cleaned" : "cer_as_is", std::to_string(rates[clean]));
    }
    EXPECT_LE(rates[1], rates[0] + 0.01) << "as it is " << rates[0] << ", cleaned " << rates[1];
  }
}

// The English lines in reverse order: a second page of different text.
std::vector<std::string> ReversedEnglish() { return {kEnglishLines.rbegin(), kEnglishLines.rend()}; }

// A two-page TIFF of English text.
class TwoPages : public Bridge {
 protected:
  void SetUp() override {
    Bridge::SetUp();
    imaging::Image first = RenderPage(kEnglishLines);
    imaging::Image second = RenderPage(ReversedEnglish());
    const imaging::Image* frames[] = {&first, &second};
    input_ = temp_ / "two.tif";
    ASSERT_TRUE(imaging::Image::SaveTiffFrames(input_, frames));
  }
  std::string input_;
};

TEST_F(TwoPages, TextEndsEveryPageWithAMarkerBothPageSearchesFind) {
  const std::string output = temp_ / "out.txt";
  ASSERT_EQ(Ocr(output, input_), 2);
  const std::string bytes = ReadBytes(output);
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  const std::string text = Utf16File(output);
  const std::string stars30(30, '*');
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    // The program's page search: 15 asterisks, the number, 15 asterisks, as a whole word.
    const std::string search = std::string(15, '*') + std::to_string(page) + std::string(15, '*');
    const size_t found = text.find(search);
    ASSERT_NE(found, std::string::npos);
    auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    EXPECT_FALSE(found > 0 && wordChar(text[found - 1]));
    EXPECT_FALSE(found + search.size() < text.size() && wordChar(text[found + search.size()]));
    // The batch worker's test: a line whose first 20 characters are asterisks.
    const std::string line = "\r\n" + stars30 + std::to_string(page) + stars30 + "\r\n";
    EXPECT_NE(("\r\n" + text).find(line), std::string::npos);
  }
  EXPECT_EQ(text.find(std::string(15, '*') + "3"), std::string::npos);
  // The marker ends the page: the text ends with page 2's marker line.
  EXPECT_TRUE(text.ends_with(stars30 + "2" + stars30 + "\r\n"));
  const std::vector<std::string> pages = PagesOf(text);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_LE(CharacterErrorRate(Joined(kEnglishLines), pages[0]), 0.02);
  EXPECT_LE(CharacterErrorRate(Joined(ReversedEnglish()), pages[1]), 0.02);
}

TEST_F(TwoPages, ProgressReachesTheTargetInOrder) {
  ASSERT_EQ(Ocr(temp_ / "out.txt", input_, u"eng", OCR_FLAG_DESKEW | OCR_FLAG_ORIENTATION), 2);
  const std::vector<Message> expected = {
      {OCR_PROGRESS_START, 0},     {OCR_PROGRESS_PAGE_COUNT, 2},   {OCR_PROGRESS_CURRENT_PAGE, 1},
      {OCR_PROGRESS_PERCENT, 10},  {OCR_PROGRESS_PERCENT, 30},     {OCR_PROGRESS_PERCENT, 90},
      {OCR_PROGRESS_PERCENT, 100}, {OCR_PROGRESS_CURRENT_PAGE, 2}, {OCR_PROGRESS_PERCENT, 10},
      {OCR_PROGRESS_PERCENT, 30},  {OCR_PROGRESS_PERCENT, 90},     {OCR_PROGRESS_PERCENT, 100},
      {OCR_PROGRESS_EXPORTING, 0}, {OCR_PROGRESS_END, 0}};
  EXPECT_EQ(messages_, expected);
  // Per-page lists in the info file.
  const std::string angles = Info(u"angle");
  const size_t comma = angles.find(',');
  ASSERT_NE(comma, std::string::npos) << angles;
  EXPECT_NEAR(std::stod(angles.substr(0, comma)), 0.0, 0.1);
  EXPECT_NEAR(std::stod(angles.substr(comma + 1)), 0.0, 0.1);
  EXPECT_NE(Info(u"ocr_time").find(','), std::string::npos);
  EXPECT_NE(Info(u"get_angle_time").find(','), std::string::npos);
  // A failed call still ends what it started.
  messages_.clear();
  EXPECT_EQ(Ocr(temp_ / "out.txt", temp_ / "missing.png"), OCRBRIDGE_INPUT_UNREADABLE);
  EXPECT_EQ(messages_, (std::vector<Message>{{OCR_PROGRESS_START, 0}, {OCR_PROGRESS_END, 0}}));
}

TEST_F(TwoPages, RtfReadsAsTheSameTextAndMergesWithFlowStitch) {
  const std::string text = temp_ / "out.txt";
  const std::string rtf = temp_ / "out.rtf";
  ASSERT_EQ(Ocr(text, input_), 2);
  ASSERT_EQ(Ocr(rtf, input_), 2);
  // LibreOffice's reading of the RTF holds the same lines as the text output.
  ASSERT_EQ(RunCommand("cd " + Quoted(temp_.path()) + " && HOME=" + Quoted(temp_.path()) +
                       " soffice --headless --convert-to 'txt:Text (encoded):UTF8' --outdir converted out.rtf"
                       " >/dev/null 2>&1"),
            0);
  std::string converted = ReadBytes(temp_ / "converted/out.txt");
  if (converted.starts_with("\xEF\xBB\xBF")) converted.erase(0, 3);
  const std::vector<std::string> pages = PagesOf(Utf16File(text));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(CharacterErrorRate(pages[0] + pages[1], converted), 0.0) << converted;
  // FlowStitch accepts the bridge's page files.
  const std::string list = rtf + std::string(1, '\0') + rtf + std::string(1, '\0') + std::string(1, '\0');
  EXPECT_EQ(FlowStitch(list.data(), (temp_ / "merged.rtf").c_str()), 0);
}

TEST_F(TwoPages, SpreadsheetsOpenInLibreOfficeOneRowPerLine) {
  // A '%' in the name is a plain character of it.
  const std::string output = temp_ / "sheet%d%s.xls";
  ASSERT_EQ(Ocr(output, input_), 2);
  const std::vector<std::string> pages = PagesOf(Utf16File([&] {
    Ocr(temp_ / "out.txt", input_);
    return temp_ / "out.txt";
  }()));
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    const std::string name = "sheet%d%s_" + std::to_string(page) + ".xls";
    ASSERT_TRUE(Exists(temp_ / name));
    ASSERT_EQ(
        RunCommand(
            "cd " + Quoted(temp_.path()) + " && HOME=" + Quoted(temp_.path()) +
            " soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir csv " +
            Quoted(name) + " >/dev/null 2>&1"),
        0);
    std::string csv = ReadBytes(temp_ / ("csv/sheet%d%s_" + std::to_string(page) + ".csv"));
    // One row per line: unquote the cells and compare with the page's lines.
    std::string rows;
    for (size_t i = 0; i < csv.size(); ++i) {
      if (csv[i] == '"') {
        if (i + 1 < csv.size() && csv[i + 1] == '"') rows += csv[++i];
        continue;
      }
      rows += csv[i];
    }
    std::string lines;
    for (char c : pages[page - 1]) lines += c;
    EXPECT_EQ(CharacterErrorRate(lines, rows), 0.0) << rows;
    std::istringstream text(pages[page - 1]);
    size_t lineCount = 0;
    for (std::string line; std::getline(text, line);) lineCount += line.empty() ? 0 : 1;
    EXPECT_EQ(static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n')), lineCount);
  }
  EXPECT_FALSE(Exists(output));
}

TEST_F(TwoPages, ImageOutputsHoldTheCleanedPages) {
  const std::string tiff = temp_ / "clean.tif";
  ASSERT_EQ(fnImageOcr(Wide(tiff).c_str(), Wide(input_).c_str(), 0, 0, nullptr, nullptr, 1, 1), 2);
  // libtiff's own reader (through Leptonica) sees both pages.
  l_int32 frames = 0;
  FILE* file = std::fopen(tiff.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(tiffGetCount(file, &frames), 0);
  std::fclose(file);
  EXPECT_EQ(frames, 2);
  // Single-frame formats take one file per page.
  ASSERT_EQ(fnImageOcr(Wide(temp_ / "clean.png").c_str(), Wide(input_).c_str(), 0, 0, nullptr, nullptr, 1, 1),
            2);
  for (const char* name : {"clean_1.png", "clean_2.png"}) {
    PIX* pix = pixRead((temp_ / name).c_str());
    ASSERT_NE(pix, nullptr) << name;
    EXPECT_EQ(pixGetWidth(pix), 2000);
    pixDestroy(&pix);
  }
}

TEST_F(Bridge, BadInputFailsWithItsResultAndKeepsTheOldOutput) {
  const std::string page = Save(RenderPage({"Short line of text."}, 1200, 300), "page.png");
  const std::string garbage = temp_ / "garbage.png";
  WriteBytes(garbage, "\x89PNG\r\n\x1a\n not really a picture");
  const std::string kept = temp_ / "kept.txt";
  struct Case {
    const char* name;
    std::string output;
    std::string input;
    const char16_t* language;
    int engine;
    int index;
    int expected;
  } cases[] = {
      {"missing input", kept, temp_ / "missing.png", u"eng", 0, 0, OCRBRIDGE_INPUT_UNREADABLE},
      {"unreadable input", kept, garbage, u"eng", 0, 0, OCRBRIDGE_INPUT_UNREADABLE},
      {"unknown output kind", temp_ / "out.doc", page, u"eng", 0, 0, OCRBRIDGE_BAD_ARGUMENT},
      {"unknown engine", kept, page, u"eng", 5, 0, OCRBRIDGE_BAD_ARGUMENT},
      {"language with a path", kept, page, u"../eng", 0, 0, OCRBRIDGE_BAD_ARGUMENT},
      {"language without data", kept, page, u"xyz", 0, 0, OCRBRIDGE_ENGINE_FAILED},
      {"kvsdk index out of range", kept, page, u"English", 11, 9, OCRBRIDGE_ENGINE_FAILED},
      {"folder missing", temp_ / "no/such/out.txt", page, u"eng", 0, 0, OCRBRIDGE_WRITE_FAILED},
      {"device as target (full disk)", temp_ / "full.txt", page, u"eng", 0, 0, OCRBRIDGE_WRITE_FAILED},
  };
  std::filesystem::create_symlink("/dev/full", temp_ / "full.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(kept, "the user's file");
    EXPECT_EQ(Ocr(c.output, c.input, c.language, 0, c.engine, c.index), c.expected);
    EXPECT_EQ(ReadBytes(kept), "the user's file");
  }
  EXPECT_EQ(fnImageOcr(nullptr, Wide(page).c_str(), 0, 0, u"eng", nullptr, 1, 1), OCRBRIDGE_BAD_ARGUMENT);
  EXPECT_EQ(fnImageOcr(Wide(kept).c_str(), u"", 0, 0, u"eng", nullptr, 1, 1), OCRBRIDGE_BAD_ARGUMENT);
}

// The engines and helpers loaded by name: present beside the bridge, they run; absent, the call fails
// cleanly and touches nothing.
// True when engine 33's tests cannot run: only when the build does not make libtextmill.so. When it does, a
// library missing beside the bridge fails the test.
bool TextmillNotBuilt() {
#ifdef OCRBRIDGE_TEXTMILL_BUILT
  EXPECT_TRUE(BesideBridge("libtextmill.so")) << "libtextmill.so is built but not beside the bridge";
  return false;
#else
  return !BesideBridge("libtextmill.so");
#endif
}

TEST_F(Bridge, KvsdkEngineRunsWhenPresentAndFailsCleanlyWhenNot) {
  const std::string page = Save(RenderPage(kEnglishLines), "page.png");
  const std::string output = temp_ / "out.txt";
  const int result = Ocr(output, page, u"English", 0, OCR_ENGINE_KVSDK, 0);
  if (BesideBridge("libkvsdk.so")) {
    EXPECT_EQ(result, 1);
  } else {
    EXPECT_EQ(result, OCRBRIDGE_ENGINE_FAILED);
    EXPECT_FALSE(Exists(output));
  }
}

TEST_F(Bridge, TextmillTextReachesTheOutputUnchanged) {
  if (TextmillNotBuilt()) GTEST_SKIP() << "libtextmill.so is not built";
  const std::string page =
      Save(RenderPage({"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d"}, 1200, 300),
           "hebrew.png");
  const std::string output = temp_ / "out.txt";
  ASSERT_EQ(Ocr(output, page, u"hebrew", 0, OCR_ENGINE_TEXTMILL, 33), 1);
  // textmill's own result on the same page, called directly.
  void* library = dlopen((std::string(VTL_BIN_DIR) + "/libtextmill.so").c_str(), RTLD_NOW);
  ASSERT_NE(library, nullptr);
  auto nivra = reinterpret_cast<decltype(&fnNivra)>(dlsym(library, "fnNivra"));
  ASSERT_NE(nivra, nullptr);
  const std::string direct = temp_ / "direct.txt";
  ASSERT_EQ(nivra(Wide(direct).c_str(), Wide(page).c_str()), 1);
  dlclose(library);
  std::string expected =
      win::Utf16ToUtf8(win::FromUtf16LeBytes(std::string_view(ReadBytes(direct)).substr(2)));
  const std::vector<std::string> pages = PagesOf(Utf16File(output));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(CharacterErrorRate(expected, pages[0]), 0.0);
}

TEST_F(Bridge, TextmillResultThatCannotBeWrittenFailsTheCall) {
  if (TextmillNotBuilt()) GTEST_SKIP() << "libtextmill.so is not built";
  const std::string page = Save(RenderPage({"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"}, 1200, 300), "hebrew.png");
  // A folder stands where the first worker's engine puts its result file, so textmill cannot write it
  // (-700).
  const std::string result = temp_ / ("tmp/~ocrbridge" + std::to_string(::getpid()) + "_w0_engine.txt");
  std::filesystem::create_directories(result + "/keep");
  void* library = dlopen((std::string(VTL_BIN_DIR) + "/libtextmill.so").c_str(), RTLD_NOW);
  ASSERT_NE(library, nullptr);
  auto nivra = reinterpret_cast<decltype(&fnNivra)>(dlsym(library, "fnNivra"));
  ASSERT_NE(nivra, nullptr);
  EXPECT_EQ(nivra(Wide(result).c_str(), Wide(page).c_str()), -700);
  dlclose(library);
  const std::string output = temp_ / "out.txt";
  EXPECT_EQ(Ocr(output, page, u"hebrew", 0, OCR_ENGINE_TEXTMILL, 33), OCRBRIDGE_ENGINE_FAILED);
  EXPECT_FALSE(Exists(output));
}

TEST_F(Bridge, PdfOutputIsSearchableWhenTheWriterIsPresent) {
  imaging::Image english = RenderPage(kEnglishLines);
  imaging::Image french = RenderPage(kFrenchLines);
  const imaging::Image* frames[] = {&english, &french};
  const std::string input = temp_ / "two.tif";
  ASSERT_TRUE(imaging::Image::SaveTiffFrames(input, frames));
  const std::string output = temp_ / "out.pdf";
  WriteBytes(output, "the user's file");
  // The French model reads both pages; the English one would drop the French accents.
  const int result = Ocr(output, input, u"fra");
  if (!BesideBridge("libfolioforge.so") || !BesideBridge("libfoliosplice.so")) {
    EXPECT_EQ(result, OCRBRIDGE_HELPER_MISSING);
    EXPECT_EQ(ReadBytes(output), "the user's file");
    return;
  }
  ASSERT_EQ(result, 2);
  EXPECT_EQ(RunCommand("qpdf --check " + Quoted(output) + " >/dev/null 2>&1"), 0);
  std::string text;
  ASSERT_EQ(RunCommand("pdftotext -enc UTF-8 " + Quoted(output) + " -", &text), 0);
  // At least 98% of the page's words are found.
  size_t words = 0, found = 0;
  for (const auto* lines : {&kEnglishLines, &kFrenchLines}) {
    for (const std::string& line : *lines) {
      std::istringstream in(line);
      for (std::string word; in >> word;) {
        ++words;
        if (text.find(word) != std::string::npos) ++found;
      }
    }
  }
  EXPECT_GE(found * 100, words * 98) << text;
}

TEST_F(Bridge, PdfInputIsRenderedPageByPageWhenTheRendererIsPresent) {
  // An image-only PDF made by an outside tool from the page image.
  const std::string png = Save(RenderPage(kEnglishLines), "page.png");
  const std::string pdf = temp_ / "scan.pdf";
  if (RunCommand("tiff2pdf -h >/dev/null 2>&1") == 127) GTEST_SKIP() << "no PDF maker";
  imaging::Image page;
  ASSERT_TRUE(page.Load(png));
  ASSERT_TRUE(page.Save(temp_ / "page.tif", imaging::ImageFormat::Tiff));
  ASSERT_EQ(RunCommand("tiff2pdf -o " + Quoted(pdf) + " " + Quoted(temp_ / "page.tif") + " >/dev/null 2>&1"),
            0);
  const std::string output = temp_ / "out.txt";
  const int result = Ocr(output, pdf);
  if (!BesideBridge("libfoliosplice.so")) {
    EXPECT_EQ(result, OCRBRIDGE_HELPER_MISSING);
    EXPECT_FALSE(Exists(output));
    return;
  }
  ASSERT_EQ(result, 1);
  EXPECT_LE(CharacterErrorRate(Joined(kEnglishLines), PagesOf(Utf16File(output)).at(0)), 0.02);
}

}  // namespace
}  // namespace ocrbridge::testing
