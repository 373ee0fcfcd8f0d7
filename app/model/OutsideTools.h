// The outside libraries the program reaches by name at run time, never by linking: foliosplice (renders
// one PDF page to a BMP file, splits and merges PDFs), sealfolio (tells an image-only PDF, encrypts a PDF),
// the OCR bridge ocrbridge, the page tools imgframe (form lines), tintpeel (background), pageprobe (skew,
// orientation and blocks) and kvocr (CJK layout), and the crash reporter crashrpt. Every call of the
// program into them goes through here, with the function's type taken from the library's own header, so a
// changed export breaks the build. Each library is loaded from the program folder, then the default path,
// on first use and kept (tintpeel alone is loaded for each call and freed right after it); a missing
// library or function is logged and each call reports that it did not run.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ocrbridge.h"
#include "pageprobe.h"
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

  // Loads the bridge (and Tesseract with it) ahead of its first call, so that another thread can do it
  // while start-up goes on; a call made meanwhile waits for the load.
  void LoadBridge();

  // The bridge's set-up calls; each returns false when the bridge or the function is missing.
  bool BridgeSetInfoIniFilePath(const std::u16string& path, const char16_t* section);
  bool BridgeSetFileTmpPath(const std::u16string& path);
  bool BridgeSetTocrPath(const std::u16string& path);
  bool BridgeSetHwnd(void* window);

  // fnImageOcr of the bridge (see ocrbridge.h), or std::nullopt when the bridge or the function is missing.
  std::optional<int32_t> ImageOcr(const std::u16string& output, const std::u16string& input, int32_t engine,
                                  int32_t languageIndex, const char16_t* languageCode,
                                  const OcrOptions* options, int32_t inputNumber, int32_t inputTotal);

  // fnSealfolio(path, path, ...): encrypts the PDF at `path` in place. Returns the function's result (0
  // done), or std::nullopt when the library or the function is missing.
  std::optional<int> SealPdf(const std::u16string& path, const std::u16string& openPassword,
                             const std::u16string& permissionPassword, int keyBits, int permissions);

  // imgframe's ImageGetFrame(in, out, 255, 255, 255, 0, 0): writes the image file `in` without its form and
  // table lines, filled with white, to `out`. Returns the function's result (0 done), or std::nullopt when
  // the library or the function is missing.
  std::optional<int32_t> RemoveFormLines(const std::u16string& in, const std::u16string& out);

  // tintpeel's TransFormatCMYK_K(path, path, strength): the BMP file at `path` cleaned of its background in
  // place. The library is loaded for this one call and freed right after it. Returns the function's result
  // (0 done), or std::nullopt when the library or the function is missing.
  std::optional<int> PeelBackground(const std::u16string& path, int strength);

  // pageprobe's calls, each typed from its header. The library keeps one analysis per process: the caller
  // makes its sequence of calls (init, load, ..., clear) one at a time.
  struct PageprobeCalls {
    decltype(&vtlImageAnalyInitW) init = nullptr;
    decltype(&vtlImageAnaly_LoadW) load = nullptr;
    decltype(&vtlGetImageSkewAngle) skew = nullptr;
    decltype(&vtlLayoutCalc) layout = nullptr;
    decltype(&vtlGetTextBlockSize) textSize = nullptr;
    decltype(&vtlGetImageBlockSize) imageSize = nullptr;
    decltype(&vtlGetTextBlock) text = nullptr;
    decltype(&vtlGetImageBlock) image = nullptr;
    decltype(&vtlImageAnaly_Clear) clear = nullptr;
  };
  // All nine, or std::nullopt when the library or any of them is missing.
  std::optional<PageprobeCalls> Pageprobe();

  // kvocr's fnKvLayoutInfo(left, right, top, bottom, type, capacity, languageIndex, path, 0): the text
  // blocks of the BMP file at `path`, in the five arrays of `capacity` entries. Returns the function's
  // result (the number of blocks), or std::nullopt when the library or the function is missing.
  std::optional<int32_t> KvLayoutInfo(int32_t* left, int32_t* right, int32_t* top, int32_t* bottom,
                                      int32_t* type, int32_t capacity, int32_t languageIndex,
                                      const std::u16string& path);

  // crashrpt's Install(folder, 0, 0) from the library in `programFolder` (null folder: the temp folder). The
  // library stays loaded for the life of the process, as its handlers need. Returns the function's result,
  // or std::nullopt when the library or the function is missing.
  static std::optional<int> InstallCrashReporter(const std::string& programFolder,
                                                 const char16_t* reportFolder);

  const std::string& programFolder() const { return programFolder_; }

 private:
  win::Module* Get(const char* windowsName, std::unique_ptr<win::Module>& slot, bool& tried);
  void* Function(const char* windowsName, std::unique_ptr<win::Module>& slot, bool& tried,
                 const char* symbol);

  std::string programFolder_;
  std::mutex mutex_;
  std::unique_ptr<win::Module> foliosplice_, sealfolio_, ocrbridge_, imgframe_, pageprobe_, kvocr_;
  bool triedFoliosplice_ = false, triedSealfolio_ = false, triedOcrbridge_ = false, triedImgframe_ = false,
       triedPageprobe_ = false, triedKvocr_ = false;
};

}  // namespace vtlocr
