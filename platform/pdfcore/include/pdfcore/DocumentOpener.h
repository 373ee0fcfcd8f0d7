// Opening a PDF with the reader. Unlike Poppler, which repairs a file that ends early, the suite refuses a
// file whose last 1024 bytes hold no "%%EOF" and reports it as damaged.
#pragma once

#include <memory>
#include <string>

class PDFDoc;

namespace pdfcore {

// The reader's error codes that callers tell apart (Poppler's values).
inline constexpr int kErrorNone = 0;
inline constexpr int kErrorOpenFile = 1;
inline constexpr int kErrorDamaged = 3;
inline constexpr int kErrorEncrypted = 4;  // encrypted, and the password is missing or wrong

struct OpenedDocument {
  std::unique_ptr<PDFDoc> doc;  // null unless error is kErrorNone
  int error = kErrorOpenFile;
};

// True when the last 1024 bytes of the file at path hold "%%EOF"; false also when it cannot be read.
bool HasEofMarker(const std::string& path);

// Opens the PDF at path with password (nullptr: none) as both the owner and the user password. Needs the
// reader's settings installed (ReaderSettingsGuard). A file that cannot be opened gives kErrorOpenFile, one
// without "%%EOF" near its end or beyond the object limit kErrorDamaged, and any failure of the reader its
// own code.
OpenedDocument OpenDocument(const std::string& path, const char* password);

// The largest number of objects a document may hold to be opened (0: no limit, the default). Process-wide;
// fuzzing sets it to keep hostile files cheap.
void SetObjectLimit(int objects);

}  // namespace pdfcore
