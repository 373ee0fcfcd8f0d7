// Write2Pdf: the export that writes a page image and its recognised characters as a searchable PDF.
#include "InvisibleText.h"
#include "PdfWriter.h"
#include "folioforge.h"

extern "C" int Write2Pdf(const char* imagePath, int imageWidth, int imageHeight, const CharItem* items,
                         int count, const char* outputPath) {
  if (imagePath == nullptr || outputPath == nullptr || imageWidth < 1 || imageHeight < 1 ||
      (count > 0 && items == nullptr)) {
    return 0;
  }
  try {
    PdfWriter writer;
    writer.Init();
    writer.LoadReaderSettings(kReaderSettingsFile);
    if (!writer.ImagePageFromFile(imagePath)) return 0;
    writer.SetFont("Helvetica", 8.0, kEncodingGb, false);
    DrawInvisibleItems(writer, items, count, imageWidth, imageHeight, writer.GetPageWidth(),
                       writer.GetPageHeight());
    return writer.Save(outputPath) ? 1 : 0;
  } catch (...) {
    // A position beyond what a PDF number holds, a font that cannot be made, memory running out: no file.
    return 0;
  }
}
