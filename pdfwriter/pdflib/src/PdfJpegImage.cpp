// PdfJpegImage: the JPEG header, a checking decode and the copy of the file.
//
// libjpeg reports errors through a callback that must not return. It leaves through the jump buffer set
// in the small functions below, whose frames hold nothing with a destructor; the C++ side then throws.
// libjpeg's messages are never printed.
#include "pdflib/PdfJpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "pdflib/PdfArray.h"
#include "pdflib/PdfException.h"
#include "pdflib/PdfNumber.h"

namespace {

struct JpegErrors {
  jpeg_error_mgr manager;  // first: libjpeg sees a pointer to it
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;  // the data ended before the image was complete
};

// libjpeg's fatal-error callback: keeps the message and leaves through the jump buffer.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings are not printed; one that says the data ended early ends the load as an error does, rather
// than letting libjpeg fill the rest of the image with grey.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
    errors->truncated = true;
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
  }
}

void JpegOutputMessage(j_common_ptr) {}

struct JpegReader {
  jpeg_decompress_struct info;
  JpegErrors errors;
  bool created;
};

// Creates the decompressor, reads the header and starts decompression. False when libjpeg failed.
bool StartJpeg(JpegReader* reader, std::FILE* file) {
  if (setjmp(reader->errors.jump)) return false;
  reader->info.err = jpeg_std_error(&reader->errors.manager);
  reader->errors.manager.error_exit = JpegErrorExit;
  reader->errors.manager.emit_message = JpegEmitMessage;
  reader->errors.manager.output_message = JpegOutputMessage;
  jpeg_create_decompress(&reader->info);
  reader->created = true;
  jpeg_stdio_src(&reader->info, file);
  if (jpeg_read_header(&reader->info, FALSE) != JPEG_HEADER_OK) {
    std::strcpy(reader->errors.message, "no image in the file");
    return false;
  }
  jpeg_start_decompress(&reader->info);
  return true;
}

// Decodes every row into row (one row of output_width x output_components bytes). False when libjpeg
// failed.
bool DecodeJpegRows(JpegReader* reader, JSAMPROW row) {
  if (setjmp(reader->errors.jump)) return false;
  while (reader->info.output_scanline < reader->info.output_height) {
    if (jpeg_read_scanlines(&reader->info, &row, 1) != 1) return false;
  }
  return true;
}

struct ReaderDeleter {
  void operator()(JpegReader* reader) const {
    if (reader->created) jpeg_destroy_decompress(&reader->info);
    delete reader;
  }
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

PdfJpegImage::PdfJpegImage(PdfDoc* document) : PdfImage(document) {}

PdfJpegImage::~PdfJpegImage() { Reset(); }

void PdfJpegImage::Reset() {
  if (!loaded_) return;
  ClearImage();
  loaded_ = false;
}

void PdfJpegImage::LoadFromFile(const char* path) {
  Reset();
  std::unique_ptr<std::FILE, FileCloser> file(path != nullptr ? std::fopen(path, "rb") : nullptr);
  if (!file) throw PdfException(kPdfErrFile, "ERROR: cannot open(%s).", path != nullptr ? path : "");

  std::unique_ptr<JpegReader, ReaderDeleter> reader(new (std::nothrow) JpegReader{});
  if (!reader) throw PdfException(kPdfErrAlloc, "ERROR: cannot allocate jpeg decompress sutruct.");
  if (!StartJpeg(reader.get(), file.get()))
    throw PdfException(kPdfErrInvalid, "ERROR: PdfJpegImage[%s].", reader->errors.message);

  const jpeg_decompress_struct& info = reader->info;
  int kind;
  switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
      kind = kCsDeviceGray;
      break;
    case JCS_YCbCr:
      kind = kCsDeviceRGB;
      break;
    case JCS_YCCK:
      kind = kCsDeviceCMYK;
      break;
    default:
      throw PdfException(kPdfErrInvalid, "error: unsupported format.");
  }

  // One decode of the whole image: a file cut short is refused here rather than shown half grey.
  std::vector<JSAMPLE> row(static_cast<std::size_t>(info.output_width) *
                           static_cast<std::size_t>(info.output_components));
  if (!DecodeJpegRows(reader.get(), row.data()) || reader->errors.truncated) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfJpegImage[%s].", reader->errors.message);
  }

  unsigned int width = info.image_width;
  unsigned int height = info.image_height;
  int xDpi = 0;
  int yDpi = 0;
  if (info.density_unit == 2) {
    xDpi = static_cast<int>(info.X_density * 2.54 + 0.5);
    yDpi = static_cast<int>(info.Y_density * 2.54 + 0.5);
  } else if (info.density_unit == 1) {
    xDpi = info.X_density;
    yDpi = info.Y_density;
  }
  // Unit 0 gives only the pixels' aspect ratio: the image is taken at 96 dots per inch, as viewers do.
  reader.reset();

  if (kind == kCsDeviceCMYK) {
    // Adobe YCCK files store the four components inverted.
    auto* decode = new PdfArray(GetXref());
    AddElement("Decode", decode);
    for (int i = 0; i < 4; ++i) {
      decode->Add(new PdfNumber(1));
      decode->Add(new PdfNumber(0));
    }
  } else {
    RemoveElement("Decode");
  }
  if (!CopyFileToData(file.get())) {
    GetData()->Clear();
    throw PdfException(kPdfErrFile, "ERROR: cannot open(%s).", path);
  }
  SetWidth(width);
  SetHeight(height);
  SetBitsPerComponent(8);
  SetXResolution(xDpi);
  SetYResolution(yDpi);
  SetColorSpaceKind(kind);
  SetFilter(kPdfFilterDct);
  loaded_ = true;
}
