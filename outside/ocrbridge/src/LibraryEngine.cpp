// Engines loaded by name.
#include "LibraryEngine.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "EngineTextFile.h"
#include "SdkResultPlaces.h"
#include "StraightCopy.h"
#include "kvlanguages/KvLanguages.h"
#include "kvsdk.h"
#include "textmill.h"
#include "win/codepage.h"

namespace ocrbridge {
namespace {

using KvInit = decltype(&KVOCRInit);
using KvRecognizeFile = decltype(&KVOCRRecognizeFile);
using KvTerm = decltype(&KVOCRTerm);
using Nivra = decltype(&fnNivra);
using kvlanguages::kKvLanguageCount;
using kvlanguages::kKvLanguages;
using kvlanguages::kKvTextUtf16;

void Anchor() {}

// Removes the listed files when it goes.
struct TempFiles {
  std::vector<std::string> paths;
  ~TempFiles() {
    for (const auto& path : paths) std::remove(path.c_str());
  }
};

}  // namespace

LibraryEngine::LibraryEngine(Kind kind, int languageIndex, std::string tempFolder, std::string tempPrefix,
                             bool pagesDeskewed)
    : kind_(kind),
      languageIndex_(languageIndex),
      tempFolder_(std::move(tempFolder)),
      tempPrefix_(std::move(tempPrefix)),
      pagesDeskewed_(pagesDeskewed) {}

LibraryEngine::~LibraryEngine() {
  if (kvsdkStarted_) module_.As<KvTerm>("KVOCRTerm")();
}

bool LibraryEngine::Start() {
  const void* anchor = reinterpret_cast<const void*>(&Anchor);
  if (kind_ == Kind::kTextmill) {
    return module_.LoadBeside("textmill.dll", anchor) && module_.As<Nivra>("fnNivra") != nullptr;
  }
  if (languageIndex_ < 0 || languageIndex_ >= kKvLanguageCount) return false;
  auto init = module_.LoadBeside("kvsdk.dll", anchor) ? module_.As<KvInit>("KVOCRInit") : nullptr;
  if (init == nullptr || module_.As<KvRecognizeFile>("KVOCRRecognizeFile") == nullptr ||
      module_.As<KvTerm>("KVOCRTerm") == nullptr) {
    return false;
  }
  // The engine is started once and serves every page: its recognisers' models load with it.
  const kvlanguages::KvLanguage& language = kKvLanguages[languageIndex_];
  // The SDK's data lies beside it, in the program folder.
  const std::string sdkFolder = kvlanguages::KvsdkFolderOf(reinterpret_cast<const void*>(init));
  kvsdkStarted_ = init(sdkFolder.c_str(), language.outputCode, language.language, kKvTextUtf16) == 0;
  return kvsdkStarted_;
}

uint32_t LibraryEngine::CodePageOf(Kind kind, int languageIndex) {
  if (kind == Kind::kKvsdk && languageIndex >= 0 && languageIndex < kKvLanguageCount) {
    return kKvLanguages[languageIndex].codePage;
  }
  return win::kCodePageWestern;
}

bool LibraryEngine::ReadsLatinScript(Kind kind, int languageIndex) {
  return kind == Kind::kKvsdk && languageIndex >= 0 && languageIndex < kKvLanguageCount &&
         kKvLanguages[languageIndex].language == kvlanguages::kKvLanguageEnglish;
}

bool LibraryEngine::Recognise(const imaging::Image& page, PageText& text) {
  text.lines.clear();
  if (!module_.loaded() || (kind_ == Kind::kKvsdk && !kvsdkStarted_)) return false;
  TempFiles temp;
  const std::string image = tempFolder_ + tempPrefix_ + "engine.bmp";
  const std::string result = tempFolder_ + tempPrefix_ + "engine.txt";
  // kvsdk keeps its result file and edited copy beside the image.
  temp.paths = {image, result, tempFolder_ + tempPrefix_ + "engine.PST",
                tempFolder_ + tempPrefix_ + "engine.BKI"};
  std::remove(result.c_str());
  // The SDK reads a page the job left turned from a straightened copy.
  const std::optional<StraightCopy> straight =
      kind_ == Kind::kKvsdk && !pagesDeskewed_ ? StraightCopy::Of(page) : std::nullopt;
  const imaging::Image& read = straight ? straight->image() : page;
  if (!read.Save(image, imaging::ImageFormat::Bmp)) return false;
  const bool ran = kind_ == Kind::kKvsdk ? RunKvsdk(image, result) : RunTextmill(image, result);
  if (!ran) return false;
  std::optional<std::u16string> recognised = ReadEngineTextFile(result);
  if (!recognised) return false;
  // kvsdk's result file beside the image gives every character's box; without it (or when it does not
  // match the text) the lines go without places.
  std::optional<std::vector<TextLine>> placed;
  if (kind_ == Kind::kKvsdk) {
    if (std::optional<SdkPlaces> places = ReadSdkResultPlaces(module_, image)) {
      placed = LinesWithPlaces(*recognised, *places, read);
    }
    if (placed && straight) straight->PlaceOnPage(*placed);
  }
  text.lines = placed ? std::move(*placed) : LinesOf(*recognised);
  return true;
}

bool LibraryEngine::RunKvsdk(const std::string& image, const std::string& result) {
  auto recognise = module_.As<KvRecognizeFile>("KVOCRRecognizeFile");
  return recognise(image.c_str(), result.c_str(), 0, 0) == 0;
}

bool LibraryEngine::RunTextmill(const std::string& image, const std::string& result) {
  auto nivra = module_.As<Nivra>("fnNivra");
  const std::u16string out = win::Utf8ToUtf16(result);
  const std::u16string in = win::Utf8ToUtf16(image);
  // 1 is textmill's only success; every negative code (-700: the result file was not written) fails.
  return nivra(out.c_str(), in.c_str()) == 1;
}

}  // namespace ocrbridge
