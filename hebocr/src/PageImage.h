// The engine's page record: pixels, command flags, progress bytes and the page statistics that the
// stages fill in, with the pixel accessors and the PNM reader that makes a page from a bitmap or greymap.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "ComponentRecord.h"

namespace textmill {

// Bits of PageImage::flags.
enum EngineFlags : uint8_t {
  kFlagDrawLayout = 1,     // draw columns, fitted line edges and glyph boxes into the page
  kFlagMarkUnknown = 2,    // mark the glyphs that the classifier leaves unrecognised
  kFlagRecognize = 4,      // classify the glyphs and assemble the text
  kFlagPoints = 16,        // add vowel points and dagesh
  kFlagSpacesForTab = 32,  // write four spaces wherever a tab would be written
  kFlagIndentMark = 64,    // mark a line that begins well inside its column
};

struct PageImage {
  int32_t channels = 1;            // bytes per pixel
  int32_t height = 0;              // rows
  int32_t width = 0;               // columns
  int32_t stride = 0;              // bytes per row: width x channels
  int32_t inkThreshold = 128;      // grey levels below it are ink
  std::vector<uint8_t> pixels;     // height x stride bytes, top row first; channel 0 is the grey level
  std::vector<uint32_t> labelMap;  // one label per pixel; empty until labelling
  std::vector<ComponentRecord> components;  // kComponentCapacity records; empty until labelling
  uint32_t keptCount = 0;
  uint32_t labelLimit = 0;  // labels below it count as components
  int32_t fittedLineCount = 0;
  uint32_t avgComponentWidth = 0;
  uint32_t avgComponentHeight = 0;
  uint32_t avgComponentPixels = 0;
  int32_t glyphWidthMode = 0;
  int32_t glyphHeightMode = 0;
  uint8_t flags = 0;     // EngineFlags
  uint8_t phase = 0;     // 0 start, 1 labelling, 2 layout, 3 recognition
  uint8_t progress = 0;  // 0..126 while labelling, 128..254 while recognising
};

// Largest page side and pixel count the reader accepts; larger headers are refused rather than allocated.
inline constexpr int32_t kMaxPageSide = 1 << 20;
inline constexpr int64_t kMaxPagePixels = int64_t{1} << 28;

// True when (x, y) lies on the page.
inline bool InsidePage(const PageImage& page, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < page.width && y < page.height;
}

// 1 when (x, y) lies on the page and its grey level is below inkThreshold, else 0.
inline int IsInk(const PageImage& page, int32_t x, int32_t y) {
  if (!InsidePage(page, x, y)) return 0;
  size_t at = static_cast<size_t>(y) * static_cast<size_t>(page.stride) +
              static_cast<size_t>(x) * static_cast<size_t>(page.channels);
  return at < page.pixels.size() && page.pixels[at] < page.inkThreshold ? 1 : 0;
}

// Writes `value` into byte `channel` of pixel (x, y) and returns 1 when the value is ink, else 0. Writes
// nothing and returns 0 outside the page or for a channel the page does not have: a mark never reaches
// another pixel.
int SetPixelValue(PageImage& page, int32_t x, int32_t y, int32_t channel, uint8_t value);

// Reads a binary PNM bitmap (P4) or greymap (P5, maxval at most 255) from `path`, or from standard input
// when `path` is null or empty (standard input is closed afterwards, as a file would be). Returns the new
// page (one channel, inkThreshold 128, no labels) owned by the caller, or null for a file that does not
// open, a magic other than P4/P5, a malformed header (non-digit, zero or oversized dimension, maxval above
// 255, input ending inside the header) or memory that is not there. A raster that ends early reads as
// white.
std::unique_ptr<PageImage> LoadPnmPage(const char* path);

// The same reader over an open stream, which stays open and belongs to the caller.
std::unique_ptr<PageImage> LoadPnmStream(std::FILE* stream);

// Header reading helpers of the reader. ReadPnmHeaderChar returns the next character, or EOF; a '#'
// starts a comment that is skipped up to its newline, which is returned (EOF when the input ends first).
int ReadPnmHeaderChar(std::FILE* stream);

// Reads the next decimal header number after blanks, tabs, CRs, newlines and comments, consuming the one
// character after it. Returns false (value 0) when the first character is not a digit, the input ends
// first, the number passes INT32_MAX, or the character after it is not a blank, tab, CR, newline, comment
// or the end of input.
bool ReadPnmNumber(std::FILE* stream, int32_t& value);

}  // namespace textmill
