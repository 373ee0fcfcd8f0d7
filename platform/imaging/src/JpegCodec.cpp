// JPEG codec over libjpeg (6b interface of libjpeg-turbo), on memory blocks. Grey files become 8-bit grey
// images, colour (and Adobe CMYK) files 24-bit images; the JFIF density gives the resolution. A file that
// ends early fails instead of being padded with grey. libjpeg's errors come back through longjmp into a
// frame that holds only plain pointers, and its messages are kept, never printed.
#include <cmath>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "Codecs.h"

namespace imaging::detail {

namespace {

struct JpegErrors {
  jpeg_error_mgr manager;
  jmp_buf jump;
  std::string* message;
};

void OnError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  char text[JMSG_LENGTH_MAX] = "";
  (*cinfo->err->format_message)(cinfo, text);
  if (errors->message->empty()) *errors->message = text;
  std::longjmp(errors->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
  // A file that ends before its image is complete is an error here, not a warning.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) (*cinfo->err->error_exit)(cinfo);
}

void Silent(j_common_ptr) {}

void InstallErrors(JpegErrors* errors, std::string* message) {
  jpeg_std_error(&errors->manager);
  errors->manager.error_exit = OnError;
  errors->manager.emit_message = OnMessage;
  errors->manager.output_message = Silent;
  errors->message = message;
}

int DensityToDpi(int unit, int density) {
  if (density <= 0) return 0;
  if (unit == 1) return density;
  if (unit == 2) return static_cast<int>(std::lround(density * 2.54));
  return 0;
}

bool ReadInto(jpeg_decompress_struct* cinfo, JpegErrors* errors, Bytes data, Image* image,
              std::vector<uint8_t>* line) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(cinfo, TRUE);
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  const bool grey = cinfo->jpeg_color_space == JCS_GRAYSCALE;
  if (!CheckDecodeSize(cinfo->image_width, cinfo->image_height, *errors->message, grey ? 8 : 24))
    return false;
  cinfo->out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(cinfo);
  const int w = static_cast<int>(cinfo->output_width), h = static_cast<int>(cinfo->output_height);
  if (!image->Create(w, h, grey ? 8 : 24)) {
    *errors->message = "out of memory";
    return false;
  }
  if (cmyk) line->resize(static_cast<size_t>(w) * 4);
  while (cinfo->output_scanline < cinfo->output_height) {
    uint8_t* row = image->Row(h - 1 - static_cast<int>(cinfo->output_scanline));
    JSAMPROW target = cmyk ? line->data() : row;
    if (jpeg_read_scanlines(cinfo, &target, 1) != 1) {
      *errors->message = "the file is truncated";
      return false;
    }
    if (cmyk) {
      // Adobe writes CMYK inverted: each stored value is 255 minus the ink.
      const uint8_t* p = line->data();
      for (int x = 0; x < w; ++x, p += 4, row += 3) {
        row[0] = static_cast<uint8_t>(p[2] * p[3] / 255);
        row[1] = static_cast<uint8_t>(p[1] * p[3] / 255);
        row[2] = static_cast<uint8_t>(p[0] * p[3] / 255);
      }
    }
  }
  jpeg_finish_decompress(cinfo);
  if (cinfo->saw_JFIF_marker) {
    image->SetXDpi(DensityToDpi(cinfo->density_unit, cinfo->X_density));
    image->SetYDpi(DensityToDpi(cinfo->density_unit, cinfo->Y_density));
  }
  return true;
}

bool WriteFrom(jpeg_compress_struct* cinfo, JpegErrors* errors, const Image* image, unsigned char** buffer,
               unsigned long* size, std::vector<uint8_t>* line) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_compress(cinfo);
  jpeg_mem_dest(cinfo, buffer, size);
  const int bpp = image->BitsPerPixel();
  const bool grey = bpp <= 8 && image->HasGreyPalette();
  cinfo->image_width = static_cast<JDIMENSION>(image->Width());
  cinfo->image_height = static_cast<JDIMENSION>(image->Height());
  cinfo->input_components = grey ? 1 : 3;
  cinfo->in_color_space = grey ? JCS_GRAYSCALE : bpp == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
  if (bpp == 32) cinfo->input_components = 4;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, image->JpegQuality(), TRUE);
  cinfo->write_JFIF_header = TRUE;
  cinfo->density_unit = 1;
  cinfo->X_density = static_cast<UINT16>(std::min(image->XDpi(), 65535));
  cinfo->Y_density = static_cast<UINT16>(std::min(image->YDpi(), 65535));
  jpeg_start_compress(cinfo, TRUE);
  const int w = image->Width(), h = image->Height();
  // Colour rows and the rows of an 8-bit grey ramp (each index its own level) are the samples libjpeg
  // takes; other depths and palettes are looked up pixel by pixel.
  const bool direct = bpp >= 24 || (bpp == 8 && image->PaletteSize() == 256 && image->IsGreyRamp());
  if (!direct) line->resize(static_cast<size_t>(w) * (grey ? 1 : 3));
  for (int y = h - 1; y >= 0; --y) {
    JSAMPROW row = const_cast<JSAMPROW>(image->Row(y));
    if (!direct) {
      uint8_t* p = line->data();
      for (int x = 0; x < w; ++x) {
        Rgb c = image->GetPaletteColor(image->GetPixelIndex(x, y));
        if (grey) {
          *p++ = c.red;
        } else {
          *p++ = c.blue;
          *p++ = c.green;
          *p++ = c.red;
        }
      }
      row = line->data();
    }
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

}  // namespace

bool DecodeJpeg(Bytes data, Image& out, std::string& error) {
  std::string message;
  JpegErrors errors;
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  InstallErrors(&errors, &message);
  cinfo.err = &errors.manager;
  Image image;
  std::vector<uint8_t> line;
  const bool ok = ReadInto(&cinfo, &errors, data, &image, &line);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    error = "JPEG: " + message;
    return false;
  }
  out = std::move(image);
  return true;
}

bool EncodeJpeg(const Image& image, std::vector<uint8_t>& out, std::string& error) {
  std::string message;
  JpegErrors errors;
  jpeg_compress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  InstallErrors(&errors, &message);
  cinfo.err = &errors.manager;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> line;
  const bool ok = WriteFrom(&cinfo, &errors, &image, &buffer, &size, &line);
  jpeg_destroy_compress(&cinfo);
  if (ok) out.assign(buffer, buffer + size);
  std::free(buffer);
  if (!ok) {
    error = "JPEG: " + message;
    return false;
  }
  return true;
}

}  // namespace imaging::detail
