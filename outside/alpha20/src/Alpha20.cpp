// alpha20: Latin-script recognition of text blocks through Tesseract's English model.
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kvexchange.h"
#include "leptpix/LeptonicaPix.h"
#include "recordlists/DeleteList.h"
#include "tesskit/LoneWords.h"
#include "tesskit/Tesskit.h"
#include "win/codepage.h"

namespace kvx {
namespace {

using leptpix::PixPtr;

constexpr char kLanguage[] = "eng";
constexpr char kOrientationData[] = "osd";
constexpr int kBorder = 16;
constexpr int kResolution = 300;
constexpr int32_t kTypeLetter = 'S';
constexpr uint16_t kUnknownCode = '?';
constexpr uint16_t kUnknownDistance = 999;

// The library's engines (tesskit's kept ones) serve every call of the process: the calls that use them run
// one at a time. The OCR bridge's worker loads the English model on a thread of its own (a recognition of a
// blank block) while the SDK opens and lays out the page; the SDK's first call here waits for that load.
std::mutex& CallLock() {
  static std::mutex lock;
  return lock;
}

// The distance of a Tesseract confidence (0 to 100): the SDK takes up to 100 as sure and from 127 as
// wrong, so confidences of 84 and more are sure and below 80 wrong.
uint16_t DistanceOf(float confidence) {
  const float clamped = std::clamp(confidence, 0.0f, 100.0f);
  return static_cast<uint16_t>(std::lround((100.0f - clamped) * 6.25f));
}

// The Windows-1252 code of the first character of `text`; nothing when the code page lacks it.
std::optional<uint16_t> CodeOf(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  const std::optional<std::string> bytes =
      win::FromUtf16(std::u16string_view(text).substr(0, 1), win::kCodePageWestern, win::OnInvalid::kFail);
  if (!bytes || bytes->size() != 1) return std::nullopt;
  return static_cast<uint8_t>((*bytes)[0]);
}

std::optional<uint16_t> CodeOf(const char* utf8) {
  if (utf8 == nullptr) return std::nullopt;
  return CodeOf(win::Utf8ToUtf16(utf8));
}

int16_t Short(int value) { return static_cast<int16_t>(std::clamp(value, 0, 32767)); }

void DeleteLines(_lineinfoeng* lines) {
  recordlists::DeleteList(lines, [](_lineinfoeng& line) {
    recordlists::DeleteList(line.words, [](_wordinfoeng& word) { recordlists::DeleteList(word.chars); });
  });
}

void FreeRegions(_regioninfoeng* regions) {
  recordlists::DeleteList(regions, [](_regioninfoeng& region) { DeleteLines(region.lines); });
}

_charinfoeng* NewChar(tesseract::ResultIterator& it, int dx, int dy) {
  auto* info = new _charinfoeng{};
  int left = 0, top = 0, right = 0, bottom = 0;
  it.BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom);
  info->left = Short(dx + left);
  info->top = Short(dy + top);
  info->right = Short(dx + right - 1);
  info->bottom = Short(dy + bottom - 1);
  info->type = kTypeLetter;
  std::unique_ptr<char[]> best(it.GetUTF8Text(tesseract::RIL_SYMBOL));
  const std::optional<uint16_t> code = CodeOf(best.get());
  info->codes[0] = code.value_or(kUnknownCode);
  info->distance = code ? DistanceOf(it.Confidence(tesseract::RIL_SYMBOL)) : kUnknownDistance;
  info->candidateCount = 1;
  tesseract::ChoiceIterator choices(it);
  do {
    if (info->candidateCount >= kMaxCandidates) break;
    const std::optional<uint16_t> alternative = CodeOf(choices.GetUTF8Text());
    const auto end = info->codes + info->candidateCount;
    if (alternative && std::find(info->codes, end, *alternative) == end)
      info->codes[info->candidateCount++] = *alternative;
  } while (choices.Next());
  return info;
}

// Replaces the words of `line` by `glyphs` (a line read again, in pixels of the framed block that is
// (dx, dy) on the page), one word from each glyph that starts one; the line's box takes them in.
void SetLineWords(_lineinfoeng& line, const tesskit::ReadLine& glyphs, int dx, int dy) {
  recordlists::DeleteList(line.words, [](_wordinfoeng& word) { recordlists::DeleteList(word.chars); });
  line.words = nullptr;
  _wordinfoeng** wordTail = &line.words;
  _wordinfoeng* word = nullptr;
  _charinfoeng** charTail = nullptr;
  for (const tesskit::ReadGlyph& glyph : glyphs) {
    if (word == nullptr || glyph.startsWord) {
      word = new _wordinfoeng{};
      word->spacesBefore = line.words == nullptr ? 0 : 1;
      *wordTail = word;
      wordTail = &word->next;
      charTail = &word->chars;
    }
    if (word->charCount == INT16_MAX) continue;
    auto* info = new _charinfoeng{};
    info->left = Short(dx + glyph.left);
    info->top = Short(dy + glyph.top);
    info->right = Short(dx + glyph.right - 1);
    info->bottom = Short(dy + glyph.bottom - 1);
    info->type = kTypeLetter;
    const std::optional<uint16_t> code = CodeOf(glyph.text);
    info->codes[0] = code.value_or(kUnknownCode);
    info->distance = code ? DistanceOf(glyph.confidence) : kUnknownDistance;
    info->candidateCount = 1;
    *charTail = info;
    charTail = &info->next;
    ++word->charCount;
    line.left = std::min(line.left, info->left);
    line.top = std::min(line.top, info->top);
    line.right = std::max(line.right, info->right);
    line.bottom = std::max(line.bottom, info->bottom);
  }
}

// Unlinks `line` from `region`'s lines and frees it; false when the region does not hold it.
bool RemoveLine(_regioninfoeng& region, _lineinfoeng* line) {
  _lineinfoeng** link = &region.lines;
  while (*link != nullptr && *link != line) link = &(*link)->next;
  if (*link == nullptr) return false;
  *link = line->next;
  line->next = nullptr;
  DeleteLines(line);
  --region.lineCount;
  return true;
}

// A line read in a block, its characters in page pixels, with its record and its region's.
struct PageLine {
  tesskit::ReadLine glyphs;
  _lineinfoeng* record = nullptr;
  _regioninfoeng* region = nullptr;
  bool firstOfBlock = false;
};

// Recognises one block of the page into a new region record (page coordinates); its lines, as read, are
// added to `pageLines`.
_regioninfoeng* RecogniseBlock(tesseract::TessBaseAPI& api, PIX* page, const _recblockeng& block,
                               std::vector<PageLine>& pageLines) {
  auto* region = new _regioninfoeng{};
  PixPtr cut = leptpix::ClipPix(page, block.left, block.top, block.right, block.bottom);
  if (!cut) return region;
  PixPtr framed(pixAddBorder(cut.get(), kBorder, 0));
  if (!framed) return region;
  pixSetResolution(framed.get(), kResolution, kResolution);
  api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
  api.SetImage(framed.get());
  api.SetSourceResolution(kResolution);
  if (api.Recognize(nullptr) != 0) {
    api.Clear();
    return region;
  }
  const int dx = std::max<int>(block.left, 0) - kBorder, dy = std::max<int>(block.top, 0) - kBorder;
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  _lineinfoeng** lineTail = &region->lines;
  _wordinfoeng** wordTail = nullptr;
  _charinfoeng** charTail = nullptr;
  _lineinfoeng* line = nullptr;
  _wordinfoeng* word = nullptr;
  // The characters of the word being read and its box in the framed block: when the word is complete,
  // its characters are set on its ink, as Tesseract's own character boxes are approximate.
  std::vector<_charinfoeng*> wordChars;
  // Each line's characters as read (in the framed block) and their records, for its lone words.
  std::vector<tesskit::ReadLine> readLines;
  std::vector<std::vector<_charinfoeng*>> lineChars;
  std::vector<_lineinfoeng*> lineRecords;
  int baseX1 = 0, baseY1 = 0, baseX2 = 0, baseY2 = 0;
  int lineTop = 0, lineBottom = 0;  // the line's box in the framed block
  bool hasBaseline = false;
  int wordLeft = 0, wordTop = 0, wordRight = 0, wordBottom = 0;
  auto fitWord = [&]() {
    std::vector<tesskit::CharacterSpan> spans;
    for (const _charinfoeng* info : wordChars) spans.push_back({info->left - dx, info->right + 1 - dx});
    tesskit::FitCharactersToInk(framed.get(), wordLeft, wordTop, wordRight, wordBottom, spans);
    for (size_t i = 0; i < wordChars.size(); ++i) {
      wordChars[i]->left = Short(dx + spans[i].left);
      wordChars[i]->right = Short(dx + spans[i].right - 1);
    }
    wordChars.clear();
  };
  if (it && !it->Empty(tesseract::RIL_SYMBOL)) {
    do {
      if (line == nullptr || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
        if (region->lineCount == INT16_MAX) break;
        line = new _lineinfoeng{};
        *lineTail = line;
        lineTail = &line->next;
        ++region->lineCount;
        int left = 0, top = 0, right = 0, bottom = 0;
        it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
        lineTop = top;
        lineBottom = bottom;
        // Only a baseline that runs across the block places the characters.
        hasBaseline = it->Baseline(tesseract::RIL_TEXTLINE, &baseX1, &baseY1, &baseX2, &baseY2) &&
                      std::abs(baseY2 - baseY1) < std::abs(baseX2 - baseX1);
        readLines.emplace_back();
        lineChars.emplace_back();
        lineRecords.push_back(line);
        line->left = Short(dx + left);
        line->top = Short(dy + top);
        line->right = Short(dx + right - 1);
        line->bottom = Short(dy + bottom - 1);
        wordTail = &line->words;
        word = nullptr;
      }
      if (word == nullptr || it->IsAtBeginningOf(tesseract::RIL_WORD)) {
        const bool firstInLine = word == nullptr;
        fitWord();
        it->BoundingBox(tesseract::RIL_WORD, &wordLeft, &wordTop, &wordRight, &wordBottom);
        word = new _wordinfoeng{};
        *wordTail = word;
        wordTail = &word->next;
        word->spacesBefore = firstInLine ? 0 : 1;
        charTail = &word->chars;
      }
      if (word->charCount == INT16_MAX) continue;
      _charinfoeng* info = NewChar(*it, dx, dy);
      // Tesseract's character box may reach past its line's: the line takes its characters in.
      line->left = std::min(line->left, info->left);
      line->top = std::min(line->top, info->top);
      line->right = std::max(line->right, info->right);
      line->bottom = std::max(line->bottom, info->bottom);
      *charTail = info;
      charTail = &info->next;
      ++word->charCount;
      wordChars.push_back(info);
      tesskit::ReadGlyph glyph;
      std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
      if (text) glyph.text = win::Utf8ToUtf16(text.get());
      it->BoundingBox(tesseract::RIL_SYMBOL, &glyph.left, &glyph.top, &glyph.right, &glyph.bottom);
      glyph.startsWord = word->charCount == 1;
      glyph.baseline = glyph.bottom;
      if (hasBaseline) {
        glyph.baseline = tesskit::BaselineUnder(glyph.left, glyph.right, baseX1, baseY1, baseX2, baseY2,
                                                lineTop, lineBottom);
      }
      readLines.back().push_back(std::move(glyph));
      lineChars.back().push_back(info);
    } while (it->Next(tesseract::RIL_SYMBOL));
    fitWord();
  }
  it.reset();
  // A paragraph's last line of one short word is read again beside the line above it, with the
  // characters' extents as fitted to the ink.
  for (size_t i = 0; i < readLines.size(); ++i) {
    for (size_t g = 0; g < readLines[i].size(); ++g) {
      readLines[i][g].left = lineChars[i][g]->left - dx;
      readLines[i][g].right = lineChars[i][g]->right + 1 - dx;
    }
  }
  const auto image = [&framed]() -> PIX* { return framed.get(); };
  for (const size_t i : tesskit::ReadLoneWordsInContext(api, image, kResolution, framed.get(), readLines)) {
    if (readLines[i].empty()) {
      // A mark read into the word under it (an accent) leaves no line.
      RemoveLine(*region, lineRecords[i]);
    } else {
      SetLineWords(*lineRecords[i], readLines[i], dx, dy);
    }
  }
  api.Clear();
  bool first = true;
  for (size_t i = 0; i < readLines.size(); ++i) {
    if (readLines[i].empty()) continue;
    PageLine line{std::move(readLines[i]), lineRecords[i], region, first};
    first = false;
    for (tesskit::ReadGlyph& glyph : line.glyphs) {
      glyph.left += dx, glyph.right += dx;
      glyph.top += dy, glyph.bottom += dy, glyph.baseline += dy;
    }
    pageLines.push_back(std::move(line));
  }
  return region;
}

// The ink box of a line's characters in page pixels (right and bottom exclusive).
struct InkBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

std::optional<InkBox> InkBoxOf(const tesskit::ReadLine& glyphs) {
  if (glyphs.empty()) return std::nullopt;
  InkBox box{glyphs.front().left, glyphs.front().top, glyphs.front().right, glyphs.front().bottom};
  for (const tesskit::ReadGlyph& glyph : glyphs) {
    box.left = std::min(box.left, glyph.left);
    box.top = std::min(box.top, glyph.top);
    box.right = std::max(box.right, glyph.right);
    box.bottom = std::max(box.bottom, glyph.bottom);
  }
  return box;
}

// The line of `lines` nearest over (`over`) or under line `k` whose ink ends above (starts below) its own
// and overlaps it across the page: the line over a block's first line in its column, whatever block holds it.
std::optional<size_t> NearestLineInColumn(const std::vector<PageLine>& lines, size_t k, bool over) {
  const std::optional<InkBox> box = InkBoxOf(lines[k].glyphs);
  if (!box) return std::nullopt;
  std::optional<size_t> nearest;
  int nearestGap = 0;
  for (size_t j = 0; j < lines.size(); ++j) {
    const std::optional<InkBox> other = InkBoxOf(lines[j].glyphs);
    if (j == k || !other || other->left >= box->right || box->left >= other->right) continue;
    const int gap = over ? box->top - other->bottom : other->top - box->bottom;
    if (gap >= 0 && (!nearest || gap < nearestGap)) {
      nearest = j;
      nearestGap = gap;
    }
  }
  return nearest;
}

// Whether nothing is printed between line `over` and the line `under` it, across the under line's ink: a
// table's cells are blocks of their own, one over another as a paragraph's lines are, with a rule between
// them, and a cell's word read with the cell over it took in the rule's pieces and lost its capital
// ("Total" read "total").
bool BlankBetween(PIX* page, const tesskit::ReadLine& over, const tesskit::ReadLine& under) {
  const std::optional<InkBox> above = InkBoxOf(over), below = InkBoxOf(under);
  if (!above || !below) return false;
  if (below->top <= above->bottom) return true;
  const PixPtr gap = leptpix::ClipPix(page, below->left, above->bottom, below->right - 1, below->top - 1);
  l_int32 empty = 1;
  return !gap || (pixZero(gap.get(), &empty) == 0 && empty != 0);
}

// Reads again each block's first line of one word beside the line over it in its column when that line is
// another block's (the page layout may set a paragraph's last word apart as a block of its own, and read
// alone, Tesseract scales it to its own ink: "so." came out "SO."), through the rule each block's own lines
// went through. `page` is the whole page, 1 bit, at the working resolution.
void ReadLoneBlocksInContext(tesseract::TessBaseAPI& api, PIX* page, std::vector<PageLine>& pageLines) {
  const auto image = [page]() -> PIX* { return page; };
  for (size_t k = 0; k < pageLines.size(); ++k) {
    const PageLine& lone = pageLines[k];
    if (!lone.firstOfBlock || lone.glyphs.empty() ||
        std::count_if(lone.glyphs.begin(), lone.glyphs.end(),
                      [](const tesskit::ReadGlyph& glyph) { return glyph.startsWord; }) != 1)
      continue;
    const std::optional<size_t> above = NearestLineInColumn(pageLines, k, true);
    if (!above || pageLines[*above].region == lone.region) continue;
    if (!BlankBetween(page, pageLines[*above].glyphs, lone.glyphs)) continue;
    // The lines round the word, top down: the two over it (the line before the one above gives the
    // paragraph's line pitch), the word, the line under it.
    std::vector<size_t> order;
    if (const std::optional<size_t> before = NearestLineInColumn(pageLines, *above, true))
      order.push_back(*before);
    order.push_back(*above);
    const size_t at = order.size();
    order.push_back(k);
    if (const std::optional<size_t> next = NearestLineInColumn(pageLines, k, false)) order.push_back(*next);
    std::vector<tesskit::ReadLine> lines;
    for (const size_t j : order) lines.push_back(pageLines[j].glyphs);
    for (const size_t i : tesskit::ReadLoneWordsInContext(api, image, kResolution, page, lines)) {
      PageLine& line = pageLines[order[i]];
      if (i == at) {
        SetLineWords(*line.record, lines[i], 0, 0);
        line.glyphs = lines[i];
      } else if (i + 1 == at && lines[i].empty() && RemoveLine(*line.region, line.record)) {
        // A mark over the word, read into it, leaves no line.
        line.glyphs.clear();
        line.record = nullptr;
      }
    }
  }
}

}  // namespace

_regioninfoeng* KV_ALPHA20_RECOGIMG_ENGSTR(unsigned char* bits, short width, short height,
                                           _recblockeng* blocks, Alpha20ProgressCallback progress,
                                           Alpha20CancelCallback cancel) {
  _regioninfoeng* first = nullptr;
  try {
    const std::lock_guard<std::mutex> lock(CallLock());
    if (bits == nullptr || blocks == nullptr) return nullptr;
    PixPtr page = leptpix::PixFromPageBits(bits, width, height);
    if (!page) return nullptr;
    tesskit::KeepOnThisThread();
    tesseract::TessBaseAPI* api = tesskit::KeptEngine("", kLanguage);
    if (api == nullptr) return nullptr;
    api->SetVariable("lstm_choice_mode", "2");
    unsigned total = 0;
    for (const _recblockeng* block = blocks; block != nullptr; block = block->next) ++total;
    unsigned done = 0;
    _regioninfoeng** tail = &first;
    std::vector<PageLine> pageLines;
    for (const _recblockeng* block = blocks; block != nullptr; block = block->next) {
      if (cancel != nullptr && cancel() != 0) {
        FreeRegions(first);
        return nullptr;
      }
      *tail = RecogniseBlock(*api, page.get(), *block, pageLines);
      tail = &(*tail)->next;
      if (progress != nullptr) progress(++done * 100 / total);
    }
    pixSetResolution(page.get(), kResolution, kResolution);
    ReadLoneBlocksInContext(*api, page.get(), pageLines);
    return first;
  } catch (...) {
    FreeRegions(first);
    return nullptr;
  }
}

void KV_ALPHA20_FREERGNINFO_ENGSTR(_regioninfoeng* regions) { FreeRegions(regions); }

int KV_ALPHA20_ORIENTATION(unsigned char* bits, short width, short height) {
  try {
    const std::lock_guard<std::mutex> lock(CallLock());
    if (bits == nullptr) return -1;
    PixPtr page = leptpix::PixFromPageBits(bits, width, height);
    if (!page) return -1;
    // The detector reads grey pages at about 150 dpi best, as the OCR bridge hands them to it.
    PixPtr grey(pixScaleToGray2(page.get()));
    if (!grey) return -1;
    pixSetResolution(grey.get(), kResolution / 2, kResolution / 2);
    tesskit::KeepOnThisThread();
    tesseract::TessBaseAPI* detector = tesskit::KeptEngine("", kOrientationData);
    if (detector == nullptr) return -1;
    const std::optional<int> clockwise = tesskit::UprightTurn(*detector, grey.get());
    // Quarter turns clockwise: 90 degrees is 1, 180 is 2, 270 (a quarter turn counter-clockwise) is 3.
    return clockwise ? *clockwise / 90 : -1;
  } catch (...) {
    return -1;
  }
}

}  // namespace kvx
