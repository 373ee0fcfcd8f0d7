// qpdf file handling shared by the outside PDF tools.
#include "pdfcommon/QpdfFiles.h"

#include <qpdf/ClosedFileInputSource.hh>
#include <qpdf/QPDFLogger.hh>

#include <exception>
#include <string_view>

#include "win/codepage.h"
#include "win/paths.h"
#include "win/safe_output_file.h"

namespace pdfcommon {
namespace {

// One logger for every document these tools open: everything it is given is discarded, so qpdf never
// writes to the terminal of the program that loaded us.
std::shared_ptr<QPDFLogger> SilentLogger() {
  static const std::shared_ptr<QPDFLogger> logger = [] {
    std::shared_ptr<QPDFLogger> made = QPDFLogger::create();
    made->setInfo(made->discard());
    made->setWarn(made->discard());
    made->setError(made->discard());
    return made;
  }();
  return logger;
}

}  // namespace

std::unique_ptr<QPDF> NewQuietPdf() {
  auto pdf = std::make_unique<QPDF>();
  pdf->setLogger(SilentLogger());
  pdf->setSuppressWarnings(true);
  return pdf;
}

std::unique_ptr<QPDF> OpenPdf(const std::string& path, bool keepFileOpen) {
  std::unique_ptr<QPDF> pdf = NewQuietPdf();
  if (keepFileOpen) {
    pdf->processFile(path.c_str());
  } else {
    pdf->processInputSource(std::make_shared<ClosedFileInputSource>(path.c_str()));
  }
  return pdf;
}

bool WritePdfAtomically(QPDF& pdf, const std::string& path,
                        const std::function<void(QPDFWriter&)>& configure) {
  try {
    win::SafeOutputFile out;
    if (!out.Open(path)) return false;
    QPDFWriter writer(pdf);
    writer.setOutputFile(path.c_str(), out.stream(), false);
    if (configure) configure(writer);
    writer.write();
    return out.Commit();
  } catch (const std::exception&) {
    return false;  // the output file's destructor removes the partial file
  }
}

std::optional<std::string> PathArgument(const char* ansi) {
  if (ansi == nullptr || *ansi == '\0') return std::nullopt;
  return win::ToNativeSeparators(ansi);
}

std::optional<std::string> PathArgument(const char16_t* wide) {
  if (wide == nullptr || *wide == u'\0') return std::nullopt;
  std::optional<std::string> bytes = win::FileNameBytes(std::u16string_view(wide));
  if (!bytes || bytes->empty()) return std::nullopt;
  return win::ToNativeSeparators(*bytes);
}

std::string WithoutPdfExtension(const std::string& path) {
  const std::string extension = win::ExtensionOf(path);
  if (extension.size() != 4) return path;
  for (size_t i = 0; i < 4; ++i) {
    char c = extension[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ".pdf"[i]) return path;
  }
  return path.substr(0, path.size() - 4);
}

}  // namespace pdfcommon
