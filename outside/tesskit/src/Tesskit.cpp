// Quiet Tesseract engines and their data folders.
#include "tesskit/Tesskit.h"

#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "leptpix/LeptonicaPix.h"

namespace tesskit {

namespace {

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The kept engines are plain pointers freed by ReleaseKeptEngines, which runs at exit before Tesseract's
// own static caches go: it is registered after each load, and exit handlers run in reverse order.
using EngineMap = std::map<std::string, tesseract::TessBaseAPI*>;
EngineMap*& Engines() {
  static EngineMap* engines = nullptr;
  return engines;
}

tesseract::TessBaseAPI* Kept(const std::string& key) {
  EngineMap* engines = Engines();
  if (engines == nullptr) return nullptr;
  auto found = engines->find(key);
  return found == engines->end() ? nullptr : found->second;
}

tesseract::TessBaseAPI* Keep(const std::string& key, std::unique_ptr<tesseract::TessBaseAPI> api) {
  EngineMap*& engines = Engines();
  if (engines == nullptr) engines = new EngineMap();
  tesseract::TessBaseAPI* kept = api.get();
  (*engines)[key] = api.release();
  std::atexit(ReleaseKeptEngines);
  return kept;
}

// What NoteDataFile found: whether the data file Tesseract asked for exists.
thread_local bool t_dataFileFound = false;

// A data file reader that reads nothing: it notes whether the file is there and fails, so that Tesseract
// stops its start at once.
bool NoteDataFile(const char* path, std::vector<char>* /*data*/) {
  t_dataFileFound = path != nullptr && FileExists(path);
  return false;
}

}  // namespace

void SilenceTesseract() {
  static std::once_flag once;
  std::call_once(once, [] {
    leptpix::SilenceLeptonica();
    tesseract::TessBaseAPI settings;
    settings.SetVariable("debug_file", "/dev/null");
  });
}

tesseract::TessBaseAPI* KeptEngine(const std::string& dataFolder, const std::string& language) {
  const std::string key = dataFolder + "|" + language;
  if (tesseract::TessBaseAPI* api = Kept(key)) return api;
  std::unique_ptr<tesseract::TessBaseAPI> api = NewEngine(dataFolder, language);
  return api ? Keep(key, std::move(api)) : nullptr;
}

tesseract::TessBaseAPI* KeptLayoutAnalyser() {
  const std::string key = "|";
  if (tesseract::TessBaseAPI* api = Kept(key)) return api;
  SilenceTesseract();
  auto api = std::make_unique<tesseract::TessBaseAPI>();
  api->InitForAnalysePage();
  return Keep(key, std::move(api));
}

void ReleaseKeptEngines() {
  EngineMap*& engines = Engines();
  if (engines == nullptr) return;
  for (auto& [key, api] : *engines) delete api;
  delete engines;
  engines = nullptr;
}

std::unique_ptr<tesseract::TessBaseAPI> NewEngine(const std::string& dataFolder,
                                                  const std::string& language) {
  SilenceTesseract();
  auto api = std::make_unique<tesseract::TessBaseAPI>();
  const char* path = dataFolder.empty() ? nullptr : dataFolder.c_str();
  if (api->Init(path, language.c_str(), tesseract::OEM_DEFAULT) != 0) return nullptr;
  return api;
}

bool HasLanguageData(const std::string& dataFolder, const std::string& language) {
  SilenceTesseract();
  tesseract::TessBaseAPI api;
  t_dataFileFound = false;
  // The in-memory start with no bytes takes `dataFolder` as its folder, as Init does, and reads the
  // language's data file through the reader given.
  api.Init(dataFolder.c_str(), 0, language.c_str(), tesseract::OEM_DEFAULT, nullptr, 0, nullptr, nullptr,
           false, NoteDataFile);
  return t_dataFileFound;
}

std::optional<std::string> DataFolderFor(const std::string& engineFolder, const std::string& language) {
  if (engineFolder.empty()) return std::string();
  std::string base = engineFolder;
  if (base.back() != '/') base += '/';
  const std::string first = language.substr(0, language.find('+'));
  for (const std::string& folder : {base + "tessdata/", base}) {
    if (FileExists(folder + first + ".traineddata")) return folder;
  }
  return std::nullopt;
}

void KeepOnThisThread() { omp_set_max_active_levels(0); }

std::optional<int> UprightTurn(tesseract::TessBaseAPI& detector, PIX* page) {
  // The confidence below which an orientation answer is not acted on (Tesseract calls 15 reasonably sure).
  constexpr float kMinOrientationConfidence = 2.0f;
  // The detector classifies up to five times this many characters of the page in each of the four turns,
  // which is most of its time. Tesseract's 50 (250 characters) gives the same turns on the test pages as 15
  // (75 characters) in less than half the time, with confidences of 3.5 and more where 50 gives 13 and more.
  constexpr const char* kOrientationCharacters = "15";
  if (page == nullptr) return std::nullopt;
  detector.SetVariable("min_characters_to_try", kOrientationCharacters);
  KeepOnThisThread();
  detector.SetPageSegMode(tesseract::PSM_OSD_ONLY);
  detector.SetImage(page);
  l_int32 xres = 0, yres = 0;
  pixGetResolution(page, &xres, &yres);
  if (xres > 0) detector.SetSourceResolution(xres);
  int degrees = 0;
  float confidence = 0;
  const char* script = nullptr;
  float scriptConfidence = 0;
  const bool found = detector.DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
  detector.Clear();
  if (!found || confidence < kMinOrientationConfidence) return std::nullopt;
  // Tesseract reports how far the page is turned clockwise; turning it back is the rest of a full turn.
  return (360 - (degrees % 360)) % 360;
}

void FitCharactersToInk(PIX* binary, int left, int top, int right, int bottom,
                        std::span<CharacterSpan> characters) {
  if (binary == nullptr || characters.empty() || pixGetDepth(binary) != 1) return;
  const int width = static_cast<int>(pixGetWidth(binary));
  const int height = static_cast<int>(pixGetHeight(binary));
  const int from = std::max(left, 0), to = std::min(right, width);
  const int firstRow = std::max(top, 0), endRow = std::min(bottom, height);
  if (from >= to || firstRow >= endRow) return;
  const l_uint32* data = pixGetData(binary);
  const int wpl = pixGetWpl(binary);
  std::vector<CharacterSpan> columns;  // runs of columns holding ink
  for (int x = from; x < to; ++x) {
    bool ink = false;
    for (int y = firstRow; y < endRow && !ink; ++y)
      ink = GET_DATA_BIT(data + static_cast<ptrdiff_t>(y) * wpl, x) != 0;
    if (!ink) continue;
    if (!columns.empty() && columns.back().right == x) {
      columns.back().right = x + 1;
    } else {
      columns.push_back({x, x + 1});
    }
  }
  if (columns.size() == characters.size()) {
    std::copy(columns.begin(), columns.end(), characters.begin());
    return;
  }
  for (CharacterSpan& character : characters) {
    character.left = std::clamp(character.left, from, to - 1);
    character.right = std::clamp(character.right, character.left + 1, to);
  }
}

int BaselineUnder(int left, int right, int x1, int y1, int x2, int y2, int top, int bottom) {
  const int middle = (left + right) / 2;
  const long long height = y1 + static_cast<long long>(y2 - y1) * (middle - x1) / (x2 - x1);
  return static_cast<int>(std::clamp<long long>(height, top, std::max(top, bottom)));
}

}  // namespace tesskit
