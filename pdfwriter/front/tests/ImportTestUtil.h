// Helpers of the page importer's and Append2Pdf's tests: reading a written PDF back with the qpdf library.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>
#include <vector>

namespace fronttest {

inline std::unique_ptr<QPDF> OpenQpdf(const std::string& path) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  pdf->processFile(path.c_str());
  return pdf;
}

// Reads bytes in place: they must outlive the QPDF.
inline std::unique_ptr<QPDF> QpdfFromBytes(const std::string& bytes) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  pdf->processMemoryFile("test", bytes.data(), bytes.size());
  return pdf;
}

// The decoded content stream of page index (from 0).
inline std::string PageContent(QPDF& pdf, size_t index) {
  std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
  if (pages.size() <= index) return {};
  std::shared_ptr<Buffer> data = pages[index].getKey("/Contents").getStreamData(qpdf_dl_all);
  return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// How often needle occurs in text.
inline int Occurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace fronttest
