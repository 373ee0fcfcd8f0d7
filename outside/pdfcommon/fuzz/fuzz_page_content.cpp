// Fuzz target: the page content scanner on an arbitrary content stream. The stream is drawn by a page
// whose resources hold an image and a form XObject that runs the same stream again (so forms that draw
// themselves are exercised). qpdf tokenises; the target checks that the scanner's answers stay sane.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <qpdf/QPDF.hh>

#include "pdfcommon/PageScanner.h"
#include "pdfcommon/QpdfFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (data == nullptr) return 0;
  const std::string content(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<QPDF> pdf = pdfcommon::NewQuietPdf();
  pdf->emptyPDF();
  QPDFObjectHandle image = pdf->newStream(std::string(12, '\x7f'));
  image.replaceDict(QPDFObjectHandle::parse(
      "<< /Type /XObject /Subtype /Image /Width 4 /Height 3 /ColorSpace /DeviceGray /BitsPerComponent 8 >>"));
  QPDFObjectHandle resources = pdf->makeIndirectObject(QPDFObjectHandle::parse(
      "<< /ColorSpace << /CS0 /DeviceGray /CS1 [/CalGray << /WhitePoint [1 1 1] >>] >> >>"));
  QPDFObjectHandle form = pdf->makeIndirectObject(pdf->newStream(content));
  form.replaceDict(
      QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] "
                              "/Matrix [2 0 0 2 1 1] >>"));
  form.getDict().replaceKey("/Resources", resources);
  QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
  xobjects.replaceKey("/Im0", pdf->makeIndirectObject(image));
  xobjects.replaceKey("/Fm0", form);
  resources.replaceKey("/XObject", xobjects);

  pdfcommon::PageContent result = pdfcommon::PageScanner::ScanContent(pdf->newStream(content), resources);
  if (result.imageCount < 0) std::abort();
  if (result.hasLargest) {
    const pdfcommon::PlacedImage& largest = result.largest;
    if (largest.pixelWidth <= 0 || largest.pixelHeight <= 0 || !(largest.placedWidth > 0) ||
        !(largest.placedHeight > 0) || !std::isfinite(largest.placedWidth) ||
        !std::isfinite(largest.placedHeight)) {
      std::abort();
    }
  }
  if (result.hasLargest && result.imageCount == 0) std::abort();
  return 0;
}
