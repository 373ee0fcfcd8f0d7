// A line of one short word read again beside the line before it.
#include "tesskit/LoneWords.h"

#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "leptpix/LeptonicaPix.h"
#include "tesskit/Tesskit.h"
#include "win/codepage.h"

namespace tesskit {

using leptpix::PixPtr;

namespace {

// The ink box of a line's glyphs and the median of their baselines.
struct LineExtent {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  int baseline = 0;
  int words = 0;
  int Height() const { return bottom - top; }
  // How far the ink rises over the baseline: a descender ("j", "y") adds to a line's height, not to this.
  int Ascent() const { return baseline - top; }
  int Width() const { return right - left; }
};

std::optional<LineExtent> ExtentOf(const ReadLine& line) {
  if (line.empty()) return std::nullopt;
  LineExtent extent{line.front().left, line.front().top, line.front().right, line.front().bottom};
  std::vector<int> baselines;
  for (const ReadGlyph& glyph : line) {
    if (glyph.vertical) return std::nullopt;
    extent.left = std::min(extent.left, glyph.left);
    extent.top = std::min(extent.top, glyph.top);
    extent.right = std::max(extent.right, glyph.right);
    extent.bottom = std::max(extent.bottom, glyph.bottom);
    baselines.push_back(glyph.baseline);
    if (glyph.startsWord) ++extent.words;
  }
  if (extent.Width() <= 0 || extent.Height() <= 0) return std::nullopt;
  std::nth_element(baselines.begin(), baselines.begin() + baselines.size() / 2, baselines.end());
  extent.baseline = std::clamp(baselines[baselines.size() / 2], extent.top, extent.bottom);
  return extent;
}

// Whether `line` starts before `other` ends across the page and ends after it starts.
bool OverlapsAcross(const LineExtent& line, const LineExtent& other) {
  return line.left < other.right && other.left < line.right;
}

// The height of the paragraph's lines over `lone`: the line above's, or the line before it's where that is
// taller (a line above of one word, "return.", may lack the ascenders and descenders of its paragraph).
int ParagraphLineHeight(const LineExtent& above, const LineExtent* before) {
  return before != nullptr && above.words < 2 ? std::max(above.Height(), before->Height()) : above.Height();
}

// Whether `before`, the line before `above`, is the one-word last line of the paragraph over the one `above`
// starts: of one word over a line of several, and no larger than it (kLoneWordMostAscentOfLineAbove).
bool IsLastLineOfParagraphOver(const LineExtent& before, const LineExtent& above) {
  return before.words == 1 && above.words >= 2 &&
         before.Ascent() <= kLoneWordMostAscentOfLineAbove * above.Ascent();
}

// Whether `lone` stands as near under `above` as a line of its paragraph: its top less than a line height
// below the line above's ink, or its baseline no more than kLoneWordMostLinePitches of the paragraph's pitch
// below the line above's, the pitch measured from `before`, the line before `above`, when that is a line of
// several words of the same column (a paragraph set at 1.5 or 2 times its size leaves more than a line
// height between the lines' ink). A paragraph of one line and a lone word has no pitch of its own: when
// `before` is the last line of the paragraph over it, of one word, the pitch across the space between the
// two paragraphs is no less than the paragraph's own and serves as it (it may exceed
// kLoneWordMostPitchInLineHeights: lines set at twice their size and a paragraph's space under them; read
// alone on an office page's scan, "so." came out "SO,").
bool StandsInParagraphUnder(const LineExtent& lone, const LineExtent& above, const LineExtent* before) {
  if (above.words >= 2 && lone.top - above.bottom < above.Height()) return true;
  if (before == nullptr || before->bottom > above.top || !OverlapsAcross(*before, above)) return false;
  const int pitch = above.baseline - before->baseline;
  const bool acrossParagraphs = IsLastLineOfParagraphOver(*before, above);
  if (!acrossParagraphs &&
      (before->words < 2 || pitch > kLoneWordMostPitchInLineHeights * ParagraphLineHeight(above, before)))
    return false;
  return pitch > 0 && lone.baseline - above.baseline <= kLoneWordMostLinePitches * pitch;
}

// How far the paragraph's lines over `lone` rise over their baselines: as ParagraphLineHeight, the line
// above's rise, or the line before it's where that is higher.
int ParagraphLineAscent(const LineExtent& above, const LineExtent* before) {
  return before != nullptr && above.words < 2 ? std::max(above.Ascent(), before->Ascent()) : above.Ascent();
}

// Whether `lone` is a line of one word that belongs to the paragraph of `above`, the line before it
// (`before` the line before that, or none): of one word, near under `above` (a line of several words, or of
// one under a line of several, as a paragraph may end in two lines of one word), inside the paragraph's
// width, and rising no higher over its baseline than its lines do (a heading of one word is larger than
// the lines of the paragraph before it; a descender and the dot of a "j" make "ja." taller than a line
// without descenders, not larger). `ownAscent` is the word's rise without a mark over it that was set
// apart (the acute of a serif "í" rises above the ascenders).
bool IsLoneWordUnder(const LineExtent& lone, int ownAscent, const LineExtent& above,
                     const LineExtent* before) {
  if (lone.words != 1 || lone.top < above.bottom || !StandsInParagraphUnder(lone, above, before))
    return false;
  const int height = ParagraphLineHeight(above, before);
  const int right = above.words < 2 ? std::max(above.right, before->right) : above.right;
  return lone.left >= above.left - height && lone.right <= right &&
         ownAscent <= kLoneWordMostAscentOfLineAbove * ParagraphLineAscent(above, before);
}

// Whether `mark` is a mark of `word` (whose characters `glyphs` are) that Tesseract set apart as a line of
// its own, as it may the accent of a lone "sí.": of one word, at most kLoneWordMarkMostHeight of the word's
// height, within its width, and over the character under it by less than half the word's height.
// That character's top, not the word's, is what the mark stands on: the ascender of "él." rises beside the
// accent of its "é", level with it or higher.
bool IsMarkOver(const LineExtent& mark, const LineExtent& word, const ReadLine& glyphs) {
  if (mark.words != 1 || mark.Height() > kLoneWordMarkMostHeight * word.Height() || mark.left < word.left ||
      mark.right > word.right)
    return false;
  // The character the mark overlaps most across: an acute leans right, over the gap after its stem.
  std::optional<int> under;  // its top
  int most = 0;
  for (const ReadGlyph& glyph : glyphs) {
    const int overlap = std::min(mark.right, glyph.right) - std::max(mark.left, glyph.left);
    if (overlap > most) {
      most = overlap;
      under = glyph.top;
    }
  }
  return under && mark.bottom <= *under && 2 * (*under - mark.bottom) < word.Height();
}

// The lone word's rectangle of the page copied onto the line read: the page's (left, top) lands at
// (x, y); what is read left of `boundary` (the middle of the space before it) belongs to the line above.
struct Placement {
  int left = 0, top = 0, width = 0, height = 0;
  int x = 0, y = 0;
  int boundary = 0;
  int inkLeft = 0;   // where the lone word's own ink starts on the canvas
  int inkSlack = 0;  // how much sooner a word read there may start (kLoneWordInkStartSlackInLineHeights)
};

// The words read after the line above's, their glyphs in page pixels, and their boxes for the ink fit.
struct Reread {
  ReadLine glyphs;
  std::vector<std::pair<size_t, std::array<int, 4>>> words;  // first glyph, Tesseract's box
};

// Reads `canvas` as one line and returns the words read right of the boundary between the line above and
// the lone word (the middle of the space between them), placed back on the page through `word`; none when a
// word reaches across that boundary (the two read as one), a character after it stands left of it, or a word
// after it starts before the lone word's ink (kLoneWordInkStartSlackInLineHeights).
// The words are told apart by where they stand, not by counting the line above's: read on the canvas, its
// words may join or part as they did not on the page ("in a" read "ina"), and the lone word then counted
// as one of them.
std::optional<Reread> ReadTail(tesseract::TessBaseAPI& api, PIX* canvas, int dpi, const Placement& word,
                               int baseline, const char* ruledOut = "") {
  api.SetVariable("tessedit_char_blacklist", ruledOut);
  api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
  api.SetImage(canvas);
  api.SetSourceResolution(dpi);
  std::optional<Reread> tail;
  if (api.Recognize(nullptr) == 0) {
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it) {
      tail.emplace();
      bool inTail = false, valid = true;
      it->Begin();
      do {
        if (it->Empty(tesseract::RIL_SYMBOL)) continue;
        const bool startsWord = it->IsAtBeginningOf(tesseract::RIL_WORD);
        if (startsWord) {
          int left = 0, top = 0, right = 0, bottom = 0;
          it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom);
          if (!inTail && left >= word.boundary)
            inTail = true;
          else if (!inTail && right > word.boundary)
            valid = false;
          // A word's box holds its ink: one that starts before the lone word's ink read ink beside it that
          // its band took in (a table's rule, read "|" or "["), no part of the word.
          if (inTail && left < word.inkLeft - word.inkSlack) valid = false;
        }
        if (!inTail) continue;
        std::unique_ptr<char[]> symbol(it->GetUTF8Text(tesseract::RIL_SYMBOL));
        if (!symbol) continue;
        ReadGlyph glyph;
        glyph.text = win::Utf8ToUtf16(symbol.get());
        if (glyph.text.empty() || glyph.text == u" ") continue;
        int left = 0, top = 0, right = 0, bottom = 0;
        it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom);
        // The line model's boxes of characters are approximate (the first "i" of "ici." was given one a
        // pixel wide that ended where the word's ink starts): only the boundary is asked of them.
        if (left < word.boundary) valid = false;
        glyph.left = std::max(left - word.x + word.left, word.left);
        glyph.right = std::min(right - word.x + word.left, word.left + word.width);
        glyph.top = std::max(top - word.y + word.top, word.top);
        glyph.bottom = std::min(bottom - word.y + word.top, word.top + word.height);
        glyph.baseline = baseline;
        glyph.startsWord = startsWord || tail->glyphs.empty();
        glyph.confidence = it->Confidence(tesseract::RIL_SYMBOL);
        if (glyph.startsWord) {
          std::array<int, 4> box{};
          it->BoundingBox(tesseract::RIL_WORD, &box[0], &box[1], &box[2], &box[3]);
          box = {std::max(box[0] - word.x + word.left, word.left),
                 std::max(box[1] - word.y + word.top, word.top),
                 std::min(box[2] - word.x + word.left, word.left + word.width),
                 std::min(box[3] - word.y + word.top, word.top + word.height)};
          tail->words.emplace_back(tail->glyphs.size(), box);
        }
        tail->glyphs.push_back(std::move(glyph));
      } while (it->Next(tesseract::RIL_SYMBOL));
      if (!valid || tail->glyphs.empty()) tail.reset();
    }
  }
  api.Clear();
  api.SetVariable("tessedit_char_blacklist", "");
  return tail;
}

// A line of the paragraph (`above`) and the lone word under it on one line of a blank image, on a shared
// baseline, with a word space between them and a margin round them; the lone word's band reaches no higher
// than halfway to `over`, the ink just over it. Sets `word` to where the lone word's rectangle went.
PixPtr SetSideBySide(PIX* image, const LineExtent& above, const LineExtent& lone, int over, int below,
                     Placement& word) {
  const int pageWidth = static_cast<int>(pixGetWidth(image));
  const int pageHeight = static_cast<int>(pixGetHeight(image));
  const int up = std::max(above.baseline - above.top, lone.baseline - lone.top);
  const int down = std::max(above.bottom - above.baseline, lone.bottom - lone.baseline);
  const int margin = std::max(above.Height() / 2, 1);
  // A word space: a wider gap reads as a leader ("_").
  const int space = std::max(above.Height() / 3, 2);
  // The lone word's band reaches the whole height of the line above (a comma under its baseline, a period
  // its line left out) and as far right as a mark after it may stand, but not into the lines round it: no
  // nearer to them than halfway, as their boxes may leave out their ink's faint edge, which would be read
  // as a dash.
  word.left = std::max(lone.left - margin / 2, 0);
  word.top = std::max({lone.baseline - up, lone.top - (lone.top - over) / 2, 0});
  const int right =
      std::min(pageWidth, lone.right + static_cast<int>(kLoneWordTrailInLineHeights * above.Height()));
  const int bottom = std::min({lone.baseline + down, lone.bottom + (below - lone.bottom) / 2, pageHeight});
  word.width = right - word.left;
  word.height = bottom - word.top;
  if (word.width <= 0 || word.height <= 0) return nullptr;
  const int height = 2 * margin + up + down;
  const int width = 2 * margin + above.Width() + space + word.width;
  PixPtr canvas(pixCreate(width, height, static_cast<l_int32>(pixGetDepth(image))));
  if (!canvas) return nullptr;
  // White: 255 in grey, 0 in 1 bit (where 1 is ink).
  if (pixGetDepth(image) == 8) pixSetAll(canvas.get());
  pixCopyResolution(canvas.get(), image);
  const int baselineRow = margin + up;
  pixRasterop(canvas.get(), margin, baselineRow - (above.baseline - above.top), above.Width(), above.Height(),
              PIX_SRC, image, above.left, above.top);
  word.x = margin + above.Width() + space;
  word.boundary = margin + above.Width() + space / 2;
  word.inkLeft = word.x + lone.left - word.left;
  word.inkSlack = static_cast<int>(kLoneWordInkStartSlackInLineHeights * above.Height());
  word.y = baselineRow - (lone.baseline - word.top);
  pixRasterop(canvas.get(), word.x, word.y, word.width, word.height, PIX_SRC, image, word.left, word.top);
  return canvas;
}

// Whether `reread` is `alone` with some of its small letters made capitals and nothing else: the line above
// may end a sentence, after which the reading prefers a capital; the word's own height said otherwise.
bool OnlyCapitalises(const ReadLine& alone, const ReadLine& reread) {
  if (alone.size() != reread.size()) return false;
  bool capitalises = false;
  for (size_t i = 0; i < alone.size(); ++i) {
    const std::u16string& was = alone[i].text;
    const std::u16string& is = reread[i].text;
    if (was == is) continue;
    if (was.size() != 1 || is.size() != 1 || std::towupper(was[0]) != static_cast<wint_t>(is[0]) ||
        std::towlower(is[0]) != static_cast<wint_t>(was[0]))
      return false;
    capitalises = true;
  }
  return capitalises;
}

// Whether `reread` is `alone` with some of its marks (characters without a letter or digit: a period, a
// comma) left out and nothing else: the word alone held ink the reading beside the line above lost (a
// period of a pixel or two at 150 dpi).
bool OnlyLeavesOutMarks(const ReadLine& alone, const ReadLine& reread) {
  const auto isMark = [](const std::u16string& text) {
    return std::none_of(text.begin(), text.end(),
                        [](char16_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; });
  };
  size_t j = 0;
  for (const ReadGlyph& glyph : alone) {
    if (j < reread.size() && reread[j].text == glyph.text)
      ++j;
    else if (!isMark(glyph.text))
      return false;
  }
  return j == reread.size() && reread.size() < alone.size();
}

// Sets the characters of each word of `line` on the ink of `binary` inside the word's box.
void FitWordsToInk(PIX* binary, const std::vector<std::pair<size_t, std::array<int, 4>>>& words,
                   ReadLine& line) {
  for (size_t w = 0; w < words.size(); ++w) {
    const size_t first = words[w].first;
    const size_t end = w + 1 < words.size() ? words[w + 1].first : line.size();
    const std::array<int, 4>& box = words[w].second;
    std::vector<CharacterSpan> spans;
    for (size_t g = first; g < end; ++g) spans.push_back({line[g].left, line[g].right});
    FitCharactersToInk(binary, box[0], box[1], box[2], box[3], spans);
    for (size_t g = first; g < end; ++g) {
      line[g].left = spans[g - first].left;
      line[g].right = spans[g - first].right;
    }
  }
}

// The rows of `binary` from `top` to `bottom` (exclusive) that hold ink in the columns from `left` to
// `right`: the first and one past the last; none without ink.
std::optional<std::pair<int, int>> InkRows(PIX* binary, int left, int right, int top, int bottom) {
  if (binary == nullptr || pixGetDepth(binary) != 1) return std::nullopt;
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, static_cast<int>(pixGetWidth(binary)));
  bottom = std::min(bottom, static_cast<int>(pixGetHeight(binary)));
  const l_uint32* data = pixGetData(binary);
  const int wpl = pixGetWpl(binary);
  std::optional<std::pair<int, int>> rows;
  for (int y = top; y < bottom; ++y) {
    const l_uint32* row = data + static_cast<ptrdiff_t>(y) * wpl;
    for (int x = left; x < right; ++x) {
      if (GET_DATA_BIT(row, x) == 0) continue;
      if (!rows) rows.emplace(y, y + 1);
      rows->second = y + 1;
      break;
    }
  }
  return rows;
}

bool IsLetterOrDigit(const std::u16string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char16_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; });
}

bool IsSignAsTallAsCapitals(const std::u16string& text) {
  return text.size() == 1 && kSignsAsTallAsCapitals.find(text[0]) != std::u16string_view::npos;
}

// The letters and digits of `word`, a sign as tall as capitals counted as the letter it was read for.
size_t LettersAndDigits(const ReadLine& word) {
  return static_cast<size_t>(std::count_if(word.begin(), word.end(), [](const ReadGlyph& glyph) {
    return IsLetterOrDigit(glyph.text) || IsSignAsTallAsCapitals(glyph.text);
  }));
}

// The ink of each character of `word` in the rows from `top` to `bottom` (none where its columns hold none),
// and the word's baseline: the highest foot of its letters and digits (a descender's foot is lower).
struct WordInk {
  std::vector<std::optional<std::pair<int, int>>> rows;
  std::optional<int> baseline;
};

WordInk InkOf(PIX* binary, const ReadLine& word, int top, int bottom) {
  WordInk ink;
  for (const ReadGlyph& glyph : word) {
    ink.rows.push_back(InkRows(binary, glyph.left, glyph.right, top, bottom));
    if (ink.rows.back() && IsLetterOrDigit(glyph.text))
      ink.baseline = std::min(ink.baseline.value_or(ink.rows.back()->second), ink.rows.back()->second);
  }
  return ink;
}

// A capital, a digit, or a sign as tall as them.
bool StandsAsTallAsCapitals(const std::u16string& text) {
  return text.size() == 1 &&
         (std::iswdigit(static_cast<wint_t>(text[0])) != 0 ||
          std::iswupper(static_cast<wint_t>(text[0])) != 0 || IsSignAsTallAsCapitals(text));
}

// The ink height of the small letters without ascenders of `line`, a line of the paragraph, and of its tall
// letters (ascenders, capitals, digits), each the median over its characters read as one, measured in their
// own columns between the line's top and bottom; none where it holds no character of either kind.
struct LetterHeights {
  int small = 0, tall = 0;
};

std::optional<LetterHeights> LetterHeightsOf(PIX* binary, const ReadLine& line) {
  static constexpr std::u16string_view kSmallLetters = u"acemnorsuvwxz";
  static constexpr std::u16string_view kTallLetters = u"bdhklABDEFHIKLMNPRTUVWXYZ0123456789";
  std::vector<int> small, tall;
  const std::optional<LineExtent> extent = ExtentOf(line);
  if (!extent) return std::nullopt;
  for (const ReadGlyph& glyph : line) {
    if (glyph.text.size() != 1) continue;
    const bool isSmall = kSmallLetters.find(glyph.text[0]) != std::u16string_view::npos;
    const bool isTall = kTallLetters.find(glyph.text[0]) != std::u16string_view::npos;
    if (!isSmall && !isTall) continue;
    const auto rows = InkRows(binary, glyph.left, glyph.right, extent->top, extent->bottom);
    if (rows) (isSmall ? small : tall).push_back(rows->second - rows->first);
  }
  if (small.empty() || tall.empty()) return std::nullopt;
  const auto median = [](std::vector<int>& heights) {
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
  };
  return LetterHeights{median(small), median(tall)};
}

// Whether a character of `word` read as a capital, a digit or a sign as tall as them rises over the word's
// baseline less than kCapitalLeastShareOfAscent of `ascent`, the paragraph's, or less than
// kCapitalLeastShareFromSmallToTallLetters of the way from the paragraph's small letters to its tall ones.
bool HasCapitalAtSmallLetterHeight(const ReadLine& word, const WordInk& ink, int ascent,
                                   const std::optional<LetterHeights>& paragraph) {
  if (!ink.baseline) return false;
  double least = kCapitalLeastShareOfAscent * ascent;
  if (paragraph && paragraph->tall > paragraph->small)
    least = std::max(least, paragraph->small + kCapitalLeastShareFromSmallToTallLetters *
                                                   (paragraph->tall - paragraph->small));
  for (size_t g = 0; g < word.size(); ++g) {
    if (StandsAsTallAsCapitals(word[g].text) && ink.rows[g] && *ink.baseline - ink.rows[g]->first < least)
      return true;
  }
  return false;
}

// Makes each comma of `word` whose ink reaches less than kCommaLeastDepthInLineHeights of `lineHeight` under
// the word's baseline, and each hyphen whose ink's foot rises less than kHyphenLeastRiseInLineHeights of it
// over the baseline, a period; returns whether there was one.
bool MakeMarksOnTheBaselinePeriods(ReadLine& word, const WordInk& ink, int lineHeight) {
  bool made = false;
  for (size_t g = 0; g < word.size() && ink.baseline; ++g) {
    if (!ink.rows[g]) continue;
    const bool comma = word[g].text == u"," &&
                       ink.rows[g]->second - *ink.baseline < kCommaLeastDepthInLineHeights * lineHeight;
    const bool hyphen = word[g].text == u"-" &&
                        *ink.baseline - ink.rows[g]->second < kHyphenLeastRiseInLineHeights * lineHeight;
    if (comma || hyphen) {
      word[g].text = u".";
      made = true;
    }
  }
  return made;
}

bool HasDescender(const std::u16string& text) {
  static constexpr std::u16string_view kDescenders = u"gjpqy\u00E7\u00FF";
  return text.size() == 1 && kDescenders.find(text[0]) != std::u16string_view::npos;
}

size_t DescenderCount(const ReadLine& word) {
  return static_cast<size_t>(std::count_if(word.begin(), word.end(),
                                           [](const ReadGlyph& glyph) { return HasDescender(glyph.text); }));
}

// Whether `word`, read beside the line above, gives the word more letters that reach under the baseline
// ("q", "p", "g") than its reading `alone`, and one of them has no ink kDescenderLeastDepthInLineHeights of
// `lineHeight` under the word's baseline (the feet of its other letters and digits) in the rows from `top`
// to `bottom`. A descender both readings give is the word's own ("ja." read alone "ja-").
bool HasDescenderWithoutInkUnderBaseline(PIX* binary, const ReadLine& alone, const ReadLine& word, int top,
                                         int bottom, int lineHeight) {
  if (DescenderCount(word) <= DescenderCount(alone)) return false;
  const WordInk ink = InkOf(binary, word, top, bottom);
  std::optional<int> baseline;
  for (size_t g = 0; g < word.size(); ++g) {
    if (ink.rows[g] && IsLetterOrDigit(word[g].text) && !HasDescender(word[g].text))
      baseline = std::min(baseline.value_or(ink.rows[g]->second), ink.rows[g]->second);
  }
  if (!baseline) return false;
  for (size_t g = 0; g < word.size(); ++g) {
    if (HasDescender(word[g].text) && ink.rows[g] &&
        ink.rows[g]->second - *baseline < kDescenderLeastDepthInLineHeights * lineHeight)
      return true;
  }
  return false;
}

// Capitals, digits and the signs as tall as them (kSignsAsTallAsCapitals), which a word read at the height of
// small letters holds none of.
constexpr const char* kCapitalsAndDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789$";

}  // namespace

std::vector<size_t> ReadLoneWordsInContext(tesseract::TessBaseAPI& api, const std::function<PIX*()>& page,
                                           int dpi, PIX* binary, std::vector<ReadLine>& lines) {
  std::vector<size_t> replaced;
  PIX* image = nullptr;  // asked for at the first lone word only
  const auto extent = [&lines](size_t k) { return k < lines.size() ? ExtentOf(lines[k]) : std::nullopt; };
  for (size_t i = 1; i < lines.size(); ++i) {
    std::optional<LineExtent> lone = extent(i);
    if (!lone) continue;
    // A mark over the next line is read with it.
    const std::optional<LineExtent> next = extent(i + 1);
    if (next && IsMarkOver(*lone, *next, lines[i + 1])) continue;
    // A mark over the word is part of it: the line above is the one before the mark.
    size_t a = i - 1;
    const std::optional<LineExtent> mark = extent(a);
    const bool marked = mark && a >= 1 && IsMarkOver(*mark, *lone, lines[i]);
    const int ownAscent = lone->Ascent();
    if (marked) {
      lone->top = mark->top;
      --a;
    }
    const std::optional<LineExtent> above = extent(a);
    const std::optional<LineExtent> before = a >= 1 ? extent(a - 1) : std::nullopt;
    const LineExtent* const beforeAbove = before ? &*before : nullptr;
    if (!above || !IsLoneWordUnder(*lone, ownAscent, *above, beforeAbove)) continue;
    if (image == nullptr && (image = page()) == nullptr) break;
    // The next line's top bounds the word's band from below.
    int below = static_cast<int>(pixGetHeight(image));
    if (next && next->top >= lone->bottom) below = next->top;
    Placement word;
    // A line above of one word gives the word little to be read beside: the line before it, of several
    // words, is set beside it instead.
    const LineExtent& context = above->words >= 2 ? *above : *before;
    PixPtr canvas = SetSideBySide(image, context, *lone, above->bottom, below, word);
    if (!canvas) continue;
    std::optional<Reread> tail = ReadTail(api, canvas.get(), dpi, word, lone->baseline);
    // Its characters' ink is asked below: the line model's boxes are rough (the "a" of a serif "ja." took
    // in the hook of the "j" under the baseline, and the "j" seemed to have no descender).
    if (tail) FitWordsToInk(binary, tail->words, tail->glyphs);
    bool changed = false;
    const auto take = [&](Reread& reading) {
      lines[i] = std::move(reading.glyphs);
      FitWordsToInk(binary, reading.words, lines[i]);
      // The mark is read into the word: its line is left empty.
      if (marked && !lines[i - 1].empty()) {
        lines[i - 1].clear();
        replaced.push_back(i - 1);
      }
      changed = true;
    };
    // The word's ink is measured in its own rows, under the line above's and over the next line's.
    const int inkTop = std::max(lone->top, above->bottom), inkBottom = std::min(lone->bottom, below);
    // A reading that gives the word a descender its ink lacks ("oui." read "qui.") is not taken.
    if (tail &&
        (marked ||
         (!OnlyCapitalises(lines[i], tail->glyphs) && !OnlyLeavesOutMarks(lines[i], tail->glyphs))) &&
        !HasDescenderWithoutInkUnderBaseline(binary, lines[i], tail->glyphs, inkTop, inkBottom,
                                             ParagraphLineHeight(*above, beforeAbove)))
      take(*tail);
    WordInk ink = InkOf(binary, lines[i], inkTop, inkBottom);
    const std::optional<LetterHeights> heights =
        LetterHeightsOf(binary, above->words >= 2 ? lines[a] : lines[a - 1]);
    if (HasCapitalAtSmallLetterHeight(lines[i], ink, ParagraphLineAscent(*above, beforeAbove), heights)) {
      std::optional<Reread> small =
          ReadTail(api, canvas.get(), dpi, word, lone->baseline, kCapitalsAndDigits);
      // Beside the line above, the word may then lose a letter (a fax's "so." read "s."): it is read again
      // alone, on a canvas of its own of the same margins, where no line above leads the reading.
      if (!small || LettersAndDigits(small->glyphs) != LettersAndDigits(lines[i])) {
        LineExtent nothing = context;
        nothing.right = nothing.left;
        Placement alone;
        if (PixPtr own = SetSideBySide(image, nothing, *lone, above->bottom, below, alone))
          small = ReadTail(api, own.get(), dpi, alone, lone->baseline, kCapitalsAndDigits);
      }
      // Read without them, the word keeps its number of letters and digits, or the reading is not taken
      // (its letters read as marks: "Up." as "\".").
      if (small && LettersAndDigits(small->glyphs) == LettersAndDigits(lines[i])) {
        take(*small);
        ink = InkOf(binary, lines[i], inkTop, inkBottom);
      }
    }
    if (MakeMarksOnTheBaselinePeriods(lines[i], ink, ParagraphLineHeight(*above, beforeAbove)))
      changed = true;
    if (changed) replaced.push_back(i);
  }
  return replaced;
}

}  // namespace tesskit
