// Append2Pdf: the export that rewrites page 1 of an existing PDF with new text in a framed region. Page 1
// is replayed from the file's own text and images without the strings inside the frame, the frame is drawn
// in red, and the characters recognised in the region are written there as invisible text. The other pages
// are copied unchanged (with qpdf), and the result replaces the file only once it is complete. An encrypted
// file (opened with its empty user password) is written with its own encryption: the same passwords and
// permissions, so that rewriting a page never leaves a protected file unprotected.
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <string>

#include "InvisibleText.h"
#include "PdfWriter.h"
#include "folioforge.h"
#include "pdfcommon/QpdfFiles.h"

namespace {

// The region's frame in points: the region scaled from image pixels to the W x H page, y flipped to grow
// upward, grown by 5 on the left, 15 on the right, 10 at the bottom and 5 at the top.
struct Frame {
  double x, y, width, height;
};

Frame FrameOf(const RECT& region, int W, int H, int imageWidth, int imageHeight) {
  Frame f;
  f.x = static_cast<double>(region.left) * W / imageWidth - 5;
  f.y = H - static_cast<double>(region.bottom) * H / imageHeight - 10;
  f.width = static_cast<double>(int64_t{region.right} - region.left) * W / imageWidth + 20;
  f.height = static_cast<double>(int64_t{region.bottom} - region.top) * H / imageHeight + 15;
  return f;
}

// The new page 1 (a one-page PDF in bytes) followed by pages 2..n of the file at path, written over path
// through a new file renamed into place, encrypted as the file at path was.
bool ReplaceFirstPage(const std::string& path, const std::string& firstPage) {
  try {
    std::unique_ptr<QPDF> original = pdfcommon::OpenPdf(path);
    std::unique_ptr<QPDF> result = pdfcommon::NewQuietPdf();
    result->processMemoryFile("page 1", firstPage.data(), firstPage.size());
    QPDFPageDocumentHelper pages(*result);
    std::vector<QPDFPageObjectHelper> rest = QPDFPageDocumentHelper(*original).getAllPages();
    for (size_t i = 1; i < rest.size(); ++i) pages.addPage(rest[i], false);
    return pdfcommon::WritePdfAtomically(
        *result, path, [&](QPDFWriter& writer) { writer.copyEncryptionParameters(*original); });
  } catch (...) {
    return false;
  }
}

}  // namespace

extern "C" int Append2Pdf(const RECT* region, int imageWidth, int imageHeight, const CharItem* items,
                          int count, const char* pdfPath) {
  if (region == nullptr || pdfPath == nullptr || imageWidth < 1 || imageHeight < 1 ||
      (count > 0 && items == nullptr)) {
    return 0;
  }
  try {
    PdfWriter writer;
    // The reader needs its settings before it opens the file.
    writer.LoadReaderSettings(kReaderSettingsFile);
    int W = 0, H = 0;
    if (!writer.PageSizeOfExisting(pdfPath, 1, &W, &H)) return 0;
    const Frame frame = FrameOf(*region, W, H, imageWidth, imageHeight);
    writer.AddExclusionRect(frame.x, frame.y, frame.width, frame.height);
    if (!writer.ImportPage(pdfPath, 1)) return 0;
    writer.SetFont("Helvetica", 36.0, kEncodingGb, false);
    writer.SetLineWidth(1.0);
    writer.SetRGBStroke(1.0, 0.0, 0.0);
    writer.Rectangle(frame.x, frame.y, frame.width, frame.height);
    writer.Stroke();
    DrawInvisibleItems(writer, items, count, imageWidth, imageHeight, W, H);
    std::string firstPage;
    if (!writer.SaveToBytes(firstPage)) return 0;
    writer.ClearExclusionRects();
    return ReplaceFirstPage(pdfPath, firstPage) ? 1 : 0;
  } catch (...) {
    // A coordinate beyond what a PDF number holds, a font that cannot be made, memory running out: the
    // file stays as it was.
    return 0;
  }
}
