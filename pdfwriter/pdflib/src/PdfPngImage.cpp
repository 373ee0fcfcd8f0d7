// PdfPngImage: reading a PNG file through libpng.
//
// libpng reports errors, and here warnings too, through a callback that must not return into libpng. It
// leaves through libpng's jump buffer to the small functions below, whose frames hold nothing with a
// destructor; the C++ side then throws. Nothing is printed.
#include "pdflib/PdfPngImage.h"

#include <png.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include "pdflib/PdfException.h"

namespace {

// What the callbacks leave for the C++ side.
struct PngState {
  std::FILE* file;
  char message[256];
  bool readFailed;
  int readErrno;
};

// libpng's error and warning function: keeps the first message and leaves through the jump buffer.
void PngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  if (state->message[0] == '\0')
    std::snprintf(state->message, sizeof state->message, "%s", message != nullptr ? message : "");
  png_longjmp(png, 1);
}

// Reads one item of length bytes from the file; a short read is an error.
void PngReadData(png_structp png, png_bytep buffer, png_size_t length) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  errno = 0;
  if (length > 0 && std::fread(buffer, length, 1, file) != 1) {
    state->readFailed = true;
    state->readErrno = errno;
    png_error(png, "fread failed");
  }
}

// Reads the header and sets up the transformations: 16-bit samples cut to 8, alpha dropped, interlaced
// passes put together. False when libpng failed.
bool ReadPngInfo(png_structp png, png_infop info, std::FILE* file) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_sig_bytes(png, 8);
  png_set_read_fn(png, file, PngReadData);
  png_read_info(png, info);
  if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
  if (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
  // libpng 1.6 refuses to read an interlaced image row by row unless it is asked to combine the passes.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

// Reads the whole image into rows (one pointer per row). False when libpng failed.
bool ReadPngImage(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

// Reads the next row. False when libpng failed.
bool ReadPngRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_rows(png, &row, nullptr, 1);
  return true;
}

// Owns the reader, its info structure and the file.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* file = nullptr;
  ~PngReader() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (file != nullptr) std::fclose(file);
  }
};

}  // namespace

PdfPngImage::PdfPngImage(PdfDoc* document) : PdfImage(document) {}

PdfPngImage::~PdfPngImage() { Reset(); }

void PdfPngImage::Reset() {
  if (!loaded_) return;
  ClearImage();
  RemoveElement("ColorSpace");
  palette_.clear();
  loaded_ = false;
}

std::FILE* PdfPngImage::OpenImageFile(const char* path) {
  std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) throw PdfException(kPdfErrFile, "ERROR: cannot open %s.", path != nullptr ? path : "");
  png_byte signature[8];
  if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    std::fclose(file);
    throw PdfException(kPdfErrInvalid, "ERROR: PdfPdfImage::OpenImageFile -- %s is not a valid PNG file.\n",
                       path);
  }
  return file;
}

void PdfPngImage::SetPalette(const unsigned char* rgb, int entries) {
  palette_.assign(rgb, rgb + 3 * entries);
  SetIndexedColorSpace(palette_.data(), entries);
}

void PdfPngImage::LoadFromFile(const char* path) {
  Reset();
  auto state = std::make_unique<PngState>();
  PngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state.get(), PngError, PngError);
  if (reader.png == nullptr)
    throw PdfException(kPdfErrAlloc, "ERROR: PdfPdfImage::LoadFromFile --png_create_read_struct.\n");
  reader.info = png_create_info_struct(reader.png);
  if (reader.info == nullptr)
    throw PdfException(kPdfErrAlloc, "ERROR: PdfPdfImage::LoadFromFile --png_create_info_struct.\n");
  reader.file = OpenImageFile(path);
  state->file = reader.file;

  auto fail = [&]() {
    GetData()->Clear();
    RemoveElement("ColorSpace");
    palette_.clear();
    if (state->readFailed) {
      throw PdfException(state->readErrno != 0 ? state->readErrno : kPdfErrFile,
                         "ERROR: PdfPngImage fread failed.");
    }
    throw PdfException(kPdfErrInvalid, "ERROR: PdfPngImage[%s].", state->message);
  };
  if (!ReadPngInfo(reader.png, reader.info, reader.file)) fail();

  png_structp png = reader.png;
  png_infop info = reader.info;
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  int colorType = png_get_color_type(png, info);
  int bits = png_get_bit_depth(png, info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) != PNG_INFO_PLTE || count < 1) {
      std::snprintf(state->message, sizeof state->message, "%s", "palette image without palette");
      fail();
    }
    std::vector<unsigned char> rgb(static_cast<std::size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
      rgb[3 * i] = entries[i].red;
      rgb[3 * i + 1] = entries[i].green;
      rgb[3 * i + 2] = entries[i].blue;
    }
    SetPalette(rgb.data(), count);
  } else {
    SetColorSpaceKind(colorType == PNG_COLOR_TYPE_GRAY ? kCsDeviceGray : kCsDeviceRGB);
  }

  std::size_t rowBytes = png_get_rowbytes(png, info);
  // The largest image, in decoded bytes, that a load takes memory for: 1 GiB.
  if (rowBytes == 0 || static_cast<uint64_t>(rowBytes) * height > (uint64_t{1} << 30)) {
    throw PdfException(kPdfErrAlloc, "ERROR: PdfPdfImage::LoadFromFile --malloc failed.");
  }
  PdfMemStream* data = GetData();
  try {
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
      std::vector<png_byte> image(rowBytes * height);
      std::vector<png_bytep> rows(height);
      for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.data() + rowBytes * y;
      if (!ReadPngImage(png, rows.data())) fail();
      data->Write(reinterpret_cast<const char*>(image.data()), static_cast<int>(image.size()));
    } else {
      std::vector<png_byte> row(rowBytes);
      for (png_uint_32 y = 0; y < height; ++y) {
        if (!ReadPngRow(png, row.data())) fail();
        data->Write(reinterpret_cast<const char*>(row.data()), static_cast<int>(rowBytes));
      }
    }
  } catch (const std::bad_alloc&) {
    GetData()->Clear();
    RemoveElement("ColorSpace");
    palette_.clear();
    throw PdfException(kPdfErrAlloc, "ERROR: PdfPdfImage::LoadFromFile --malloc failed.");
  }

  png_uint_32 xPerUnit = 0, yPerUnit = 0;
  int unit = PNG_RESOLUTION_UNKNOWN;
  int xDpi = 0, yDpi = 0;
  // Only a density per metre gives dots per inch; a pHYs without unit gives only the pixels' aspect
  // ratio, and the image is then taken at 96 dots per inch, as viewers do.
  if (png_get_pHYs(png, info, &xPerUnit, &yPerUnit, &unit) == PNG_INFO_pHYs && unit == PNG_RESOLUTION_METER) {
    xDpi = static_cast<int>(static_cast<double>(xPerUnit) * 254 / 10000 + 0.5);
    yDpi = static_cast<int>(static_cast<double>(yPerUnit) * 254 / 10000 + 0.5);
  }
  SetWidth(width);
  SetHeight(height);
  SetBitsPerComponent(bits);
  SetXResolution(xDpi);
  SetYResolution(yDpi);
  loaded_ = true;
}
