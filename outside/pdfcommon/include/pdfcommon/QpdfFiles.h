// Reading and writing PDF files with qpdf for the suite's outside PDF tools: nothing reaches the terminal
// (qpdf's warnings are dropped; failures arrive as exceptions or results), and a written file replaces its
// target only when it is complete.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pdfcommon {

// A new, empty QPDF whose warnings are dropped. Throws std::bad_alloc only.
std::unique_ptr<QPDF> NewQuietPdf();

// Opens the PDF at `path` with an empty password. With `keepFileOpen` false the file is opened only while
// qpdf reads from it, so that many documents can be open at once. Throws (QPDFExc, std::runtime_error)
// when the file is missing, is not a PDF that qpdf can read or repair, or needs a password to open.
std::unique_ptr<QPDF> OpenPdf(const std::string& path, bool keepFileOpen = true);

// Writes `pdf` to `path` through a new file beside it that is renamed over `path` when complete.
// `configure` may set writer options (encryption, for one) before the write. Returns true when the file is
// in place; on failure `path` is left as it was and no partial file remains. Never throws.
bool WritePdfAtomically(QPDF& pdf, const std::string& path,
                        const std::function<void(QPDFWriter&)>& configure = {});

// The path an export receives, as a file-system path: its bytes (wide text as win::FileNameBytes gives
// them), with '\' taken as a folder separator as Windows-style callers write it. std::nullopt for a null
// or empty argument, or wide text with a surrogate that stands for no byte.
std::optional<std::string> PathArgument(const char* ansi);
std::optional<std::string> PathArgument(const char16_t* wide);

// `path` without a final ".pdf" (any case); other paths unchanged.
std::string WithoutPdfExtension(const std::string& path);

}  // namespace pdfcommon
