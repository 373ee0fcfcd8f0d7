// The PDF output: each cleaned page becomes a one-page PDF through Write2Pdf of libfolioforge.so (the page
// image with the recognised characters as invisible text at their places), and several pages are joined
// in order through fnPdfMergeSplite of libfoliosplice.so (qpdf). Both libraries are loaded by name beside
// the bridge; the pages wait in the temp folder until they are joined, and are removed afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PageText.h"
#include "folioforge.h"
#include "imaging/Image.h"
#include "win/module.h"

namespace ocrbridge {

// The items of a page: every recognised character at its left edge and baseline, with a space between
// words (at the end of the word before) so that text extraction finds the word breaks. On the Western code
// page a run of up to three characters of a line shares one item, at the first one's place (the others
// follow it by Helvetica's advance), so a page needs a third of the text objects. Lines an
// engine gives without boxes are laid out evenly over the page, one row per line. Characters the code page
// lacks, or that need more than 3 bytes, become "?".
std::vector<CharItem> CharItemsOf(const PageText& text, uint32_t codePage);

class PdfOutput {
 public:
  enum class Result { kOk, kHelperMissing, kFailed };

  PdfOutput() = default;
  ~PdfOutput();  // removes the page files still in the temp folder
  PdfOutput(const PdfOutput&) = delete;
  PdfOutput& operator=(const PdfOutput&) = delete;

  // Loads the libraries an output of `pageCount` pages needs; page files go to `tempFolder` (with a trailing
  // '/') under names starting with `tempPrefix`.
  Result Start(int pageCount, const std::string& tempFolder, const std::string& tempPrefix);

  // Makes the next page's PDF from the cleaned page and its text (items in `codePage`).
  Result AddPage(const imaging::Image& page, const PageText& text, uint32_t codePage);

  // Puts the pages made into `path`: the one page copied, several joined. An existing file is replaced only
  // when the new one was written whole.
  Result Finish(const std::string& path);

 private:
  std::string PagePdf(int number) const;

  win::Module forge_;
  win::Module splice_;
  std::string base_;  // page n is base_ + n + ".pdf"
  std::string imageFile_;
  int pages_ = 0;
};

}  // namespace ocrbridge
