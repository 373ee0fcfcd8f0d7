// A one-page PDF written byte by byte.
#include "HandMadePdf.h"

#include "MiniPdf.h"

namespace pdfbytes {

std::string HandMadePdf(const std::string& content, const std::string& image, const std::string& data) {
  pdftest::MiniPdf pdf;
  // The references written in these dictionaries (2, 3, 4 and 5 0 R) count on the objects being
  // numbered 1 to 5 in the order they are added here, so the calls must keep this order.
  const int catalog = pdf.Add("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Add(
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 288 72] /Resources << /XObject << /Im0 5 0 R >> >> "
      "/Contents 4 0 R >>");
  pdf.AddStream("", content);
  pdf.AddStream("/Type /XObject /Subtype /Image " + image, data);
  return pdf.Bytes(catalog);
}

}  // namespace pdfbytes
