// PdfStream: filter entries, the Length object and the write sequence.
#include "pdflib/PdfStream.h"

#include "pdflib/PdfArray.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfName.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfOutputStream.h"
#include "pdflib/PdfXref.h"

namespace {

// SetFilter keeps only these bits, and any others passed to it are dropped.
constexpr int kAllFilterFlags = kPdfFilterFlateEncode | kPdfFilterFlate | kPdfFilterJpx | kPdfFilterDct |
                                kPdfFilterCcittFax | kPdfFilterLzw;

}  // namespace

PdfStream::PdfStream(PdfXref* owner) : PdfDictionary(owner) {}

PdfStream::PdfStream(int objectId, PdfXref* owner) : PdfDictionary(objectId, owner) {}

PdfStream::~PdfStream() = default;

// Creates the data buffer lazily on first use and adds an empty Filter array at the same time.
// Later calls return the same buffer.
PdfMemStream* PdfStream::GetData() {
  if (!data_) {
    auto data = std::make_unique<PdfMemStream>(1024);
    AddElement("Filter", new PdfArray(GetXref()));
    // The buffer is stored only after AddElement succeeds. If AddElement throws, the unique_ptr
    // frees the buffer and data_ stays null.
    data_ = std::move(data);
  }
  return data_.get();
}

// Bits accumulate across calls until ClearFilter removes them.
void PdfStream::SetFilter(int flags) { flags_ |= flags & kAllFilterFlags; }

// Clears whatever bits are given, without masking them.
void PdfStream::ClearFilter(int flags) { flags_ &= ~flags; }

void PdfStream::SetFaxSize(int columns, int rows) {
  faxColumns_ = columns;
  faxRows_ = rows;
}

// The base hook does nothing. WriteValue calls it after building the filter entries and before
// writing the dictionary.
void PdfStream::PrepareDictionary(PdfOutputStream&, PdfEncrypt*) {}

PdfNumber* PdfStream::EnsureLength() {
  PdfXref* xref = GetXref();
  PdfObject* length = GetElement("Length");
  // Reuses an existing Length only when it is a number, its object class is 1, and its id is above
  // the stream's own. In any other case a new one replaces it.
  if (length != nullptr && length->GetType() == kPdfNumber && length->GetObjectClass() == 1 &&
      length->GetObjectId() > GetObjectId()) {
    return static_cast<PdfNumber*>(length);
  }
  // A new Length must be registered in the xref, so a stream without one cannot be written with
  // data.
  if (xref == nullptr) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfStream::WriteValue --stream has no cross-reference table.");
  }
  RemoveElement("Length");
  auto* number = new PdfNumber(0);
  xref->AddObject(number);  // takes the number over, also when it fails
  // The stream keeps the registered number, and WriteValue sets its value once the data size is
  // known.
  AddElement("Length", number);
  return number;
}

void PdfStream::WriteValue(PdfOutputStream& out, PdfEncrypt* encrypt) {
  bool empty = !data_ || data_->GetSize() == 0;
  // With no data and alwaysStream_ unset, the stream is written as a plain dictionary, with Length
  // and Filter dropped.
  if (empty && !alwaysStream_) {
    RemoveElement("Length");
    RemoveElement("Filter");
    PdfDictionary::WriteValue(out, encrypt);
    return;
  }
  // Length is obtained before the dictionary is written. Its value is set last, once the write
  // returns the count.
  PdfNumber* length = EnsureLength();
  if (empty) {
    // A stream that must stay a stream even without data: Length 0, no filter.
    RemoveElement("Filter");
    PdfDictionary::WriteValue(out, encrypt);
    out.WriteString("\r\nstream\r\n");
    out.WriteString("\r\nendstream");
    length->SetValue(0);
    return;
  }
  // The Filter entry is rebuilt on each write and replaces any earlier entry. The order of names
  // follows the tests below.
  if (flags_ != 0) {
    auto* filter = new PdfArray(static_cast<PdfXref*>(nullptr));
    AddElement("Filter", filter);
    if (flags_ & kPdfFilterFlateEncode) filter->Add(new PdfName("FlateDecode"));
    if (flags_ & kPdfFilterFlate) filter->Add(new PdfName("FlateDecode"));
    if (flags_ & kPdfFilterJpx) filter->Add(new PdfName("JPXDecode"));
    if (flags_ & kPdfFilterDct) filter->Add(new PdfName("DCTDecode"));
    // CCITT replaces the Filter array with a single name and adds DecodeParms carrying the fax
    // size. From then on, LZW is no longer added.
    if (flags_ & kPdfFilterCcittFax) {
      AddElement("Name", new PdfName("X"));
      AddElement("Filter", new PdfName("CCITTFaxDecode"));
      filter = nullptr;  // deleted with the replaced entry
      auto* parms = new PdfDictionary(static_cast<PdfXref*>(nullptr));
      AddElement("DecodeParms", parms);
      parms->AddElement("K", new PdfNumber(-1));
      parms->AddElement("Columns", new PdfNumber(faxColumns_));
      parms->AddElement("Rows", new PdfNumber(faxRows_));
    }
    if ((flags_ & kPdfFilterLzw) && filter != nullptr) filter->Add(new PdfName("LZWDecode"));
    PrepareDictionary(out, encrypt);
  } else {
    // With no flags, any Filter entry is removed, including the empty array that GetData added.
    RemoveElement("Filter");
  }
  PdfDictionary::WriteValue(out, encrypt);
  out.WriteString("\r\nstream\r\n");
  int written =
      (flags_ & kPdfFilterFlateEncode) ? data_->WriteDeflatedTo(&out, encrypt) : data_->WriteTo(out, encrypt);
  out.WriteString("\r\nendstream");
  length->SetValue(written);
}
