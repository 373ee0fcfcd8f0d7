// Tesseract recognition and orientation detection.
#include "TesseractEngine.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "leptpix/LeptonicaPix.h"
#include "win/codepage.h"

namespace ocrbridge {

using leptpix::GreyPixOf;
using leptpix::PixPtr;
using leptpix::SilenceLeptonica;
namespace {

// The confidence below which an orientation answer is not acted on (Tesseract calls 15 reasonably sure).
constexpr float kMinOrientationConfidence = 2.0f;

// One initialised Tesseract instance and what it was initialised with.
struct KeptEngine {
  std::unique_ptr<tesseract::TessBaseAPI> api;
  std::string dataFolder;
  std::string language;
};

// The kept engines live until the process ends or the bridge is unloaded. Their holders are plain pointers,
// not static objects: Tesseract's own cache of word lists is a static object made during the first Init, so
// it would be destroyed before a static holder made earlier, and the engine's release would then lose the
// lists it hands back. ReleaseKeptEngines frees them instead, registered to run before that cache goes.
KeptEngine*& RecogniserHolder() {
  static KeptEngine* kept = nullptr;
  return kept;
}

KeptEngine*& OrientationHolder() {
  static KeptEngine* kept = nullptr;
  return kept;
}

KeptEngine& Slot(KeptEngine*& holder) {
  if (holder == nullptr) holder = new KeptEngine();
  return *holder;
}

KeptEngine& RecogniserSlot() { return Slot(RecogniserHolder()); }
KeptEngine& OrientationSlot() { return Slot(OrientationHolder()); }

void ReleaseKeptEngines() {
  for (KeptEngine** holder : {&RecogniserHolder(), &OrientationHolder()}) {
    delete *holder;
    *holder = nullptr;
  }
}

// Makes `slot` hold an engine for (dataFolder, language), initialising a new one when it holds another.
tesseract::TessBaseAPI* Acquire(KeptEngine& slot, const std::string& dataFolder,
                                const std::string& language) {
  if (slot.api && slot.dataFolder == dataFolder && slot.language == language) return slot.api.get();
  slot.api.reset();
  SilenceLeptonica();
  auto api = std::make_unique<tesseract::TessBaseAPI>();
  // Tesseract's diagnostics go to its debug file; a library prints nothing.
  const std::vector<std::string> names = {"debug_file"};
  const std::vector<std::string> values = {"/dev/null"};
  const char* path = dataFolder.empty() ? nullptr : dataFolder.c_str();
  if (api->Init(path, language.c_str(), tesseract::OEM_DEFAULT, nullptr, 0, &names, &values, false) != 0) {
    return nullptr;
  }
  // Registered after each Init: exit handlers run in reverse order, so the engines are freed (at exit, or
  // when the bridge is unloaded) while every static Tesseract made so far is still alive.
  std::atexit(ReleaseKeptEngines);
  slot.api = std::move(api);
  slot.dataFolder = dataFolder;
  slot.language = language;
  return slot.api.get();
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Owns a text that Tesseract allocated with new[].
struct TessText {
  explicit TessText(char* text) : text(text) {}
  ~TessText() { delete[] text; }
  TessText(const TessText&) = delete;
  TessText& operator=(const TessText&) = delete;
  char* text;
};

}  // namespace

TesseractEngine::TesseractEngine(std::string engineFolder, std::string language)
    : engineFolder_(std::move(engineFolder)), language_(std::move(language)) {}

bool TesseractEngine::IsValidLanguage(const std::string& language) {
  if (language.empty() || language.size() > 32) return false;
  for (char c : language) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '+';
    if (!ok) return false;
  }
  return language.front() != '+' && language.back() != '+';
}

std::optional<std::string> TesseractEngine::DataFolderFor(const std::string& engineFolder,
                                                          const std::string& language) {
  if (engineFolder.empty()) return std::string();
  // A list of languages ("eng+fra") needs every file; the first decides the folder.
  std::string first = language.substr(0, language.find('+'));
  for (const std::string& folder : {engineFolder + "tessdata/", engineFolder}) {
    if (FileExists(folder + first + ".traineddata")) return folder;
  }
  return std::nullopt;
}

bool TesseractEngine::Start() {
  if (!IsValidLanguage(language_)) return false;
  std::optional<std::string> folder = DataFolderFor(engineFolder_, language_);
  return folder && Acquire(RecogniserSlot(), *folder, language_) != nullptr;
}

bool TesseractEngine::Recognise(const imaging::Image& page, PageText& text) {
  text.lines.clear();
  if (!Start()) return false;
  tesseract::TessBaseAPI* api = RecogniserSlot().api.get();
  PixPtr grey = GreyPixOf(page);
  if (!grey) return false;
  // Full page layout analysis, as the tesseract command does (the library's default is one text block).
  api->SetPageSegMode(tesseract::PSM_AUTO);
  api->SetImage(grey.get());
  api->SetSourceResolution(page.XDpi());
  const bool recognised = api->Recognize(nullptr) == 0;
  std::unique_ptr<tesseract::ResultIterator> it(recognised ? api->GetIterator() : nullptr);
  if (recognised && it) {
    constexpr auto kSymbol = tesseract::RIL_SYMBOL;
    TextLine* line = nullptr;
    int baseX1 = 0, baseY1 = 0, baseX2 = 0, baseY2 = 0;
    bool hasBaseline = false;
    it->Begin();
    do {
      if (it->Empty(kSymbol)) continue;
      if (line == nullptr || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
        line = &text.lines.emplace_back();
        hasBaseline = it->Baseline(tesseract::RIL_TEXTLINE, &baseX1, &baseY1, &baseX2, &baseY2);
      }
      TessText symbol(it->GetUTF8Text(kSymbol));
      if (symbol.text == nullptr) continue;
      Glyph glyph;
      glyph.text = win::Utf8ToUtf16(symbol.text);
      it->BoundingBox(kSymbol, &glyph.left, &glyph.top, &glyph.right, &glyph.bottom);
      glyph.baseline = glyph.bottom;
      if (hasBaseline && baseX2 != baseX1) {
        const int middle = (glyph.left + glyph.right) / 2;
        glyph.baseline = baseY1 + static_cast<int>(static_cast<long long>(baseY2 - baseY1) *
                                                   (middle - baseX1) / (baseX2 - baseX1));
      } else if (hasBaseline) {
        glyph.baseline = baseY1;
      }
      glyph.startsWord = it->IsAtBeginningOf(tesseract::RIL_WORD);
      if (glyph.startsWord && !line->text.empty()) line->text += u' ';
      line->text += glyph.text;
      line->glyphs.push_back(std::move(glyph));
      if (it->IsAtFinalElement(tesseract::RIL_PARA, kSymbol)) line->endsParagraph = true;
    } while (it->Next(kSymbol));
  }
  it.reset();
  api->Clear();
  return recognised;
}

bool TesseractEngine::DetectOrientation(const std::string& engineFolder, PIX* grey, int& clockwise) {
  clockwise = 0;
  std::optional<std::string> folder = DataFolderFor(engineFolder, "osd");
  if (!folder || grey == nullptr) return false;
  tesseract::TessBaseAPI* api = Acquire(OrientationSlot(), *folder, "osd");
  if (api == nullptr) return false;
  api->SetPageSegMode(tesseract::PSM_OSD_ONLY);
  api->SetImage(grey);
  l_int32 xres = 0, yres = 0;
  pixGetResolution(grey, &xres, &yres);
  if (xres > 0) api->SetSourceResolution(xres);
  int degrees = 0;
  float confidence = 0;
  const char* script = nullptr;
  float scriptConfidence = 0;
  const bool found = api->DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
  api->Clear();
  if (!found || confidence < kMinOrientationConfidence) return false;
  // Tesseract reports how far the page is turned clockwise; turning it back is the rest of a full turn.
  clockwise = (360 - (degrees % 360)) % 360;
  return true;
}

}  // namespace ocrbridge
