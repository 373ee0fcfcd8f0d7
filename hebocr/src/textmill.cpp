// The exports fnNivra and fnNivra0: image file in, UTF-16 text file out. Each call loads the image
// through the imaging kit, prepares it as an 8-bit grey image, hands it to the engine through a
// temporary greymap of its own, runs the page driver and writes the result file.
#include "textmill.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "PageImage.h"
#include "PageRecognizer.h"
#include "TempGreymap.h"
#include "TextBuffer.h"
#include "TextResultFile.h"
#include "imaging/Image.h"
#include "win/codepage.h"
#include "win/paths.h"

namespace textmill {
namespace {

enum class Preparation {
  kScaledMean,  // fnNivra: threshold at 0.8 x the mean grey level, then grey scale
  kKeepGrey,    // fnNivra0: 8-bit images keep their grey levels; others threshold at the mean
};

std::string PathFromWide(const char16_t* wide) {
  std::u16string_view view(wide);
  return win::Utf16ToUtf8(view);
}

bool HasTxtExtension(const std::string& path) {
  std::string extension = win::ExtensionOf(path);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".txt";
}

void Prepare(imaging::Image& image, Preparation preparation) {
  if (preparation == Preparation::kKeepGrey && image.BitsPerPixel() == 8) {
    // The engine reads grey levels: an 8-bit colour palette is turned into grey through the palette.
    if (!image.HasGreyPalette()) image.GrayScale();
    return;
  }
  const double factor = preparation == Preparation::kScaledMean ? 0.8 : 1.0;
  const int level = static_cast<int>(image.MeanGrey() * factor);
  image.Threshold(static_cast<uint8_t>(std::clamp(level, 0, 255)));
  image.GrayScale();
}

int32_t Recognize(const char16_t* outTxtPath, const char16_t* imagePath, Preparation preparation) {
  if (imagePath == nullptr || outTxtPath == nullptr) return TEXTMILL_NULL_ARGUMENT;
  // The code to report should something unexpected (memory) stop the call at the current step.
  int32_t failure = TEXTMILL_IMAGE_UNREADABLE;
  try {
    const std::string outPath = PathFromWide(outTxtPath);
    imaging::Image image;
    if (!image.Load(PathFromWide(imagePath))) return TEXTMILL_IMAGE_UNREADABLE;
    failure = TEXTMILL_NOT_TXT;
    if (!HasTxtExtension(outPath)) return TEXTMILL_NOT_TXT;

    failure = TEXTMILL_NO_PAGE;
    Prepare(image, preparation);
    TempGreymap greymap;
    if (!greymap.ok()) return TEXTMILL_NO_PAGE;
    // Whether the kit wrote the greymap shows when the engine reads it.
    image.Save(greymap.path(), imaging::ImageFormat::Pnm);
    image.Destroy();
    std::unique_ptr<PageImage> page = LoadPnmPage(greymap.path().c_str());
    if (!page) return TEXTMILL_NO_PAGE;

    failure = TEXTMILL_NO_TEXT_BUFFER;
    std::unique_ptr<TextBuffer> buffer = NewTextBuffer();
    if (!buffer) return TEXTMILL_NO_TEXT_BUFFER;

    failure = TEXTMILL_ENGINE_FAILED;
    page->flags = kFlagRecognize;
    if (RecognizePage(*page, *buffer) < 0) return TEXTMILL_ENGINE_FAILED;
    page.reset();

    failure = TEXTMILL_WRITE_FAILED;
    if (!WriteResultFile(outPath, ResultFileBytes(buffer->data))) return TEXTMILL_WRITE_FAILED;
    return TEXTMILL_DONE;
  } catch (...) {
    return failure;
  }
}

}  // namespace
}  // namespace textmill

extern "C" __attribute__((visibility("default"))) int32_t fnNivra(const char16_t* outTxtPath,
                                                                  const char16_t* imagePath) {
  return textmill::Recognize(outTxtPath, imagePath, textmill::Preparation::kScaledMean);
}

extern "C" __attribute__((visibility("default"))) int32_t fnNivra0(const char16_t* outTxtPath,
                                                                   const char16_t* imagePath) {
  return textmill::Recognize(outTxtPath, imagePath, textmill::Preparation::kKeepGrey);
}
