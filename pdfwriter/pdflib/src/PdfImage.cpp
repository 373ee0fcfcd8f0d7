// PdfImage: resolution and the image dictionary.
#include "pdflib/PdfImage.h"

#include <climits>

#include "pdflib/PdfName.h"
#include "pdflib/PdfNumber.h"

const char* ColorSpaceName(int kind) {
  static const char* const kNames[] = {"DeviceGray", "DeviceRGB",  "DeviceCMYK", "CalGray",
                                       "CalRGB",     "Lab",        "ICCBased",   "Separation",
                                       "DeviceN",    "Indexed",    "Pattern"};
  if (kind < 0 || kind > kCsPattern) return nullptr;
  return kNames[kind];
}

PdfImage::PdfImage(PdfDoc* document) : PdfXObject(document) { AddElement("Subtype", new PdfName("Image")); }

PdfImage::~PdfImage() = default;

void PdfImage::SetXResolution(int dpi) { xResolution_ = dpi > 0 ? dpi : 96; }

void PdfImage::SetYResolution(int dpi) { yResolution_ = dpi > 0 ? dpi : 96; }

void PdfImage::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  // Sizes beyond the int range cannot be a real image; they are written as the largest int.
  AddElement("Width", new PdfNumber(width_ > INT_MAX ? INT_MAX : static_cast<int>(width_)));
  AddElement("Height", new PdfNumber(height_ > INT_MAX ? INT_MAX : static_cast<int>(height_)));
  AddElement("BitsPerComponent", new PdfNumber(bitsPerComponent_));
  if (colorSpaceKind_ != kCsIndexed) {
    const char* name = ColorSpaceName(colorSpaceKind_);
    if (name != nullptr) {
      AddElement("ColorSpace", new PdfName(name));
    } else {
      RemoveElement("ColorSpace");
    }
  }
  PdfStream::WriteValue(out, encrypt);
}
