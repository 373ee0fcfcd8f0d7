// Rendered Japanese pages read end to end, for the end-to-end test and the benchmark: a page rendered by
// text2image, segmented into lines by Tesseract's layout analysis and into character boxes by the ink's
// connected components (a fixture standing where kvsdk's segmenter stands), recognised by libglyphjp32.so
// over the real librecog60j.so, and scored by the character error rate.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "kvexchange.h"

namespace glyphjp::pages {

// A 1-bit page as glyphjp32 takes it: top row first, (width + 7) / 8 bytes a row, bit 7 leftmost, 1 ink.
struct Page {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bits;
};

// Renders `text` (UTF-8, lines joined by text2image as it fits them) with text2image at `points` and 300
// dpi on an A4 page, horizontal or vertical, into `tiffPath`. False, with a message on stderr, on failure.
bool RenderPage(const std::string& text, const std::string& font, int points, bool vertical,
                const std::string& tiffPath);

// Reads a 1-bit image file (anything Leptonica reads); nullopt when it cannot.
std::optional<Page> ReadPage(const std::string& path);

// The segmentation of one page as one text block, horizontal or vertical, by rowsplitj; a copy of its
// list that the caller may change.
class Segmentation {
 public:
  // `ok()` tells whether rowsplitj segmented the page.
  Segmentation(const Page& page, bool vertical);
  Segmentation(const Segmentation&) = delete;
  Segmentation& operator=(const Segmentation&) = delete;

  bool ok() const { return ok_; }
  kvx::_seg_regioninfo* regions() { return &region_; }
  int lineCount() const { return region_.lineCount; }

 private:
  bool ok_ = false;
  kvx::_seg_regioninfo region_{};
  std::deque<kvx::_seg_lineinfo> lines_;
  std::deque<kvx::_seg_charinfo> boxes_;
};

// Recognises the page through KV_GLYPHJP32_RecogIdx with the data folder `dataDir`: the text of each
// line in UTF-16 (decoded from code page 932); nullopt when the call returned no result.
std::optional<std::vector<std::u16string>> RecognisePage(const Page& page, Segmentation& segmentation,
                                                         const std::string& dataDir);

// Runs the tesseract command with jpn or jpn_vert (page segmentation as for Segmentation) on the image
// file; its text in UTF-16, nullopt when it failed.
std::optional<std::u16string> TesseractText(const std::string& imagePath, bool vertical);

// The text with ASCII forms for the full-width ones (U+FF01 ... U+FF5E) and without white space.
std::u16string Normalised(std::u16string_view text);

// The text with full-width forms for printable ASCII, as vertical Japanese sets them upright.
std::string FullWidth(const std::string& utf8);

// Edit distance of the normalised texts over the normalised reference's length (0 for two empty texts).
double CharacterErrorRate(std::u16string_view reference, std::u16string_view text);

}  // namespace glyphjp::pages
