// Tesseract recognition and orientation detection.
#include "TesseractEngine.h"

#include <malloc.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "BlankWordInk.h"
#include "LoneWordContext.h"
#include "RuleStrokes.h"
#include "leptpix/LeptonicaPix.h"
#include "tesskit/Tesskit.h"
#include "win/codepage.h"

namespace ocrbridge {

using leptpix::BinaryPixOf;
using leptpix::GreyPixOf;
using leptpix::PixPtr;
namespace {

// One initialised Tesseract instance and what it was initialised with.
struct KeptEngine {
  std::unique_ptr<tesseract::TessBaseAPI> api;
  std::string dataFolder;
  std::string language;
};

// The kept engines live until the process ends or the bridge is unloaded. Each page worker has a
// recogniser and an orientation detector of its own; a worker only ever touches its own slots. The slots
// hold plain pointers, not static objects: Tesseract's own cache of word lists is a static object made
// during the first Init, so it would be destroyed before a static holder made earlier, and the engine's
// release would then lose the lists it hands back. ReleaseKeptEngines frees them instead, registered to run
// before that cache goes.
using EngineSlots = std::array<std::atomic<KeptEngine*>, kMaxWorkers>;

EngineSlots& RecogniserSlots() {
  static EngineSlots slots{};
  return slots;
}

EngineSlots& OrientationSlots() {
  static EngineSlots slots{};
  return slots;
}

KeptEngine& Slot(EngineSlots& slots, int worker) {
  std::atomic<KeptEngine*>& slot = slots[static_cast<size_t>(std::clamp(worker, 0, kMaxWorkers - 1))];
  if (slot.load() == nullptr) slot.store(new KeptEngine());
  return *slot.load();
}

KeptEngine& RecogniserSlot(int worker) { return Slot(RecogniserSlots(), worker); }
KeptEngine& OrientationSlot(int worker) { return Slot(OrientationSlots(), worker); }

void ReleaseKeptEngines() {
  for (EngineSlots* slots : {&RecogniserSlots(), &OrientationSlots()}) {
    for (std::atomic<KeptEngine*>& slot : *slots) delete slot.exchange(nullptr);
  }
}

// Tesseract runs parts of its recognition on OpenMP threads of its own; the bridge's parallelism comes
// from pages, so each thread that runs an engine keeps Tesseract to itself (no active parallel level),
// whatever the user's environment says.
void KeepTesseractOnThisThread() { tesskit::KeepOnThisThread(); }

// A symbol of blanks only (or none at all).
bool IsBlank(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0'; });
}

// Grey levels below it are ink when the characters of a word are found in the page.
constexpr int kInkLevel = 128;

// A word's place: its line, its first glyph, its glyph count and Tesseract's box of the word.
struct WordPlace {
  size_t line;  // index in the page's lines
  size_t first;
  size_t count = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The word's characters on their ink.
void FitCharactersToInk(PIX* binary, const WordPlace& word, PageText& text) {
  FitGlyphsToInk(binary, word.left, word.top, word.right, word.bottom,
                 std::span(text.lines[word.line].glyphs).subspan(word.first, word.count));
}

// Makes `slot` hold an engine for (dataFolder, language), initialising a new one when it holds another.
tesseract::TessBaseAPI* Acquire(KeptEngine& slot, const std::string& dataFolder,
                                const std::string& language) {
  if (slot.api && slot.dataFolder == dataFolder && slot.language == language) return slot.api.get();
  slot.api.reset();
  std::unique_ptr<tesseract::TessBaseAPI> api = tesskit::NewEngine(dataFolder, language);
  if (!api) return nullptr;
  // Registered after each Init: exit handlers run in reverse order, so the engines are freed (at exit, or
  // when the bridge is unloaded) while every static Tesseract made so far is still alive.
  std::atexit(ReleaseKeptEngines);
  slot.api = std::move(api);
  slot.dataFolder = dataFolder;
  slot.language = language;
  return slot.api.get();
}

// Owns a text that Tesseract allocated with new[].
struct TessText {
  explicit TessText(char* text) : text(text) {}
  ~TessText() { delete[] text; }
  TessText(const TessText&) = delete;
  TessText& operator=(const TessText&) = delete;
  char* text;
};

}  // namespace

TesseractEngine::TesseractEngine(std::string engineFolder, std::string language, int worker)
    : engineFolder_(std::move(engineFolder)), language_(std::move(language)), worker_(worker) {}

bool TesseractEngine::IsValidLanguage(const std::string& language) {
  if (language.empty() || language.size() > 32) return false;
  for (char c : language) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '+';
    if (!ok) return false;
  }
  return language.front() != '+' && language.back() != '+';
}

std::optional<std::string> TesseractEngine::DataFolderFor(const std::string& engineFolder,
                                                          const std::string& language) {
  return tesskit::DataFolderFor(engineFolder, language);
}

bool TesseractEngine::Start() {
  if (!IsValidLanguage(language_)) return false;
  std::optional<std::string> folder = DataFolderFor(engineFolder_, language_);
  return folder && Acquire(RecogniserSlot(worker_), *folder, language_) != nullptr;
}

bool TesseractEngine::Recognise(const imaging::Image& page, PageText& text) {
  text.lines.clear();
  if (!Start()) return false;
  tesseract::TessBaseAPI* api = RecogniserSlot(worker_).api.get();
  KeepTesseractOnThisThread();
  // A 1-bit page goes to Tesseract as it is: its grey copy holds only black and white, which Tesseract
  // would threshold back into the same bits. The ink, where the characters of a word are found, is the
  // page thresholded.
  PixPtr grey = page.BitsPerPixel() == 1 ? nullptr : GreyPixOf(page);
  PixPtr binary = grey ? leptpix::ThresholdToBinary(grey.get(), kInkLevel) : BinaryPixOf(page, kInkLevel);
  if (!binary) return false;
  // Full page layout analysis, as the tesseract command does (the library's default is one text block).
  api->SetPageSegMode(tesseract::PSM_AUTO);
  api->SetImage(grey ? grey.get() : binary.get());
  // Tesseract works on a copy of its own: the grey copy goes now rather than stay beside it for the
  // page's whole recognition.
  grey.reset();
  api->SetSourceResolution(page.XDpi());
  const bool recognised = api->Recognize(nullptr) == 0;
  std::unique_ptr<tesseract::ResultIterator> it(recognised ? api->GetIterator() : nullptr);
  if (recognised && it) {
    constexpr auto kSymbol = tesseract::RIL_SYMBOL;
    TextLine* line = nullptr;
    bool lineStarts = true;   // the next character read starts a line
    bool wordStarts = false;  // a word whose first symbols were blanks starts at its next character
    std::vector<WordPlace> words;
    std::vector<BlankWord> blanks;
    int baseX1 = 0, baseY1 = 0, baseX2 = 0, baseY2 = 0;
    int lineLeft = 0, lineTop = 0, lineRight = 0, lineBottom = 0;
    bool hasBaseline = false;
    it->Begin();
    do {
      if (it->Empty(kSymbol)) continue;
      if (line == nullptr || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
        lineStarts = true;
        // Only a baseline that runs across the page places the glyphs: for a line Tesseract reads as set
        // vertically (a column of aligned line ends can pass for one) it runs down the page, and its height
        // at a glyph lies anywhere, hundreds of thousands of pixels off the page.
        hasBaseline = it->Baseline(tesseract::RIL_TEXTLINE, &baseX1, &baseY1, &baseX2, &baseY2) &&
                      std::abs(baseY2 - baseY1) < std::abs(baseX2 - baseX1);
        it->BoundingBox(tesseract::RIL_TEXTLINE, &lineLeft, &lineTop, &lineRight, &lineBottom);
      }
      TessText symbol(it->GetUTF8Text(kSymbol));
      if (symbol.text == nullptr) continue;
      Glyph glyph;
      glyph.text = win::Utf8ToUtf16(symbol.text);
      glyph.startsWord = it->IsAtBeginningOf(tesseract::RIL_WORD) || wordStarts;
      const bool endsParagraph = it->IsAtFinalElement(tesseract::RIL_PARA, kSymbol);
      // Tesseract reads a table's horizontal rule as a word of one blank: no character, and a line of
      // nothing else is no line (an empty line stays empty).
      if (IsBlank(glyph.text)) {
        if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
          BlankWord& blank = blanks.emplace_back(BlankWord{0, 0, 0, 0, text.lines.size()});
          it->BoundingBox(tesseract::RIL_WORD, &blank.left, &blank.top, &blank.right, &blank.bottom);
        }
        wordStarts = glyph.startsWord;
        if (endsParagraph && line != nullptr && !lineStarts) line->endsParagraph = true;
        continue;
      }
      wordStarts = false;
      if (lineStarts) {
        line = &text.lines.emplace_back();
        lineStarts = false;
      }
      it->BoundingBox(kSymbol, &glyph.left, &glyph.top, &glyph.right, &glyph.bottom);
      glyph.baseline = glyph.bottom;
      if (hasBaseline) {
        glyph.baseline = tesskit::BaselineUnder(glyph.left, glyph.right, baseX1, baseY1, baseX2, baseY2,
                                                lineTop, lineBottom);
      }
      const size_t lineIndex = text.lines.size() - 1;
      if (glyph.startsWord || words.empty() || words.back().line != lineIndex) {
        WordPlace& word = words.emplace_back(WordPlace{lineIndex, line->glyphs.size()});
        it->BoundingBox(tesseract::RIL_WORD, &word.left, &word.top, &word.right, &word.bottom);
      }
      ++words.back().count;
      if (glyph.startsWord && !line->text.empty()) line->text += u' ';
      line->text += glyph.text;
      line->glyphs.push_back(std::move(glyph));
      if (endsParagraph) line->endsParagraph = true;
    } while (it->Next(kSymbol));
    for (const WordPlace& word : words) FitCharactersToInk(binary.get(), word, text);
    // The page's results go before its lone words are read again, each on an image of its own.
    it.reset();
    api->Clear();
    ReadInkOfBlankWords(*api, page, binary.get(), blanks, text.lines);
    ReadLoneWordsInContext(*api, page, binary.get(), text.lines);
    LeaveRulesOutOfLayer(binary.get(), text.lines);
  }
  it.reset();
  api->Clear();
  return recognised;
}

void FitGlyphsToInk(PIX* binary, int left, int top, int right, int bottom, std::span<Glyph> glyphs) {
  std::vector<tesskit::CharacterSpan> spans;
  for (const Glyph& glyph : glyphs) spans.push_back({glyph.left, glyph.right});
  tesskit::FitCharactersToInk(binary, left, top, right, bottom, spans);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    glyphs[i].left = spans[i].left;
    glyphs[i].right = spans[i].right;
  }
}

namespace {

// The orientation detector of page worker `worker`, loaded on first use; null without its data.
tesseract::TessBaseAPI* OrientationDetector(const std::string& engineFolder, int worker) {
  std::optional<std::string> folder = TesseractEngine::DataFolderFor(engineFolder, "osd");
  return folder ? Acquire(OrientationSlot(worker), *folder, "osd") : nullptr;
}

}  // namespace

bool TesseractEngine::StartOrientation(const std::string& engineFolder, int worker) {
  return OrientationDetector(engineFolder, worker) != nullptr;
}

void TesseractEngine::ReleaseOrientation(int worker) {
  KeptEngine& slot = OrientationSlot(worker);
  if (!slot.api) return;
  slot.api.reset();
  // The detector is many small blocks, which the allocator would otherwise keep for the process.
  malloc_trim(0);
}

bool TesseractEngine::DetectOrientation(const std::string& engineFolder, PIX* grey, int& clockwise,
                                        int worker) {
  clockwise = 0;
  if (grey == nullptr) return false;
  tesseract::TessBaseAPI* api = OrientationDetector(engineFolder, worker);
  if (api == nullptr) return false;
  const std::optional<int> turn = tesskit::UprightTurn(*api, grey);
  if (!turn) return false;
  clockwise = *turn;
  return true;
}

}  // namespace ocrbridge
