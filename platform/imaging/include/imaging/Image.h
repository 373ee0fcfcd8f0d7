// The imaging kit's image: a page held as a device-independent bitmap (1, 4, 8, 24 or 32 bits per pixel,
// palette for the indexed depths, bottom-up rows padded to 4 bytes) with its resolution and save options,
// the operations the suite runs on pages, and loading and saving in BMP, PNM, TIFF, PNG, JPEG and JP2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace imaging {

// File formats. The numbers are the format codes the suite passes around (1 BMP to 5 JPEG 2000).
enum class ImageFormat : int {
  Unknown = 0,   // Load: detect the format from the file's first bytes. Save: refused.
  Bmp = 1,       // Windows bitmap, 1/4/8/24/32 bits.
  Jpeg = 2,      // JFIF through libjpeg; 8-bit grey or 24-bit colour.
  Png = 3,       // PNG through libpng.
  Tiff = 4,      // TIFF through libtiff, several frames per file.
  Jpeg2000 = 5,  // JP2 file (boxes around one code-stream) through OpenJPEG; a bare code-stream (.j2k) is
                 // read too (96 dpi: it holds no resolution). Saving writes a JP2 file.
  Pnm = 6,       // Binary PBM, PGM and PPM (P4, P5, P6).
};

// TIFF compression codes for SetTiffCodec; the values are those of the TIFF Compression tag.
enum TiffCodec : int {
  kTiffCodecDefault = 0,  // CCITT Group 4 for 1-bit images, LZW for every other depth.
  kTiffCodecNone = 1,     // Uncompressed.
  kTiffCodecGroup4 = 4,   // CCITT Group 4; 1-bit images only (other depths fail to save).
  kTiffCodecLzw = 5,      // LZW.
};

// How Save codes a JPEG 2000 file. The default is lossless (reversible 5/3 wavelet) with a capture
// resolution box; the irreversible path uses the 9/7 wavelet with one layer and no rate limit.
struct Jp2Options {
  bool irreversible = false;
  bool resolution_box = true;
};

// A colour as the packed DIB stores it: blue, green, red, then alpha (or the unused fourth byte).
struct Rgb {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t alpha = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Makes a colour from its red, green and blue parts (alpha 0).
constexpr Rgb MakeRgb(uint8_t red, uint8_t green, uint8_t blue) { return Rgb{blue, green, red, 0}; }

// The one grey formula of the kit: (306 red + 601 green + 117 blue) / 1024, integer division. Grey scale,
// threshold, mean grey level, the K plane and every other grey decision use it, so a pixel's grey level is
// the same whichever operation looks at it. White (255, 255, 255) gives 255 and black gives 0.
constexpr uint8_t GreyOf(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint8_t>((306u * red + 601u * green + 117u * blue) >> 10);
}
constexpr uint8_t GreyOf(Rgb c) { return GreyOf(c.red, c.green, c.blue); }

// One page image. A value type: copying copies the pixels, the palette, the resolution and the options
// (this is the kit's "copy of a whole image"); moving is cheap. No operation throws: each reports failure by
// its result and, where it says so, by LastError().
//
// Rules the kit fixes for every caller:
// - Storage is the packed-DIB layout: rows bottom-up (row 0 of the memory is the bottom row of the page),
//   each row padded to a multiple of 4 bytes; 1- and 4-bit pixels are packed with the leftmost pixel in the
//   most significant bits; 24-bit pixels are blue, green, red; 32-bit pixels blue, green, red, alpha.
// - Images of 1, 4 and 8 bits always carry a full palette of 2, 16 or 256 entries. A new image gets the
//   grey ramp (index 0 black, the last index white).
// - Pixel access (GetPixelColor, GetPixelIndex, SetPixelColor, DrawLine, DrawText) counts rows from the
//   bottom: y = 0 is the bottom row. Crop alone counts rows from the top, as its caller's rectangles do.
//   A read outside the image answers 0 (black, index 0); a write outside is dropped.
// - Resolution defaults to 96 dpi in both directions; a value of 0 or less is stored as 96.
// - The JPEG quality defaults to 90 (1 to 100); the TIFF codec option defaults to kTiffCodecDefault.
class Image {
 public:
  // An empty image (IsValid() false), 96 dpi, JPEG quality 90, default TIFF codec.
  Image() = default;

  // Creates a blank image of width x height pixels at bpp bits per pixel (1, 4, 8, 24 or 32), all pixel
  // bytes 0 and the grey ramp palette for the indexed depths. The resolution and options are kept. Returns
  // false (image left unchanged) for a size below 1, an unknown depth or a size that cannot be allocated.
  bool Create(int width, int height, int bpp);

  // Releases the pixels; the image becomes empty. Resolution and options are kept.
  void Destroy();

  // True while the image holds pixels.
  bool IsValid() const { return width_ > 0; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bpp_; }

  // Bytes per stored row: ((width x bpp + 31) / 32) x 4.
  size_t Stride() const { return stride_; }

  // The pixel bytes of row y counted from the bottom (y = 0 is the bottom row), Stride() bytes long, or
  // nullptr for a row outside the image. The pointer stays valid until the image is changed in size or depth.
  uint8_t* Row(int y);
  const uint8_t* Row(int y) const;

  // All pixel bytes, Height() x Stride(), bottom row first.
  std::span<uint8_t> Bits() { return pixels_; }
  std::span<const uint8_t> Bits() const { return pixels_; }

  // Resolution in dots per inch. Setters store 96 for a value of 0 or less.
  int XDpi() const { return xdpi_; }
  int YDpi() const { return ydpi_; }
  void SetXDpi(int dpi) { xdpi_ = dpi > 0 ? dpi : 96; }
  void SetYDpi(int dpi) { ydpi_ = dpi > 0 ? dpi : 96; }

  // JPEG quality used by Save as JPEG; the setter limits it to 1..100.
  int JpegQuality() const { return jpeg_quality_; }
  void SetJpegQuality(int quality);

  // TIFF compression used by Save as TIFF (a TiffCodec value). Other values make the TIFF save fail.
  int TiffCodecOption() const { return tiff_codec_; }
  void SetTiffCodec(int codec) { tiff_codec_ = codec; }

  // JPEG 2000 coding used by Save as JPEG 2000.
  const Jp2Options& Jp2Coding() const { return jp2_options_; }
  void SetJp2Coding(const Jp2Options& options) { jp2_options_ = options; }

  // ---- Palette (images of 1, 4 and 8 bits) ----

  // Number of palette entries: 2, 16 or 256 for the indexed depths, 0 for 24 and 32 bits.
  int PaletteSize() const { return static_cast<int>(palette_.size()); }

  // The palette entry at index, or black (all 0) for an index outside the palette.
  Rgb GetPaletteColor(int index) const;

  // Sets one palette entry (alpha 0); an index outside the palette is ignored.
  void SetPaletteColor(int index, uint8_t red, uint8_t green, uint8_t blue);

  // Sets the grey ramp: entry i of n is i x 255 / (n - 1) in red, green and blue (index 0 black, the last
  // white). Does nothing for 24 and 32 bits.
  void SetGreyPalette();

  // True for an indexed image whose palette is exactly the grey ramp of SetGreyPalette.
  bool IsGreyRamp() const;

  // True for an indexed image whose every palette entry has red = green = blue.
  bool HasGreyPalette() const;

  // True when no pixel has colour (red = green = blue everywhere): an indexed image with a grey palette, or a
  // 24- or 32-bit image whose every pixel is grey (alpha aside), as a grey page saved as colour is. Such an
  // image loses nothing to GrayScale. False for an empty image.
  bool IsAllGrey() const;

  // ---- Pixels (rows counted from the bottom) ----

  // The colour at (x, y): through the palette for indexed images. Outside the image: all 0.
  Rgb GetPixelColor(int x, int y) const;

  // The palette index at (x, y); 0 for 24- and 32-bit images and outside the image.
  uint8_t GetPixelIndex(int x, int y) const;

  // Sets the colour at (x, y). An indexed image takes the palette entry nearest to the colour (the first of
  // equally near ones); a 24-bit image drops alpha; a 32-bit image stores alpha too. Outside: dropped.
  void SetPixelColor(int x, int y, Rgb color);

  // Sets every pixel byte to value: a 1-bit image takes all ones for any non-zero value, a 4-bit image the
  // low four bits in both halves of each byte, 8-, 24- and 32-bit images the byte itself.
  void Clear(uint8_t value);

  // ---- Geometry ----

  // Cuts the image to columns left .. right - 1 and rows top .. bottom - 1, rows counted from the TOP
  // (right and bottom exclusive). The rectangle is first clipped to the image. Returns false, leaving the
  // image unchanged, when nothing of it lies inside the image or the image is empty. Resolution is kept.
  bool Crop(int left, int top, int right, int bottom);

  // Turns the image by angle degrees, positive clockwise, about its centre, on a canvas enlarged to hold the
  // whole turned image; the uncovered corners are filled with white (for an indexed image the palette entry
  // nearest to white). 8-bit grey-ramp, 24- and 32-bit images are interpolated bilinearly; 4- and 8-bit
  // indexed images are sampled at the nearest pixel, which keeps their palette and depth. 1-bit images get
  // the nearest exact turn, then three shears for the rest r (at most 45 degrees): rows shifted, columns
  // shifted, rows shifted again, each shift a whole number of pixels, so no pixel is doubled or dropped and
  // bits move 64 at a time. With t = tan(r / 2), s = sin(r), rows counted from the bottom and round()
  // taking halves away from zero, result pixel (x, y) of a W x H result takes from the exactly turned
  // w x h image, at centre-relative X = x + 0.5 - W / 2, Y = y + 0.5 - H / 2:
  //   X2 = X - round(t Y), Y1 = Y + round(s X2), X0 = X2 - round(t Y1): pixel (floor(X0 + w / 2),
  //   floor(Y1 + h / 2)), white outside; this lies within two pixels of the exact turn's point.
  // A turn whose corners land within 0.25 pixel of a quarter, half or three-quarter turn is done as that
  // exact turn, and one whose corners stay within 0.25 pixel of their places leaves the image unchanged.
  // Resolution is kept.
  // Returns false only for an empty image, a non-finite angle or memory exhaustion (image unchanged).
  // With `fill` kNearestEdge, the uncovered corners of an interpolated (grey or colour) image continue the
  // image's nearest edge pixel instead of white, so that a photographed page with uneven lighting gets no
  // bright border of a shade it does not hold; indexed and 1-bit images are filled with white all the same.
  enum class RotateFill { kWhite, kNearestEdge };
  bool Rotate(double angle, RotateFill fill = RotateFill::kWhite);

  // Quarter turn clockwise, quarter turn counter-clockwise and half turn, exact. The quarter turns swap
  // the horizontal and vertical resolution along with the sides. False for an empty image.
  bool RotateRight();
  bool RotateLeft();
  bool Rotate180();

  // Scales the image to width x height pixels: bilinear for 8-bit grey-ramp, 24- and 32-bit images, nearest
  // pixel for other indexed images. The resolution is scaled by the same factors (rounded), so the physical
  // size stays. False for an empty image or a size below 1 (image unchanged).
  bool Resample(int width, int height);

  // ---- Colour ----

  // Converts to 24 bits per pixel through the palette (indexed images) or by dropping alpha (32 bits).
  // A 24-bit image is left as it is. False for an empty image.
  bool ConvertTo24();

  // Converts to an 8-bit image with the grey ramp palette, each pixel the grey level of its colour
  // (GreyOf). Black becomes 0 and white 255. False for an empty image.
  bool GrayScale();

  // Turns the image into two levels at level: a pixel whose grey level is greater than level becomes white,
  // every other black. The result has 1 bit per pixel with palette entry 0 black and 1 white. A 1-bit image
  // is left unchanged. False for an empty image.
  bool Threshold(uint8_t level);

  // The mean of the grey levels of all pixels, from 0 to 255; 0 for an empty image.
  double MeanGrey() const;

  // Fills red, green and blue (any may be nullptr) with 8-bit grey-ramp images of the red, green and blue
  // parts of every pixel, at this image's size and resolution. False for an empty image.
  bool SplitRgb(Image* red, Image* green, Image* blue) const;

  // Fills k with the black plane of the image: an 8-bit grey-ramp image whose pixels are the grey level
  // GreyOf of each pixel (so a page keeps its look). False for an empty image or a null k.
  bool SplitK(Image* k) const;

  // Swaps red and blue in every pixel (24 and 32 bits) or in every palette entry (indexed images).
  void SwapRedBlue();

  // Replaces every colour part v by lut[v]: red, green and blue of each pixel of 24- and 32-bit images
  // (alpha is kept), and of each palette entry of indexed images.
  void ApplyLut(const uint8_t (&lut)[256]);

  // The brightness and contrast table: out = trunc((v - 128) x (100 + contrast) x 0.01f + brightness + 128
  // + 0.5), limited to 0..255.
  static void BrightnessContrastLut(int brightness, int contrast, uint8_t (&lut)[256]);

  // ---- Drawing (rows counted from the bottom) ----

  // Draws a one-pixel line from (x0, y0) to (x1, y1), both ends included, in color. Parts outside the image
  // are dropped.
  void DrawLine(int x0, int y0, int x1, int y1, Rgb color);

  // Draws UTF-8 text with the DejaVu Sans font (bold when bold is set) at pixel_height pixels per em. The
  // text's box starts at column x and its top edge lies on row top (counted from the bottom), so the text
  // hangs below that row. Only glyph pixels are painted (coverage of half or more), in color; nothing is
  // blended. Returns false, drawing nothing, when the font cannot be loaded or the text is not UTF-8.
  bool DrawText(int x, int top, const std::string& utf8, int pixel_height, bool bold, Rgb color);

  // As DrawText, with face `face_index` of the font file `font_path` (a TrueType or OpenType file or
  // collection). With `vertical` the characters stand one below the other, one em apart, each centred on
  // the column of width pixel_height that starts at x. Returns false, drawing nothing, when the font cannot
  // be loaded or the text is not UTF-8.
  bool DrawTextWithFont(int x, int top, const std::string& utf8, int pixel_height,
                        const std::string& font_path, int face_index, bool vertical, Rgb color);

  // ---- Packed DIB ----

  // Size in bytes of the packed DIB of this image: 40-byte info header, palette, pixel rows. 0 when empty.
  size_t PackedDibSize() const;

  // Writes the packed DIB (BITMAPINFOHEADER with BI_RGB, the full palette, the rows as stored, resolution in
  // pixels per metre) into out, which must hold PackedDibSize() bytes. False when empty or out is too small.
  bool WritePackedDib(std::span<uint8_t> out) const;

  // Replaces the image by the packed DIB in dib (the same layout, BI_RGB; a 32-bit DIB may use the standard
  // BI_BITFIELDS masks; a negative height means top-down rows). The block is only read, never kept.
  // Returns false with LastError() set, the image unchanged, for a block that is short or malformed.
  bool ReadPackedDib(std::span<const uint8_t> dib);

  // As ReadPackedDib, for the packed DIB that `block` holds from `offset` on, keeping the block's bytes for
  // the pixels: rows stored bottom row first are moved to the block's front and the block, cut to them,
  // becomes the image's, so a page read so needs no second copy beside its block (top-down rows are
  // copied). The block is left empty on success and as it was on failure.
  bool ReadPackedDib(std::vector<uint8_t>&& block, size_t offset);

  // ---- Files ----

  // Loads a file. With ImageFormat::Unknown the format is taken from the file's first bytes; otherwise
  // only that format's decoder is tried. For a TIFF the frame chosen by SelectFrame is read and FrameCount()
  // reports the file's frames; other formats have one frame. The resolution comes from the file (96 dpi when
  // it gives none). Returns false with LastError() set, the image unchanged, when the file cannot be read,
  // is of another format, or is truncated or corrupt.
  bool Load(const std::string& path, ImageFormat format = ImageFormat::Unknown);

  // As Load, from a memory block that is only read.
  bool Decode(std::span<const uint8_t> data, ImageFormat format = ImageFormat::Unknown);

  // Saves the image in format (not Unknown). The file is written whole to a temporary name beside it and
  // then renamed, so a failed save leaves an existing file as it was. Returns false with LastError() set.
  // Depth rules: JPEG writes 8-bit grey for images whose palette is grey and 24-bit colour otherwise; PNM
  // writes P4 for 1-bit black-and-white images, P5 for images with a grey palette and P6 otherwise; JP2
  // writes one grey component for images with a grey palette (1 bit deep for black-and-white) and three
  // colour components otherwise, losslessly; BMP, PNG and TIFF keep the depth and palette.
  // PNM carries the resolution in a comment line "# dpi X Y" that the loader reads back.
  bool Save(const std::string& path, ImageFormat format) const;

  // As Save, into a memory block (replaced, not appended to).
  bool Encode(std::vector<uint8_t>& out, ImageFormat format) const;

  // Saves several images as the frames of one TIFF file, in order, each with its own depth, resolution and
  // TIFF codec option. Returns false with *error set (when error is not null) on failure; the file is then
  // left as it was.
  static bool SaveTiffFrames(const std::string& path, std::span<const Image* const> frames,
                             std::string* error = nullptr);

  // The frame that the next Load or Decode of a multi-frame file reads, from 0 (the default).
  void SelectFrame(int frame) { frame_ = frame < 0 ? 0 : frame; }
  int SelectedFrame() const { return frame_; }

  // Frames in the file last loaded (1 for single-frame formats; 0 before any successful load).
  int FrameCount() const { return frame_count_; }

  // The message of the last failure of Load, Decode, Save, Encode or ReadPackedDib; empty after a success.
  const std::string& LastError() const { return last_error_; }

  // Largest pixel count (width x height) a decoder accepts; larger images are refused before any pixel
  // memory is taken. Process-wide; the default is 2^30. Fuzzing lowers it.
  static void SetDecodePixelLimit(uint64_t pixels);
  static uint64_t DecodePixelLimit();

  // Largest size in bytes of the pixels a decoder builds (rows padded to 4 bytes, at the depth it builds;
  // JPEG 2000 counts its decoder's 4 bytes per sample). Larger images are refused before any pixel memory
  // is taken, so a 1-bit page may have more pixels than a 32-bit one. Process-wide; the default is 1 GiB.
  static void SetDecodeByteLimit(uint64_t bytes);
  static uint64_t DecodeByteLimit();

 private:
  // Takes the pixels, palette and resolution of a decoded image, keeping this image's options.
  void Adopt(Image&& decoded, int frames);

  int width_ = 0;
  int height_ = 0;
  int bpp_ = 0;
  size_t stride_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<Rgb> palette_;
  int xdpi_ = 96;
  int ydpi_ = 96;
  int jpeg_quality_ = 90;
  int tiff_codec_ = kTiffCodecDefault;
  Jp2Options jp2_options_;
  int frame_ = 0;
  int frame_count_ = 0;
  mutable std::string last_error_;
};

namespace detail {
class TiffEncoder;
}

// The frames of one TIFF file, the file SaveTiffFrames writes of them, added one at a time: each is encoded
// as it is added, so that a long run of pages need not all be held until the file is written (a frame may
// go once added; only the encoded file grows). `frameCount` frames are announced at the start, as each
// frame carries its number among them.
class TiffFrameWriter {
 public:
  explicit TiffFrameWriter(int frameCount);
  ~TiffFrameWriter();
  TiffFrameWriter(const TiffFrameWriter&) = delete;
  TiffFrameWriter& operator=(const TiffFrameWriter&) = delete;

  // Encodes the next frame. Returns false with *error set (when error is not null) for an empty frame,
  // one beyond the count, or one that cannot be written; every later call then fails too.
  bool Add(const Image& frame, std::string* error = nullptr);

  // Writes the file once every announced frame was added, as Image::Save writes (an existing file is
  // replaced only by a whole new one). Returns false with *error set, leaving the file as it was.
  bool Save(const std::string& path, std::string* error = nullptr);

 private:
  std::unique_ptr<detail::TiffEncoder> encoder_;
};

// Detects a file format from the first bytes of a file; Unknown when none matches. A bare JPEG 2000
// code-stream is Unknown: the kit reads JP2 files only.
ImageFormat DetectFormat(std::span<const uint8_t> head);

// The first 54 bytes of the BMP file that Encode writes for a 24-bit image of width x height pixels at
// xdpi x ydpi (0 or less standing for 96, as in SetXDpi): the file header and the info header. The rows
// follow, bottom row first, each pixel blue, green, red, each row padded with zero bytes to a multiple of 4.
// For a caller that writes a large page row by row instead of building an image and an encoded copy of
// it. Empty when a side is below 1 or the file would not fit the 4 GiB a BMP file can describe.
std::vector<uint8_t> Bmp24FileHeader(int width, int height, int xdpi, int ydpi);

// The bytes of the BMP file that Encode writes for `image` before its rows: the file header, the info
// header and the palette. The rows follow as the image stores them (Bits()), so a caller may write a
// large page's file from its own rows instead of from an encoded copy of them. Empty for an empty image or
// one too large for a BMP file.
std::vector<uint8_t> BmpFileHead(const Image& image);

}  // namespace imaging
