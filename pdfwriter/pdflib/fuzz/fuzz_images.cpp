// Fuzz target for the image loaders: the input is loaded as a JPEG, a JPEG 2000, a TIFF and a PNG file in
// turn; an image that loads is registered, drawn on a page and written out, so that what the header gave
// reaches the image dictionary and the data reach the stream writer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzInputFile.h"
#include "pdflib/PdfDoc.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfJpeg2000Image.h"
#include "pdflib/PdfJpegImage.h"
#include "pdflib/PdfOutputStream.h"
#include "pdflib/PdfPage.h"
#include "pdflib/PdfPngImage.h"
#include "pdflib/PdfTiffImage.h"

namespace {

// Counts the bytes and forgets them.
class DiscardOut : public PdfOutputStream {
 public:
  int Write(const char*, int count) override {
    if (count > 0) AddTotal(count);
    return count;
  }
};

// Loads the file into a new image of the kind; null when the loader refuses it.
std::unique_ptr<PdfImage> Load(PdfDoc& doc, int kind, const char* path) {
  try {
    switch (kind) {
      case 0: {
        auto image = std::make_unique<PdfJpegImage>(&doc);
        image->LoadFromFile(path);
        return image;
      }
      case 1: {
        auto image = std::make_unique<PdfJpeg2000Image>(&doc);
        image->LoadFromFile(path);
        image->SetFilter(kPdfFilterJpx);
        return image;
      }
      case 2: {
        auto image = std::make_unique<PdfTiffImage>(&doc);
        image->LoadFromFile(path);
        if (!image->IsLoaded()) return nullptr;
        image->SetFilter(image->GetFilter());
        return image;
      }
      default: {
        auto image = std::make_unique<PdfPngImage>(&doc);
        image->LoadFromFile(path);
        image->SetFilter(kPdfFilterFlateEncode);
        return image;
      }
    }
  } catch (const PdfException&) {
  } catch (const PdfTiffImage::UnsupportedCompression&) {
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FuzzInputFile input("image", data, size);
  if (input.path().empty()) return 0;
  for (int kind = 0; kind < 4; ++kind) {
    PdfDoc doc;
    doc.NewDoc();
    std::unique_ptr<PdfImage> image = Load(doc, kind, input.path().c_str());
    if (!image) continue;
    try {
      PdfImage* shown = image.release();
      doc.AddXObject(shown, nullptr);
      PdfPage* page = doc.AddPage();
      page->AddXObjectResource(shown, shown->GetName());
      DiscardOut out;
      doc.WriteToStream(out);
    } catch (const PdfException&) {
    }
  }
  return 0;
}
