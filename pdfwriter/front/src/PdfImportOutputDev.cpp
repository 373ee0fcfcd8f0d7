#include "PdfImportOutputDev.h"

#include <Dict.h>
#include <GfxState.h>
#include <Object.h>
#include <Stream.h>
#include <goo/GooString.h>

#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "PdfRawImage.h"
#include "PdfWriter.h"
#include "pdflib/PdfException.h"

namespace {

// Image data copied from a source stream beyond this size is not carried over.
std::atomic<int> imageByteLimit{1 << 30};

// The decode parameters of the stream's outermost filter: DecodeParms (or DP), a dictionary, or the last
// dictionary of an array (the parameters of the last filter of a chain).
Object DecodeParmsOf(Dict* dict) {
  Object parms = dict->lookup("DecodeParms");
  if (parms.isNull()) parms = dict->lookup("DP");
  if (parms.isArray() && parms.arrayGetLength() > 0) parms = parms.arrayGet(parms.arrayGetLength() - 1);
  return parms.isDict() ? std::move(parms) : Object(objNull);
}

int IntOf(const Object& dict, const char* key, int absent) {
  if (!dict.isDict()) return absent;
  Object v = dict.dictLookup(key);
  return v.isInt() ? v.getInt() : absent;
}

bool BoolOf(const Object& dict, const char* key, bool absent) {
  if (!dict.isDict()) return absent;
  Object v = dict.dictLookup(key);
  return v.isBool() ? v.getBool() : absent;
}

// The source's Decode array as numbers; empty when it has none or it is not all numbers.
std::vector<double> DecodeOf(Dict* dict) {
  Object decode = dict->lookup("Decode");
  if (decode.isNull()) decode = dict->lookup("D");
  std::vector<double> values;
  if (!decode.isArray()) return values;
  for (int i = 0; i < decode.arrayGetLength(); ++i) {
    Object v = decode.arrayGet(i);
    if (!v.isNum()) return {};
    values.push_back(v.getNum());
  }
  return values;
}

// The palette of an Indexed space as red, green, blue bytes, whatever its base space: each index is
// mapped through the space itself.
std::vector<unsigned char> PaletteOf(GfxColorSpace* indexed) {
  auto* space = static_cast<GfxIndexedColorSpace*>(indexed);
  std::vector<unsigned char> rgb;
  const int entries = space->getIndexHigh() + 1;
  if (entries < 1 || entries > 256) return rgb;
  for (int i = 0; i < entries; ++i) {
    GfxColor color;
    color.c[0] = dblToCol(i);
    GfxRGB value;
    space->getRGB(&color, &value);
    rgb.push_back(colToByte(value.r));
    rgb.push_back(colToByte(value.g));
    rgb.push_back(colToByte(value.b));
  }
  return rgb;
}

}  // namespace

PdfImportOutputDev::PdfImportOutputDev(PdfWriter* writer) : writer_(writer), codec_(writer) {}

PdfImportOutputDev::~PdfImportOutputDev() = default;

void PdfImportOutputDev::SetImageByteLimit(int bytes) { imageByteLimit.store(bytes > 0 ? bytes : 0); }

bool PdfImportOutputDev::AbortCheck(void* device) {
  return static_cast<PdfImportOutputDev*>(device)->failed_;
}

template <typename Step>
void PdfImportOutputDev::Guarded(Step step) {
  if (failed_) return;
  try {
    step();
  } catch (const PdfException& e) {
    failed_ = true;
    failure_ = e.what();
  } catch (const std::exception& e) {
    failed_ = true;
    failure_ = e.what();
  }
}

void PdfImportOutputDev::startPage(int, GfxState* state, XRef*) {
  Guarded([&] {
    writer_->NewPage(true);
    if (state != nullptr) {
      writer_->SetSize(static_cast<int>(state->getPageWidth() + 0.5),
                       static_cast<int>(state->getPageHeight() + 0.5));
    }
  });
}

void PdfImportOutputDev::updateCTM(GfxState*, double m11, double m12, double m21, double m22, double m31,
                                   double m32) {
  const double m[6] = {m11, m12, m21, m22, m31, m32};
  std::memcpy(matrix_, m, sizeof matrix_);
}

void PdfImportOutputDev::updateFont(GfxState* state) {
  Guarded([&] { codec_.UpdateFont(state); });
}

void PdfImportOutputDev::updateCharSpace(GfxState* state) {
  const double v = state->getCharSpace();
  if (v >= -30 && v <= 300) Guarded([&] { writer_->SetCharSpace(v); });
}

void PdfImportOutputDev::updateRise(GfxState* state) {
  Guarded([&] { writer_->SetTextRaise(state->getRise()); });
}

void PdfImportOutputDev::updateWordSpace(GfxState* state) {
  const double v = state->getWordSpace();
  if (v >= -30 && v <= 300) Guarded([&] { writer_->SetWordSpace(v); });
}

void PdfImportOutputDev::updateHorizScaling(GfxState* state) {
  const double s = state->getHorizScaling() * 100;
  if (s >= 10 && s <= 300) Guarded([&] { writer_->SetHorizontalScalling(s); });
}

void PdfImportOutputDev::beginString(GfxState* state, const GooString* s) {
  if (s == nullptr || s->getLength() == 0) return;
  Guarded([&] { codec_.DrawString(state, s); });
}

void PdfImportOutputDev::drawImage(GfxState*, Object*, Stream* str, int width, int height,
                                   GfxImageColorMap* colorMap, bool, const int*, bool inlineImg) {
  if (inlineImg || str == nullptr || colorMap == nullptr) return;
  Guarded([&] { PassImageThrough(str, width, height, colorMap); });
}

void PdfImportOutputDev::PassImageThrough(Stream* str, int width, int height, GfxImageColorMap* colorMap) {
  Dict* dict = str->getDict();
  GfxColorSpace* space = colorMap->getColorSpace();
  if (dict == nullptr || space == nullptr) return;
  int kind = 0;
  switch (space->getMode()) {
    case csDeviceGray:
      kind = kCsDeviceGray;
      break;
    case csDeviceRGB:
      kind = kCsDeviceRGB;
      break;
    case csDeviceCMYK:
      kind = kCsDeviceCMYK;
      break;
    case csIndexed:
      kind = kCsIndexed;
      break;
    default:
      return;
  }
  const Object parms = DecodeParmsOf(dict);
  DecodeParms predictor;
  predictor.predictor = IntOf(parms, "Predictor", -1);
  predictor.colors = IntOf(parms, "Colors", -1);
  predictor.bitsPerComponent = IntOf(parms, "BitsPerComponent", -1);
  predictor.columns = IntOf(parms, "Columns", -1);

  std::unique_ptr<PdfRawImage> image;
  PdfDoc* doc = writer_->GetDoc();
  switch (str->getKind()) {
    case strLZW:
      image = std::make_unique<PdfRawLzwImage>(doc, predictor);
      break;
    case strCCITTFax: {
      FaxParms fax;
      fax.k = IntOf(parms, "K", 0);
      fax.encodedByteAlign = BoolOf(parms, "EncodedByteAlign", false);
      fax.endOfLine = BoolOf(parms, "EndOfLine", false);
      fax.endOfBlock = BoolOf(parms, "EndOfBlock", true);
      fax.blackIs1 = BoolOf(parms, "BlackIs1", false);
      fax.damagedRowsBeforeError = IntOf(parms, "DamagedRowsBeforeError", 0);
      image = std::make_unique<PdfRawFaxImage>(doc, fax);
      break;
    }
    case strDCT:
      image = std::make_unique<PdfRawDctImage>(doc);
      break;
    case strFlate:
      image = std::make_unique<PdfRawFlateImage>(doc, predictor);
      break;
    case strJPX:
      image = std::make_unique<PdfRawJpxImage>(doc);
      break;
    default:
      return;
  }
  if (kind == kCsIndexed) {
    const std::vector<unsigned char> palette = PaletteOf(space);
    if (!image->SetPalette(palette.data(), static_cast<int>(palette.size() / 3))) return;
  }
  image->SetDecode(DecodeOf(dict));

  Stream* source = str->getNextStream();
  if (source == nullptr) return;
  bytes_.Reset();
  source->reset();
  unsigned char chunk[16384];
  int n = 0;
  while ((n = source->doGetChars(sizeof chunk, chunk)) > 0) {
    if (bytes_.GetSize() > imageByteLimit.load() - n) {
      source->close();
      return;
    }
    bytes_.Write(chunk, 1, n);
  }
  source->close();
  image->SetParams(width, height, colorMap->getBits(), kind);
  image->SetData(bytes_.GetBuffer(), bytes_.GetSize());
  writer_->DrawImageWithMatrix(image.release(), matrix_);
}
