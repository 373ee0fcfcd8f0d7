// The searchable PDF output.
#include "PdfOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "folioforge_metrics.h"
#include "foliosplice.h"
#include "win/codepage.h"
#include "win/fileio.h"

namespace ocrbridge {
namespace {

using Write2PdfFunction = decltype(&Write2Pdf);
using PdfMergeSpliteFunction = decltype(&fnPdfMergeSplite);
constexpr int kSpliceMerge = FOLIOSPLICE_MERGE;

CharItem MakeItem(std::u16string_view text, int x, int y, uint32_t codePage) {
  CharItem item{};
  std::optional<std::string> bytes = win::FromUtf16(text, codePage, win::OnInvalid::kReplace);
  if (!bytes || bytes->empty() || bytes->size() > 3) bytes.emplace(1, '?');
  std::memcpy(item.text, bytes->data(), bytes->size());
  item.x = x;
  item.y = y;
  return item;
}

// The text layer is shown in Helvetica at 8 points, usually narrower than the page's own type. Text
// extraction joins glyphs into words, and words into one line, only when they follow each other closely, so
// each item of a line goes where the previous item's Helvetica advance ends, or at its own box when that lies
// further left. A line's first character stays at its box; later ones may sit left of theirs.
class TextLayerAdvance {
 public:
  explicit TextLayerAdvance(uint32_t codePage) : singleByte_(codePage == win::kCodePageWestern) {}

  // Advance of an item in page pixels at `dpi`, or -1 for items of a multibyte code page (placed at their
  // boxes). On the Western code page each byte is one character.
  int Pixels(const CharItem& item, int dpi) const {
    const size_t length = ::strnlen(item.text, sizeof item.text);
    if (length == 0 || (!singleByte_ && length > 1) || dpi <= 0) return -1;
    // Each character's advance is cut to whole pixels, as if it stood in its own item: Write2Pdf also cuts
    // every place down to whole points, and the next item must not land after the end of this one, where
    // text extraction would read a word break.
    int pixels = 0;
    for (size_t i = 0; i < length; ++i) {
      const long long thousandths =
          folioforge::kHelveticaWinAnsiWidths[static_cast<unsigned char>(item.text[i])];
      pixels += static_cast<int>(thousandths * kFontSize * dpi / (1000 * 72));
    }
    return pixels;
  }

  // True when `next` can be shown as part of `item`: on the Western code page up to three characters share
  // one item, so the text layer needs a third of the text objects.
  bool Joins(const CharItem& item, const CharItem& next) const {
    const size_t length = ::strnlen(item.text, sizeof item.text);
    const size_t more = ::strnlen(next.text, sizeof next.text);
    return singleByte_ && more == 1 && length >= 1 && length + more < sizeof item.text;
  }

 private:
  static constexpr long long kFontSize = folioforge::kTextLayerPoints;
  bool singleByte_;
};

// A helper address inside this library, to find the libraries beside it.
void Anchor() {}

bool HasContent(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0 &&
         !error;
}

}  // namespace

std::vector<CharItem> CharItemsOf(const PageText& text, uint32_t codePage) {
  std::vector<CharItem> items;
  const TextLayerAdvance advance(codePage);
  const int rows = static_cast<int>(text.lines.size());
  for (int row = 0; row < rows; ++row) {
    const TextLine& line = text.lines[row];
    if (!line.glyphs.empty()) {
      const size_t lineStart = items.size();
      auto place = [&](CharItem item) {
        if (items.size() > lineStart && advance.Joins(items.back(), item)) {
          char* text = items.back().text;  // Joins leaves room for one more byte and the NUL
          const size_t length = ::strnlen(text, sizeof items.back().text);
          text[length] = item.text[0];
          text[length + 1] = '\0';
          return;
        }
        if (items.size() > lineStart) {
          const int previous = advance.Pixels(items.back(), text.xDpi);
          if (previous >= 0) item.x = std::min(item.x, items.back().x + previous);
        }
        items.push_back(item);
      };
      for (size_t i = 0; i < line.glyphs.size(); ++i) {
        const Glyph& glyph = line.glyphs[i];
        if (glyph.startsWord && i > 0) {
          place(MakeItem(u" ", line.glyphs[i - 1].right, line.glyphs[i - 1].baseline, codePage));
        }
        place(MakeItem(glyph.text, glyph.left, glyph.baseline, codePage));
      }
      continue;
    }
    // No boxes: one row per line, the characters spread over the page's width.
    const int length = static_cast<int>(line.text.size());
    if (length == 0) continue;
    const int y = static_cast<int>(static_cast<long long>(text.height) * (row + 1) / (rows + 1));
    for (int i = 0; i < length; ++i) {
      const int x = static_cast<int>(static_cast<long long>(text.width) * i / std::max(length, 1));
      items.push_back(MakeItem(std::u16string_view(line.text).substr(i, 1), x, y, codePage));
    }
  }
  return items;
}

PdfOutput::~PdfOutput() {
  for (int n = 1; n <= pages_; ++n) std::remove(PagePdf(n).c_str());
  if (!imageFile_.empty()) std::remove(imageFile_.c_str());
}

std::string PdfOutput::PagePdf(int number) const { return base_ + std::to_string(number) + ".pdf"; }

PdfOutput::Result PdfOutput::Start(int pageCount, const std::string& tempFolder,
                                   const std::string& tempPrefix) {
  base_ = tempFolder + tempPrefix + "pdfout";
  const void* anchor = reinterpret_cast<const void*>(&Anchor);
  if (!forge_.LoadBeside("folioforge.dll", anchor) || forge_.As<Write2PdfFunction>("Write2Pdf") == nullptr) {
    return Result::kHelperMissing;
  }
  if (pageCount > 1 && (!splice_.LoadBeside("foliosplice.dll", anchor) ||
                        splice_.As<PdfMergeSpliteFunction>("fnPdfMergeSplite") == nullptr)) {
    return Result::kHelperMissing;
  }
  return Result::kOk;
}

PdfOutput::Result PdfOutput::AddPage(const imaging::Image& page, const PageText& text, uint32_t codePage) {
  auto write = forge_.As<Write2PdfFunction>("Write2Pdf");
  if (write == nullptr) return Result::kHelperMissing;
  // Black-and-white pages travel as CCITT Group 4 TIFF, others as JPEG.
  const bool bilevel = page.BitsPerPixel() == 1;
  if (!imageFile_.empty()) std::remove(imageFile_.c_str());
  imageFile_ = base_ + (bilevel ? "-image.tif" : "-image.jpg");
  if (!page.Save(imageFile_, bilevel ? imaging::ImageFormat::Tiff : imaging::ImageFormat::Jpeg))
    return Result::kFailed;
  const std::vector<CharItem> items = CharItemsOf(text, codePage);
  const std::string pdf = PagePdf(pages_ + 1);
  std::remove(pdf.c_str());
  ++pages_;
  const int built =
      write(imageFile_.c_str(), page.Width(), page.Height(), items.empty() ? nullptr : items.data(),
            static_cast<int>(items.size()), pdf.c_str());
  // Write2Pdf reports a built page even when its file could not be written: look at the file.
  return built == 1 && HasContent(pdf) ? Result::kOk : Result::kFailed;
}

PdfOutput::Result PdfOutput::Finish(const std::string& path) {
  if (pages_ < 1) return Result::kFailed;
  if (pages_ == 1) {
    std::optional<std::string> bytes = win::ReadFileBytes(PagePdf(1));
    return bytes && win::ReplaceFileBytes(path, *bytes) ? Result::kOk : Result::kFailed;
  }
  auto merge = splice_.As<PdfMergeSpliteFunction>("fnPdfMergeSplite");
  if (merge == nullptr) return Result::kHelperMissing;
  int count = pages_;
  const std::string parts = base_ + ".pdf";
  return merge(path.c_str(), parts.c_str(), &count, kSpliceMerge, 0) == 0 && HasContent(path)
             ? Result::kOk
             : Result::kFailed;
}

}  // namespace ocrbridge
