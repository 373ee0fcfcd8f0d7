// Rendered Japanese pages read end to end.
#include "JapanesePages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "glyphjp32.h"
#include "leptpix/LeptonicaPix.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"
#include "win/globalmem.h"

namespace glyphjp::pages {
namespace {

constexpr int kDpi = 300;
constexpr int kA4Width = 2480;
constexpr int kA4Height = 3508;
constexpr int kMargin = 150;

std::vector<std::string> g_lineTexts;  // the line texts of the running recognition, code page 932

// Callback for KV_GLYPHJP32_RecogIdx. A text of exactly "\n" opens a new line, and any other text
// is appended to the current line, opening the first one if none exists yet. So "ab", "\n", "c"
// gives {"ab", "c"}, and a trailing "\n" leaves an empty last entry that RecognisePage drops.
void CollectLineText(char* text) {
  if (std::string(text) == "\n") {
    g_lineTexts.emplace_back();
  } else {
    if (g_lineTexts.empty()) g_lineTexts.emplace_back();
    g_lineTexts.back() += text;
  }
}

// Releases the recognition result through KV_GLYPHJP32_FreeInfo whichever way RecognisePage
// returns.
struct ResultList {
  explicit ResultList(kvx::_regioninfo* list) : head(list) {}
  ~ResultList() { KV_GLYPHJP32_FreeInfo(head); }
  kvx::_regioninfo* head;
};

}  // namespace

bool RenderPage(const std::string& text, const std::string& font, int points, bool vertical,
                const std::string& tiffPath) {
  // For "out/p.tif", the stem "out/p" is text2image's output base and the text goes to
  // "out/p.txt".
  const std::string base = tiffPath.substr(0, tiffPath.rfind(".tif"));
  const std::string textPath = base + ".txt";
  std::ofstream(textPath) << text;
  // The folder keeps its trailing slash ("out/"). For a bare "p.tif", rfind gives npos, npos + 1
  // wraps to 0, the folder is empty, and "." is passed instead.
  const std::string folder = tiffPath.substr(0, tiffPath.rfind('/') + 1);
  const std::string command =
      "text2image --text=" + testkit::Quoted(textPath) + " --outputbase=" + testkit::Quoted(base) +
      " --font=" + testkit::Quoted(font) +
      " --fonts_dir=/usr/share/fonts --fontconfig_tmpdir=" + testkit::Quoted(folder.empty() ? "." : folder) +
      " --ptsize=" + std::to_string(points) + " --resolution=" + std::to_string(kDpi) +
      " --xsize=" + std::to_string(kA4Width) + " --ysize=" + std::to_string(kA4Height) +
      " --margin=" + std::to_string(kMargin) + " --writing_mode=" + (vertical ? "vertical" : "horizontal") +
      " --degrade_image=false --rotate_image=false >/dev/null 2>&1";
  // The command's output is discarded, so only its exit status tells success.
  if (testkit::RunCommand(command) != 0) {
    std::fprintf(stderr, "text2image failed: %s\n", command.c_str());
    return false;
  }
  return true;
}

std::optional<Page> ReadPage(const std::string& path) {
  leptpix::PixPtr read(pixRead(path.c_str()));
  if (!read) return std::nullopt;
  // A 1-bit image is cloned as it is; any other depth is thresholded at 128 into 1 bit.
  leptpix::PixPtr pix(pixGetDepth(read.get()) == 1 ? pixClone(read.get()) : pixConvertTo1(read.get(), 128));
  if (!pix) return std::nullopt;
  Page page;
  page.width = static_cast<int>(pixGetWidth(pix.get()));
  page.height = static_cast<int>(pixGetHeight(pix.get()));
  page.bits.resize(leptpix::PageBitsSize(page.width, page.height));
  // An empty size or a failed conversion both give nullopt rather than a blank page.
  if (page.bits.empty() || !leptpix::PageBitsFromPix(pix.get(), page.bits.data())) return std::nullopt;
  return page;
}

Segmentation::Segmentation(const Page& page, bool vertical) {
  // rowsplitj takes the page bits as a global-memory handle, as kvsdk hands them over.
  win::HGLOBAL handle = win::GlobalAlloc(win::GHND, page.bits.size());
  // On allocation failure ok_ stays false and region_ stays empty.
  if (handle == nullptr) return;
  std::memcpy(win::GlobalLock(handle), page.bits.data(), page.bits.size());
  win::GlobalUnlock(handle);
  // The block spans the whole page, corners (0,0) to (width-1, height-1), with its first field 1
  // for vertical text.
  kvx::_recblock block{vertical ? 1 : 0, 0, 0, page.width - 1, page.height - 1, nullptr};
  kvx::_seg_regioninfo* found = kvx::KV_JPN40_SegImg(handle, static_cast<short>(page.width),
                                                     static_cast<short>(page.height), &block, "");
  win::GlobalFree(handle);
  if (found == nullptr) return;
  // A copy of our own, so that tests may change it.
  region_ = *found;
  region_.next = nullptr;
  // The counts are reset here and counted again as each node is relinked, so they match the copied
  // list.
  region_.lineCount = 0;
  kvx::_seg_lineinfo** nextLine = &region_.lines;
  for (const kvx::_seg_lineinfo* l = found->lines; l != nullptr; l = l->next) {
    kvx::_seg_lineinfo* line = &lines_.emplace_back(*l);
    line->next = nullptr;
    line->boxCount = 0;
    kvx::_seg_charinfo** nextBox = &line->boxes;
    for (const kvx::_seg_charinfo* b = l->boxes; b != nullptr; b = b->next) {
      kvx::_seg_charinfo* box = &boxes_.emplace_back(*b);
      box->next = nullptr;
      *nextBox = box;
      nextBox = &box->next;
      ++line->boxCount;
    }
    *nextLine = line;
    nextLine = &line->next;
    ++region_.lineCount;
  }
  kvx::KV_JPN40_FreeSegInfo(found);
  // ok_ becomes true only after the whole list was copied and the segmenter's own list freed.
  ok_ = true;
}

std::optional<std::vector<std::u16string>> RecognisePage(const Page& page, Segmentation& segmentation,
                                                         const std::string& dataDir) {
  // The bits and folder are copied because RecogIdx takes mutable pointers, so the caller's page
  // and path stay untouched.
  std::vector<uint8_t> bits = page.bits;
  std::string folder = dataDir;
  // The collected texts are shared by every call, so each recognition must start empty and
  // recognitions must not overlap.
  g_lineTexts.clear();
  ResultList result(KV_GLYPHJP32_RecogIdx(bits.data(), page.width, page.height, segmentation.regions(), 0,
                                          folder.data(), &CollectLineText, nullptr));
  if (result.head == nullptr) return std::nullopt;
  std::vector<std::u16string> lines;
  for (const std::string& text : g_lineTexts) {
    // Empty lines are dropped, while a line that fails to decode from code page 932 is kept as an
    // empty string.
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

// For example, U+FF21 becomes 0xFF21 - 0xFF01 + 0x21 = 0x41, 'A'. The ideographic space U+3000 is
// dropped with the ASCII white space.
std::u16string Normalised(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f' || c == u'\u3000') continue;
    if (c >= u'\uFF01' && c <= u'\uFF5E') c = static_cast<char16_t>(c - 0xFF01 + 0x21);
    out += c;
  }
  return out;
}

std::string FullWidth(const std::string& utf8) {
  std::u16string text = win::Utf8ToUtf16(utf8);
  for (char16_t& c : text) {
    // For example, '1' (0x31) becomes 0x31 - 0x21 + 0xFF01 = 0xFF11; the space 0x20 lies outside
    // the range and stays ASCII.
    if (c >= 0x21 && c <= 0x7E) c = static_cast<char16_t>(c - 0x21 + 0xFF01);
  }
  return win::Utf16ToUtf8(text);
}

// The edit distance is computed with one row of the Levenshtein table. The rate can exceed 1: "a"
// against "xyz" gives a distance of 3 and a rate of 3.0, while "abc" against "abd" gives 1/3.
double CharacterErrorRate(std::u16string_view reference, std::u16string_view text) {
  const std::u16string a = Normalised(reference), b = Normalised(text);
  if (a.empty()) return b.empty() ? 0.0 : 1.0;
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    // diagonal holds the previous row's value at j - 1, and up saves the previous row's value at j
    // for the next column.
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
