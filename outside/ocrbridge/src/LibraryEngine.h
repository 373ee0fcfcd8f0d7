// Engines in libraries of the suite, loaded by name beside the code that runs them: engine 11 `kvsdk`
// (KVOCRInit once, KVOCRRecognizeFile for each page, KVOCRTerm at the end) and engine 33 `textmill`
// (fnNivra). Each page is handed over as a temporary BMP file and the engine's UTF-16 result file is read
// back; both files are removed afterwards. The libraries keep one engine per process: the bridge runs this
// class in its worker program (EngineWorker), one process for each page worker.
#pragma once

#include <string>
#include <thread>

#include "OcrEngine.h"
#include "win/module.h"

namespace ocrbridge {

class LibraryEngine : public OcrEngine {
 public:
  enum class Kind { kKvsdk, kTextmill };

  // `languageIndex` chooses kvsdk's language (0 English, 1 GB, 2 BIG5, 3 JPN, 4 KOREA); textmill ignores
  // it. Temporary files go to `tempFolder` (with a trailing '/') under names starting with `tempPrefix`.
  // `pagesDeskewed`: the job straightens every page before it is read, so kvsdk need not measure its skew
  // again (see StraightCopy).
  LibraryEngine(Kind kind, int languageIndex, std::string tempFolder, std::string tempPrefix,
                bool pagesDeskewed = false);

  // Ends the SDK's engine when Start began one.
  ~LibraryEngine() override;
  LibraryEngine(const LibraryEngine&) = delete;
  LibraryEngine& operator=(const LibraryEngine&) = delete;

  // Loads the library, finds its functions and starts kvsdk's engine with the language's settings. Returns
  // false when the library or a function is missing, the language index is out of range or the engine
  // does not start.
  bool Start() override;

  bool Recognise(const imaging::Image& page, PageText& text) override;
  // As Recognise, but the page's pixels (and those of a straightened copy) go once the engine's image file
  // is written, instead of staying beside the engine's own copies while it reads; the characters' places
  // are then drawn in to the ink of the pixels loaded back from that file, which holds them exactly. The
  // page is left empty.
  bool RecogniseReleasing(imaging::Image& page, PageText& text);

  // The code page of the script of engine `kind` in language `languageIndex`, for the PDF's character
  // items.
  static uint32_t CodePageOf(Kind kind, int languageIndex);

  // True when engine `kind` reads language `languageIndex` in the Latin script (kvsdk's English), so that
  // its pages may be told upright without the orientation detector (PagePreparer::UprightLatinText).
  static bool ReadsLatinScript(Kind kind, int languageIndex);

 private:
  // Has the line recogniser of kvsdk's language (rowsplit's for CJK, alpha20 for English) load its model now
  // (see LibraryEngine.cpp).
  void LoadLineModel(const std::string& sdkFolder);
  // Waits for the thread on which LoadLineModel runs.
  void JoinLineModelLoader();
  // Recognise; `release`, when given, is `page`, whose pixels may go once written.
  bool RecognisePage(const imaging::Image& page, imaging::Image* release, PageText& text);
  // Runs kvsdk on the page's file; `blank` tells a page on which it found nothing to read.
  bool RunKvsdk(const std::string& image, const std::string& result, bool& blank);
  bool RunTextmill(const std::string& image, const std::string& result);

  Kind kind_;
  int languageIndex_;
  std::string tempFolder_;
  std::string tempPrefix_;
  bool pagesDeskewed_;
  bool kvsdkStarted_ = false;
  win::Module module_;
  win::Module lineRecogniser_;  // kvsdk's own, loaded ahead of it (LoadLineModel)
  // Runs LoadLineModel from the engine's start, beside the first page's opening and layout by the SDK: the
  // recogniser, which both threads call, runs its calls one at a time. Joined when the engine goes.
  std::thread lineModelLoader_;
};

}  // namespace ocrbridge
