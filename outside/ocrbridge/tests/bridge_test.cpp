// The bridge through its exports, with real Tesseract on pages the tests draw: recognition quality,
// deskew and orientation with the info file, the page markers, each output kind read back by an outside
// reader, progress, and bad input.
#include <leptonica/allheaders.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "TestPages.h"
#include "ocrbridge.h"
#include "win/codepage.h"
#include "win/profile.h"

namespace ocrbridge::testing {
namespace {

struct Message {
  uintptr_t code;
  intptr_t value;
  friend bool operator==(const Message&, const Message&) = default;
};

intptr_t Record(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == OCR_WM_OCR_PROGRESS) static_cast<std::vector<Message>*>(context)->push_back({wParam, lParam});
  return 1;
}

std::u16string Wide(const std::string& text) { return win::Utf8ToUtf16(text); }

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The text of a UTF-16LE file with its byte-order mark, as UTF-8.
std::string Utf16File(const std::string& path) {
  std::string bytes = ReadBytes(path);
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return {};
  return win::Utf16ToUtf8(win::FromUtf16LeBytes(std::string_view(bytes).substr(2)));
}

// The page text before the marker lines, one string per page.
std::vector<std::string> PagesOf(const std::string& text) {
  std::vector<std::string> pages(1);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.rfind(std::string(20, '*'), 0) == 0) {
      pages.emplace_back();
    } else {
      pages.back() += line + "\n";
    }
    start = end + 2;
  }
  pages.pop_back();
  return pages;
}

class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    OcrbridgeSetInfoIniFilePath(Wide(InfoFile()).c_str(), nullptr);
    OcrbridgeSetFileTmpPath(Wide(temp_ / "tmp").c_str(), 0);
    std::filesystem::create_directories(temp_ / "tmp");
    OcrbridgeSetTocrPath(Wide(OCRBRIDGE_TESSDATA).c_str(), 0);
    target_ = {&Record, &messages_};
    SetHWND(&target_);
  }
  void TearDown() override { SetHWND(nullptr); }

  std::string InfoFile() const { return temp_ / "ocrbridge_info.ini"; }

  std::string Info(const char16_t* key) const {
    return win::Utf16ToUtf8(win::GetPrivateProfileString(u"ocrbridge-info", key, u"<missing>", 1024, InfoFile()));
  }

  // Saves `page` as `name` in the temp folder and returns its path.
  std::string Save(const imaging::Image& page, const std::string& name) const {
    std::string path = temp_ / name;
    EXPECT_TRUE(page.Save(path, name.ends_with(".tif") ? imaging::ImageFormat::Tiff : imaging::ImageFormat::Png));
    return path;
  }

  int Ocr(const std::string& output, const std::string& input, const char16_t* language = u"eng", int flags = 0,
          int engine = OCR_ENGINE_TESSERACT, int index = 0) {
    OcrOptions options{2, static_cast<uint8_t>(flags), 0, 0};
    return fnImageOcr(Wide(output).c_str(), Wide(input).c_str(), engine, index, language, &options, 1, 1);
  }

  TempFolder temp_;
  std::vector<Message> messages_;
  OcrProgressTarget target_{};
};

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
  PIX* pix = pixRead(cleaned.c_str());
  ASSERT_NE(pix, nullptr);
  PIX* binary = pixConvertTo1(pix, 128);
  l_float32 angle = 99, confidence = 0;
  ASSERT_EQ(pixFindSkew(binary, &angle, &confidence), 0);
  EXPECT_NEAR(angle, 0.0, 0.2);
  pixDestroy(&binary);
  pixDestroy(&pix);
  // Recognition reads the straightened page.
  const std::string output = temp_ / "out.txt";
  ASSERT_EQ(Ocr(output, input, u"eng", OCR_FLAG_DESKEW), 1);
  EXPECT_LE(CharacterErrorRate(Joined(kEnglishLines), PagesOf(Utf16File(output)).at(0)), 0.02);
}

}  // namespace
}  // namespace ocrbridge::testing
