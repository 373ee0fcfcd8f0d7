// The page buffer of kvsdk: one page as the packed DIB of its source (8- and 24-bit sources) and a 1-bit
// working image that every analysis step reads, with binarisation, deskew and the bit-level rectangle
// operations on it.
//
// The working image has height rows, top row first, each (width + 7) / 8 bytes with no further padding;
// the most significant bit is the leftmost pixel and a set bit is black. The bits beyond the width in the
// last byte of a row are always 0. Rectangles are {left, top, right, bottom} in page pixels, right and
// bottom inclusive, top counted from the top row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "images/PlainBmp.h"
#include "win/globalmem.h"

namespace kvsdk {

struct PageRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The process-wide colour-invert setting read by CPageImage::ApplyColorInvert: -1 always invert 1-bit
// pages, 0 decide from the page, 1 never invert. The engine's setter stores it here (initially 0).
void SetImageColorInvert(int setting);
int GetImageColorInvert();

// Copies `count` bytes from `offset` of a global block into dst (and the reverse). Returns count, or 0 when
// the block is unknown or the range lies outside it.
int ReadGlobalBytes(win::HGLOBAL block, int offset, void* dst, int count);
inline int CopyFromGlobal(win::HGLOBAL block, int offset, void* dst, int count) {
  return ReadGlobalBytes(block, offset, dst, count);
}
int WriteGlobalBytes(win::HGLOBAL block, int offset, const void* src, int count);

class CPageImage {
 public:
  // Flag of CopyRectBits: the rectangle is turned a quarter turn anticlockwise (vertical text).
  static constexpr int kTransposed = 0x80;

  CPageImage() = default;
  ~CPageImage();
  CPageImage(const CPageImage&) = delete;
  CPageImage& operator=(const CPageImage&) = delete;

  // Frees the working image, the source DIB and the extra block; depth becomes 0 (the size stays).
  void Free();

  // Takes over a packed-DIB global block (in every case) and loads the page from it: 1-bit rows are
  // copied (a palette that starts with black is inverted first, so set bits mean black), 8- and 24-bit
  // pages keep the block as source DIB and are binarised. The resolution is taken from the header
  // (SetResolution). Returns 0 on success, 1 for a block that is not a usable uncompressed 1-, 8- or
  // 24-bit DIB (too short for its header, palette and rows included) or when memory runs out; the block
  // is then freed and the object empty.
  int LoadDIB(win::HGLOBAL dib);

  // Adopts a 1-bit image in the working layout (the handle becomes the object's); depth 1, dpi 300.
  // Any bits or source DIB held before are freed.
  void AttachBits(win::HGLOBAL bits, int width, int height);

  // The page's resolution across and down, in dots per inch, when the finer of the two says more than
  // 75 dpi (an axis given as 0 or less takes the other's); else 300 both ways. GetDpi is the finer one.
  void SetResolution(int xDpi, int yDpi);

  std::pair<int, int> GetSize() const { return {width_, height_}; }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  int GetDepth() const { return depth_; }
  int GetDpi() const { return dpi_; }
  int GetXDpi() const { return xDpi_; }
  int GetYDpi() const { return yDpi_; }
  win::HGLOBAL GetBitsHandle() const { return bits_; }
  win::HGLOBAL GetSourceDib() const {
    BringSourceBack();
    return source_;
  }
  win::HGLOBAL GetExtraBlock() const { return extra_; }
  // Bytes of one working row.
  int RowBytes() const { return (width_ + 7) / 8; }

  // ---- The source read back from its file ----

  // The 8- or 24-bit source DIB just loaded is the plain BMP file at `path` as ReadPlainBmp read it, with
  // `stamp`: it may be set aside while no step needs it and read back exactly. Anything that changes or
  // replaces the source forgets the file.
  void SetSourceFile(std::string path, const FileStamp& stamp);
  // Frees the source DIB, and hands its memory back to the system, when it can be read back from its file
  // (a grey A4 page at 300 dpi is some 9 MB, which the layout and the recognisers never read); the page
  // keeps its depth and working image. Every step that reads the source (the binarisers, the deskew, the
  // crops, GetSourceDib) reads it back first. True when it went, or was aside already.
  bool SetSourceAside();
  // Reads a source set aside back from its file: true when the page holds its source (again, or all
  // along); false when it went and its file no longer gives it (changed, removed), the page then without
  // a source (SourceLost), which the binarisers pass over.
  bool BringSourceBack() const;
  // True when an 8- or 24-bit page has lost its source: set aside, it did not come back.
  bool SourceLost() const { return depth_ != 1 && depth_ != 0 && source_ == nullptr && !sourceAside_; }

  // Forgets the bits handle without freeing it (the caller has taken it over).
  void DetachBits() { bits_ = nullptr; }
  // Frees the current extra block and keeps `block` instead.
  void SetExtraBlock(win::HGLOBAL block);
  // Frees the extra block, if any.
  void FreeExtraBlock();

  // ---- Rectangle operations on the working image (1 on success, 0 on failure) ----

  // Copies the rectangle into `out`: rows of (n + 7) / 8 bytes, n = right - left + 1, bits beyond the
  // rectangle 0. With kTransposed in flags: n rows of (m + 7) / 8 bytes, m = bottom - top + 1, row j
  // holding column right - j, bit k holding row top + k; only black bits are set (pass a zeroed buffer).
  // The column right = width and the row bottom = height read as white. Fails for a null out, a
  // rectangle with left > right, top > bottom, a negative corner, or right > width, bottom > height.
  int CopyRectBits(const PageRect& rect, uint8_t* out, int flags) const;

  // Writes rows in the layout of CopyRectBits (not transposed) into the rectangle; pixels outside it keep
  // their values. Fails for an empty or negative rectangle or right >= width, bottom >= height.
  int PutRectBits(const PageRect& rect, const uint8_t* src);

  // Copies the rectangle into a 1-bit buffer of dstHeight rows of dstStride bytes from bit column dstX,
  // at row (dstHeight - (bottom - top)) / 2; bits left of dstX in the first byte keep their values and the
  // bits after the run in its last byte become 0. Fails for a rectangle outside the image or a run that
  // does not fit the buffer.
  int CopyRectCentered(const PageRect& rect, uint8_t* dst, int dstX, int dstStride, int dstHeight) const;

  // out[i] = black pixels of row top + i between left and right (bottom - top + 1 entries, zeroed first);
  // nothing is counted outside the image. Always 0.
  int RowProfile(int left, int top, int right, int bottom, uint16_t* out) const;
  // out[j] = black pixels of column left + j between top and bottom (right - left + 1 entries).
  int ColumnProfile(int left, int top, int right, int bottom, uint16_t* out) const;

  // Complements every pixel of the working image (padding stays 0).
  void InvertBits();
  // Inverts a 1-bit page that is mostly solid black, as the colour-invert setting says.
  void ApplyColorInvert();

  // A packed DIB holding the rectangle of the 8- or 24-bit source; empty for other depths or a rectangle
  // outside the page.
  std::vector<uint8_t> CropColorDIB(int left, int top, int right, int bottom) const;

  // ---- Binarisation (8- and 24-bit sources into the working image) ----

  // Depth 8: BinarizeGrey; depth 24: BinarizeColor; otherwise nothing. Returns 1.
  int Binarize();
  // Depth 8: BinarizeGreyRect; depth 24: BinarizeColorRect; otherwise nothing. Returns 1.
  int BinarizeRect(int left, int top, int right, int bottom);
  int BinarizeGrey();
  // One Otsu threshold over the rectangle; a pixel is black when its value <= the threshold. The whole
  // bytes holding the rectangle are written (pixels beyond the width stay 0). The rectangle is clipped to
  // the page; 0 when depth is not 8 or nothing of it lies on the page.
  int BinarizeGreyRect(int left, int top, int right, int bottom);
  // The whole colour page on the channel where it separates best into a small ink class; 1 when a
  // channel's minority share lies in (0.02, 0.2], else 0 (the bits are written either way).
  int BinarizeColor();
  // The same over a rectangle (clipped to the page) of at least 11 x 11 pixels; pixels outside it keep
  // their values.
  void BinarizeColorRect(int left, int top, int right, int bottom);
  // Otsu's threshold between the ends of the histogram clipped by half a per cent of the samples.
  static int ClippedOtsu(const uint32_t hist[256]);

  // ---- Deskew ----

  // Turns the page by atan(b / |a|), clockwise on screen for a > 0, into `out` (a caller's moveable block):
  // a 1-bit page by two shears over the rectangle (rows of the working layout, at least
  // RowBytes() x height bytes), an 8- or 24-bit page by copying the source DIB into out and turning it
  // there (out is resized). a = 0 succeeds without touching anything. Returns false, with out unchanged
  // unless it had to be resized, when |a| < 5 b, b < 0, the page is empty, out is too small or unknown,
  // or memory runs out.
  bool Deskew(int a, int b, int left, int top, int right, int bottom, win::HGLOBAL out);

  // ---- Red ink (24-bit pages) ----

  // Depth 8: BinarizeGrey (redInk untouched); depth 24: FindRedInk. Returns 1.
  int BinarizeFindRedInk(PageRect* redInk);
  // Depth 8: BinarizeGreyRect over the rectangle; depth 24: FindRedInk over the whole page. Returns 1.
  int BinarizeRectFindRedInk(int left, int top, int right, int bottom, PageRect* redInk);
  // Binarises the page on its red channel (red ink drops out), finds the seal-sized red components and
  // sets redInk to the rectangle enclosing them ({0, 0, 0, 0}: none), and puts the small red marks back
  // into the working image as black. 1 when it ran to the end, 0 for another depth or no memory.
  int FindRedInk(PageRect* redInk);
  // Binarises a 24-bit packed DIB on its red channel into *bits (allocated zero-filled when null; else at
  // least the DIB's working size). 1, or 0 when the page is not 24-bit or the DIB or block is unusable.
  int BinarizeRedChannel(win::HGLOBAL dib, win::HGLOBAL* bits);
  // The mask of red-dominant pixels of a 24-bit packed DIB into *mask, allocated as for BinarizeRedChannel.
  int BuildRedMask(win::HGLOBAL dib, win::HGLOBAL* mask);
  // Runs CNCRec on `image` (the page's size, working layout) and sets *out to the rectangle enclosing its
  // components of more than about an inch each way (more in the upper third); when `clear` is given their
  // areas (whole bytes) are cleared there. 1, or 0 when the extractor failed.
  int FindLargeComponents(const uint8_t* image, PageRect* out, int dpi, uint8_t* clear, int mergeFlag) const;
  // Smears every nonzero byte of src over six rows (three above to two below) of a zero-filled dst.
  static void WidenMask(uint8_t* dst, const uint8_t* src, int width, int height);
  // Rewrites a 24-bit packed DIB (a crop of the red-ink rectangle) as the red ink alone on white. 1, or 0
  // (the DIB unchanged) when a step failed.
  int IsolateRedInk(win::HGLOBAL dib);
  // 3 x 3 dilation and erosion of 1-bit images in the working layout; the first and last rows of dst are
  // cleared, padding bits stay 0, and for erosion pixels beyond the row's ends count as set.
  static void Dilate3x3(uint8_t* dst, const uint8_t* src, int width, int height);
  static void Erode3x3(uint8_t* dst, const uint8_t* src, int width, int height);
  // The resolution of the red-ink size tests: horizontal pixels per metre x 2.54 / 100, truncated; 300
  // when that is 72 or less, 9600 when it is more.
  static int RedInkDpi(int32_t xPelsPerMeter);

  // ---- Operations that no engine step calls ----

  // Frees the working image and allocates a zero-filled one of `bytes`; 1 when allocated.
  int AllocBits(int bytes);
  // Scales the rectangle by scale / 256 into `dst` by nearest-pixel sampling (a 1-bit page: dst gets the
  // scaled bits; other depths: only dst's size is set). 0 when a scaled side is below 8 or the rectangle
  // lies outside the page.
  int ScaleRect(CPageImage* dst, const PageRect& rect, int scale) const;
  // Keeps only the rectangle of the working image (its bits moved to the front, the block shrunk).
  int CropBits(const PageRect& rect);
  // One byte (0 or 1) per pixel of the rectangle; 0 for a rectangle outside the page.
  int UnpackRect(const PageRect& rect, uint8_t* out) const;
  // The rectangle pixel by pixel into rows of (right - left + 8) / 8 bytes; 0 outside the page.
  int CopyRectBitsPlain(const PageRect& rect, uint8_t* out) const;
  // Paints the rectangle (corners in any order, clipped) white: in the source DIB of an 8- or 24-bit
  // page, else in the working image.
  void WhitenRect(int x1, int y1, int x2, int y2);
  // Clears the band of `thickness` pixels around the segment in the working image and, for colour pages,
  // paints it white in the source DIB (EraseColorLine).
  void EraseLine(int x1, int y1, int x2, int y2, int thickness);
  void EraseColorLine(int x1, int y1, int x2, int y2, int thickness);
  // Per row: black pixels x 1.5 over the bytes holding black; per column: black pixels over the 8-row
  // bands holding black (0 without black). The rectangle's entries are zeroed first. Always 0.
  int RowDensity(int left, int top, int right, int bottom, int* out) const;
  int ColumnDensity(int left, int top, int right, int bottom, int* out) const;
  // Quarter turns of the page (width and height exchanged); a colour page turns its source DIB and is
  // binarised again. 1 on success.
  int TurnQuarterRight();
  int TurnQuarterLeft();
  int TurnColorQuarterRight();
  int TurnColorQuarterLeft();
  // Surrounds the working image with a white margin of 40 pixels on every side.
  int AddMargin();
  // Writes the working image as a 1-bit TIFF "erzhi.tif" in the temp folder (a diagnostic). 1 when written.
  int DumpBits() const;

  // The run lengths of the shears for a skew of b over a (a >= 0), maxDim positions: a midpoint start,
  // then runs of about a / b, the last partial run and a closing 0.
  static std::vector<uint32_t> BuildRunTable(int a, int b, int maxDim);

 private:
  // Frees a global block held in `handle` and clears it.
  static void Release(win::HGLOBAL& handle);
  // Allocates a zeroed working image of the current size when none is held.
  bool EnsureBits();
  int TurnQuarter(bool clockwise);
  // Binarises the rectangle of a 24-bit page on its best channel; -1 when the page cannot be read, else
  // whether a channel passed the minority test.
  int BinarizeColorArea(int left, int top, int right, int bottom, bool wholePage);
  int TurnColorQuarter(int direction);
  // Deskew's two roads: an 8- or 24-bit page through the colour rotation of its source DIB copied into
  // out, a 1-bit page by the run table's two shears of the working image into out.
  bool DeskewColor(int a, int b, win::HGLOBAL out);
  bool DeskewBits(int a, int b, int left, int top, int right, int bottom, win::HGLOBAL out);

  // The source no longer stands for its file, nor for the whole page's binarisation made from it.
  void ForgetSourceFile();

  // The source is read back from its file by the const readers too.
  mutable win::HGLOBAL source_ = nullptr;  // packed DIB of an 8- or 24-bit source
  win::HGLOBAL bits_ = nullptr;            // the 1-bit working image
  int width_ = 0;
  int height_ = 0;
  int depth_ = 0;
  win::HGLOBAL extra_ = nullptr;  // a second 1-bit image kept for the outside segmenter
  int dpi_ = 300;
  int xDpi_ = 300;
  int yDpi_ = 300;
  // The plain BMP file the source was read from, and whether the source is set aside.
  mutable std::optional<std::pair<std::string, FileStamp>> sourceFile_;
  mutable bool sourceAside_ = false;
  // The digest of the working image as the grey binarisation of the whole page left it, while the source
  // it was made from stands (set aside or not): asked for again, it would write the same bits, and neither
  // the source nor a pass over it is needed. The layout binarises the page whole once more after loading.
  std::optional<uint64_t> wholeGreyBinarisation_;
};

}  // namespace kvsdk
