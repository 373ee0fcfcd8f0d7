// libkvsdk.so with its real recognisers (rowsplit, rowsplitj, rowsplitk, alpha20 beside it, docsplit
// in the program folder): one small rendered page per language through KVOCRRecognizeFile, its character
// error rate printed next to the tesseract command's on the same page, and a page turned a quarter turn
// found by KVOCRGetImageOrientation.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "RealPages.h"
#include "kvsdk.h"
#include "testkit/TestImages.h"

namespace {

namespace rp = kvsdk::realpages;
constexpr int kUtf8 = 3;

std::filesystem::path TempFolder() {
  const char* base = std::getenv("TEST_TMPDIR");
  auto folder = std::filesystem::path(base && *base ? base : "/tmp") / ("kvsdk-e2e-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  return folder;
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

TEST(EndToEnd, QuarterTurnedPageIsFound) {
  const std::filesystem::path folder = TempFolder();
  const rp::Language& chinese = rp::Languages()[0];
  const std::string image = (folder / "turned.bmp").string();
  ASSERT_TRUE(rp::RenderPage(chinese, chinese.pages[0], image));
  imaging::Image page;
  ASSERT_TRUE(page.Load(image));
  // Turned counter-clockwise: it reads upright after a quarter turn clockwise.
  ASSERT_TRUE(page.RotateLeft());
  ASSERT_TRUE(page.Save(image, imaging::ImageFormat::Bmp));
  ASSERT_EQ(KVOCRInit(VTL_BIN_DIR, chinese.outputCode, chinese.language, kUtf8), KVOCR_OK);
  EXPECT_EQ(KVOCRGetImageOrientation(image.c_str()), 1);
  KVOCRTerm();
  std::filesystem::remove_all(folder);
}

}  // namespace
