// Binding docsplit, the recognisers and outwriter by name.
#include "Outside.h"

#include <optional>
#include <type_traits>

#include "win/module.h"

namespace kvsdk {
namespace {

// The docsplit module lives as long as kvsdk: a later KVOCRInit keeps the one loaded first.
win::Module& DocsplitModule() {
  // Built on first call, so Docsplit() before any successful LoadDocsplit finds it unloaded and
  // gives all-null members.
  static win::Module module;
  return module;
}

// Empty until Rowsplit() first runs or SetRowsplitFunctions fills it; once filled it is not loaded
// again, so a failed load stays as null members unless a test replaces it.
std::optional<RowsplitFunctions> g_rowsplit;

RowsplitFunctions LoadRowsplit() {
  static win::Module module;
  RowsplitFunctions functions;
  // This module is a static of its own, apart from the Chinese recogniser's slot in
  // LoadRecognizer, though both open rowsplit.dll; a missing function leaves just that member
  // null.
  if (module.loaded() || module.LoadBeside("rowsplit.dll", reinterpret_cast<const void*>(&LoadRowsplit))) {
    functions.init = module.As<decltype(functions.init)>("KV_CHN40_Init");
    functions.term = module.As<decltype(functions.term)>("KV_CHN40_Term");
  }
  return functions;
}

// Empty on purpose: only its address is used, as a point inside kvsdk's code for LoadBeside to
// place the libraries beside.
void Anchor() {}

// LineRecognizer stores Chinese-typed pointers for all three languages, and As casts each
// looked-up symbol to that type; these checks stop the build if a Japanese or Korean declaration
// drifts from the Chinese one.
static_assert(std::is_same_v<decltype(&kvx::KV_JPN40_SegImg), decltype(&kvx::KV_CHN40_SegImg)> &&
              std::is_same_v<decltype(&kvx::KV_KR40_SegImg), decltype(&kvx::KV_CHN40_SegImg)>);
static_assert(std::is_same_v<decltype(&kvx::KV_JPN40_Recog), decltype(&kvx::KV_CHN40_Recog)> &&
              std::is_same_v<decltype(&kvx::KV_KR40_Recog), decltype(&kvx::KV_CHN40_Recog)>);
static_assert(std::is_same_v<decltype(&kvx::KV_JPN40_SetGreyPage), decltype(&kvx::KV_CHN40_SetGreyPage)> &&
              std::is_same_v<decltype(&kvx::KV_KR40_SetGreyPage), decltype(&kvx::KV_CHN40_SetGreyPage)>);
static_assert(std::is_same_v<decltype(&kvx::KV_JPN40_FreeSegInfo), decltype(&kvx::KV_CHN40_FreeSegInfo)> &&
              std::is_same_v<decltype(&kvx::KV_KR40_FreeSegInfo), decltype(&kvx::KV_CHN40_FreeSegInfo)>);
static_assert(std::is_same_v<decltype(&kvx::KV_JPN40_FREERGNINFO), decltype(&kvx::KV_CHN40_FREERGNINFO)> &&
              std::is_same_v<decltype(&kvx::KV_KR40_FREERGNINFO), decltype(&kvx::KV_CHN40_FREERGNINFO)>);

// Where each language's recogniser lives and its functions' names.
struct RecognizerLibrary {
  const char* library;
  const char* segment;
  const char* recognise;
  const char* setGreyPage;
  const char* freeSegments;
  const char* freeResult;
};
// Row order must match RecognizerIndex: 0 Chinese, 1 Japanese, 2 Korean.
constexpr RecognizerLibrary kRecognizerLibraries[] = {
    {"rowsplit.dll", "KV_CHN40_SegImg", "KV_CHN40_Recog", "KV_CHN40_SetGreyPage", "KV_CHN40_FreeSegInfo",
     "KV_CHN40_FREERGNINFO"},
    {"rowsplitj.dll", "KV_JPN40_SegImg", "KV_JPN40_Recog", "KV_JPN40_SetGreyPage", "KV_JPN40_FreeSegInfo",
     "KV_JPN40_FREERGNINFO"},
    {"rowsplitk.dll", "KV_KR40_SegImg", "KV_KR40_Recog", "KV_KR40_SetGreyPage", "KV_KR40_FreeSegInfo",
     "KV_KR40_FREERGNINFO"},
};

// Only 'J' and 'K' pick another row; any other letter, lowercase 'j' included, gives 0, the
// Chinese recogniser.
int RecognizerIndex(char language) { return language == 'J' ? 1 : language == 'K' ? 2 : 0; }

// One lazily filled slot per table row, indexed like kRecognizerLibraries and the modules in
// LoadRecognizer.
std::optional<LineRecognizer> g_recognizers[3];
std::optional<Alpha20Functions> g_alpha20;
std::optional<OutwriterFunctions> g_outwriter;

LineRecognizer LoadRecognizer(int index) {
  // One module per library; `index` comes from RecognizerIndex, so it is always 0 to 2.
  static win::Module modules[3];
  const RecognizerLibrary& names = kRecognizerLibraries[index];
  win::Module& module = modules[index];
  LineRecognizer functions;
  if (module.loaded() || module.LoadBeside(names.library, reinterpret_cast<const void*>(&Anchor))) {
    functions.segment = module.As<decltype(functions.segment)>(names.segment);
    functions.recognise = module.As<decltype(functions.recognise)>(names.recognise);
    functions.setGreyPage = module.As<decltype(functions.setGreyPage)>(names.setGreyPage);
    functions.freeSegments = module.As<decltype(functions.freeSegments)>(names.freeSegments);
    functions.freeResult = module.As<decltype(functions.freeResult)>(names.freeResult);
  }
  return functions;
}

Alpha20Functions LoadAlpha20() {
  static win::Module module;
  Alpha20Functions functions;
  // `orientation` may come back null even when the library loads; LatinOrientation checks for that
  // before calling it.
  if (module.loaded() || module.LoadBeside("alpha20.dll", reinterpret_cast<const void*>(&Anchor))) {
    functions.recognise = module.As<decltype(functions.recognise)>("KV_ALPHA20_RECOGIMG_ENGSTR");
    functions.freeResult = module.As<decltype(functions.freeResult)>("KV_ALPHA20_FREERGNINFO_ENGSTR");
    functions.orientation = module.As<decltype(functions.orientation)>("KV_ALPHA20_ORIENTATION");
  }
  return functions;
}

OutwriterFunctions LoadOutwriter() {
  static win::Module module;
  OutwriterFunctions functions;
  if (module.loaded() || module.LoadBeside("outwriter.dll", reinterpret_cast<const void*>(&Anchor))) {
    functions.exportToFile = module.As<decltype(functions.exportToFile)>("ExportToFile");
  }
  return functions;
}

}  // namespace

const LineRecognizer& LineRecognizerFor(char language) {
  const int index = RecognizerIndex(language);
  // Loads only while the slot is empty, so a SetLineRecognizer made before first use means no
  // library is opened for that language.
  if (!g_recognizers[index]) g_recognizers[index] = LoadRecognizer(index);
  return *g_recognizers[index];
}

// Replaces the cached slot; the reference LineRecognizerFor returned earlier now sees the new
// functions.
void SetLineRecognizer(char language, const LineRecognizer& functions) {
  g_recognizers[RecognizerIndex(language)] = functions;
}

const Alpha20Functions& Alpha20() {
  if (!g_alpha20) g_alpha20 = LoadAlpha20();
  return *g_alpha20;
}

void SetAlpha20Functions(const Alpha20Functions& functions) { g_alpha20 = functions; }

const OutwriterFunctions& Outwriter() {
  if (!g_outwriter) g_outwriter = LoadOutwriter();
  return *g_outwriter;
}

void SetOutwriterFunctions(const OutwriterFunctions& functions) { g_outwriter = functions; }

bool LoadDocsplit(const std::string& folder) {
  win::Module& module = DocsplitModule();
  // When a docsplit is loaded already, `folder` is ignored and the result is true.
  if (module.loaded()) return true;
  // A path with a folder part is opened there and nowhere else.
  std::string path = folder + "/docsplit.dll";
  return module.Load(path, "");
}

DocsplitFunctions Docsplit() {
  const win::Module& module = DocsplitModule();
  DocsplitFunctions functions;
  // Symbols are looked up again on each call, not cached, unlike the other libraries.
  if (!module.loaded()) return functions;
  functions.segment = module.As<decltype(functions.segment)>("segPath");
  functions.freeList = module.As<decltype(functions.freeList)>("DelLink");
  functions.measureSkew = module.As<decltype(functions.measureSkew)>("skew");
  return functions;
}

// Same lazy pattern as LineRecognizerFor: load once, then serve the cached value until
// SetRowsplitFunctions replaces it.
const RowsplitFunctions& Rowsplit() {
  if (!g_rowsplit) g_rowsplit = LoadRowsplit();
  return *g_rowsplit;
}

void SetRowsplitFunctions(const RowsplitFunctions& functions) { g_rowsplit = functions; }

}  // namespace kvsdk
