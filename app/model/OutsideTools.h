// The outside libraries the program reaches by name at run time, never by linking: foliosplice (renders
// one PDF page to a BMP file), sealfolio (tells an image-only PDF) and the
// set-up calls of the OCR bridge ocrbridge. Each is loaded from the program folder, then the default path,
// on first use; a missing library or function is logged once and each call reports that it did not run.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "win/module.h"

namespace vtlocr {

class OutsideTools {
 public:
  explicit OutsideTools(std::string programFolder) : programFolder_(std::move(programFolder)) {}

  // fnPdfMergeSpliteX(pageBase, pdf, &count, 2, 0): renders page `count` of `pdf` to pageBase<count>.bmp
  // and leaves the PDF's page count in `count`. Returns false (count unchanged) when the library is missing.
  bool RenderPdfPage(const std::u16string& pageBase, const std::u16string& pdf, int32_t& count);

  // fnPdfMergeSpliteX(a, b, &count, mode, 0): mode 1 merges b<1..count>.pdf into a, mode 2 with count 0
  // splits b into a<p>.pdf and leaves the page count in `count`. Returns the function's result (0 done),
  // or std::nullopt (count unchanged) when the library is missing.
  std::optional<int> PdfMergeSplit(const std::u16string& a, const std::u16string& b, int32_t& count,
                                   int mode);

  // ts_IsImagePdf(path, -1) != 0, or std::nullopt when the library is missing.
  std::optional<bool> IsImagePdf(const std::u16string& path);

  // The bridge's set-up calls; each returns false when the bridge or the function is missing.
  bool BridgeSetInfoIniFilePath(const std::u16string& path, const char16_t* section);
  bool BridgeSetFileTmpPath(const std::u16string& path);
  bool BridgeSetTocrPath(const std::u16string& path);
  bool BridgeSetHwnd(void* window);

  // The loaded bridge for the workers that call fnImageOcr, or nullptr when it is missing.
  win::Module* Bridge();

  const std::string& programFolder() const { return programFolder_; }

 private:
  win::Module* Get(const char* windowsName, std::unique_ptr<win::Module>& slot, bool& tried);
  void* Function(const char* windowsName, std::unique_ptr<win::Module>& slot, bool& tried,
                 const char* symbol);

  std::string programFolder_;
  std::mutex mutex_;
  std::unique_ptr<win::Module> foliosplice_, sealfolio_, ocrbridge_;
  bool triedFoliosplice_ = false, triedSealfolio_ = false, triedOcrbridge_ = false;
};

}  // namespace vtlocr
