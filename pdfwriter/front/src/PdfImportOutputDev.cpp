/*
 * Replays the reader's events into the writer: page starts, font changes, text strings and
 * non-inline images each run inside Essential or Skippable, so no exception reaches the reader.
 * Essential records any exception in failed_ and failure_. Skippable records only an
 * IncompleteImage, or a failure to close a text object left open; any other exception just drops
 * that step. Once failed_ is set, every later step returns at once and AbortCheck reports true.
 * PassImageThrough maps the colour space to a device kind, reads the decode parameters, and copies
 * the still-encoded bytes into the shared bytes_ buffer before handing the image to the writer.
 */
#include "PdfImportOutputDev.h"

#include <Dict.h>
#include <GfxState.h>
#include <Object.h>
#include <Stream.h>
#include <goo/GooString.h>

#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "PdfRawImage.h"
#include "PdfWriter.h"
#include "ReplayMatrix.h"
#include "pdflib/PdfContents.h"
#include "pdflib/PdfException.h"

namespace {

// Image data copied from a source stream beyond this size is not carried over.
std::atomic<int> imageByteLimit{1 << 30};

// The decode parameters of the stream's outermost filter: DecodeParms (or DP), a dictionary, or the last
// dictionary of an array (the parameters of the last filter of a chain).
Object DecodeParmsOf(Dict* dict) {
  Object parms = dict->lookup("DecodeParms");
  if (parms.isNull()) parms = dict->lookup("DP");
  // With a filter chain the array's last entry is taken: [null <</Predictor 12>>] yields the
  // dictionary, while [<<...>> null] yields objNull, because the last entry is not a dictionary.
  if (parms.isArray() && parms.arrayGetLength() > 0) parms = parms.arrayGet(parms.arrayGetLength() - 1);
  return parms.isDict() ? std::move(parms) : Object(objNull);
}

// absent covers three cases: no parameters dictionary, a missing key, and a value that is not an
// integer, so a Predictor written as the real 12.0 reads as absent.
int IntOf(const Object& dict, const char* key, int absent) {
  if (!dict.isDict()) return absent;
  Object v = dict.dictLookup(key);
  return v.isInt() ? v.getInt() : absent;
}

// absent is returned as for IntOf: no dictionary, a missing key, or a value that is not a boolean.
bool BoolOf(const Object& dict, const char* key, bool absent) {
  if (!dict.isDict()) return absent;
  Object v = dict.dictLookup(key);
  return v.isBool() ? v.getBool() : absent;
}

// The source's Decode array as numbers; empty when it has none or it is not all numbers.
std::vector<double> DecodeOf(Dict* dict) {
  Object decode = dict->lookup("Decode");
  // When Decode is missing, the abbreviated key D is tried.
  if (decode.isNull()) decode = dict->lookup("D");
  std::vector<double> values;
  if (!decode.isArray()) return values;
  for (int i = 0; i < decode.arrayGetLength(); ++i) {
    Object v = decode.arrayGet(i);
    // One non-number entry discards the whole array, so [0 1 /x] gives an empty vector and no
    // Decode is written.
    if (!v.isNum()) return {};
    values.push_back(v.getNum());
  }
  return values;
}

// The palette of an Indexed space as red, green, blue bytes, whatever its base space: each index is
// mapped through the space itself.
std::vector<unsigned char> PaletteOf(GfxColorSpace* indexed) {
  // The cast relies on the caller, which calls this only for csIndexed spaces.
  auto* space = static_cast<GfxIndexedColorSpace*>(indexed);
  std::vector<unsigned char> rgb;
  const int entries = space->getIndexHigh() + 1;
  // An index high of 255 gives 256 entries; a negative value or one above 255 gives an empty
  // palette, which SetPalette refuses, so the image is left out.
  if (entries < 1 || entries > 256) return rgb;
  for (int i = 0; i < entries; ++i) {
    GfxColor color;
    // The index is put in as the single component; getRGB of the Indexed space looks it up in the
    // base space and converts it, so a CMYK or ICC base also ends as RGB bytes.
    color.c[0] = dblToCol(i);
    GfxRGB value;
    space->getRGB(&color, &value);
    rgb.push_back(colToByte(value.r));
    rgb.push_back(colToByte(value.g));
    rgb.push_back(colToByte(value.b));
  }
  return rgb;
}

// An image whose bytes could not be copied whole: the new page would show it truncated.
class IncompleteImage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The device space of as many components as an ICC-based space has: its stand-in when the profile is not
// carried over. -1 for a space that has none.
int DeviceKindOfIccBased(GfxColorSpace* space) {
  // For example, a 3-component profile is written as DeviceRGB; a 2-component one gives -1 and the
  // image is left out.
  switch (space->getNComps()) {
    case 1:
      return kCsDeviceGray;
    case 3:
      return kCsDeviceRGB;
    case 4:
      return kCsDeviceCMYK;
    default:
      return -1;
  }
}

}  // namespace

// The codec gets the same writer, so text goes to the same current page as images.
PdfImportOutputDev::PdfImportOutputDev(PdfWriter* writer) : writer_(writer), codec_(writer) {}

PdfImportOutputDev::~PdfImportOutputDev() = default;

// A zero or negative value is stored as 0; then any image with at least one byte fails the size
// check and throws IncompleteImage, which fails the replay.
void PdfImportOutputDev::SetImageByteLimit(int bytes) { imageByteLimit.store(bytes > 0 ? bytes : 0); }

bool PdfImportOutputDev::AbortCheck(void* device) {
  // device must be the PdfImportOutputDev that was handed to the reader along with this callback.
  return static_cast<PdfImportOutputDev*>(device)->failed_;
}

void PdfImportOutputDev::CloseTextObject() {
  PdfContents* contents = writer_->GetContents();
  // EndText is issued only in text mode, so a step that failed outside a text object adds no
  // end-of-text operator.
  if (contents != nullptr && contents->GetGraphicsMode() == kModeText) contents->EndText();
}

template <typename Step>
void PdfImportOutputDev::Skippable(Step step) {
  // After a failure every step is skipped, so nothing more is written to the page.
  if (failed_) return;
  try {
    step();
  } catch (const IncompleteImage& e) {
    failed_ = true;
    failure_ = e.what();
  } catch (const std::exception&) {
    try {
      CloseTextObject();
    } catch (const std::exception& e) {
      failed_ = true;
      failure_ = e.what();
    }
  }
}

template <typename Step>
void PdfImportOutputDev::Essential(Step step) {
  if (failed_) return;
  try {
    step();
  } catch (const std::exception& e) {
    failed_ = true;
    failure_ = e.what();
  }
}

void PdfImportOutputDev::startPage(int, GfxState* state, XRef*) {
  // A page that cannot be made fails the replay.
  Essential([&] {
    codec_.StartPage();
    writer_->NewPage(true);
    if (state != nullptr) {
      // Adding 0.5 before truncation rounds the size: a width of 612.4 gives 612 and 595.5 gives
      // 596.
      writer_->SetSize(static_cast<int>(state->getPageWidth() + 0.5),
                       static_cast<int>(state->getPageHeight() + 0.5));
    }
  });
}

void PdfImportOutputDev::updateFont(GfxState* state) {
  Skippable([&] {
    // A failed font update drops only that update; the return value is ignored by Skippable.
    codec_.UpdateFont(state);
    return true;
  });
}

void PdfImportOutputDev::beginString(GfxState* state, const GooString* s) {
  // Null or empty strings draw nothing and are not passed on.
  if (s == nullptr || s->getLength() == 0) return;
  Skippable([&] { return codec_.DrawString(state, s); });
}

void PdfImportOutputDev::drawImage(GfxState* state, Object*, Stream* str, int width, int height,
                                   GfxImageColorMap* colorMap, bool, const int*, bool inlineImg) {
  // Inline images, and images without a stream or colour map, are left out.
  if (inlineImg || str == nullptr || colorMap == nullptr) return;
  Skippable([&] { return PassImageThrough(state, str, width, height, colorMap); });
}

// Returns false, writing nothing, for an image it leaves out; throws IncompleteImage when the
// bytes cannot be copied.
bool PdfImportOutputDev::PassImageThrough(GfxState* state, Stream* str, int width, int height,
                                          GfxImageColorMap* colorMap) {
  Dict* dict = str->getDict();
  GfxColorSpace* space = colorMap->getColorSpace();
  if (dict == nullptr || space == nullptr) return false;
  // The unit square of the image onto the new page.
  const ReplayMatrix placement = Multiply(MatrixOf(state->getCTM()), DeviceToPage(writer_->GetPageHeight()));
  // A placement that Placeable rejects leaves the image out.
  if (!Placeable(placement)) return false;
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
    case csICCBased:
      // The ICC profile is dropped; the image is written in the device space with the same number
      // of components.
      kind = DeviceKindOfIccBased(space);
      if (kind < 0) return false;
      break;
    case csIndexed:
      kind = kCsIndexed;
      break;
    default:
      return false;
  }
  const Object parms = DecodeParmsOf(dict);
  DecodeParms predictor;
  // -1 marks an absent parameter; the image writes no predictor parameters unless Predictor is
  // above 0.
  predictor.predictor = IntOf(parms, "Predictor", -1);
  predictor.colors = IntOf(parms, "Colors", -1);
  predictor.bitsPerComponent = IntOf(parms, "BitsPerComponent", -1);
  predictor.columns = IntOf(parms, "Columns", -1);

  std::unique_ptr<PdfRawImage> image;
  PdfDoc* doc = writer_->GetDoc();
  // The kind of the outermost filter chooses the variant. Bytes read from beneath it have any
  // earlier filters of the chain already undone, so for [ASCII85Decode DCTDecode] the copied bytes
  // are plain DCT data.
  switch (str->getKind()) {
    case strLZW:
      image = std::make_unique<PdfRawLzwImage>(doc, predictor);
      break;
    case strCCITTFax: {
      FaxParms fax;
      fax.k = IntOf(parms, "K", 0);
      fax.encodedByteAlign = BoolOf(parms, "EncodedByteAlign", false);
      fax.endOfLine = BoolOf(parms, "EndOfLine", false);
      // EndOfBlock defaults to true, as in FaxParms.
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
    // Any other filter, or unfiltered data, leaves the image out.
    default:
      return false;
  }
  // The palette must be set before SetParams, which throws for an Indexed image without one.
  if (kind == kCsIndexed) {
    const std::vector<unsigned char> palette = PaletteOf(space);
    if (!image->SetPalette(palette.data(), static_cast<int>(palette.size() / 3))) return false;
  }
  image->SetDecode(DecodeOf(dict));

  Stream* source = str->getNextStream();
  if (source == nullptr) return false;
  // bytes_ is reused for every image, so Reset empties the previous image's data first.
  if (!bytes_.Reset()) throw IncompleteImage("no memory for an image of the page");
  // Rewinds the source stream to the start of its data.
  source->reset();
  std::array<unsigned char, 16384> chunk;
  int n = 0;
  while ((n = source->doGetChars(static_cast<int>(chunk.size()), chunk.data())) > 0) {
    // Written as size > limit - n rather than size + n > limit, so the sum cannot overflow. With
    // the default limit 1073741824, a size of 1073741000 and n = 16384 is refused because it
    // exceeds 1073725440. A short write is refused too.
    if (bytes_.GetSize() > imageByteLimit.load() - n || bytes_.Write(chunk.data(), 1, n) != n) {
      source->close();
      throw IncompleteImage("an image of the page could not be copied whole");
    }
  }
  source->close();
  // SetParams runs after the palette is set and before the data is added.
  image->SetParams(width, height, colorMap->getBits(), kind);
  image->SetData(bytes_.GetBuffer(), bytes_.GetSize());
  // The writer takes ownership of the image; if registering fails, it frees the image or leaves it
  // to the table, and drops it.
  writer_->DrawImageWithMatrix(image.release(), placement.data());
  return true;
}
