// PdfImage: resolution and the image dictionary.
#include "pdflib/PdfImage.h"

#include <climits>
#include <vector>

#include "pdflib/PdfArray.h"
#include "pdflib/PdfBinary.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfNumber.h"

// The table is indexed directly by the kind, so its order must match the kind constants. A
// negative kind, or one past kCsPattern, gives null.
const char* ColorSpaceName(int kind) {
  static const char* const kNames[] = {"DeviceGray", "DeviceRGB",  "DeviceCMYK", "CalGray", "CalRGB", "Lab",
                                       "ICCBased",   "Separation", "DeviceN",    "Indexed", "Pattern"};
  if (kind < 0 || kind > kCsPattern) return nullptr;
  return kNames[kind];
}

// The Image subtype is set once here; the other dictionary entries are written in WriteValue.
PdfImage::PdfImage(PdfDoc* document) : PdfXObject(document) { AddElement("Subtype", new PdfName("Image")); }

PdfImage::~PdfImage() = default;

// Zero or a negative value falls back to 96 dots per inch, the value the loaders pass when a file
// gives no resolution.
void PdfImage::SetXResolution(int dpi) { xResolution_ = dpi > 0 ? dpi : 96; }

void PdfImage::SetYResolution(int dpi) { yResolution_ = dpi > 0 ? dpi : 96; }

void PdfImage::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  // Sizes beyond the int range cannot be a real image; they are written as the largest int.
  AddElement("Width", new PdfNumber(width_ > INT_MAX ? INT_MAX : static_cast<int>(width_)));
  AddElement("Height", new PdfNumber(height_ > INT_MAX ? INT_MAX : static_cast<int>(height_)));
  AddElement("BitsPerComponent", new PdfNumber(bitsPerComponent_));
  // An indexed space is an array that SetIndexedColorSpace already stored, so it is left alone.
  // For any other kind, a kind without a name removes a ColorSpace entry left from earlier.
  if (colorSpaceKind_ != kCsIndexed) {
    const char* name = ColorSpaceName(colorSpaceKind_);
    if (name != nullptr) {
      AddElement("ColorSpace", new PdfName(name));
    } else {
      RemoveElement("ColorSpace");
    }
  }
  // The entries above must be set before the base class writes the dictionary and the data.
  PdfStream::WriteValue(out, encrypt);
}

bool PdfImage::CopyFileToData(std::FILE* file) {
  // The file is rewound first, because the loaders have already read its header.
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return false;
  std::vector<char> chunk(65536);
  PdfMemStream* data = GetData();
  for (;;) {
    std::size_t n = std::fread(chunk.data(), 1, chunk.size(), file);
    if (n > 0) data->Write(chunk.data(), static_cast<int>(n));
    // A read shorter than the chunk means end of file or an error; ferror tells which. An empty
    // file copies nothing and succeeds.
    if (n < chunk.size()) return std::ferror(file) == 0;
  }
}

void PdfImage::ClearImage() {
  GetData()->Clear();
  width_ = 0;
  height_ = 0;
  bitsPerComponent_ = 0;
}

// The array is [/Indexed /DeviceRGB hival lookup], where hival is the last palette index. For 256
// entries, hival is 255 and the lookup string takes 768 bytes from rgb.
void PdfImage::SetIndexedColorSpace(const unsigned char* rgb, int entries) {
  auto* space = new PdfArray(GetXref());
  AddElement("ColorSpace", space);
  space->Add(new PdfName("Indexed"));
  space->Add(new PdfName("DeviceRGB"));
  space->Add(new PdfNumber(entries - 1));
  auto* lookup = new PdfBinary();
  lookup->SetValue(rgb, 3 * entries, 0);
  space->Add(lookup);
  colorSpaceKind_ = kCsIndexed;
}
