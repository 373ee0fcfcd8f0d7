/*
 * Builds image XObjects that carry encoded data through unchanged. PdfRawImage keeps the palette,
 * the Decode values and the loaded flag alongside PdfImage's data and dictionary. Each subclass
 * sets its filter in ApplyFilter; the fax, LZW and Flate variants also rewrite their decode
 * parameters in PrepareDictionary. Callers set the palette and Decode first, then call SetParams
 * and then SetData; WriteValue settles the Decode entry just before writing.
 */
#include "PdfRawImage.h"

#include "pdflib/PdfArray.h"
#include "pdflib/PdfBoolean.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfReal.h"

PdfRawImage::PdfRawImage(PdfDoc* document) : PdfImage(document) {}

PdfRawImage::~PdfRawImage() = default;

bool PdfRawImage::SetPalette(const unsigned char* rgb, int entries) {
  // A null pointer, 0 entries or more than 256 is refused; otherwise 3 × entries bytes are copied,
  // so 2 entries copy 6 bytes.
  if (rgb == nullptr || entries < 1 || entries > 256) return false;
  palette_.assign(rgb, rgb + 3 * entries);
  return true;
}

void PdfRawImage::SetParams(int width, int height, int bitsPerComponent, int kind) {
  if (kind == kCsIndexed && palette_.empty()) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfRawImage::SetParams --Indexed image without palette.");
  }
  // Width and height are set before ApplyFilter, because the fax variant reads them for its size.
  SetWidth(static_cast<unsigned int>(width));
  SetHeight(static_cast<unsigned int>(height));
  SetBitsPerComponent(bitsPerComponent);
  ApplyFilter();
  if (kind == kCsIndexed) {
    SetIndexedColorSpace(palette_.data(), static_cast<int>(palette_.size() / 3));
  } else {
    SetColorSpaceKind(kind);
  }
}

void PdfRawImage::SetData(const void* data, int size) {
  // Null or empty data adds nothing, but the image is still marked loaded.
  if (data != nullptr && size > 0) GetData()->Write(static_cast<const char*>(data), size);
  loaded_ = true;
}

void PdfRawImage::Reset() {
  // An image that was never loaded has nothing to clear.
  if (!loaded_) return;
  ClearImage();
  RemoveElement("ColorSpace");  // its lookup string borrows the palette
  palette_.clear();
  loaded_ = false;
}

void PdfRawImage::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  // The Decode entry is rebuilt from decode_ at each write, so an empty decode_ also removes an
  // entry left from an earlier one.
  if (decode_.empty()) {
    RemoveElement("Decode");
  } else {
    auto* decode = new PdfArray(GetXref());
    AddElement("Decode", decode);
    for (double v : decode_) decode->Add(new PdfReal(v));
  }
  PdfImage::WriteValue(out, encrypt);
}

void PdfRawImage::WritePredictorParms(const char* filter, const DecodeParms& parms) {
  // With Predictor -1 or 0, the Filter and DecodeParms the stream built are kept as they are.
  if (parms.predictor <= 0) return;
  // Removing first leaves a single Filter entry holding just this name.
  RemoveElement("Filter");
  AddElement("Filter", new PdfName(filter));
  auto* dict = new PdfDictionary(GetXref());
  AddElement("DecodeParms", dict);
  dict->AddElement("Predictor", new PdfNumber(parms.predictor));
  // Only positive values are written: {12, 3, -1, 600} gives Predictor 12, Colors 3 and Columns
  // 600.
  if (parms.colors > 0) dict->AddElement("Colors", new PdfNumber(parms.colors));
  if (parms.bitsPerComponent > 0) dict->AddElement("BitsPerComponent", new PdfNumber(parms.bitsPerComponent));
  if (parms.columns > 0) dict->AddElement("Columns", new PdfNumber(parms.columns));
}

void PdfRawDctImage::ApplyFilter() { SetFilter(kPdfFilterDct); }

void PdfRawJpxImage::ApplyFilter() { SetFilter(kPdfFilterJpx); }

PdfRawFaxImage::PdfRawFaxImage(PdfDoc* document, const FaxParms& parms)
    : PdfRawImage(document), parms_(parms) {}

void PdfRawFaxImage::ApplyFilter() {
  SetFilter(kPdfFilterCcittFax);
  // Columns and Rows come from the image's width and height.
  SetFaxSize(static_cast<int>(GetWidth()), static_cast<int>(GetHeight()));
}

void PdfRawFaxImage::PrepareDictionary(PdfOutputStream&, PdfEncrypt*) {
  // The stream wrote the Group 4 defaults; the source's own parameters replace them.
  auto* dict = dynamic_cast<PdfDictionary*>(GetElement("DecodeParms"));
  if (dict == nullptr) return;
  // K 0 is the default, so the entry is removed; a source K of -1 is written as -1.
  if (parms_.k == 0) {
    dict->RemoveElement("K");
  } else {
    dict->AddElement("K", new PdfNumber(parms_.k));
  }
  if (parms_.encodedByteAlign) dict->AddElement("EncodedByteAlign", new PdfBoolean(1));
  if (parms_.endOfLine) dict->AddElement("EndOfLine", new PdfBoolean(1));
  // EndOfBlock is written only when false, since true is the default.
  if (!parms_.endOfBlock) dict->AddElement("EndOfBlock", new PdfBoolean(0));
  if (parms_.blackIs1) dict->AddElement("BlackIs1", new PdfBoolean(1));
  if (parms_.damagedRowsBeforeError > 0)
    dict->AddElement("DamagedRowsBeforeError", new PdfNumber(parms_.damagedRowsBeforeError));
}

PdfRawLzwImage::PdfRawLzwImage(PdfDoc* document, const DecodeParms& parms)
    : PdfRawImage(document), parms_(parms) {}

void PdfRawLzwImage::ApplyFilter() { SetFilter(kPdfFilterLzw); }

void PdfRawLzwImage::PrepareDictionary(PdfOutputStream&, PdfEncrypt*) {
  WritePredictorParms("LZWDecode", parms_);
}

PdfRawFlateImage::PdfRawFlateImage(PdfDoc* document, const DecodeParms& parms)
    : PdfRawImage(document), parms_(parms) {}

void PdfRawFlateImage::ApplyFilter() { SetFilter(kPdfFilterFlate); }

void PdfRawFlateImage::PrepareDictionary(PdfOutputStream&, PdfEncrypt*) {
  WritePredictorParms("FlateDecode", parms_);
}
