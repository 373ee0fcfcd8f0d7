// The exported KVOCR calls: argument checks and the thin layer around the engine object. No exception
// leaves a call: those that catch turn it into KVOCR_ERR_EXCEPTION.
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "COCREngine.h"
#include "Outside.h"
#include "ResultFile.h"
#include "SdkState.h"
#include "SdkWindows.h"
#include "images/DibConvert.h"
#include "images/DibStore.h"
#include "kvsdk.h"

namespace kvsdk {

SdkState& Sdk() {
  static SdkState state;
  return state;
}

namespace {

// Folders of this many characters or more are refused: file names are appended to them within the
// 260-character path limit.
constexpr size_t kMaxFolder = 255;

// The letters the three small integers stand for; 0 outside the range.
char OutputLetter(int value) { return value >= 0 && value <= 5 ? "KGBEJH"[value] : 0; }
char LanguageLetter(int value) { return value >= 0 && value <= 4 ? "GBEJK"[value] : 0; }
char EncodingLetter(int value) { return value >= 0 && value <= 3 ? "SDTU"[value] : 0; }

// Runs `body`, turning any exception into KVOCR_ERR_EXCEPTION.
template <typename Body>
int Guarded(Body body) {
  try {
    return body();
  } catch (...) {
    return KVOCR_ERR_EXCEPTION;
  }
}

// Stores the deskew argument and the mode (0 plain, 1 segmentation flag, 2 also red ink; others as 0).
void SetLocateMode(COCREngine& engine, int deskew, int mode) {
  engine.DeskewFlag = deskew;
  engine.SegPathFlag = mode == 1 || mode == 2 ? 1 : 0;
  engine.ColorMode = mode == 2 ? 1 : 0;
}

// A packed-DIB block of our own from the caller's block, which stays untouched: checked by the store
// (top-down rows read the right way up), a 1-bit page with black as its first colour complemented so
// that set bits are black. Null when the block is no usable uncompressed 1-, 8- or 24-bit DIB.
win::HGLOBAL CopyCallerDib(win::HGLOBAL block, int& inMemory) {
  const size_t size = win::GlobalSize(block);
  const auto* packed = static_cast<const uint8_t*>(win::GlobalLock(block));
  if (packed == nullptr) return nullptr;
  win::HGLOBAL copy = nullptr;
  if (DibImage* wrapped = DibWrapPacked(packed, size)) {
    inMemory = 1;
    const auto* header = reinterpret_cast<const DibInfoHeader*>(wrapped->storage->header);
    const int bits = header->biBitCount;
    if (header->biCompression == kDibRgb && (bits == 1 || bits == 8 || bits == 24)) {
      const bool blackFirst = bits == 1 && wrapped->storage->header[header->biSize] == 0;
      DibImage* own = blackFirst ? DibInvert(wrapped, 1) : DibCropCopy(wrapped, nullptr, kDibMemMoveable);
      if (own != nullptr) {
        copy = DibDetachHandle(own);
        if (copy == nullptr) DibFree(own);
      }
    }
    DibFreeWrapped(wrapped);
  }
  win::GlobalUnlock(block);
  return copy;
}

}  // namespace
}  // namespace kvsdk

using kvsdk::Sdk;

KVSDK_API int KVOCRInit(const char* folder, int outputCode, int language, int textEncoding) {
  auto& sdk = Sdk();
  sdk.inMemory = 0;
  kvsdk::Info().Close();
  const char output = kvsdk::OutputLetter(outputCode);
  const char languageLetter = kvsdk::LanguageLetter(language);
  const char encoding = kvsdk::EncodingLetter(textEncoding);
  if (output == 0 || languageLetter == 0 || encoding == 0) return KVOCR_ERR_PARAM;
  return kvsdk::Guarded([&]() -> int {
    // A second start replaces the engine: the old one goes first, and a failed start leaves none.
    sdk.engine.reset();
    if (folder == nullptr) return KVOCR_ERR_EXCEPTION;
    if (std::strlen(folder) >= kvsdk::kMaxFolder) return KVOCR_ERR_INIT;
    if (!kvsdk::LoadDocsplit(folder)) return KVOCR_ERR_INIT;
    const kvsdk::RowsplitFunctions& rowsplit = kvsdk::Rowsplit();
    if (rowsplit.init == nullptr || rowsplit.init(folder) == 0) return KVOCR_ERR_INIT;
    sdk.engine = std::make_unique<kvsdk::COCREngine>(folder, languageLetter, output, encoding);
    return KVOCR_OK;
  });
}

KVSDK_API int KVOCRTerm() {
  return kvsdk::Guarded([]() -> int {
    Sdk().engine.reset();
    if (auto term = kvsdk::Rowsplit().term) term();
    return KVOCR_OK;
  });
}

KVSDK_API int KVOCRSetAttr(int outputCode, int language, int textEncoding) {
  const char output = kvsdk::OutputLetter(outputCode);
  const char languageLetter = kvsdk::LanguageLetter(language);
  if (output == 0 || languageLetter == 0 || kvsdk::EncodingLetter(textEncoding) == 0) return KVOCR_ERR_PARAM;
  if (!Sdk().engine) return KVOCR_ERR_INIT;
  Sdk().engine->SetLanguage(languageLetter, output);
  return KVOCR_OK;
}

KVSDK_API int KVOCRSetPdfPressRatio(int ratio) {
  if (!Sdk().engine) return KVOCR_ERR_INIT;
  Sdk().engine->SetPdfPressRatio(ratio);
  return KVOCR_OK;
}

KVSDK_API int KVOCRSetPdfImageType(int type) {
  if ((type != 1 && type != 2) || !Sdk().engine) return KVOCR_ERR_INIT;
  Sdk().engine->SetPdfImageType(type);
  return KVOCR_OK;
}

KVSDK_API int KVOCRSetImageColorInvert(int setting) {
  if (setting < -1 || setting > 1) return KVOCR_ERR_EXCEPTION;
  kvsdk::SetImageColorInvert(setting);
  return KVOCR_OK;
}

KVSDK_API const char* KV_Progress01() {
  static constexpr char kIdentification[] = "KVSDK0VTLOCR0ENGINE0LAYOUT0RECOGNITION0";
  static_assert(sizeof(kIdentification) == 40);
  return kIdentification;
}

KVSDK_API int KVOCROpenImageFile(const char* path) {
  return kvsdk::Guarded([&]() -> int {
    auto& sdk = Sdk();
    if (!sdk.engine) return KVOCR_ERR_INIT;
    if (path == nullptr) return KVOCR_ERR_EXCEPTION;
    sdk.inMemory = 0;
    int result = sdk.engine->OpenImageFile(path);
    sdk.engine->ImageModified = 0;
    return result;
  });
}

KVSDK_API int KVOCROpenImage(void* dib) {
  auto& sdk = Sdk();
  if (dib == nullptr || !sdk.engine) return 0;
  win::HGLOBAL copy = kvsdk::CopyCallerDib(dib, sdk.inMemory);
  if (copy == nullptr) {
    sdk.engine->CloseImage();
    return 0;
  }
  int result = sdk.engine->OpenImage(copy);
  sdk.engine->ImageModified = 0;
  return result;
}

KVSDK_API int KVOCRCloseImage() {
  return kvsdk::Guarded([]() -> int {
    if (!Sdk().engine) return KVOCR_ERR_INIT;
    return Sdk().engine->CloseImage();
  });
}

KVSDK_API int KVOCRLocate(int max, int* count, KVOCR_REGION* regions, int deskew, int mode) {
  return kvsdk::Guarded([&]() -> int {
    auto& engine = Sdk().engine;
    if (!engine || !engine->HasPage()) return KVOCR_ERR_INIT;
    if (count == nullptr || (regions == nullptr && max > 0)) return KVOCR_ERR_EXCEPTION;
    kvsdk::SetLocateMode(*engine, deskew, mode);
    if (engine->DeskewFlag != 0) engine->Deskew();
    engine->Locate(max, *count, regions);
    return KVOCR_OK;
  });
}

KVSDK_API int KVOCRRecognize(int count, KVOCR_REGION* regions) {
  return kvsdk::Guarded([&]() -> int {
    auto& engine = Sdk().engine;
    // Without an open page there is nothing to take the regions: refused as by KVOCRLocate, before the
    // result of the page before is touched.
    if (!engine || !engine->HasPage()) return KVOCR_ERR_INIT;
    if (regions == nullptr && count > 0) return KVOCR_ERR_EXCEPTION;
    engine->SetRegions(count, regions);
    return engine->Recognize();
  });
}

KVSDK_API int KVOCRRecognizeFile(const char* image, const char* output, int deskew, int mode) {
  return kvsdk::Guarded([&]() -> int {
    auto& sdk = Sdk();
    if (!sdk.engine) return KVOCR_ERR_INIT;
    if (image == nullptr) return KVOCR_ERR_EXCEPTION;
    sdk.inMemory = 0;
    kvsdk::SetLocateMode(*sdk.engine, deskew, mode);
    sdk.engine->ImageModified = 0;
    const int result = sdk.engine->RecognizeFile(image, output);
    sdk.engine->ImageModified = 0;
    return result;
  });
}

KVSDK_API int KVOCRGetRecoTxt(int* length, char* buffer) {
  if (!Sdk().engine) return KVOCR_ERR_INIT;
  // A null length has nothing to say how much may be written: nothing is.
  if (length == nullptr) return KVOCR_OK;
  Sdk().engine->GetText(*length, buffer);
  return KVOCR_OK;
}

KVSDK_API int KVOCRGetRecoTxt2(int* length, char* buffer) {
  if (length == nullptr || buffer == nullptr) return KVOCR_ERR_PARAM;
  return KVOCRGetRecoTxt(length, buffer);
}

KVSDK_API int KVOCRGetRecoTxtNum(int* characters, int* doubtful) {
  int count = 0, unsure = 0;
  const int result = Sdk().engine ? Sdk().engine->CountChars(count, unsure) : KVOCR_ERR_NOTEXT;
  if (characters) *characters = count;
  if (doubtful) *doubtful = unsure;
  return result;
}

KVSDK_API int KVOCRExportToFile(const char* path) {
  return kvsdk::Guarded([&]() -> int {
    if (!Sdk().engine) return KVOCR_ERR_INIT;
    return Sdk().engine->ExportToFile(path) ? KVOCR_OK : KVOCR_ERR_NOTEXT;
  });
}

KVSDK_API int KVOCRGetImageOrientation(const char* path) {
  if (!Sdk().engine || path == nullptr) return -1;
  // No exception may leave the library; the call has no code for one but failure.
  try {
    return Sdk().engine->GetImageOrientation(path);
  } catch (...) {
    return -1;
  }
}

KVSDK_API int KVOCROpenInfo(const char* path) {
  return kvsdk::Guarded([&]() -> int {
    const bool inMemory = Sdk().inMemory != 0;
    if (path == nullptr && !inMemory) return KVOCR_ERR_EXCEPTION;
    return kvsdk::Info().Open(kvsdk::ReplaceExtension(inMemory ? kvsdk::InMemoryImagePath() : path, "PST"));
  });
}

KVSDK_API int KVOCRGetLayoutInfo(int max, int* count, KVOCR_REGION* regions) {
  return kvsdk::Guarded([&]() -> int {
    if (count == nullptr || (regions == nullptr && max > 0)) return KVOCR_ERR_EXCEPTION;
    kvsdk::Info().GetLayout(max, *count, regions);
    return KVOCR_OK;
  });
}

KVSDK_API int KVOCRGetCharInfo(int position, KVOCR_CHARINFO* info) {
  return kvsdk::Guarded([&]() -> int {
    if (info == nullptr) return KVOCR_ERR_EXCEPTION;
    return kvsdk::Info().GetCharInfo(position, *info);
  });
}

KVSDK_API int KVOCRCloseInfo() {
  return kvsdk::Guarded([]() -> int {
    kvsdk::Info().Close();
    return KVOCR_OK;
  });
}

KVSDK_API int KVOCRSetLayoutInfo(const char* path, int width, int height, int count, KVOCR_REGION* regions) {
  return kvsdk::Guarded([&]() -> int {
    if (path == nullptr || (regions == nullptr && count > 0)) return KVOCR_ERR_EXCEPTION;
    if (width < 1 || height < 1 || width >= kvsdk::kMaxPageSide || height >= kvsdk::kMaxPageSide) {
      return KVOCR_ERR_PARAM;
    }
    const std::vector<uint8_t> bytes = kvsdk::EncodeLayout(path, width, height, count, regions);
    return kvsdk::WriteWholeFile(kvsdk::ReplaceExtension(path, "PST"), bytes) ? KVOCR_OK : KVOCR_ERR_OPEN;
  });
}

KVSDK_API int KVOCRIsModified(const char* path) {
  return kvsdk::Guarded([&]() -> int {
    if (path == nullptr) return KVOCR_ERR_EXCEPTION;
    const std::string resultPath = kvsdk::ReplaceExtension(path, "PST");
    // The open info file answers only for its own image.
    kvsdk::InfoFile& open = kvsdk::Info();
    if (open.IsOpen() && open.path() == resultPath) return open.Tag() == "BKI" ? 1 : 0;
    std::FILE* file = std::fopen(resultPath.c_str(), "rb");
    if (file == nullptr) return 0;
    char tag[3] = {};
    const bool read = std::fread(tag, 1, 3, file) == 3;
    std::fclose(file);
    return read && std::memcmp(tag, "BKI", 3) == 0 ? 1 : 0;
  });
}

KVSDK_API intptr_t WndProc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return kvsdk::RouteWindowMessage(static_cast<kvsdk::SdkWindow*>(window), message, wParam, lParam);
}
