// PdfTrailer: entries and writing.
#include "pdflib/PdfTrailer.h"

#include <cstring>

#include "pdflib/PdfArray.h"
#include "pdflib/PdfBinary.h"
#include "pdflib/PdfNumber.h"
#include "pdflib/PdfOutputStream.h"

// The trailer dictionary is created on the same table kept in table_, and SetId later gives that
// table to each new ID array.
PdfTrailer::PdfTrailer(PdfXref* table) : dictionary_(std::make_unique<PdfDictionary>(table)), table_(table) {}

PdfTrailer::~PdfTrailer() = default;

void PdfTrailer::SetRoot(PdfObject* catalog) { dictionary_->AddElement("Root", catalog); }

void PdfTrailer::SetInfo(PdfObject* information) { dictionary_->AddElement("Info", information); }

void PdfTrailer::SetSize(int count) { dictionary_->AddElement("Size", new PdfNumber(count)); }

// Both entries of id_ receive the same 16 bytes, so the ID array always has two equal elements. A
// null id clears both copies instead of reading from it.
void PdfTrailer::SetId(const unsigned char id[16]) {
  // The old ID array borrows the identifier copies: drop it before they change.
  dictionary_->RemoveElement("ID");
  for (auto& copy : id_) {
    if (id != nullptr) {
      std::memcpy(copy, id, sizeof copy);
    } else {
      std::memset(copy, 0, sizeof copy);
    }
  }
  auto* array = new PdfArray(table_);
  dictionary_->AddElement("ID", array);
  for (auto& copy : id_) {
    auto* binary = new PdfBinary();
    binary->SetValue(copy, 16, 0);
    array->Add(binary);
  }
}

// Reserved ignores its argument and has no effect.
void PdfTrailer::Reserved(void*) {}

void PdfTrailer::WriteToStream(PdfOutputStream& out) {
  out.WriteString("trailer\r\n");
  dictionary_->WriteValue(out, nullptr);
  // The number after startxref is whatever xrefOffset_ holds at the time of this call, cast to
  // unsigned; an offset of 1234 writes "startxref", "1234" and "%%EOF" on separate CRLF-ended
  // lines.
  out.WriteString("\r\nstartxref\r\n")
      .WriteUnsigned(static_cast<unsigned>(xrefOffset_))
      .WriteString("\r\n%%EOF\r\n");
}
