// Engines in libraries of the suite, loaded by name beside the bridge: engine 11 `kvsdk` (KVOCRInit,
// KVOCRRecognizeFile, KVOCRTerm) and engine 33 `textmill` (fnNivra). Each page is handed over as a
// temporary BMP file and the engine's UTF-16 result file is read back; both files are removed afterwards.
#pragma once

#include <string>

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

  // Loads the library and finds its functions. Returns false when the library or a function is missing or
  // the language index is out of range.
  bool Start() override;

  bool Recognise(const imaging::Image& page, PageText& text) override;

  // The code page of the engine's script, for the PDF's character items.
  uint32_t CodePage() const;

 private:
  bool RunKvsdk(const std::string& image, const std::string& result);
  bool RunTextmill(const std::string& image, const std::string& result);

  Kind kind_;
  int languageIndex_;
  std::string tempFolder_;
  std::string tempPrefix_;
  bool pagesDeskewed_;
  win::Module module_;
};

}  // namespace ocrbridge
