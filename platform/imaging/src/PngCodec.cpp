// PNG codec over libpng, on memory blocks. Palette and grey images keep their depth (1, 4, 8 bits; 2-bit
// files become 8-bit), colour becomes 24 or 32 bits, 16-bit samples are cut to 8, and the resolution
// travels in the pHYs chunk. libpng's errors come back through longjmp into a frame that holds only plain
// pointers, and its messages are kept, never printed.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "Codecs.h"

namespace imaging::detail {

namespace {

// Shared by the error handler and the I/O callbacks as both libpng's error pointer and its I/O
// pointer: reading walks input from pos, writing appends to *output, and message keeps only the
// first error text.
struct PngState {
  Bytes input;
  size_t pos = 0;
  std::vector<uint8_t>* output = nullptr;
  std::string message;
};

// Keeps the first message and jumps back to the setjmp in ReadInto or WriteFrom, which then return
// false; the caller adds the "PNG: " prefix.
void OnError(png_structp png, png_const_charp msg) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  if (state->message.empty()) state->message = msg ? msg : "error";
  png_longjmp(png, 1);
}

// Warnings are dropped, so nothing is printed.
void OnWarning(png_structp, png_const_charp) {}

// pos never passes input.size(), so the subtraction cannot wrap; a request for more bytes than
// remain raises an error instead of reading past the block.
void ReadBytes(png_structp png, png_bytep out, size_t length) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  if (length > state->input.size() - state->pos) png_error(png, "the file is truncated");
  std::memcpy(out, state->input.data() + state->pos, length);
  state->pos += length;
}

// insert can throw, and an exception must not unwind through libpng's C frames, so it is caught
// here and turned into png_error once the catch block has ended.
void WriteBytes(png_structp png, png_bytep data, size_t length) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    state->output->insert(state->output->end(), data, data + length);
  } catch (const std::exception&) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}

// Output is a memory vector, so there is nothing to flush.
void Flush(png_structp) {}

// Everything between setjmp and the last libpng call lives behind the pointers, so a longjmp back here
// leaves no half-built C++ object in this frame.
bool ReadInto(png_structp png, png_infop info, PngState* state, Image* image, std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, state, ReadBytes);
  // Lifts libpng's own width and height limits to their maximum; the size is judged by
  // CheckDecodeSize instead.
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int bit_depth = 0, color_type = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &bit_depth, &color_type, &interlace, nullptr, nullptr);
  // A first check before any memory is taken; the one after the switch repeats it with the depth
  // the image will have, e.g. 32 for RGBA.
  if (!CheckDecodeSize(w, h, state->message)) return false;
  int depth = 0;
  if (bit_depth == 16) png_set_strip_16(png);
  switch (color_type) {
    case PNG_COLOR_TYPE_PALETTE:
      // 2-bit palette rows are unpacked to one byte per index, so they become 8-bit images; 1, 4
      // and 8 bits keep their depth.
      depth = bit_depth == 2 ? 8 : bit_depth;
      if (bit_depth == 2) png_set_packing(png);
      break;
    case PNG_COLOR_TYPE_GRAY:
      // Grey keeps 1 bit, and 2 or 4 bits are widened to 8; 16-bit samples were already cut to 8
      // above.
      depth = bit_depth == 1 ? 1 : 8;
      if (bit_depth == 2 || bit_depth == 4) png_set_expand_gray_1_2_4_to_8(png);
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      // Grey with alpha becomes four channels, stored blue, green, red, alpha like the colour
      // types.
      png_set_gray_to_rgb(png);
      png_set_bgr(png);
      depth = 32;
      break;
    case PNG_COLOR_TYPE_RGB:
      png_set_bgr(png);
      depth = 24;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      png_set_bgr(png);
      depth = 32;
      break;
    default:
      state->message = "unknown colour type";
      return false;
  }
  if (!CheckDecodeSize(w, h, state->message, depth)) return false;
  // Makes png_read_image gather every interlace pass into the rows.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (!image->Create(static_cast<int>(w), static_cast<int>(h), depth)) {
    state->message = "out of memory";
    return false;
  }
  // libpng writes rowbytes into each row, so it must equal the packed row: for w = 10 at 4 bits,
  // (40 + 7) / 8 = 5 bytes.
  if (png_get_rowbytes(png, info) != (static_cast<size_t>(w) * static_cast<size_t>(depth) + 7) / 8) {
    state->message = "unexpected row size";
    return false;
  }
  if (color_type == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    int count = 0;
    // A palette longer than the image's palette is refused; unused entries are set to black.
    if (!png_get_PLTE(png, info, &palette, &count) || count > image->PaletteSize()) {
      state->message = "palette missing or too long";
      return false;
    }
    for (int i = 0; i < image->PaletteSize(); ++i) {
      if (i < count)
        image->SetPaletteColor(i, palette[i].red, palette[i].green, palette[i].blue);
      else
        image->SetPaletteColor(i, 0, 0, 0);
    }
  }
  // Rows are stored bottom-up: libpng's first (top) row goes to image row h - 1.
  rows->resize(h);
  for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = image->Row(static_cast<int>(h - 1 - y));
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_uint_32 xppu = 0, yppu = 0;
  int unit = 0;
  // A pHYs that gives only an aspect ratio leaves the resolution as Create set it.
  if (png_get_pHYs(png, info, &xppu, &yppu, &unit) && unit == PNG_RESOLUTION_METER) {
    image->SetXDpi(PpmToDpi(xppu));
    image->SetYDpi(PpmToDpi(yppu));
  }
  return true;
}

bool WriteFrom(png_structp png, png_infop info, PngState* state, const Image* image,
               std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, state, WriteBytes, Flush);
  const int bpp = image->BitsPerPixel();
  const auto w = static_cast<png_uint_32>(image->Width()), h = static_cast<png_uint_32>(image->Height());
  // 24 and 32 bits map to RGB and RGBA; lower depths keep their bit depth, written as grey when
  // the palette is a grey ramp, else with a palette.
  int color_type = PNG_COLOR_TYPE_PALETTE, bit_depth = 8;
  if (bpp == 24) {
    color_type = PNG_COLOR_TYPE_RGB;
  } else if (bpp == 32) {
    color_type = PNG_COLOR_TYPE_RGB_ALPHA;
  } else {
    bit_depth = bpp;
    if (image->IsGreyRamp()) color_type = PNG_COLOR_TYPE_GRAY;
  }
  png_set_IHDR(png, info, w, h, bit_depth, color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (color_type == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[256];
    for (int i = 0; i < image->PaletteSize(); ++i) {
      Rgb c = image->GetPaletteColor(i);
      palette[i] = png_color{c.red, c.green, c.blue};
    }
    png_set_PLTE(png, info, palette, image->PaletteSize());
  }
  // The resolution is always written, in pixels per metre.
  png_set_pHYs(png, info, static_cast<png_uint_32>(DpiToPpm(image->XDpi())),
               static_cast<png_uint_32>(DpiToPpm(image->YDpi())), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  // The image rows are in blue-green-red order; this makes libpng swap them back to red first.
  if (bpp >= 24) png_set_bgr(png);
  rows->resize(h);
  // Written top to bottom, starting from image row h - 1.
  for (png_uint_32 y = 0; y < h; ++y)
    (*rows)[y] = const_cast<png_bytep>(image->Row(static_cast<int>(h - 1 - y)));
  png_write_image(png, rows->data());
  png_write_end(png, info);
  return true;
}

}  // namespace

// ReadInto holds the setjmp, so image and rows here are never skipped by a longjmp; the structs
// are destroyed on either outcome.
bool DecodePng(Bytes data, Image& out, std::string& error) {
  PngState state;
  state.input = data;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "PNG: out of memory";
    return false;
  }
  Image image;
  std::vector<png_bytep> rows;
  const bool ok = ReadInto(png, info, &state, &image, &rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    error = "PNG: " + state.message;
    return false;
  }
  out = std::move(image);
  return true;
}

// out is only replaced on success, so a failed encode leaves it unchanged.
bool EncodePng(const Image& image, std::vector<uint8_t>& out, std::string& error) {
  std::vector<uint8_t> bytes;
  PngState state;
  state.output = &bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "PNG: out of memory";
    return false;
  }
  std::vector<png_bytep> rows;
  const bool ok = WriteFrom(png, info, &state, &image, &rows);
  png_destroy_write_struct(&png, &info);
  if (!ok) {
    error = "PNG: " + state.message;
    return false;
  }
  out = std::move(bytes);
  return true;
}

}  // namespace imaging::detail
