// Engines loaded by name.
#include "LibraryEngine.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "EnginePageFile.h"
#include "EngineTextFile.h"
#include "SdkResultPlaces.h"
#include "StraightCopy.h"
#include "kvexchange.h"
#include "kvlanguages/KvLanguages.h"
#include "kvsdk.h"
#include "leptpix/LeptonicaPix.h"
#include "textmill.h"
#include "win/codepage.h"
#include "win/globalmem.h"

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
  JoinLineModelLoader();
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
  if (kvsdkStarted_) {
    // The model loads while the page is on its way: the start is answered at once.
    try {
      lineModelLoader_ = std::thread([this, sdkFolder] { LoadLineModel(sdkFolder); });
    } catch (const std::system_error&) {
      // No thread to spare: the first page loads it.
    }
  }
  return kvsdkStarted_;
}

void LibraryEngine::JoinLineModelLoader() {
  if (lineModelLoader_.joinable()) lineModelLoader_.join();
}

// kvsdk's line recognisers (rowsplit's libraries, one per CJK language, and alpha20 for English, loaded by
// kvsdk beside itself) load their models when a page first reaches them: for a CJK page a tenth of a
// one-page job's path, for an English page some 0.5 G instructions (Tesseract's English model), the most of
// any single step of the worker's page after the SDK's own layout. Loaded here, on a thread of its own once
// the engine has started, the same library (one copy in the process, which kvsdk finds loaded) keeps the
// model for that page, while the bridge still loads and cleans it and hands it over and the SDK opens the
// page and lays it out (a Tesseract engine of its own); the recogniser runs its calls one at a time, so the
// SDK's first one waits for the model. A block without lines makes the recogniser take its model and read
// nothing; the model is then as any earlier page would have left it, so the pages read the same.
void LibraryEngine::LoadLineModel(const std::string& sdkFolder) {
  struct Recogniser {
    int language;
    const char* library;
    const char* recognise;
    const char* free;
    int traditional;
  };
  // By KVOCRInit's language: 0 GB, 1 BIG5, 3 JPN, 4 KOREA; English goes to alpha20 below.
  static constexpr Recogniser kRecognisers[] = {
      {0, "rowsplit.dll", "KV_CHN40_Recog", "KV_CHN40_FREERGNINFO", 0},
      {1, "rowsplit.dll", "KV_CHN40_Recog", "KV_CHN40_FREERGNINFO", 1},
      {3, "rowsplitj.dll", "KV_JPN40_Recog", "KV_JPN40_FREERGNINFO", 0},
      {4, "rowsplitk.dll", "KV_KR40_Recog", "KV_KR40_FREERGNINFO", 0},
  };
  // A blank page of 8 x 8 pixels and one block on it, without lines.
  constexpr short kSide = 8;
  const int language = kKvLanguages[languageIndex_].language;
  const void* anchor = reinterpret_cast<const void*>(&Anchor);
  if (language == kvlanguages::kKvLanguageEnglish) {
    if (!lineRecogniser_.LoadBeside("alpha20.dll", anchor)) return;
    const auto recognise =
        lineRecogniser_.As<decltype(&kvx::KV_ALPHA20_RECOGIMG_ENGSTR)>("KV_ALPHA20_RECOGIMG_ENGSTR");
    const auto free =
        lineRecogniser_.As<decltype(&kvx::KV_ALPHA20_FREERGNINFO_ENGSTR)>("KV_ALPHA20_FREERGNINFO_ENGSTR");
    if (recognise == nullptr || free == nullptr) return;
    std::vector<unsigned char> bits(leptpix::PageBitsSize(kSide, kSide));
    kvx::_recblockeng block{0, kSide - 1, 0, kSide - 1, nullptr};
    free(recognise(bits.data(), kSide, kSide, &block, nullptr, nullptr));
    return;
  }
  const auto* recogniser = std::find_if(std::begin(kRecognisers), std::end(kRecognisers),
                                        [&](const Recogniser& r) { return r.language == language; });
  if (recogniser == std::end(kRecognisers) || !lineRecogniser_.LoadBeside(recogniser->library, anchor))
    return;
  const auto recognise = lineRecogniser_.As<decltype(&kvx::KV_JPN40_Recog)>(recogniser->recognise);
  const auto free = lineRecogniser_.As<decltype(&kvx::KV_JPN40_FREERGNINFO)>(recogniser->free);
  if (recognise == nullptr || free == nullptr) return;
  const win::HGLOBAL bits = win::GlobalAlloc(win::GHND, leptpix::PageBitsSize(kSide, kSide));
  if (bits == nullptr) return;
  kvx::_seg_regioninfo block{0, nullptr, 0, 0, kSide - 1, kSide - 1, 0, nullptr};
  // The folder as kvsdk hands it over: the recognisers look for their data there.
  const std::string folder = sdkFolder + "/";
  free(
      recognise(&block, bits, kSide, kSide, folder.c_str(), 0, recogniser->traditional, 0, nullptr, nullptr));
  win::GlobalFree(bits);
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
  return RecognisePage(page, nullptr, text);
}

bool LibraryEngine::RecogniseReleasing(imaging::Image& page, PageText& text) {
  return RecognisePage(page, &page, text);
}

bool LibraryEngine::RecognisePage(const imaging::Image& page, imaging::Image* release, PageText& text) {
  text.lines.clear();
  text.ratedCharacters = text.sureCharacters = 0;
  if (!module_.loaded() || (kind_ == Kind::kKvsdk && !kvsdkStarted_)) return false;
  TempFiles temp;
  const std::string image = tempFolder_ + tempPrefix_ + "engine.bmp";
  const std::string result = tempFolder_ + tempPrefix_ + "engine.txt";
  // kvsdk keeps its result file and edited copy beside the image.
  temp.paths = {image, result, tempFolder_ + tempPrefix_ + "engine.PST",
                tempFolder_ + tempPrefix_ + "engine.BKI"};
  std::remove(result.c_str());
  // The SDK reads a page the job left turned from a straightened copy. Nothing here waits for the line
  // model's loading: the page's file is written, and the SDK opens and lays out the page, while it loads;
  // the recogniser's first call from the SDK waits for it (the recognisers' calls run one at a time).
  const bool straighten = kind_ == Kind::kKvsdk && !pagesDeskewed_;
  std::optional<StraightCopy> straight = straighten ? StraightCopy::Of(page) : std::nullopt;
  EnginePageFile file;
  if (!file.Write(straight ? straight->image() : page, image)) return false;
  // The pixels read, or none once they may go: the engine reads its own copy of the file, and a page of
  // A4 at 300 dpi is some 9 MB in grey.
  if (release != nullptr) {
    if (straight) straight->DropImage();
    release->Destroy();
  }
  const imaging::Image* read = release != nullptr ? nullptr : straight ? &straight->image() : &page;
  bool blank = false;
  const bool ran = kind_ == Kind::kKvsdk ? RunKvsdk(image, result, blank) : RunTextmill(image, result);
  if (!ran) return false;
  // The engine has closed its page: its copies of the page and its working memory (some 20 MB of a grey A4
  // page), which the allocator would keep, go back to the system before the page's ink is read from its
  // file for the places, which would otherwise stand on top of them.
  if (release != nullptr) malloc_trim(0);
  std::optional<std::u16string> recognised = ReadEngineTextFile(result);
  if (!recognised && blank) recognised.emplace();
  if (!recognised) return false;
  // kvsdk's result file beside the image gives every character's box; without it (or when it does not
  // match the text) the lines go without places.
  std::optional<std::vector<TextLine>> placed;
  if (kind_ == Kind::kKvsdk) {
    if (std::optional<SdkPlaces> places = ReadSdkResultPlaces(module_, image)) {
      text.ratedCharacters = places->ratedCharacters;
      text.sureCharacters = places->sureCharacters;
      if (read != nullptr) {
        placed = LinesWithPlaces(*recognised, *places, *read);
      } else {
        // The ink alone comes back from the file: the places need no more of the page.
        pagerules::InkPicture ink;
        if (!file.ReadInk(ink)) return false;
        placed = LinesWithPlaces(*recognised, *places, ink);
      }
    }
    if (placed && straight) straight->PlaceOnPage(*placed);
  }
  text.lines = placed ? std::move(*placed) : LinesOf(*recognised);
  return true;
}

bool LibraryEngine::RunKvsdk(const std::string& image, const std::string& result, bool& blank) {
  auto recognise = module_.As<KvRecognizeFile>("KVOCRRecognizeFile");
  const int answer = recognise(image.c_str(), result.c_str(), 0, 0);
  // kvsdk answers "no text" for a page on which it finds no region or no character (a blank page): that
  // page is read, without text, and the job goes on with the others (it ended the job there, its pages
  // after it lost).
  blank = answer == KVOCR_ERR_NOTEXT;
  return answer == KVOCR_OK || blank;
}

bool LibraryEngine::RunTextmill(const std::string& image, const std::string& result) {
  auto nivra = module_.As<Nivra>("fnNivra");
  const std::u16string out = win::Utf8ToUtf16(result);
  const std::u16string in = win::Utf8ToUtf16(image);
  // 1 is textmill's only success; every negative code (-700: the result file was not written) fails.
  return nivra(out.c_str(), in.c_str()) == 1;
}

}  // namespace ocrbridge
