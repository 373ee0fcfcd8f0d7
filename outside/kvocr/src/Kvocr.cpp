// fnKvLayoutInfo over kvsdk's locate and result queries, loaded by name for each call.
#include "kvocr.h"

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/Image.h"
#include "kvlanguages/KvLanguages.h"
#include "kvsdk.h"
#include "win/codepage.h"
#include "win/module.h"

namespace {

// The most blocks asked of kvsdk: enough to tell a page of more blocks than any caller holds.
constexpr int kMaxBlocks = 4096;

void Anchor() {}

// kvsdk's calls, looked up in the loaded library.
struct Kvsdk {
  decltype(&KVOCRInit) init = nullptr;
  decltype(&KVOCRTerm) term = nullptr;
  decltype(&KVOCROpenImageFile) openImage = nullptr;
  decltype(&KVOCRCloseImage) closeImage = nullptr;
  decltype(&KVOCRLocate) locate = nullptr;
  decltype(&KVOCRSetLayoutInfo) setLayout = nullptr;
  decltype(&KVOCROpenInfo) openInfo = nullptr;
  decltype(&KVOCRGetLayoutInfo) getLayout = nullptr;
  decltype(&KVOCRCloseInfo) closeInfo = nullptr;

  bool Bind(const win::Module& module) {
    init = module.As<decltype(init)>("KVOCRInit");
    term = module.As<decltype(term)>("KVOCRTerm");
    openImage = module.As<decltype(openImage)>("KVOCROpenImageFile");
    closeImage = module.As<decltype(closeImage)>("KVOCRCloseImage");
    locate = module.As<decltype(locate)>("KVOCRLocate");
    setLayout = module.As<decltype(setLayout)>("KVOCRSetLayoutInfo");
    openInfo = module.As<decltype(openInfo)>("KVOCROpenInfo");
    getLayout = module.As<decltype(getLayout)>("KVOCRGetLayoutInfo");
    closeInfo = module.As<decltype(closeInfo)>("KVOCRCloseInfo");
    return init && term && openImage && closeImage && locate && setLayout && openInfo && getLayout &&
           closeInfo;
  }
};

// The located blocks of the open image, stored in its result file and read back from it. Empty when
// nothing was found or the file cannot be written or read.
std::vector<KVOCR_REGION> LocateAndStore(const Kvsdk& sdk, const std::string& path, int width, int height) {
  std::vector<KVOCR_REGION> located(kMaxBlocks);
  int count = 0;
  if (sdk.locate(kMaxBlocks, &count, located.data(), 0, 0) != KVOCR_OK || count <= 0) return {};
  count = std::min(count, kMaxBlocks);
  if (sdk.setLayout(path.c_str(), width, height, count, located.data()) != KVOCR_OK) return {};
  std::vector<KVOCR_REGION> stored(kMaxBlocks);
  int read = 0;
  if (sdk.openInfo(path.c_str()) != KVOCR_OK) return {};
  const int queried = sdk.getLayout(kMaxBlocks, &read, stored.data());
  sdk.closeInfo();
  if (queried != KVOCR_OK || read < 0) return {};
  stored.resize(static_cast<size_t>(std::min(read, kMaxBlocks)));
  return stored;
}

int32_t LayoutInfo(int32_t* left, int32_t* right, int32_t* top, int32_t* bottom, int32_t* type,
                   int32_t capacity, int32_t language, const std::string& path) {
  imaging::Image page;
  if (!page.Load(path)) return 0;
  win::Module module;
  Kvsdk sdk;
  if (!module.LoadBeside("kvsdk.dll", reinterpret_cast<const void*>(&Anchor)) || !sdk.Bind(module)) return 0;
  const kvlanguages::KvLanguage& kv =
      kvlanguages::kKvLanguages[language >= 0 && language < kvlanguages::kKvLanguageCount ? language : 0];
  const std::string folder = kvlanguages::KvsdkFolderOf(reinterpret_cast<const void*>(sdk.init));
  if (sdk.init(folder.c_str(), kv.outputCode, kv.language, kvlanguages::kKvTextUtf16) != KVOCR_OK) return 0;
  std::vector<KVOCR_REGION> blocks;
  if (sdk.openImage(path.c_str()) == KVOCR_OK) {
    blocks = LocateAndStore(sdk, path, page.Width(), page.Height());
    sdk.closeImage();
  }
  sdk.term();
  // Rows turned to count from the bottom row, as the program's zones do.
  const int lastRow = page.Height() - 1;
  const size_t filled = std::min(blocks.size(), static_cast<size_t>(capacity));
  for (size_t i = 0; i < filled; ++i) {
    left[i] = blocks[i].left;
    right[i] = blocks[i].right;
    top[i] = lastRow - blocks[i].top;
    bottom[i] = lastRow - blocks[i].bottom;
    type[i] = blocks[i].kind;
  }
  return static_cast<int32_t>(blocks.size());
}

}  // namespace

extern "C" int32_t fnKvLayoutInfo(int32_t* left, int32_t* right, int32_t* top, int32_t* bottom, int32_t* type,
                                  int32_t capacity, int32_t language, const char16_t* path, int32_t) {
  if (left == nullptr || right == nullptr || top == nullptr || bottom == nullptr || type == nullptr ||
      capacity < 0 || path == nullptr || path[0] == 0) {
    return 0;
  }
  try {
    return LayoutInfo(left, right, top, bottom, type, capacity, language, win::Utf16ToUtf8(path));
  } catch (...) {
    return 0;
  }
}
