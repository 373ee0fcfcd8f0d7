// PdfJpegImage: the JPEG header, the check for a whole file and the copy of the file.
//
// libjpeg reports errors through a callback that must not return. It leaves through the jump buffer set
// in the small functions below, whose frames hold nothing with a destructor; the C++ side then throws.
// libjpeg's messages are never printed.
#include "pdflib/PdfJpegImage.h"

#include <algorithm>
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

// Creates the decompressor and reads the header. False when libjpeg failed.
bool ReadJpegHeader(JpegReader* reader, std::FILE* file) {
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
  return true;
}

// The file offset where the first scan's data begin: what libjpeg has read, less what it holds unread.
long ScanDataOffset(const JpegReader& reader, std::FILE* file) {
  const long read = std::ftell(file);
  return read < 0 ? -1 : read - static_cast<long>(reader.info.src->bytes_in_buffer);
}

// True when the end-of-image marker follows the start of the scan data. Inside the entropy-coded data a
// 0xFF byte is always followed by 0x00 or a restart marker, so the marker there says that the file was not
// cut short; bytes after it (some cameras append data) are allowed. The file is searched from its end.
bool HasEndOfImageAfter(std::FILE* file, long scanStart) {
  if (scanStart < 0 || std::fseek(file, 0, SEEK_END) != 0) return false;
  long end = std::ftell(file);
  std::vector<unsigned char> chunk(65536);
  int following = -1;  // the byte after the chunk, -1 at the end of the file
  while (end > scanStart) {
    const long start = std::max(scanStart, end - static_cast<long>(chunk.size()));
    const std::size_t length = static_cast<std::size_t>(end - start);
    if (std::fseek(file, start, SEEK_SET) != 0 || std::fread(chunk.data(), 1, length, file) != length)
      return false;
    for (std::size_t i = length; i-- > 0;) {
      const int next = i + 1 < length ? chunk[i + 1] : following;
      if (chunk[i] == 0xFF && next == 0xD9) return true;
    }
    following = chunk[0];
    end = start;
  }
  return false;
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
  if (!ReadJpegHeader(reader.get(), file.get()))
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

  // The pixels are carried, not decoded: the header tells what the page needs, and a file cut short is
  // told by its missing end-of-image marker.
  if (!HasEndOfImageAfter(file.get(), ScanDataOffset(*reader, file.get()))) {
    throw PdfException(kPdfErrInvalid, "ERROR: PdfJpegImage[%s].", "Premature end of JPEG file");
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
