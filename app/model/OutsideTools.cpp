/*
 * Binds every call into an outside library by name. Each public method fetches one export through
 * Function, casts it to the type declared in the library's header, and forwards the arguments. A
 * missing library or symbol becomes std::nullopt or false. Function holds mutex_ across both the
 * one-time load and the lookup, so concurrent first calls load a library only once. For each
 * library, a slot and a tried flag form its load state, and a failed load is not retried for the
 * object's lifetime. PeelBackground and InstallCrashReporter use their own module objects outside
 * this cache.
 */
#include "OutsideTools.h"

#include <type_traits>

#include "LogSystem.h"
#include "crashrpt.h"
#include "foliosplice.h"
#include "imgframe.h"
#include "kvocr.h"
#include "sealfolio.h"
#include "tintpeel.h"

namespace vtlocr {
namespace {

// Loads library `windowsName` from `folder`; a failure goes to the log.
bool LoadLogged(win::Module& module, const char* windowsName, const std::string& folder) {
  if (module.Load(windowsName, folder)) return true;
  LogWriteA(kLogError, "load %s failed: %s", windowsName, module.error().c_str());
  return false;
}

// The address of `symbol` in the loaded library `windowsName`; a missing one goes to the log.
void* SymbolLogged(const win::Module& module, const char* windowsName, const char* symbol) {
  void* address = module.Symbol(symbol);
  if (address == nullptr) LogWriteA(kLogError, "%s has no %s", windowsName, symbol);
  return address;
}

}  // namespace

// The caller must hold mutex_. tried is set before the load, so a failure is remembered; the slot
// is filled only on success, so a null slot after a try means failure.
win::Module* OutsideTools::Get(const char* windowsName, std::unique_ptr<win::Module>& slot, bool& tried) {
  if (!tried) {
    tried = true;
    auto module = std::make_unique<win::Module>();
    if (LoadLogged(*module, windowsName, programFolder_)) slot = std::move(module);
  }
  return slot.get();
}

// The symbol is looked up again on every call, and a missing one is logged each time.
void* OutsideTools::Function(const char* windowsName, std::unique_ptr<win::Module>& slot, bool& tried,
                             const char* symbol) {
  std::lock_guard<std::mutex> lock(mutex_);
  win::Module* module = Get(windowsName, slot, tried);
  return module == nullptr ? nullptr : SymbolLogged(*module, windowsName, symbol);
}

bool OutsideTools::RenderPdfPage(const std::u16string& pageBase, const std::u16string& pdf, int32_t& count) {
  return PdfMergeSplit(pageBase, pdf, count, 2).has_value();
}

std::optional<int> OutsideTools::PdfMergeSplit(const std::u16string& a, const std::u16string& b,
                                               int32_t& count, int mode) {
  auto fn = reinterpret_cast<decltype(&fnPdfMergeSpliteX)>(
      Function("foliosplice.dll", foliosplice_, triedFoliosplice_, "fnPdfMergeSpliteX"));
  if (fn == nullptr) return std::nullopt;
  // count goes through a local int and is written back whatever the function returns.
  int value = count;
  const int result = fn(a.c_str(), b.c_str(), &value, mode, 0);
  count = value;
  return result;
}

std::optional<bool> OutsideTools::IsImagePdf(const std::u16string& path) {
  auto fn = reinterpret_cast<decltype(&ts_IsImagePdf)>(
      Function("sealfolio.dll", sealfolio_, triedSealfolio_, "ts_IsImagePdf"));
  if (fn == nullptr) return std::nullopt;
  return fn(path.c_str(), -1) != 0;
}

void OutsideTools::LoadBridge() {
  // Takes the same mutex as Function, so a bridge call from another thread waits until this load
  // ends.
  const std::lock_guard<std::mutex> lock(mutex_);
  Get("ocrbridge.dll", ocrbridge_, triedOcrbridge_);
}

bool OutsideTools::BridgeSetInfoIniFilePath(const std::u16string& path, const char16_t* section) {
  auto fn = reinterpret_cast<decltype(&OcrbridgeSetInfoIniFilePath)>(
      Function("ocrbridge.dll", ocrbridge_, triedOcrbridge_, "OcrbridgeSetInfoIniFilePath"));
  if (fn == nullptr) return false;
  // The function's return is ignored; true only means it was reached and called.
  fn(path.c_str(), section);
  return true;
}

bool OutsideTools::BridgeSetFileTmpPath(const std::u16string& path) {
  auto fn = reinterpret_cast<decltype(&OcrbridgeSetFileTmpPath)>(
      Function("ocrbridge.dll", ocrbridge_, triedOcrbridge_, "OcrbridgeSetFileTmpPath"));
  if (fn == nullptr) return false;
  fn(path.c_str(), 0);
  return true;
}

bool OutsideTools::BridgeSetTocrPath(const std::u16string& path) {
  auto fn = reinterpret_cast<decltype(&OcrbridgeSetTocrPath)>(
      Function("ocrbridge.dll", ocrbridge_, triedOcrbridge_, "OcrbridgeSetTocrPath"));
  if (fn == nullptr) return false;
  fn(path.c_str(), 0);
  return true;
}

bool OutsideTools::BridgeSetHwnd(void* window) {
  auto fn =
      reinterpret_cast<decltype(&SetHWND)>(Function("ocrbridge.dll", ocrbridge_, triedOcrbridge_, "SetHWND"));
  if (fn == nullptr) return false;
  fn(window);
  return true;
}

std::optional<int32_t> OutsideTools::ImageOcr(const std::u16string& output, const std::u16string& input,
                                              int32_t engine, int32_t languageIndex,
                                              const char16_t* languageCode, const OcrOptions* options,
                                              int32_t inputNumber, int32_t inputTotal) {
  auto fn = reinterpret_cast<decltype(&fnImageOcr)>(
      Function("ocrbridge.dll", ocrbridge_, triedOcrbridge_, "fnImageOcr"));
  if (fn == nullptr) return std::nullopt;
  return fn(output.c_str(), input.c_str(), engine, languageIndex, languageCode, options, inputNumber,
            inputTotal);
}

std::optional<int> OutsideTools::SealPdf(const std::u16string& path, const std::u16string& openPassword,
                                         const std::u16string& permissionPassword, int keyBits,
                                         int permissions) {
  auto fn = reinterpret_cast<decltype(&fnSealfolio)>(
      Function("sealfolio.dll", sealfolio_, triedSealfolio_, "fnSealfolio"));
  if (fn == nullptr) return std::nullopt;
  // path is passed as both source and destination, which is what makes the encryption in place.
  return fn(path.c_str(), path.c_str(), openPassword.c_str(), permissionPassword.c_str(), keyBits,
            permissions, 0);
}

std::optional<int32_t> OutsideTools::RemoveFormLines(const std::u16string& in, const std::u16string& out) {
  auto fn = reinterpret_cast<decltype(&ImageGetFrame)>(
      Function("imgframe.dll", imgframe_, triedImgframe_, "ImageGetFrame"));
  if (fn == nullptr) return std::nullopt;
  return fn(in.c_str(), out.c_str(), 255, 255, 255, 0, 0);
}

std::optional<int> OutsideTools::PeelBackground(const std::u16string& path, int strength) {
  // Loaded for the one call and freed right after it, not kept as the other libraries are.
  win::Module tintpeel;
  if (!LoadLogged(tintpeel, "tintpeel.dll", programFolder_)) return std::nullopt;
  auto fn = reinterpret_cast<decltype(&TransFormatCMYK_K)>(
      SymbolLogged(tintpeel, "tintpeel.dll", "TransFormatCMYK_K"));
  if (fn == nullptr) return std::nullopt;
  return fn(path.c_str(), path.c_str(), strength);
}

// The && chain stops at the first missing symbol, leaving the rest unbound, and returns
// std::nullopt. Each bind locks mutex_ on its own, so other calls may run between the binds.
std::optional<OutsideTools::PageprobeCalls> OutsideTools::Pageprobe() {
  PageprobeCalls calls;
  auto bind = [&](auto& slot, const char* symbol) {
    // The cast type comes from the slot's declared type, so each pointer takes the type from its
    // header.
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
        Function("pageprobe.dll", pageprobe_, triedPageprobe_, symbol));
    return slot != nullptr;
  };
  const bool bound = bind(calls.init, "vtlImageAnalyInitW") && bind(calls.load, "vtlImageAnaly_LoadW") &&
                     bind(calls.skew, "vtlGetImageSkewAngle") && bind(calls.layout, "vtlLayoutCalc") &&
                     bind(calls.textSize, "vtlGetTextBlockSize") &&
                     bind(calls.imageSize, "vtlGetImageBlockSize") && bind(calls.text, "vtlGetTextBlock") &&
                     bind(calls.image, "vtlGetImageBlock") && bind(calls.clear, "vtlImageAnaly_Clear");
  if (!bound) return std::nullopt;
  return calls;
}

std::optional<int32_t> OutsideTools::KvLayoutInfo(int32_t* left, int32_t* right, int32_t* top,
                                                  int32_t* bottom, int32_t* type, int32_t capacity,
                                                  int32_t languageIndex, const std::u16string& path) {
  auto fn = reinterpret_cast<decltype(&fnKvLayoutInfo)>(
      Function("kvocr.dll", kvocr_, triedKvocr_, "fnKvLayoutInfo"));
  if (fn == nullptr) return std::nullopt;
  return fn(left, right, top, bottom, type, capacity, languageIndex, path.c_str(), 0);
}

// Static and independent of any OutsideTools object, with its own mutex and module. Unlike Get, a
// failed load is tried again on the next call, because loaded() stays false.
std::optional<int> OutsideTools::InstallCrashReporter(const std::string& programFolder,
                                                      const char16_t* reportFolder) {
  // The reporter's handlers stay for the whole process, so the library stays loaded.
  static std::mutex mutex;
  static win::Module crashrpt;
  std::lock_guard<std::mutex> lock(mutex);
  if (!crashrpt.loaded() && !crashrpt.Load("crashrpt.dll", programFolder)) return std::nullopt;
  auto fn = crashrpt.As<decltype(&Install)>("Install");
  if (fn == nullptr) return std::nullopt;
  return fn(reportFolder, nullptr, nullptr);
}

}  // namespace vtlocr
