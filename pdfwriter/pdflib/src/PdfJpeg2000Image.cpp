// PdfJpeg2000Image: the JP2 boxes, the code-stream header through OpenJPEG, and the copy of the file.
#include "pdflib/PdfJpeg2000Image.h"

#include <openjpeg.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "pdflib/PdfException.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr uint32_t BoxType(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[0])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 8 | static_cast<unsigned char>(s[3]);
}

// Reads a big-endian unsigned integer of n bytes; false at the end of the file.
bool ReadBE(std::FILE* file, int n, uint64_t& value) {
  value = 0;
  for (int i = 0; i < n; ++i) {
    int c = std::fgetc(file);
    if (c == EOF) return false;
    value = value << 8 | static_cast<unsigned>(c);
  }
  return true;
}

// One box: its type and where its contents start and end in the file.
struct Box {
  uint32_t type = 0;
  uint64_t begin = 0;
  uint64_t end = 0;
};

// Reads the box header at the current position, which must lie before limit. False when the header or
// the box does not fit before limit.
bool NextBox(std::FILE* file, uint64_t limit, Box& box) {
  long at = std::ftell(file);
  if (at < 0 || static_cast<uint64_t>(at) + 8 > limit) return false;
  uint64_t length = 0, type = 0;
  if (!ReadBE(file, 4, length) || !ReadBE(file, 4, type)) return false;
  uint64_t header = 8;
  if (length == 1) {
    if (!ReadBE(file, 8, length)) return false;
    header = 16;
  } else if (length == 0) {
    length = limit - static_cast<uint64_t>(at);
  }
  if (length < header || length > limit - static_cast<uint64_t>(at)) return false;
  box.type = static_cast<uint32_t>(type);
  box.begin = static_cast<uint64_t>(at) + header;
  box.end = static_cast<uint64_t>(at) + length;
  return true;
}

bool SeekTo(std::FILE* file, uint64_t offset) {
  return offset <= static_cast<uint64_t>(LONG_MAX) &&
         std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
}

// Dots per inch of a resolution box body (vertical then horizontal numerator, denominator and exponent,
// in grid points per metre); 0 for a value that is not a sensible resolution.
void ReadResolution(std::FILE* file, int& xDpi, int& yDpi) {
  uint64_t vn, vd, hn, hd, ve, he;
  if (!ReadBE(file, 2, vn) || !ReadBE(file, 2, vd) || !ReadBE(file, 2, hn) || !ReadBE(file, 2, hd) ||
      !ReadBE(file, 1, ve) || !ReadBE(file, 1, he) || vd == 0 || hd == 0) {
    return;
  }
  auto dpi = [](uint64_t n, uint64_t d, uint64_t e) {
    double v =
        static_cast<double>(n) / static_cast<double>(d) * std::pow(10.0, static_cast<int8_t>(e)) * 0.0254;
    return v >= 1 && v < 1e6 ? static_cast<int>(std::lround(v)) : 0;
  };
  yDpi = dpi(vn, vd, ve);
  xDpi = dpi(hn, hd, he);
}

// Walks the top-level boxes of a JP2 file: the signature box first, a header box with an optional
// resolution box, and a code-stream box that fits in the file and ends with the end-of-code-stream
// marker. False when the file is not such a file.
bool CheckJp2Boxes(std::FILE* file, uint64_t size, int& xDpi, int& yDpi) {
  if (!SeekTo(file, 0)) return false;
  Box box;
  if (!NextBox(file, size, box) || box.type != BoxType("jP  ")) return false;
  bool header = false;
  for (;;) {
    if (!SeekTo(file, box.end) || !NextBox(file, size, box)) return false;
    if (box.type == BoxType("jp2h")) {
      header = true;
      Box inner;
      for (uint64_t at = box.begin; SeekTo(file, at) && NextBox(file, box.end, inner); at = inner.end) {
        if (inner.type != BoxType("res ")) continue;
        int cx = 0, cy = 0, dx = 0, dy = 0;
        Box kind;
        for (uint64_t r = inner.begin; SeekTo(file, r) && NextBox(file, inner.end, kind); r = kind.end) {
          if (kind.type == BoxType("resc")) ReadResolution(file, cx, cy);
          if (kind.type == BoxType("resd")) ReadResolution(file, dx, dy);
        }
        xDpi = cx != 0 ? cx : dx;
        yDpi = cy != 0 ? cy : dy;
      }
    } else if (box.type == BoxType("jp2c")) {
      uint64_t marker = 0;
      return header && box.end - box.begin >= 4 && SeekTo(file, box.end - 2) && ReadBE(file, 2, marker) &&
             marker == 0xFFD9;
    }
  }
}

// A bare code-stream (the usual content of a .j2k file): the start-of-code-stream and image size markers
// first, the end-of-code-stream marker last. It has no resolution.
bool IsBareCodestream(std::FILE* file, uint64_t size) {
  uint64_t start = 0, end = 0;
  return size >= 6 && SeekTo(file, 0) && ReadBE(file, 4, start) && start == 0xFF4FFF51 &&
         SeekTo(file, size - 2) && ReadBE(file, 2, end) && end == 0xFFD9;
}

void Quiet(const char*, void*) {}

struct CodecCloser {
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamCloser {
  void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageCloser {
  void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// The size and component count from the code-stream's header; false when OpenJPEG cannot read it.
bool ReadCodestreamHeader(const char* path, bool bare, unsigned int& width, unsigned int& height,
                          int& components) {
  std::unique_ptr<opj_stream_t, StreamCloser> stream(opj_stream_create_default_file_stream(path, OPJ_TRUE));
  std::unique_ptr<opj_codec_t, CodecCloser> codec(
      opj_create_decompress(bare ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
  if (!stream || !codec) return false;
  opj_set_info_handler(codec.get(), Quiet, nullptr);
  opj_set_warning_handler(codec.get(), Quiet, nullptr);
  opj_set_error_handler(codec.get(), Quiet, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) return false;
  opj_image_t* raw = nullptr;
  bool ok = opj_read_header(stream.get(), codec.get(), &raw);
  std::unique_ptr<opj_image_t, ImageCloser> image(raw);
  if (!ok || !image || image->x1 <= image->x0 || image->y1 <= image->y0 || image->numcomps < 1) return false;
  width = image->x1 - image->x0;
  height = image->y1 - image->y0;
  components = static_cast<int>(image->numcomps);
  return true;
}

}  // namespace

PdfJpeg2000Image::PdfJpeg2000Image(PdfDoc* document) : PdfImage(document) {}

PdfJpeg2000Image::~PdfJpeg2000Image() { Reset(); }

void PdfJpeg2000Image::Reset() {
  if (!loaded_) return;
  ClearImage();
  loaded_ = false;
}

void PdfJpeg2000Image::LoadFromFile(const char* path) {
  Reset();
  if (path == nullptr) throw PdfException(kPdfErrFile, "ERROR: open Error.(%s).", "");
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  long size = -1;
  if (file && std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
  int xDpi = 0, yDpi = 0;
  unsigned int width = 0, height = 0;
  int components = 0;
  // JP2 files and bare code-streams are read (PDF takes both); the flag exists for callers that set it
  // and is not consulted otherwise.
  const bool bare = size > 0 && IsBareCodestream(file.get(), static_cast<uint64_t>(size));
  if (size <= 0 || (!bare && !CheckJp2Boxes(file.get(), static_cast<uint64_t>(size), xDpi, yDpi)) ||
      !ReadCodestreamHeader(path, bare, width, height, components)) {
    throw PdfException(kPdfErrFile, "ERROR: open Error.(%s).", path);
  }
  if (!CopyFileToData(file.get())) {
    GetData()->Clear();
    throw PdfException(kPdfErrFile, "ERROR: open Error.(%s).", path);
  }
  SetWidth(width);
  SetHeight(height);
  SetBitsPerComponent(components);
  SetColorSpaceKind(components == 1   ? kCsDeviceGray
                    : components == 3 ? kCsDeviceRGB
                    : components == 4 ? kCsDeviceCMYK
                                      : kCsUnset);
  SetXResolution(xDpi);
  SetYResolution(yDpi);
  loaded_ = true;
}
