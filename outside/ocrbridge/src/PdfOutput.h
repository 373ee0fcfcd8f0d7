// The PDF output: each cleaned page becomes a one-page PDF through Write2Pdf of libfolioforge.so (the page
// image with the recognised characters as invisible text at their places), and several pages are joined
// in order through fnPdfMergeSplite of libfoliosplice.so (qpdf). Both libraries are loaded by name beside
// the bridge; the pages wait in the temp folder until they are joined, and are removed afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PageText.h"
#include "PdfPageImage.h"
#include "folioforge.h"
#include "imaging/Image.h"
#include "win/module.h"

namespace ocrbridge {

// The items of a page: every recognised character at the left edge of its box, on the baseline of its word,
// with a space between words at the start of the gap (the end of the word before), so that text
// extraction finds the word breaks; the PDF writer stretches each item's glyph to the next one. Lines an
// engine gives without boxes are laid out evenly over the page, one row per line. Only what the layer shows
// becomes an item (LayerGlyphs): no character the layer's code page lacks, nor a table's rule. A line of
// vertical glyphs runs down the page: its items stand on the column's middle, each at the top of its
// character (a space at the end of the word before it); `vertical`, when given, receives a byte per item, 1
// for the items of such lines.
std::vector<CharItem> CharItemsOf(const PageText& text, uint32_t codePage,
                                  std::vector<uint8_t>* vertical = nullptr);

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

  // Makes the next page's PDF from the cleaned page and its text (items in `codePage`). `sourceImage`, when
  // not empty, is a file holding exactly this page, whose encoded bytes are carried in place of the page
  // encoded again: a JPEG file for a grey or colour page, a one-page Group 4 TIFF for a black-and-white one.
  Result AddPage(const imaging::Image& page, const PageText& text, uint32_t codePage,
                 const std::string& sourceImage = {});

  // Makes the next page's PDF from its image already encoded (EncodePdfPageImage of the cleaned page, of
  // `width` x `height` pixels) and its text: a page worker encodes its page, so the page's pixels need not
  // wait for the calling thread.
  Result AddEncodedPage(const PdfPageImage& image, int width, int height, const PageText& text,
                        uint32_t codePage);

  // Puts the pages made into `path`: the one page copied, several joined. An existing file is replaced only
  // when the new one was written whole.
  Result Finish(const std::string& path);

 private:
  std::string PagePdf(int number) const;
  // Counts the next page, whose PDF is PagePdf(pages_); kHelperMissing when the writer is not loaded.
  Result StartPage();
  // Writes the current page's PDF with the image in the file `image`; false when it was not written whole.
  bool WritePage(const std::string& image, int width, int height, const PageText& text, uint32_t codePage);
  Result WriteEncodedPage(const PdfPageImage& image, int width, int height, const PageText& text,
                          uint32_t codePage);
  // The temporary image file for the next page (the previous one removed).
  std::string NewImageFile(const std::string& extension);

  win::Module forge_;
  win::Module splice_;
  std::string base_;       // page n is base_ + n + ".pdf"
  std::string imageFile_;  // the temporary image file last written, never the input
  int pages_ = 0;
};

}  // namespace ocrbridge
