// Engines loaded by name.
#include "LibraryEngine.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "EngineTextFile.h"
#include "kvsdk.h"
#include "win/codepage.h"

namespace ocrbridge {
namespace {

using KvInit = decltype(&KVOCRInit);
using KvRecognizeFile = decltype(&KVOCRRecognizeFile);
using KvTerm = decltype(&KVOCRTerm);
using Nivra = int32_t (*)(const char16_t* outTxtPath, const char16_t* imagePath);

// kvsdk's argument values per language index: output code, language and the code page of its text.
struct KvLanguage {
  int outputCode;
  int language;
  uint32_t codePage;
};
constexpr KvLanguage kKvLanguages[] = {
    {3, 2, win::kCodePageWestern},   // English: output 'E', language 'E'
    {1, 0, win::kCodePageGbk},       // GB: 'G', 'G'
    {2, 1, win::kCodePageBig5},      // BIG5: 'B', 'B'
    {4, 3, win::kCodePageShiftJis},  // JPN: 'J', 'J'
    {5, 4, win::kCodePageKorean},    // KOREA: 'H', 'K'
};
constexpr int kKvTextUtf16 = 2;  // text encoding 'T': UTF-16 with a byte-order mark

void Anchor() {}

// Removes the listed files when it goes.
struct TempFiles {
  std::vector<std::string> paths;
  ~TempFiles() {
    for (const auto& path : paths) std::remove(path.c_str());
  }
};

}  // namespace

LibraryEngine::LibraryEngine(Kind kind, int languageIndex, std::string tempFolder, std::string tempPrefix)
    : kind_(kind),
      languageIndex_(languageIndex),
      tempFolder_(std::move(tempFolder)),
      tempPrefix_(std::move(tempPrefix)) {}

bool LibraryEngine::Start() {
  const void* anchor = reinterpret_cast<const void*>(&Anchor);
  if (kind_ == Kind::kTextmill) {
    return module_.LoadBeside("textmill.dll", anchor) && module_.As<Nivra>("fnNivra") != nullptr;
  }
  if (languageIndex_ < 0 || languageIndex_ >= static_cast<int>(std::size(kKvLanguages))) return false;
  return module_.LoadBeside("kvsdk.dll", anchor) && module_.As<KvInit>("KVOCRInit") != nullptr &&
         module_.As<KvRecognizeFile>("KVOCRRecognizeFile") != nullptr &&
         module_.As<KvTerm>("KVOCRTerm") != nullptr;
}

uint32_t LibraryEngine::CodePage() const {
  if (kind_ == Kind::kKvsdk && languageIndex_ >= 0 &&
      languageIndex_ < static_cast<int>(std::size(kKvLanguages))) {
    return kKvLanguages[languageIndex_].codePage;
  }
  return win::kCodePageWestern;
}

bool LibraryEngine::Recognise(const imaging::Image& page, PageText& text) {
  text.lines.clear();
  if (!module_.loaded()) return false;
  TempFiles temp;
  const std::string image = tempFolder_ + tempPrefix_ + "engine.bmp";
  const std::string result = tempFolder_ + tempPrefix_ + "engine.txt";
  // kvsdk keeps its result file and edited copy beside the image.
  temp.paths = {image, result, tempFolder_ + tempPrefix_ + "engine.PST",
                tempFolder_ + tempPrefix_ + "engine.BKI"};
  std::remove(result.c_str());
  if (!page.Save(image, imaging::ImageFormat::Bmp)) return false;
  const bool ran = kind_ == Kind::kKvsdk ? RunKvsdk(image, result) : RunTextmill(image, result);
  if (!ran) return false;
  std::optional<std::vector<TextLine>> lines = ReadEngineText(result);
  if (!lines) return false;
  text.lines = std::move(*lines);
  return true;
}

bool LibraryEngine::RunKvsdk(const std::string& image, const std::string& result) {
  auto init = module_.As<KvInit>("KVOCRInit");
  auto recognise = module_.As<KvRecognizeFile>("KVOCRRecognizeFile");
  auto term = module_.As<KvTerm>("KVOCRTerm");
  const KvLanguage& language = kKvLanguages[languageIndex_];
  // The SDK's data lies beside it, in the program folder.
  const std::string folder = win::FolderOfCode(reinterpret_cast<const void*>(init));
  std::string sdkFolder = folder;
  if (!sdkFolder.empty() && sdkFolder.back() == '/') sdkFolder.pop_back();
  if (init(sdkFolder.c_str(), language.outputCode, language.language, kKvTextUtf16) != 0) return false;
  const int recognised = recognise(image.c_str(), result.c_str(), 0, 0);
  term();
  return recognised == 0;
}

bool LibraryEngine::RunTextmill(const std::string& image, const std::string& result) {
  auto nivra = module_.As<Nivra>("fnNivra");
  const std::u16string out = win::Utf8ToUtf16(result);
  const std::u16string in = win::Utf8ToUtf16(image);
  // 1 is textmill's only success; every negative code (-700: the result file was not written) fails.
  return nivra(out.c_str(), in.c_str()) == 1;
}

}  // namespace ocrbridge
