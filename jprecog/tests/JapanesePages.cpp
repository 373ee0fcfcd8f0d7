// Rendered Japanese pages read end to end.
#include "JapanesePages.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include "glyphjp32.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"

namespace glyphjp::pages {
namespace {

// The page geometry handed to text2image and the resolution set on images given to Tesseract.
constexpr int kDpi = 300;
constexpr int kA4Width = 2480;
constexpr int kA4Height = 3508;
constexpr int kMargin = 150;
// Box attributes: type bits, ORed with kVerticalBox for boxes in vertical lines.
constexpr int kBoxTypeToRecognise = 0;  // a box of no known type: glyphjp32 reads it
constexpr int32_t kVerticalBox = 0x80;

// Lets PixPtr free Leptonica images through pixDestroy when it goes out of scope.
struct PixDeleter {
  void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Leptonica keeps 1-bit rows in 32-bit words, the leftmost pixel in the word's top bit.
PixPtr PixOf(const Page& page) {
  PixPtr pix(pixCreate(page.width, page.height, 1));
  if (!pix) return nullptr;
  pixSetResolution(pix.get(), kDpi, kDpi);
  const size_t stride = (static_cast<size_t>(page.width) + 7) / 8;
  const l_int32 wpl = pixGetWpl(pix.get());
  for (int y = 0; y < page.height; ++y) {
    l_uint32* words = pixGetData(pix.get()) + static_cast<size_t>(y) * static_cast<size_t>(wpl);
    for (size_t i = 0; i < stride; ++i) {
      // Page byte i goes into word i/4, shifted by 24 − 8·(i%4). Byte 0 fills the top byte, and
      // byte 5 lands in word 1 shifted by 16.
      words[i / 4] |= static_cast<l_uint32>(page.bits[y * stride + i]) << (24 - 8 * (i % 4));
    }
  }
  return pix;
}

// Filled by CollectLineText while KV_GLYPHJP32_RecogIdx runs. RecognisePage clears it before each
// call.
std::vector<std::string> g_lineTexts;  // the line texts of the running recognition, code page 932

// A callback text of exactly "\n" opens a new entry. Any other text is appended to the last entry,
// creating one if there is none. Consecutive "\n" leave empty entries, which RecognisePage drops.
void CollectLineText(char* text) {
  if (std::string(text) == "\n") {
    g_lineTexts.emplace_back();
  } else {
    if (g_lineTexts.empty()) g_lineTexts.emplace_back();
    g_lineTexts.back() += text;
  }
}

// Frees the recogniser's result list on every exit from RecognisePage, including the early return
// on a null list.
struct ResultList {
  explicit ResultList(kvx::_regioninfo* list) : head(list) {}
  ~ResultList() { KV_GLYPHJP32_FreeInfo(head); }
  kvx::_regioninfo* head;
};

}  // namespace

bool RenderPage(const std::string& text, const std::string& font, int points, bool vertical,
                const std::string& tiffPath) {
  // Without ".tif" in the path, rfind gives npos and the whole path is the base. Without a slash,
  // the folder is empty and "." is passed instead.
  const std::string base = tiffPath.substr(0, tiffPath.rfind(".tif"));
  const std::string textPath = base + ".txt";
  std::ofstream(textPath) << text;
  const std::string folder = tiffPath.substr(0, tiffPath.rfind('/') + 1);
  const std::string command =
      "text2image --text=" + testkit::Quoted(textPath) + " --outputbase=" + testkit::Quoted(base) +
      " --font=" + testkit::Quoted(font) +
      " --fonts_dir=/usr/share/fonts --fontconfig_tmpdir=" + testkit::Quoted(folder.empty() ? "." : folder) +
      " --ptsize=" + std::to_string(points) + " --resolution=" + std::to_string(kDpi) +
      " --xsize=" + std::to_string(kA4Width) + " --ysize=" + std::to_string(kA4Height) +
      " --margin=" + std::to_string(kMargin) + " --writing_mode=" + (vertical ? "vertical" : "horizontal") +
      " --degrade_image=false --rotate_image=false >/dev/null 2>&1";
  // Only the exit status is checked; text2image's own output is discarded by the command.
  if (testkit::RunCommand(command) != 0) {
    std::fprintf(stderr, "text2image failed: %s\n", command.c_str());
    return false;
  }
  return true;
}

std::optional<Page> ReadPage(const std::string& path) {
  PixPtr read(pixRead(path.c_str()));
  if (!read) return std::nullopt;
  // Deeper images are made 1-bit with threshold 128. A 1-bit image is only cloned.
  PixPtr pix(pixGetDepth(read.get()) == 1 ? pixClone(read.get()) : pixConvertTo1(read.get(), 128));
  if (!pix) return std::nullopt;
  Page page;
  page.width = static_cast<int>(pixGetWidth(pix.get()));
  page.height = static_cast<int>(pixGetHeight(pix.get()));
  const size_t stride = (static_cast<size_t>(page.width) + 7) / 8;
  page.bits.resize(stride * static_cast<size_t>(page.height));
  const l_int32 wpl = pixGetWpl(pix.get());
  for (int y = 0; y < page.height; ++y) {
    const l_uint32* words = pixGetData(pix.get()) + static_cast<size_t>(y) * static_cast<size_t>(wpl);
    for (size_t i = 0; i < stride; ++i) {
      // The inverse of PixOf's packing: byte i is the top byte of word i/4 when i%4 is 0, the next
      // byte down when it is 1, and so on.
      page.bits[y * stride + i] = static_cast<uint8_t>(words[i / 4] >> (24 - 8 * (i % 4)));
    }
  }
  return page;
}

namespace {

// A character box in line coordinates: along the text and across it.
struct Span {
  // Inclusive page coordinates. "Along" is x in a horizontal line and y in a vertical one.
  int alongStart, alongEnd, acrossStart, acrossEnd;
};

// The character boxes of one line: its ink's connected components, those that overlap along the line
// joined, then the parts of a kanji or kana standing side by side. Characters that touch stay in one box:
// the recogniser's splitter is there for them.
std::vector<Span> CharacterSpans(Pix* page, int left, int top, int right, int bottom, bool vertical) {
  std::vector<Span> spans;
  BOX* clip = boxCreate(left, top, right - left + 1, bottom - top + 1);
  PixPtr line(pixClipRectangle(page, clip, nullptr));
  boxDestroy(&clip);
  if (!line) return spans;
  // Components use 8-connectivity, so diagonal neighbours join. Their boxes are relative to the
  // clipped line, hence the shift by left and top.
  BOXA* components = pixConnCompBB(line.get(), 8);
  if (components == nullptr) return spans;
  for (l_int32 i = 0; i < boxaGetCount(components); ++i) {
    l_int32 x, y, w, h;
    if (boxaGetBoxGeometry(components, i, &x, &y, &w, &h) != 0) continue;
    x += left;
    y += top;
    spans.push_back(vertical ? Span{y, y + h - 1, x, x + w - 1} : Span{x, x + w - 1, y, y + h - 1});
  }
  boxaDestroy(&components);
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.alongStart < b.alongStart; });
  auto join = [](Span& a, const Span& b) {
    a.alongEnd = std::max(a.alongEnd, b.alongEnd);
    a.acrossStart = std::min(a.acrossStart, b.acrossStart);
    a.acrossEnd = std::max(a.acrossEnd, b.acrossEnd);
  };
  std::vector<Span> groups;
  // Spans are sorted by along start, so a span whose start is not past the current group's end
  // overlaps it and is merged.
  for (const Span& s : spans) {
    if (!groups.empty() && s.alongStart <= groups.back().alongEnd) {
      join(groups.back(), s);
    } else {
      groups.push_back(s);
    }
  }
  // Neighbours join while the two together are no longer than the line is thick and the gap between them
  // is small, unless the later one lies closer to the group after it and would join that one.
  const int thickness = (vertical ? right - left : bottom - top) + 1;
  const int longest = thickness * 11 / 10, widestGap = thickness / 3;
  auto gap = [](const Span& a, const Span& b) { return b.alongStart - a.alongEnd - 1; };
  std::vector<Span> boxes;
  for (size_t i = 0; i < groups.size(); ++i) {
    const Span& g = groups[i];
    if (!boxes.empty()) {
      Span& last = boxes.back();
      const bool fits = g.alongEnd - last.alongStart + 1 <= longest && gap(last, g) <= widestGap;
      const bool closerToNext = i + 1 < groups.size() &&
                                groups[i + 1].alongEnd - g.alongStart + 1 <= longest &&
                                gap(g, groups[i + 1]) < gap(last, g);
      if (fits && !closerToNext) {
        join(last, g);
        continue;
      }
    }
    boxes.push_back(g);
  }
  return boxes;
}

}  // namespace

// The single region spans the whole page, with attribute 1 for vertical text. ok_ stays false if
// the image cannot be built or Tesseract fails to initialise. A layout with no iterator leaves ok_
// true and no lines.
Segmentation::Segmentation(const Page& page, bool vertical) {
  region_.left = 0;
  region_.top = 0;
  region_.right = page.width - 1;
  region_.bottom = page.height - 1;
  region_.attributes = vertical ? 1 : 0;
  PixPtr pix = PixOf(page);
  tesseract::TessBaseAPI api;
  if (!pix || api.Init(nullptr, vertical ? "jpn_vert" : "jpn") != 0) return;
  api.SetPageSegMode(vertical ? tesseract::PSM_SINGLE_BLOCK_VERT_TEXT : tesseract::PSM_SINGLE_BLOCK);
  api.SetImage(pix.get());
  api.SetSourceResolution(kDpi);
  std::unique_ptr<tesseract::PageIterator> it(api.AnalyseLayout());
  ok_ = true;
  if (!it) return;
  kvx::_seg_lineinfo** nextLine = &region_.lines;
  do {
    int left, top, right, bottom;
    if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) continue;
    // Tesseract's right and bottom edges are exclusive; decrementing them makes them inclusive
    // pixel coordinates, as CharacterSpans and the records use.
    --right;  // Tesseract's right and bottom edges are exclusive
    --bottom;
    const std::vector<Span> spans = CharacterSpans(pix.get(), left, top, right, bottom, vertical);
    // Lines where no character is found are not listed, so lineCount counts only lines with boxes.
    if (spans.empty()) continue;
    kvx::_seg_lineinfo* line = &lines_.emplace_back();
    line->left = left;
    line->top = top;
    line->right = right;
    line->bottom = bottom;
    *nextLine = line;
    nextLine = &line->next;
    ++region_.lineCount;
    kvx::_seg_charinfo** nextBox = &line->boxes;
    for (const Span& s : spans) {
      kvx::_seg_charinfo* box = &boxes_.emplace_back();
      // Boxes are stored as page x and y of the top-left corner, then of the bottom-right corner.
      // A vertical line therefore swaps along and across.
      if (vertical) {
        *box = kvx::_seg_charinfo{s.acrossStart, s.alongStart, s.acrossEnd, s.alongEnd, 0, nullptr};
      } else {
        *box = kvx::_seg_charinfo{s.alongStart, s.acrossStart, s.alongEnd, s.acrossEnd, 0, nullptr};
      }
      box->attributes = kBoxTypeToRecognise | (vertical ? kVerticalBox : 0);
      *nextBox = box;
      nextBox = &box->next;
      ++line->boxCount;
    }
  } while (it->Next(tesseract::RIL_TEXTLINE));
  api.End();
}

std::optional<std::vector<std::u16string>> RecognisePage(const Page& page, Segmentation& segmentation,
                                                         const std::string& dataDir) {
  // The recogniser is given pointers into local copies, so the caller's page bits and path stay
  // untouched.
  std::vector<uint8_t> bits = page.bits;
  std::string folder = dataDir;
  g_lineTexts.clear();
  ResultList result(KV_GLYPHJP32_RecogIdx(bits.data(), page.width, page.height, segmentation.regions(), 0,
                                          folder.data(), &CollectLineText, nullptr));
  if (result.head == nullptr) return std::nullopt;
  std::vector<std::u16string> lines;
  for (const std::string& text : g_lineTexts) {
    // Line texts come back in code page 932. Empty ones are skipped, and a text that fails to
    // convert becomes an empty line.
    if (!text.empty()) lines.push_back(win::ToUtf16(text, win::kCodePageShiftJis).value_or(u""));
  }
  return lines;
}

std::optional<std::u16string> TesseractText(const std::string& imagePath, bool vertical) {
  // One thread: Tesseract's OpenMP threads spin on a loaded machine.
  const std::string command = "OMP_THREAD_LIMIT=1 tesseract " + testkit::Quoted(imagePath) + " - -l " +
                              (vertical ? "jpn_vert --psm 5" : "jpn --psm 6") + " 2>/dev/null";
  std::string out;
  if (testkit::RunCommand(command, &out) != 0) return std::nullopt;
  return win::Utf8ToUtf16(out);
}

// Whitespace, including the ideographic space, is dropped. Full-width forms U+FF01–U+FF5E become
// ASCII: U+FF21 becomes 0x41.
std::u16string Normalised(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f' || c == u'\u3000') continue;
    if (c >= u'\uFF01' && c <= u'\uFF5E') c = static_cast<char16_t>(c - 0xFF01 + 0x21);
    out += c;
  }
  return out;
}

// Maps ASCII 0x21–0x7E to U+FF01–U+FF5E, the inverse of Normalised's mapping. Spaces are left as
// they are.
std::string FullWidth(const std::string& utf8) {
  std::u16string text = win::Utf8ToUtf16(utf8);
  for (char16_t& c : text) {
    if (c >= 0x21 && c <= 0x7E) c = static_cast<char16_t>(c - 0x21 + 0xFF01);
  }
  return win::Utf16ToUtf8(text);
}

// Edit distance between the normalised texts, divided by the reference's length. Reference "ab"
// against "b" gives 1/2 = 0.5. An empty reference scores 0 against an empty text and 1 otherwise.
// The result can exceed 1 when the text is much longer.
double CharacterErrorRate(std::u16string_view reference, std::u16string_view text) {
  const std::u16string a = Normalised(reference), b = Normalised(text);
  if (a.empty()) return b.empty() ? 0.0 : 1.0;
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  // One row of the distance table is kept. diagonal holds the previous row's value at j−1 before
  // it is overwritten.
  for (size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      const int up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return static_cast<double>(row[b.size()]) / static_cast<double>(a.size());
}

}  // namespace glyphjp::pages
