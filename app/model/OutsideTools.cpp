#include "OutsideTools.h"

#include "LogSystem.h"

namespace vtlocr {

win::Module* OutsideTools::Get(const char* windowsName, std::unique_ptr<win::Module>& slot, bool& tried) {
  if (!tried) {
    tried = true;
    auto module = std::make_unique<win::Module>();
    if (module->Load(windowsName, programFolder_)) {
      slot = std::move(module);
    } else {
      LogWriteA(kLogError, "load %s failed: %s", windowsName, module->error().c_str());
    }
  }
  return slot.get();
}

void* OutsideTools::Function(const char* windowsName, std::unique_ptr<win::Module>& slot, bool& tried,
                             const char* symbol) {
  std::lock_guard<std::mutex> lock(mutex_);
  win::Module* module = Get(windowsName, slot, tried);
  if (module == nullptr) return nullptr;
  void* address = module->Symbol(symbol);
  if (address == nullptr) LogWriteA(kLogError, "%s has no %s", windowsName, symbol);
  return address;
}

bool OutsideTools::RenderPdfPage(const std::u16string& pageBase, const std::u16string& pdf, int32_t& count) {
  return PdfMergeSplit(pageBase, pdf, count, 2).has_value();
}

std::optional<int> OutsideTools::PdfMergeSplit(const std::u16string& a, const std::u16string& b,
                                               int32_t& count, int mode) {
  using Fn = int (*)(const char16_t*, const char16_t*, int*, int, int);
  auto fn =
      reinterpret_cast<Fn>(Function("foliosplice.dll", foliosplice_, triedFoliosplice_, "fnPdfMergeSpliteX"));
  if (fn == nullptr) return std::nullopt;
  int value = count;
  const int result = fn(a.c_str(), b.c_str(), &value, mode, 0);
  count = value;
  return result;
}

std::optional<bool> OutsideTools::IsImagePdf(const std::u16string& path) {
  using Fn = int (*)(const char16_t*, int);
  auto fn = reinterpret_cast<Fn>(Function("sealfolio.dll", sealfolio_, triedSealfolio_, "ts_IsImagePdf"));
  if (fn == nullptr) return std::nullopt;
  return fn(path.c_str(), -1) != 0;
}

bool OutsideTools::BridgeSetInfoIniFilePath(const std::u16string& path, const char16_t* section) {
  using Fn = int (*)(const char16_t*, const char16_t*);
  auto fn = reinterpret_cast<Fn>(
      Function("ocrbridge.dll", ocrbridge_, triedOcrbridge_, "OcrbridgeSetInfoIniFilePath"));
  if (fn == nullptr) return false;
  fn(path.c_str(), section);
  return true;
}

bool OutsideTools::BridgeSetFileTmpPath(const std::u16string& path) {
  using Fn = int (*)(const char16_t*, int);
  auto fn =
      reinterpret_cast<Fn>(Function("ocrbridge.dll", ocrbridge_, triedOcrbridge_, "OcrbridgeSetFileTmpPath"));
  if (fn == nullptr) return false;
  fn(path.c_str(), 0);
  return true;
}

bool OutsideTools::BridgeSetTocrPath(const std::u16string& path) {
  using Fn = int (*)(const char16_t*, int);
  auto fn =
      reinterpret_cast<Fn>(Function("ocrbridge.dll", ocrbridge_, triedOcrbridge_, "OcrbridgeSetTocrPath"));
  if (fn == nullptr) return false;
  fn(path.c_str(), 0);
  return true;
}

bool OutsideTools::BridgeSetHwnd(void* window) {
  using Fn = void (*)(void*);
  auto fn = reinterpret_cast<Fn>(Function("ocrbridge.dll", ocrbridge_, triedOcrbridge_, "SetHWND"));
  if (fn == nullptr) return false;
  fn(window);
  return true;
}

win::Module* OutsideTools::Bridge() {
  std::lock_guard<std::mutex> lock(mutex_);
  return Get("ocrbridge.dll", ocrbridge_, triedOcrbridge_);
}

}  // namespace vtlocr
