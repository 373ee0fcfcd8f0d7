// Write2Pdf: the export that writes a page image and its recognised characters as a searchable PDF.
#include <cstdint>
#include <cstring>
#include <new>

#include "PdfWriter.h"
#include "folioforge.h"

namespace {

// The reader's settings file, pdf.cfg in the process's current folder.
constexpr const char* kReaderSettings = "./pdf.cfg";

// One item's place on a page of W x H points for an image of imageWidth x imageHeight pixels, y growing
// upward: the product in 64 bits, then the division truncating toward zero.
void PlaceItem(const CharItem& item, int W, int H, int imageWidth, int imageHeight, int64_t& x, int64_t& y) {
  x = static_cast<int64_t>(item.x) * W / imageWidth;
  y = H - static_cast<int64_t>(item.y) * H / imageHeight;
}

}  // namespace

extern "C" int Write2Pdf(const char* imagePath, int imageWidth, int imageHeight, const CharItem* items,
                         int count, const char* outputPath) {
  if (imagePath == nullptr || outputPath == nullptr || imageWidth < 1 || imageHeight < 1 ||
      (count > 0 && items == nullptr)) {
    return 0;
  }
  try {
    PdfWriter writer;
    writer.Init();
    PdfWriter::LoadReaderSettings(kReaderSettings);
    if (!writer.ImagePageFromFile(imagePath)) return 0;
    writer.SetFont("Helvetica", 8.0, kEncodingGb, false);
    int W = writer.GetPageWidth();
    int H = writer.GetPageHeight();
    for (int i = 0; i < count; ++i) {
      // The text ends within its four bytes by contract; it is cut there in any case.
      char text[5] = {};
      std::memcpy(text, items[i].text, strnlen(items[i].text, sizeof items[i].text));
      int64_t x = 0, y = 0;
      PlaceItem(items[i], W, H, imageWidth, imageHeight, x, y);
      writer.BeginText();
      writer.SetTextRenderingMode(3);
      writer.MoveTextPos(static_cast<double>(x), static_cast<double>(y));
      writer.ShowText(text);
      writer.EndText();
    }
    return writer.Save(outputPath) ? 1 : 0;
  } catch (...) {
    // A position beyond what a PDF number holds, a font that cannot be made, memory running out: no file.
    return 0;
  }
}
