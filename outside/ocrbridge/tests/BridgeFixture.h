// The bridge test fixture: the bridge's settings pointed at a fresh temp folder and Debian's Tesseract
// data, progress messages recorded, and helpers for the bridge's UTF-16 text output.
#pragma once

#include <leptonica/allheaders.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestPages.h"
#include "ocrbridge.h"
#include "win/codepage.h"
#include "win/profile.h"

namespace ocrbridge::testing {

struct Message {
  uintptr_t code;
  intptr_t value;
  friend bool operator==(const Message&, const Message&) = default;
};

inline intptr_t Record(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == OCR_WM_OCR_PROGRESS)
    static_cast<std::vector<Message>*>(context)->push_back({wParam, lParam});
  return 1;
}

inline std::u16string Wide(const std::string& text) { return win::Utf8ToUtf16(text); }

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The text of a UTF-16LE file with its byte-order mark, as UTF-8.
inline std::string Utf16File(const std::string& path) {
  std::string bytes = ReadBytes(path);
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return {};
  return win::Utf16ToUtf8(win::FromUtf16LeBytes(std::string_view(bytes).substr(2)));
}

// The page text before the marker lines, one string per page.
inline std::vector<std::string> PagesOf(const std::string& text) {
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
    return win::Utf16ToUtf8(
        win::GetPrivateProfileString(u"ocrbridge-info", key, u"<missing>", 1024, InfoFile()));
  }

  // The call's recognition times of its pages added up, over the call's whole time: above 1 only when
  // pages were recognised at the same time.
  double Overlap() const {
    std::istringstream times(Info(u"ocr_time"));
    long long sum = 0;
    for (std::string ms; std::getline(times, ms, ',');) sum += std::stoll(ms);
    return static_cast<double>(sum) /
           static_cast<double>(std::max(1LL, std::stoll(Info(u"fnimageocr_time"))));
  }

  // Saves `page` as `name` in the temp folder and returns its path.
  std::string Save(const imaging::Image& page, const std::string& name) const {
    std::string path = temp_ / name;
    EXPECT_TRUE(
        page.Save(path, name.ends_with(".tif") ? imaging::ImageFormat::Tiff : imaging::ImageFormat::Png));
    return path;
  }

  int Ocr(const std::string& output, const std::string& input, const char16_t* language = u"eng",
          int flags = 0, int engine = OCR_ENGINE_TESSERACT, int index = 0) {
    OcrOptions options{2, static_cast<uint8_t>(flags), 0, 0};
    return fnImageOcr(Wide(output).c_str(), Wide(input).c_str(), engine, index, language, &options, 1, 1);
  }

  TempFolder temp_;
  std::vector<Message> messages_;
  OcrProgressTarget target_{};
};

// The skew of an image file by Leptonica's own measure (thresholded at 128), in degrees; 99 when the file
// cannot be read or measured. Its width, when `width` is given.
inline double LeptonicaSkew(const std::string& path, int* width = nullptr) {
  PIX* pix = pixRead(path.c_str());
  if (pix == nullptr) return 99;
  if (width != nullptr) *width = static_cast<int>(pixGetWidth(pix));
  PIX* binary = pixConvertTo1(pix, 128);
  l_float32 angle = 99, confidence = 0;
  if (binary == nullptr || pixFindSkew(binary, &angle, &confidence) != 0) angle = 99;
  pixDestroy(&binary);
  pixDestroy(&pix);
  return angle;
}

// True when the library lies beside the bridge (the tree builds it).
inline bool BesideBridge(const std::string& library) {
  return Exists(std::string(VTL_BIN_DIR) + "/" + library);
}

}  // namespace ocrbridge::testing
