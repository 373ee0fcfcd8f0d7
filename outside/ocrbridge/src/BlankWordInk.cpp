// Text hidden in a word Tesseract read as blanks, read again without the rules beside it.
#include "BlankWordInk.h"

#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ranges>
#include <span>
#include <utility>

#include "RuleStrokes.h"
#include "TesseractEngine.h"
#include "leptpix/LeptonicaPix.h"
#include "tesskit/Tesskit.h"
#include "win/codepage.h"

namespace ocrbridge {
namespace {

using leptpix::PixPtr;

struct BoxDeleter {
  void operator()(BOX* box) const { boxDestroy(&box); }
};
using BoxPtr = std::unique_ptr<BOX, BoxDeleter>;
struct BoxaDeleter {
  void operator()(BOXA* boxa) const { boxaDestroy(&boxa); }
};
using BoxaPtr = std::unique_ptr<BOXA, BoxaDeleter>;

// A rectangle in page pixels, right and bottom exclusive.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  Rect Meet(const Rect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  Rect Grown(int by) const { return {left - by, top - by, right + by, bottom + by}; }
};

BoxPtr BoxOf(const Rect& rect) {
  return BoxPtr(boxCreate(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

// The part `rect` (inside `pix`) of `pix`, a copy.
PixPtr Clip(PIX* pix, const Rect& rect) {
  const BoxPtr box = BoxOf(rect);
  return PixPtr(box ? pixClipRectangle(pix, box.get(), nullptr) : nullptr);
}

// Clears `rect` (in the pixels of `pix`, whose first pixel stands at `origin` of the page) in `pix`.
void ClearPart(PIX* pix, const Rect& origin, const Rect& rect) {
  const Rect inside = rect.Meet(origin);
  if (inside.Empty()) return;
  const Rect local{inside.left - origin.left, inside.top - origin.top, inside.right - origin.left,
                   inside.bottom - origin.top};
  if (const BoxPtr box = BoxOf(local)) pixClearInRect(pix, box.get());
}

// The rules of `ink` (1 bit): its strokes at least `length` long across or down, widened by `edge` pixels.
PixPtr RulesOf(PIX* ink, int length, int edge) {
  const PixPtr across(pixOpenBrick(nullptr, ink, length, 1));
  const PixPtr down(pixOpenBrick(nullptr, ink, 1, length));
  if (!across || !down) return nullptr;
  const PixPtr both(pixOr(nullptr, across.get(), down.get()));
  if (!both || edge <= 0) return PixPtr(both ? pixCopy(nullptr, both.get()) : nullptr);
  return PixPtr(pixDilateBrick(nullptr, both.get(), 2 * edge + 1, 2 * edge + 1));
}

// The pieces of `ink` (1 bit) that are at least `leastHeight` tall, and the smaller ones (a period, an
// accent, the dot of an "i") within `reach` pixels of one; null when none is that tall.
PixPtr TallPiecesAndTheirMarks(PIX* ink, int leastHeight, int reach) {
  PIXA* found = nullptr;
  const BoxaPtr boxes(pixConnComp(ink, &found, 8));
  struct PixaDeleter {
    void operator()(PIXA* pixa) const { pixaDestroy(&pixa); }
  };
  const std::unique_ptr<PIXA, PixaDeleter> pieces(found);
  if (!boxes || !pieces) return nullptr;
  struct Piece {
    Rect box;
    bool tall;
  };
  std::vector<Piece> all;
  for (l_int32 i = 0, n = boxaGetCount(boxes.get()); i < n; ++i) {
    l_int32 x = 0, y = 0, w = 0, h = 0;
    if (boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h) != 0) return nullptr;
    all.push_back({{x, y, x + w, y + h}, h >= leastHeight});
  }
  if (std::none_of(all.begin(), all.end(), [](const Piece& piece) { return piece.tall; })) return nullptr;
  PixPtr kept(pixCreateTemplate(ink));
  if (!kept) return nullptr;
  for (size_t i = 0; i < all.size(); ++i) {
    const Rect near = all[i].box.Grown(reach);
    const bool keep = all[i].tall || std::any_of(all.begin(), all.end(), [&](const Piece& other) {
                        return other.tall && !other.box.Meet(near).Empty();
                      });
    const PixPtr piece(keep ? pixaGetPix(pieces.get(), static_cast<l_int32>(i), L_CLONE) : nullptr);
    if (!piece) continue;
    const Rect& box = all[i].box;
    pixRasterop(kept.get(), box.left, box.top, box.right - box.left, box.bottom - box.top, PIX_SRC | PIX_DST,
                piece.get(), 0, 0);
  }
  return kept;
}

bool HasLetterOrDigit(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= u'\u00C0' && c < u'\u2000' && c != u'\u00D7' && c != u'\u00F7');
  });
}

// The lines Tesseract reads on `canvas` (at `dpi`), their boxes moved by (dx, dy) onto the page and fitted
// to the ink of `binary`; blanks left out.
std::vector<TextLine> ReadLines(tesseract::TessBaseAPI& api, PIX* canvas, int dpi, int dx, int dy,
                                PIX* binary) {
  std::vector<TextLine> lines;
  api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
  api.SetImage(canvas);
  api.SetSourceResolution(dpi);
  if (api.Recognize(nullptr) != 0) {
    api.Clear();
    return lines;
  }
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  struct Word {
    size_t line, first, count;
    Rect box;
  };
  std::vector<Word> words;
  if (it) {
    constexpr auto kSymbol = tesseract::RIL_SYMBOL;
    bool lineStarts = true;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, lineLeft = 0, lineTop = 0, lineRight = 0, lineBottom = 0;
    bool hasBaseline = false;
    it->Begin();
    do {
      if (it->Empty(kSymbol)) continue;
      if (lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
        lineStarts = true;
        hasBaseline = it->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2) &&
                      std::abs(y2 - y1) < std::abs(x2 - x1);
        it->BoundingBox(tesseract::RIL_TEXTLINE, &lineLeft, &lineTop, &lineRight, &lineBottom);
      }
      const std::unique_ptr<char[]> utf8(it->GetUTF8Text(kSymbol));
      if (!utf8) continue;
      Glyph glyph;
      glyph.text = win::Utf8ToUtf16(utf8.get());
      if (std::all_of(glyph.text.begin(), glyph.text.end(), [](char16_t c) { return c == u' '; })) continue;
      glyph.startsWord = it->IsAtBeginningOf(tesseract::RIL_WORD);
      if (lineStarts) {
        lines.emplace_back();
        lineStarts = false;
      }
      TextLine& line = lines.back();
      it->BoundingBox(kSymbol, &glyph.left, &glyph.top, &glyph.right, &glyph.bottom);
      glyph.baseline =
          hasBaseline ? tesskit::BaselineUnder(glyph.left, glyph.right, x1, y1, x2, y2, lineTop, lineBottom)
                      : glyph.bottom;
      glyph.left += dx;
      glyph.right += dx;
      glyph.top += dy;
      glyph.bottom += dy;
      glyph.baseline += dy;
      if (glyph.startsWord || words.empty() || words.back().line != lines.size() - 1) {
        Rect box;
        it->BoundingBox(tesseract::RIL_WORD, &box.left, &box.top, &box.right, &box.bottom);
        words.push_back({lines.size() - 1,
                         line.glyphs.size(),
                         0,
                         {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy}});
        glyph.startsWord = true;
      }
      ++words.back().count;
      if (glyph.startsWord && !line.text.empty()) line.text += u' ';
      line.text += glyph.text;
      line.glyphs.push_back(std::move(glyph));
    } while (it->Next(kSymbol));
  }
  it.reset();
  api.Clear();
  for (const Word& word : words) {
    FitGlyphsToInk(binary, word.box.left, word.box.top, word.box.right, word.box.bottom,
                   std::span(lines[word.line].glyphs).subspan(word.first, word.count));
  }
  return lines;
}

}  // namespace

void ReadInkOfBlankWords(tesseract::TessBaseAPI& api, const imaging::Image& page, PIX* binary,
                         const std::vector<BlankWord>& blanks, std::vector<TextLine>& lines) {
  if (blanks.empty() || binary == nullptr || pixGetDepth(binary) != 1) return;
  const int characterSize = PageCharacterSize(lines);
  if (characterSize <= 0) return;
  const int ruleLength = static_cast<int>(std::lround(kRuleLengthInCharacterSizes * characterSize));
  const int ruleEdge = static_cast<int>(std::lround(kRuleEdgeInCharacterSizes * characterSize));
  const int markReach = static_cast<int>(std::lround(kMarkReachInCharacterSizes * characterSize));
  const int leastHeight = static_cast<int>(std::ceil(kUnreadInkLeastHeightInCharacterSizes * characterSize));
  const Rect pageRect{0, 0, static_cast<int>(pixGetWidth(binary)), static_cast<int>(pixGetHeight(binary))};

  std::vector<Rect> read;  // the boxes of the characters read so far
  for (const TextLine& line : lines) {
    for (const Glyph& glyph : line.glyphs) read.push_back({glyph.left, glyph.top, glyph.right, glyph.bottom});
  }
  PixPtr grey;  // made for the first blank word with ink to read
  std::vector<std::pair<size_t, std::vector<TextLine>>> found;
  for (const BlankWord& blank : blanks) {
    const Rect word = Rect{blank.left, blank.top, blank.right, blank.bottom}.Meet(pageRect);
    if (word.Empty()) continue;
    // The rules are found on the word's surroundings too: a rule the word's box cuts short is still long.
    const Rect around = word.Grown(ruleLength).Meet(pageRect);
    const PixPtr ink = Clip(binary, around);
    if (!ink) continue;
    const PixPtr rules = RulesOf(ink.get(), ruleLength, ruleEdge);
    if (!rules) continue;
    // What stays to read: the word's own ink without rules, and without the pieces of ink of characters
    // read (each piece whole: a character's box may cut a letter, whose sliver outside it is read again).
    PixPtr mask(pixCopy(nullptr, rules.get()));
    if (!mask) continue;
    pixSetAll(mask.get());
    ClearPart(mask.get(), around, word);
    const PixPtr hidden(pixOr(nullptr, mask.get(), rules.get()));
    if (!hidden) continue;
    const PixPtr own(pixSubtract(nullptr, ink.get(), hidden.get()));
    PixPtr readPart(pixCreateTemplate(ink.get()));
    if (!own || !readPart) continue;
    for (const Rect& box : read) {
      if (const Rect inside = box.Meet(around); !inside.Empty()) {
        const BoxPtr local = BoxOf({inside.left - around.left, inside.top - around.top,
                                    inside.right - around.left, inside.bottom - around.top});
        if (local) pixSetInRect(readPart.get(), local.get());
      }
    }
    pixAnd(readPart.get(), readPart.get(), own.get());
    const PixPtr readPieces(pixSeedfillBinary(nullptr, readPart.get(), own.get(), 8));
    if (!readPieces) continue;
    const PixPtr rest(pixSubtract(nullptr, own.get(), readPieces.get()));
    if (!rest) continue;
    // Specks apart from any letter are the dots a faint rule leaves after thresholding (read "'" before a
    // cell's word) or a scan's noise.
    const PixPtr left = TallPiecesAndTheirMarks(rest.get(), leastHeight, markReach);
    if (!left) continue;
    // The ink to read alone on a blank image, a character size of white around it.
    PIX* source = binary;
    if (page.BitsPerPixel() != 1) {
      if (!grey) grey = leptpix::GreyPixOf(page);
      if (!grey) return;
      source = grey.get();
    }
    // Only the ink left and the page's shades at its edge stay: a rule's faint grey, no ink at the
    // threshold, would still be read.
    const PixPtr part = Clip(source, around);
    const PixPtr kept(pixDilateBrick(nullptr, left.get(), 2 * ruleEdge + 1, 2 * ruleEdge + 1));
    if (!part || !kept) continue;
    if (pixGetDepth(part.get()) == 1) {
      pixAnd(part.get(), part.get(), left.get());
    } else {
      pixInvert(kept.get(), kept.get());
      pixSetMasked(part.get(), kept.get(), 255);
    }
    const PixPtr canvas(pixAddBorder(part.get(), characterSize, pixGetDepth(part.get()) == 1 ? 0 : 255));
    if (!canvas) continue;
    std::vector<TextLine> readLines = ReadLines(api, canvas.get(), page.XDpi(), around.left - characterSize,
                                                around.top - characterSize, binary);
    // A line without a word of kLeastLettersOfAWord letters or digits (none of them a stroke) is no text
    // of the page: a piece of a rule the noise broke off reads as one letter ("l", "j", "i", "L").
    std::erase_if(readLines, [](const TextLine& line) {
      size_t letters = 0, most = 0;
      for (const Glyph& glyph : line.glyphs) {
        if (glyph.startsWord) letters = 0;
        if (HasLetterOrDigit(glyph.text) && !IsStrokeCharacter(glyph.text)) most = std::max(most, ++letters);
      }
      return most < kLeastLettersOfAWord;
    });
    for (const TextLine& line : readLines) {
      for (const Glyph& glyph : line.glyphs)
        read.push_back({glyph.left, glyph.top, glyph.right, glyph.bottom});
    }
    if (!readLines.empty()) found.emplace_back(blank.lineIndex, std::move(readLines));
  }
  // Put in from the last place back (the blank words come in reading order), so that the places before
  // stay where they were and lines put in at one place keep their order.
  for (auto& [index, readLines] : std::views::reverse(found)) {
    const auto at = lines.begin() + static_cast<std::ptrdiff_t>(std::min(index, lines.size()));
    lines.insert(at, std::make_move_iterator(readLines.begin()), std::make_move_iterator(readLines.end()));
  }
}

}  // namespace ocrbridge
