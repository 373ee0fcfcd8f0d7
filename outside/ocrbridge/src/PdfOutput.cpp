// The searchable PDF output.
#include "PdfOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <system_error>

#include "LayerGlyphs.h"
#include "PdfPageImage.h"
#include "foliosplice.h"
#include "win/codepage.h"
#include "win/fileio.h"
#include "win/paths.h"
#include "win/safe_output_file.h"

namespace ocrbridge {
namespace {

using Write2PdfFunction = decltype(&Write2Pdf);

using Write2PdfCodePageVerticalFunction = decltype(&Write2PdfCodePageVertical);

// Write2Pdf writes every text under Helvetica, where the multibyte codes of the SDK's scripts read as Latin
// letters; Write2PdfCodePageVertical writes them under the script's composite font, whose CMap readers
// know, with the SDK's vertical lines down the page.
bool IsCjkCodePage(uint32_t codePage) {
  return codePage == win::kCodePageGbk || codePage == win::kCodePageBig5 ||
         codePage == win::kCodePageShiftJis || codePage == win::kCodePageKorean;
}
using PdfMergeSpliteFunction = decltype(&fnPdfMergeSplite);
constexpr int kSpliceMerge = FOLIOSPLICE_MERGE;

// The least extent of a line's last glyph along the line, as a share of the line's character height.
constexpr double kLeastLastGlyphExtent = 0.25;

// The median height of the glyphs' boxes.
int MedianHeight(std::span<const Glyph> glyphs) {
  std::vector<int> heights;
  for (const Glyph& glyph : glyphs) heights.push_back(glyph.bottom - glyph.top);
  if (heights.empty()) return 0;
  std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2),
                   heights.end());
  return heights[heights.size() / 2];
}

// An item of the character's bytes in the layer's code page (the caller knows the layer carries it).
CharItem MakeItem(std::string_view bytes, int x, int y) {
  CharItem item{};
  std::memcpy(item.text, bytes.data(), std::min(bytes.size(), sizeof(item.text) - 1));
  item.x = x;
  item.y = y;
  return item;
}

CharItem MakeItem(std::u16string_view character, int x, int y, uint32_t codePage) {
  return MakeItem(LayerBytes(character, codePage).value_or(std::string()), x, y);
}

// A helper address inside this library, to find the libraries beside it.
void Anchor() {}

bool HasContent(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0 &&
         !error;
}

// Where the characters of a word start along their line: each at its own box's left edge (its top in
// vertical writing), except where the engine's boxes stack or run backwards (Tesseract's character boxes
// inside a word are approximate): a character then starts a little after the one before, at least half
// the word's mean character extent on, so that every character has a place of its own. The first starts
// no earlier than `least`, the place of the item before it on the line.
std::vector<int> CharacterStarts(std::span<const Glyph> word, int least) {
  std::vector<int> starts;
  if (word.empty()) return starts;
  const bool down = word.front().vertical;
  auto start = [&](const Glyph& glyph) { return down ? glyph.top : glyph.left; };
  const int extent = (down ? word.back().bottom : word.back().right) - start(word.front());
  const int step = std::max(1, extent / static_cast<int>(2 * word.size()));
  for (const Glyph& glyph : word) {
    starts.push_back(starts.empty() ? std::max(start(glyph), least)
                                    : std::max(start(glyph), starts.back() + step));
  }
  return starts;
}

// Where the space between two words of a line stands along it: at the end of the word before
// (`wordEnd`) where that lies after its last character's start (`lastStart`) and no farther than the next
// word's first character's start (`nextStart`); else halfway between the two starts (or at the last
// start, where the next word starts no later), so that the line's items follow one another along it and
// the space keeps a width of its own. An engine's box of a word's last character may reach over the words
// after it (Tesseract's of "tarde" on a turned scan ran over "los jueves."): a space there, and the next
// word back before it, ended the line in the PDF writer, which took each part for a line of its own, sized
// apart and read apart. A box of no width put the space on its character's start, the character's glyph
// ran over it, and a text extractor dropped the space ("elfin").
int SpaceBetweenWords(int wordEnd, int lastStart, int nextStart) {
  if (wordEnd > lastStart && wordEnd <= nextStart) return wordEnd;
  return nextStart > lastStart ? lastStart + (nextStart - lastStart + 1) / 2 : lastStart;
}

// Writes a page's image for the writer to read at once and remove: a scratch file of the call's temp folder,
// which no one needs after a crash, so it is not flushed to the disk (an fsync per page kept the worker
// waiting on the disk, some 10 to 50 ms on a busy one). It appears whole or not at all.
bool WriteScratchFile(const std::string& path, std::string_view bytes) {
  win::SafeOutputFile file;
  return file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.CommitUnsynced();
}

}  // namespace

std::vector<CharItem> CharItemsOf(const PageText& text, uint32_t codePage, std::vector<uint8_t>* vertical) {
  std::vector<CharItem> items;
  if (vertical != nullptr) vertical->clear();
  const int rows = static_cast<int>(text.lines.size());
  for (int row = 0; row < rows; ++row) {
    const TextLine& line = text.lines[row];
    if (!line.glyphs.empty()) {
      const std::vector<Glyph> shown = LayerGlyphs(line, codePage);
      const std::span<const Glyph> glyphs(shown);
      if (glyphs.empty()) continue;
      // A vertical line's items stand on its column's middle, each at its character's top.
      const bool down = glyphs.front().vertical;
      auto item = [&](std::u16string_view character, int along, int baseline) {
        return down ? MakeItem(character, baseline, along, codePage)
                    : MakeItem(character, along, baseline, codePage);
      };
      int previousBaseline = 0;
      int lastStart = std::numeric_limits<int>::min();
      for (size_t start = 0; start < glyphs.size();) {
        size_t end = start + 1;
        while (end < glyphs.size() && !glyphs[end].startsWord) ++end;
        const std::span<const Glyph> word = glyphs.subspan(start, end - start);
        int least = lastStart;  // every item of a line at or after the one before it along the line
        if (start > 0) {
          // The space fills the gap between the words: it starts where the previous word ends, but not
          // before that word's last character nor past the next word's first (SpaceBetweenWords).
          const Glyph& before = glyphs[start - 1];
          least = SpaceBetweenWords(down ? before.bottom : before.right, lastStart,
                                    down ? word.front().top : word.front().left);
          items.push_back(item(u" ", least, previousBaseline));
        }
        // The characters of a word share the baseline of its first one: a text extractor takes a change
        // of baseline inside a word, as a slanted line gives, for a word break.
        const std::vector<int> starts = CharacterStarts(word, least);
        for (size_t i = 0; i < word.size(); ++i)
          items.push_back(item(word[i].text, starts[i], word.front().baseline));
        previousBaseline = word.front().baseline;
        lastStart = starts.back();
        start = end;
      }
      // A space where a line across the page ends: the writer stretches each glyph to the item after it,
      // so the last one too ends where it is printed instead of running on at the layer font's width, into
      // the next column, where a text extractor would read the two columns' lines as one.
      // A last box without width (a recogniser's box of a full stop may have none) ends a share of the
      // line's character height on, at least a pixel.
      if (!down) {
        const int least = std::max(1, static_cast<int>(kLeastLastGlyphExtent * MedianHeight(glyphs)));
        items.push_back(item(u" ", std::max(glyphs.back().right, lastStart + least), previousBaseline));
      }
      if (vertical != nullptr) vertical->resize(items.size(), down ? 1 : 0);
      continue;
    }
    if (line.placed) continue;  // nothing of it is shown
    // No boxes: one row per line, the characters spread over the page's width; those the layer does not
    // carry leave their place empty.
    const int length = static_cast<int>(line.text.size());
    if (length == 0) continue;
    const int y = static_cast<int>(static_cast<long long>(text.height) * (row + 1) / (rows + 1));
    for (int i = 0; i < length; ++i) {
      const std::optional<std::string> bytes =
          LayerBytes(std::u16string_view(line.text).substr(i, 1), codePage);
      if (!bytes) continue;
      const int x = static_cast<int>(static_cast<long long>(text.width) * i / std::max(length, 1));
      items.push_back(MakeItem(*bytes, x, y));
    }
    if (vertical != nullptr) vertical->resize(items.size(), 0);
  }
  // The writer refuses the whole page for one place beyond what a PDF number holds: a place an engine
  // puts off the page is pulled onto its edge.
  for (CharItem& item : items) {
    item.x = std::clamp(item.x, 0, std::max(text.width, 0));
    item.y = std::clamp(item.y, 0, std::max(text.height, 0));
  }
  return items;
}

PdfOutput::~PdfOutput() {
  for (int index = 0; index < pageCount_; ++index) std::remove(PagePdf(index).c_str());
}

std::string PdfOutput::PagePdf(int index) const { return base_ + std::to_string(index + 1) + ".pdf"; }

std::string PdfOutput::ImageFile(int index, const std::string& extension) const {
  return base_ + std::to_string(index + 1) + "-image" + extension;
}

PdfOutput::Result PdfOutput::Start(int pageCount, const std::string& tempFolder,
                                   const std::string& tempPrefix) {
  base_ = tempFolder + tempPrefix + "pdfout";
  pageCount_ = std::max(pageCount, 0);
  const void* anchor = reinterpret_cast<const void*>(&Anchor);
  if (!forge_.LoadBeside("folioforge.dll", anchor) || !Loaded()) return Result::kHelperMissing;
  if (pageCount > 1 && (!splice_.LoadBeside("foliosplice.dll", anchor) ||
                        splice_.As<PdfMergeSpliteFunction>("fnPdfMergeSplite") == nullptr)) {
    return Result::kHelperMissing;
  }
  return Result::kOk;
}

bool PdfOutput::Loaded() const {
  return forge_.As<Write2PdfFunction>("Write2Pdf") != nullptr &&
         forge_.As<Write2PdfCodePageVerticalFunction>("Write2PdfCodePageVertical") != nullptr;
}

bool PdfOutput::WritePageFile(int index, const std::string& image, int width, int height,
                              const PageText& text, uint32_t codePage) const {
  auto write = forge_.As<Write2PdfFunction>("Write2Pdf");
  auto writeCjk = forge_.As<Write2PdfCodePageVerticalFunction>("Write2PdfCodePageVertical");
  std::vector<uint8_t> vertical;
  const std::vector<CharItem> items = CharItemsOf(text, codePage, &vertical);
  const std::string pdf = PagePdf(index);
  std::remove(pdf.c_str());
  const CharItem* first = items.empty() ? nullptr : items.data();
  const int count = static_cast<int>(items.size());
  const int built = IsCjkCodePage(codePage)
                        ? writeCjk(image.c_str(), width, height, first, count, pdf.c_str(),
                                   static_cast<int>(codePage), vertical.data())
                        : write(image.c_str(), width, height, first, count, pdf.c_str());
  // Write2Pdf reports a built page even when its file could not be written: look at the file.
  return built == 1 && HasContent(pdf);
}

PdfOutput::Result PdfOutput::WriteEncodedPage(int index, const PdfPageImage& image, int width, int height,
                                              const PageText& text, uint32_t codePage) const {
  if (index < 0 || index >= pageCount_) return Result::kFailed;
  if (!Loaded()) return Result::kHelperMissing;
  const std::string file = ImageFile(index, image.extension);
  const bool written =
      WriteScratchFile(file, image.bytes) && WritePageFile(index, file, width, height, text, codePage);
  std::remove(file.c_str());
  return written ? Result::kOk : Result::kFailed;
}

PdfOutput::Result PdfOutput::WritePage(int index, const imaging::Image& page, const PageText& text,
                                       uint32_t codePage, const std::string& sourceImage) const {
  if (index < 0 || index >= pageCount_) return Result::kFailed;
  if (!Loaded()) return Result::kHelperMissing;
  // A page that was not turned is carried as it was scanned: no second loss, no time spent encoding, and
  // the size of the scan. Write2Pdf takes the kind of an image from its extension, so a file named
  // otherwise goes as a copy. A black-and-white page comes as a Group 4 TIFF, any other as a JPEG.
  const bool bilevel = page.BitsPerPixel() == 1;
  if (!sourceImage.empty()) {
    const std::string extension = win::ExtensionOf(sourceImage);
    const bool named =
        bilevel
            ? win::EqualsIgnoreAsciiCase(extension, ".tif") || win::EqualsIgnoreAsciiCase(extension, ".tiff")
            : win::EqualsIgnoreAsciiCase(extension, ".jpg") || win::EqualsIgnoreAsciiCase(extension, ".jpeg");
    std::string image = sourceImage;
    std::string copy;
    if (!named) {
      copy = image = ImageFile(index, bilevel ? ".tif" : ".jpg");
      std::optional<std::string> bytes = win::ReadFileBytes(sourceImage);
      if (!bytes || !WriteScratchFile(image, *bytes)) image.clear();
    }
    // An image the writer does not carry (a colour space it cannot name) is encoded again below.
    const bool carried =
        !image.empty() && WritePageFile(index, image, page.Width(), page.Height(), text, codePage);
    if (!copy.empty()) std::remove(copy.c_str());
    if (carried) return Result::kOk;
  }
  const std::optional<PdfPageImage> encoded = EncodePdfPageImage(page);
  if (!encoded) return Result::kFailed;
  return WriteEncodedPage(index, *encoded, page.Width(), page.Height(), text, codePage);
}

PdfOutput::Result PdfOutput::Finish(const std::string& path, int pages) {
  if (pages < 1 || pages > pageCount_) return Result::kFailed;
  if (pages == 1) {
    std::optional<std::string> bytes = win::ReadFileBytes(PagePdf(0));
    return bytes && win::ReplaceFileBytes(path, *bytes) ? Result::kOk : Result::kFailed;
  }
  auto merge = splice_.As<PdfMergeSpliteFunction>("fnPdfMergeSplite");
  if (merge == nullptr) return Result::kHelperMissing;
  int count = pages;
  const std::string parts = base_ + ".pdf";
  return merge(path.c_str(), parts.c_str(), &count, kSpliceMerge, 0) == 0 && HasContent(path)
             ? Result::kOk
             : Result::kFailed;
}

}  // namespace ocrbridge
