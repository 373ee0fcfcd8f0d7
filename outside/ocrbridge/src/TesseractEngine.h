// Engine 0: Tesseract through libtesseract, with the language data of the engine folder. Each page worker
// of a call has its own engines (a recogniser for the language and data folder, and the orientation
// detector), kept for the next call, as loading the data costs more than a page; the bridge serves one call
// at a time. Tesseract runs on the calling thread only, without OpenMP threads of its own.
#pragma once

#include <leptonica/allheaders.h>

#include <optional>
#include <span>
#include <string>

#include "OcrEngine.h"
#include "PageText.h"

namespace ocrbridge {

// Sets the glyphs of one word (in reading order) on the ink of `binary` (1 bit per pixel, 1 for ink) inside
// Tesseract's box of the word (right and bottom exclusive), as tesskit::FitCharactersToInk does.
void FitGlyphsToInk(PIX* binary, int left, int top, int right, int bottom, std::span<Glyph> glyphs);

// The most page workers a call can have; each has engines of its own.
inline constexpr int kMaxWorkers = 64;

class TesseractEngine : public OcrEngine {
 public:
  // `engineFolder` as OcrbridgeSetTocrPath gave it (empty: Tesseract's own data folder); `language` a
  // Tesseract language code; `worker` the page worker (0 to kMaxWorkers - 1) whose engine this is.
  TesseractEngine(std::string engineFolder, std::string language, int worker = 0);

  // Loads the language data (or reuses the engine kept from the last call). Returns false when the data
  // is missing or cannot be loaded.
  bool Start() override;

  bool Recognise(const imaging::Image& page, PageText& text) override;

  // The folder that holds "<language>.traineddata" for this engine folder: its "tessdata" subfolder, else
  // the folder itself; std::nullopt when neither holds the file. An empty engine folder gives an empty
  // string (Tesseract's own folder).
  static std::optional<std::string> DataFolderFor(const std::string& engineFolder,
                                                  const std::string& language);

  // Loads the orientation detector of page worker `worker` ahead of its first page (or keeps the one it
  // has). Returns false when the orientation data is missing or cannot be loaded.
  static bool StartOrientation(const std::string& engineFolder, int worker);
  // Frees the orientation detector of page worker `worker` (some 30 MB), once the worker has no page left
  // to turn, and hands the memory freed back to the system. The next call that needs it loads it again.
  static void ReleaseOrientation(int worker);

  // Detects the orientation of the grey page `grey` with Tesseract's orientation data ("osd"). On success
  // sets `clockwise` to the clockwise turn (0, 90, 180 or 270 degrees) that makes the page upright and
  // returns true; returns false (clockwise 0) when the data is missing or the page shows too little text to
  // tell.
  static bool DetectOrientation(const std::string& engineFolder, PIX* grey, int& clockwise, int worker = 0);

  // A language code Tesseract can take: 1 to 32 letters, digits, '_' or '+' (several languages).
  static bool IsValidLanguage(const std::string& language);

 private:
  std::string engineFolder_;
  std::string language_;
  int worker_;
};

}  // namespace ocrbridge
