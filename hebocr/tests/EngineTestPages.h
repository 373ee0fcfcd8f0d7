// Small page fixtures for the engine tests: pages drawn from rows of text, rectangles of ink, and pages
// read from PNM bytes held in memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PageImage.h"

namespace textmill::testing {

// A white page of the given size (one channel).
std::unique_ptr<PageImage> BlankPage(int32_t width, int32_t height);

// A page drawn from rows of text: '#' is ink (grey 0), any other character white (255). Rows may differ
// in length; the page is as wide as the longest.
std::unique_ptr<PageImage> PageFromArt(const std::vector<std::string>& rows);

// Inks the rectangle with inclusive corners.
void FillRect(PageImage& page, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t grey = 0);

// Reads a page from PNM bytes through the reader's stream entry.
std::unique_ptr<PageImage> LoadFromBytes(std::string_view bytes);

// A temporary file that is removed when the object goes.
class TempFile {
 public:
  explicit TempFile(std::string_view suffix = "");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  void Write(std::string_view bytes) const;
  std::string Read() const;

 private:
  std::string path_;
};

}  // namespace textmill::testing

namespace textmill::testing {

// Gives every ink pixel of the page label 1 and makes record 1 the box of that ink, as labelling would
// for one component (without its size filter), so that shape tests see exactly the drawn pixels.
void LabelAllInkAsOne(PageImage& page);

// Labels the page as the engine does (labelling and smoothing are not run twice).
void LabelLikeTheEngine(PageImage& page);

}  // namespace textmill::testing
