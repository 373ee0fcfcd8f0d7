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
// extraction finds the word breaks, and one where the line's last character ends; the PDF writer stretches
// each item's glyph to the next one, so every glyph ends where its character is printed. Lines an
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

  // The writers of a page's PDF, once Start succeeded. Each writes page `index` (0-based) into a file of its
  // own, so that page workers write their pages side by side, in any order.

  // Makes the page's PDF from the cleaned page and its text (items in `codePage`). `sourceImage`, when not
  // empty, is a file holding exactly this page, whose encoded bytes are carried in place of the page
  // encoded again: a JPEG file for a grey or colour page, a one-page Group 4 TIFF for a black-and-white one.
  Result WritePage(int index, const imaging::Image& page, const PageText& text, uint32_t codePage,
                   const std::string& sourceImage = {}) const;

  // Makes the page's PDF from its image already encoded (EncodePdfPageImage of the cleaned page, of
  // `width` x `height` pixels) and its text: the page's pixels need not wait for the text.
  Result WriteEncodedPage(int index, const PdfPageImage& image, int width, int height, const PageText& text,
                          uint32_t codePage) const;

  // Puts the first `pages` pages written into `path`: the one page copied, several joined. An existing
  // file is replaced only when the new one was written whole.
  Result Finish(const std::string& path, int pages);

 private:
  std::string PagePdf(int index) const;
  // Writes page `index`'s PDF with the image in the file `image`; false when it was not written whole.
  bool WritePageFile(int index, const std::string& image, int width, int height, const PageText& text,
                     uint32_t codePage) const;
  // The temporary image file of page `index`, for an image of `extension`.
  std::string ImageFile(int index, const std::string& extension) const;
  bool Loaded() const;

  win::Module forge_;
  win::Module splice_;
  std::string base_;  // page index i is base_ + (i + 1) + ".pdf"
  int pageCount_ = 0;
};

}  // namespace ocrbridge
