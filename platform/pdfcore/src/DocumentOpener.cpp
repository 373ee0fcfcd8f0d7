// Opening a PDF: the "%%EOF" check, the reader's open with passwords, and the object limit.
#include "pdfcore/DocumentOpener.h"

#include <PDFDoc.h>
#include <XRef.h>
#include <goo/GooString.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <optional>
#include <string_view>

namespace pdfcore {
namespace {

// Read afresh by every open, so a change through SetObjectLimit applies to the next open on any
// thread; 0 means no limit.
std::atomic<int> objectLimit{0};

}  // namespace

bool HasEofMarker(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  // An empty file, or a failed tellg (which gives -1), counts as having no marker.
  if (size <= 0) return false;
  // Only the tail is read: a 300-byte file is read whole, while a 5000-byte file is read from
  // offset 3976.
  const std::streamoff tail = std::min<std::streamoff>(size, 1024);
  std::string bytes(static_cast<size_t>(tail), '\0');
  in.seekg(size - tail);
  if (!in.read(bytes.data(), tail)) return false;
  return bytes.find("%%EOF") != std::string::npos;
}

OpenedDocument OpenDocument(const std::string& path, const char* password) {
  OpenedDocument result;
  // Checked before the marker because HasEofMarker returns false both for an unreadable file and
  // for an unmarked one, and only this check can tell the two apart.
  if (!std::ifstream(path, std::ios::binary)) {
    result.error = kErrorOpenFile;
    return result;
  }
  if (!HasEofMarker(path)) {
    result.error = kErrorDamaged;
    return result;
  }
  std::optional<GooString> pw;
  if (password != nullptr) pw.emplace(password);
  auto doc = std::make_unique<PDFDoc>(std::make_unique<GooString>(path), pw, pw);
  if (!doc->isOk()) {
    result.error = doc->getErrorCode();
    // A document that is not ok yet reports no error code is still called damaged, so kErrorNone
    // always comes with a document.
    if (result.error == kErrorNone) result.error = kErrorDamaged;
    return result;
  }
  const int limit = objectLimit.load();
  // Once a limit is set, a document without a cross-reference table counts as over it.
  if (limit > 0 && (doc->getXRef() == nullptr || doc->getXRef()->getNumObjects() > limit)) {
    result.error = kErrorDamaged;
    return result;
  }
  result.doc = std::move(doc);
  result.error = kErrorNone;
  return result;
}

// A negative limit is clamped to 0, which means no limit.
void SetObjectLimit(int objects) { objectLimit.store(std::max(objects, 0)); }

}  // namespace pdfcore
