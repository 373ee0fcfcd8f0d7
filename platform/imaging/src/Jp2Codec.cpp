// JPEG 2000 codec: JP2 files (signature, file type, header and code-stream boxes). OpenJPEG codes the
// code-stream; the kit writes and checks the boxes around it itself, so that the resolution box is
// written and read (OpenJPEG has no interface for it) and a truncated or bare code-stream is refused.
// Writing is lossless (reversible 5/3 wavelet, one quality layer without a rate limit) unless the image asks
// for the irreversible 9/7 path.
#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "ByteReader.h"
#include "Codecs.h"

namespace imaging::detail {

namespace {

constexpr uint32_t Tag(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[3]));
}

struct Box {
  uint32_t type = 0;
  Bytes body;
};

// Reads the next box of r; false at the end or for a box that does not fit in the data.
bool NextBox(ByteReader& r, Box& box, bool& damaged) {
  damaged = false;
  if (r.Remaining() == 0) return false;
  const size_t start = r.Position();
  uint32_t length = 0;
  if (!r.U32BE(length) || !r.U32BE(box.type)) {
    damaged = true;
    return false;
  }
  uint64_t size = length;
  size_t header = 8;
  if (length == 1) {
    if (!r.U64BE(size)) {
      damaged = true;
      return false;
    }
    header = 16;
  } else if (length == 0) {
    size = r.Size() - start;
  }
  if (size < header || size - header > r.Remaining()) {
    damaged = true;
    return false;
  }
  box.body = r.Take(static_cast<size_t>(size - header));
  return true;
}

// Resolution from a 'resc' or 'resd' box body, in dots per inch; 0 when it cannot be read.
void ReadResolution(Bytes body, int& xdpi, int& ydpi) {
  ByteReader r(body);
  uint16_t vn = 0, vd = 0, hn = 0, hd = 0;
  uint8_t ve = 0, he = 0;
  if (!r.U16BE(vn) || !r.U16BE(vd) || !r.U16BE(hn) || !r.U16BE(hd) || !r.U8(ve) || !r.U8(he) || vd == 0 ||
      hd == 0)
    return;
  auto dpi = [](uint16_t n, uint16_t d, uint8_t e) {
    double per_metre = static_cast<double>(n) / d * std::pow(10.0, static_cast<int8_t>(e));
    double v = per_metre * 0.0254;
    return v >= 1 && v < 1e6 ? static_cast<int>(std::lround(v)) : 0;
  };
  ydpi = dpi(vn, vd, ve);
  xdpi = dpi(hn, hd, he);
}

// Checks the image and tile size marker that opens a code-stream before OpenJPEG reads it: OpenJPEG
// takes the memory for every tile's coding state while it reads the header, before any size check of
// ours, so a few bytes stating an image far beyond the decode limits in thousands of thin tiles cost
// hundreds of megabytes. Refuses an image beyond the decode limits (as decoded: 32 bits a component) and
// more tiles than a tile index (16 bits) can name.
bool CheckCodeStreamSize(Bytes codeStream, std::string& error) {
  ByteReader r(codeStream);
  uint16_t start = 0, marker = 0, length = 0, capabilities = 0, components = 0;
  uint32_t width = 0, height = 0, x0 = 0, y0 = 0, tileWidth = 0, tileHeight = 0, tileX0 = 0, tileY0 = 0;
  if (!r.U16BE(start) || !r.U16BE(marker) || start != 0xFF4F || marker != 0xFF51 || !r.U16BE(length) ||
      !r.U16BE(capabilities) || !r.U32BE(width) || !r.U32BE(height) || !r.U32BE(x0) || !r.U32BE(y0) ||
      !r.U32BE(tileWidth) || !r.U32BE(tileHeight) || !r.U32BE(tileX0) || !r.U32BE(tileY0) ||
      !r.U16BE(components)) {
    error = "the code-stream does not begin with its image and tile size";
    return false;
  }
  if (width <= x0 || height <= y0 || tileWidth == 0 || tileHeight == 0 || tileX0 > x0 || tileY0 > y0 ||
      components < 1) {
    error = "the code-stream's image or tile size is not valid";
    return false;
  }
  if (!CheckDecodeSize(width - x0, height - y0, error, std::min<int>(components, 4) * 32)) return false;
  const uint64_t columns = (uint64_t{width} - tileX0 + tileWidth - 1) / tileWidth;
  const uint64_t rows = (uint64_t{height} - tileY0 + tileHeight - 1) / tileHeight;
  if (columns * rows > 65535) {
    error = "the code-stream has " + std::to_string(columns * rows) + " tiles, more than 65535";
    return false;
  }
  return true;
}

// Checks the box structure of a JP2 file and finds its resolution. Returns false with a message when the
// file is not a complete JP2 file.
bool CheckJp2Boxes(Bytes data, int& xdpi, int& ydpi, std::string& error) {
  static const uint8_t kSignature[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  if (data.size() < 12 || std::memcmp(data.data(), kSignature, 12) != 0) {
    error = "neither a JP2 file nor a JPEG 2000 code-stream";
    return false;
  }
  ByteReader r(data);
  r.Skip(12);
  Box box;
  bool damaged = false, seen_type = false, seen_header = false, seen_stream = false;
  while (NextBox(r, box, damaged)) {
    if (box.type == Tag("ftyp")) {
      ByteReader f(box.body);
      uint32_t brand = 0, minor = 0, compatible = 0;
      bool jp2 = f.U32BE(brand) && f.U32BE(minor) && brand == Tag("jp2 ");
      while (f.U32BE(compatible)) jp2 = jp2 || compatible == Tag("jp2 ");
      if (!jp2 && !seen_type) {
        error = "the file type box does not list JP2";
        return false;
      }
      seen_type = true;
    } else if (box.type == Tag("jp2h")) {
      if (!seen_type) {
        error = "the header box comes before the file type box";
        return false;
      }
      seen_header = true;
      ByteReader h(box.body);
      Box inner;
      bool inner_damaged = false;
      while (NextBox(h, inner, inner_damaged)) {
        if (inner.type != Tag("res ")) continue;
        ByteReader res(inner.body);
        Box kind;
        bool res_damaged = false;
        int cx = 0, cy = 0, dx = 0, dy = 0;
        while (NextBox(res, kind, res_damaged)) {
          if (kind.type == Tag("resc")) ReadResolution(kind.body, cx, cy);
          if (kind.type == Tag("resd")) ReadResolution(kind.body, dx, dy);
        }
        xdpi = cx ? cx : dx;
        ydpi = cy ? cy : dy;
      }
    } else if (box.type == Tag("jp2c")) {
      if (!seen_header) {
        error = "the code-stream box comes before the header box";
        return false;
      }
      if (box.body.size() < 4 || box.body[box.body.size() - 2] != 0xFF ||
          box.body[box.body.size() - 1] != 0xD9) {
        error = "the code-stream is truncated";
        return false;
      }
      if (!CheckCodeStreamSize(box.body, error)) return false;
      seen_stream = true;
      break;
    }
  }
  if (damaged) {
    error = "the file is truncated or damaged";
    return false;
  }
  if (!seen_stream) {
    error = "the file holds no code-stream";
    return false;
  }
  return true;
}

// The memory block that OpenJPEG reads from or writes to.
struct Stream {
  Bytes input;
  std::vector<uint8_t>* output = nullptr;
  uint64_t pos = 0;
};

OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T size, void* user) {
  auto* s = static_cast<Stream*>(user);
  if (s->pos >= s->input.size()) return static_cast<OPJ_SIZE_T>(-1);
  size_t n = std::min<uint64_t>(size, s->input.size() - s->pos);
  std::memcpy(buffer, s->input.data() + s->pos, n);
  s->pos += n;
  return n;
}

OPJ_SIZE_T StreamWrite(void* buffer, OPJ_SIZE_T size, void* user) {
  auto* s = static_cast<Stream*>(user);
  try {
    if (s->pos + size > s->output->size()) s->output->resize(s->pos + size);
  } catch (const std::exception&) {
    return static_cast<OPJ_SIZE_T>(-1);
  }
  std::memcpy(s->output->data() + s->pos, buffer, size);
  s->pos += size;
  return size;
}

OPJ_OFF_T StreamSkip(OPJ_OFF_T count, void* user) {
  auto* s = static_cast<Stream*>(user);
  uint64_t limit = s->output ? (uint64_t{1} << 40) : s->input.size();
  if (count < 0 && static_cast<uint64_t>(-count) > s->pos) return -1;
  uint64_t target = s->pos + static_cast<uint64_t>(count);
  if (count > 0 && target > limit) target = limit;
  OPJ_OFF_T moved = static_cast<OPJ_OFF_T>(target) - static_cast<OPJ_OFF_T>(s->pos);
  s->pos = target;
  return moved;
}

OPJ_BOOL StreamSeek(OPJ_OFF_T offset, void* user) {
  auto* s = static_cast<Stream*>(user);
  uint64_t limit = s->output ? (uint64_t{1} << 40) : s->input.size();
  if (offset < 0 || static_cast<uint64_t>(offset) > limit) return OPJ_FALSE;
  s->pos = static_cast<uint64_t>(offset);
  return OPJ_TRUE;
}

void KeepError(const char* msg, void* user) {
  auto* message = static_cast<std::string*>(user);
  if (message->empty() && msg) {
    *message = msg;
    while (!message->empty() && message->back() == '\n') message->pop_back();
  }
}
void Ignore(const char*, void*) {}

struct CodecCloser {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamCloser {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageCloser {
  void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using CodecPtr = std::unique_ptr<opj_codec_t, CodecCloser>;
using StreamPtr = std::unique_ptr<opj_stream_t, StreamCloser>;
using OpjImagePtr = std::unique_ptr<opj_image_t, ImageCloser>;

// Keeps the codec's first error in *message and drops its warnings and notes: nothing is printed.
void KeepMessages(opj_codec_t* codec, std::string* message) {
  opj_set_error_handler(codec, KeepError, message);
  opj_set_warning_handler(codec, Ignore, nullptr);
  opj_set_info_handler(codec, Ignore, nullptr);
}

StreamPtr MakeStream(Stream& state, bool input) {
  StreamPtr stream(opj_stream_create(1 << 16, input ? OPJ_TRUE : OPJ_FALSE));
  if (!stream) return stream;
  if (input) {
    opj_stream_set_read_function(stream.get(), StreamRead);
    opj_stream_set_user_data_length(stream.get(), state.input.size());
  } else {
    opj_stream_set_write_function(stream.get(), StreamWrite);
  }
  opj_stream_set_skip_function(stream.get(), StreamSkip);
  opj_stream_set_seek_function(stream.get(), StreamSeek);
  opj_stream_set_user_data(stream.get(), &state, nullptr);
  return stream;
}

uint8_t ToByte(int32_t v, const opj_image_comp_t& c) {
  const uint32_t p = std::clamp<uint32_t>(c.prec, 1, 31);
  int64_t x = v;
  if (c.sgnd) x += int64_t{1} << (p - 1);
  const int64_t max = (int64_t{1} << p) - 1;
  x = std::clamp<int64_t>(x, 0, max);
  if (p == 8) return static_cast<uint8_t>(x);
  return static_cast<uint8_t>((x * 255 + max / 2) / max);
}

void AppendBox(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& body) {
  // A box of 4 GiB or more gives its length in the 64-bit field that follows its type.
  const bool extended = body.size() + 8 > UINT32_MAX;
  PutU32BE(out, extended ? 1 : static_cast<uint32_t>(body.size() + 8));
  out.insert(out.end(), type, type + 4);
  if (extended) {
    const uint64_t length = body.size() + 16;
    PutU32BE(out, static_cast<uint32_t>(length >> 32));
    PutU32BE(out, static_cast<uint32_t>(length));
  }
  out.insert(out.end(), body.begin(), body.end());
}

// Resolution as pixels per metre in the box's numerator/denominator/exponent form.
void PutResolution(std::vector<uint8_t>& body, int ydpi, int xdpi) {
  for (int dpi : {ydpi, xdpi}) {
    // dots per metre = dpi * 10000 / 254; kept exact as a fraction scaled by 10^-2.
    uint32_t numerator = static_cast<uint32_t>(dpi) * 100;
    uint32_t denominator = 254;
    while (numerator > 0xFFFF) {
      numerator = (numerator + 5) / 10;
      denominator = (denominator + 5) / 10;
    }
    PutU16BE(body, static_cast<uint16_t>(numerator));
    PutU16BE(body, static_cast<uint16_t>(std::max<uint32_t>(denominator, 1)));
  }
  body.push_back(2);  // vertical exponent: x 100 per metre
  body.push_back(2);
}

}  // namespace

bool IsJ2kCodeStream(Bytes data) {
  // The start-of-code-stream marker followed by the image and tile size marker.
  static const uint8_t kStart[4] = {0xFF, 0x4F, 0xFF, 0x51};
  return data.size() >= 4 && std::memcmp(data.data(), kStart, 4) == 0;
}

bool DecodeJp2(Bytes data, Image& out, std::string& error) {
  int xdpi = 0, ydpi = 0;
  std::string message;
  // A bare code-stream (the usual content of a .j2k file) has no boxes and no resolution.
  const bool bare = IsJ2kCodeStream(data);
  if (bare ? !CheckCodeStreamSize(data, message) : !CheckJp2Boxes(data, xdpi, ydpi, message)) {
    error = "JPEG 2000: " + message;
    return false;
  }
  CodecPtr codec(opj_create_decompress(bare ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
  Stream state{data, nullptr, 0};
  StreamPtr stream = MakeStream(state, true);
  if (!codec || !stream) {
    error = "JPEG 2000: out of memory";
    return false;
  }
  KeepMessages(codec.get(), &message);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_image_t* raw = nullptr;
  if (!opj_setup_decoder(codec.get(), &parameters) || !opj_read_header(stream.get(), codec.get(), &raw)) {
    opj_image_destroy(raw);
    error = "JPEG 2000: the header cannot be read" + (message.empty() ? "" : " (" + message + ")");
    return false;
  }
  OpjImagePtr header(raw);
  if (header->numcomps < 1 || header->numcomps > 4 || header->x1 <= header->x0 || header->y1 <= header->y0 ||
      !CheckDecodeSize(header->x1 - header->x0, header->y1 - header->y0, message,
                       static_cast<int>(header->numcomps) * 32)) {
    error = "JPEG 2000: " + (message.empty() ? std::string("unsupported component layout") : message);
    return false;
  }
  if (!opj_decode(codec.get(), stream.get(), header.get()) ||
      !opj_end_decompress(codec.get(), stream.get())) {
    error = "JPEG 2000: the code-stream cannot be decoded" + (message.empty() ? "" : " (" + message + ")");
    return false;
  }
  const opj_image_t& img = *header;
  const opj_image_comp_t* c = img.comps;
  bool colour = img.numcomps >= 3;
  for (OPJ_UINT32 i = 1; colour && i < 3; ++i)
    colour = c[i].w == c[0].w && c[i].h == c[0].h && c[i].sgnd == c[0].sgnd;
  const OPJ_UINT32 used = colour ? 3 : 1;
  for (OPJ_UINT32 i = 0; i < used; ++i) {
    if (!c[i].data) {
      error = "JPEG 2000: a component was not decoded";
      return false;
    }
  }
  const uint32_t w = c[0].w, h = c[0].h;
  if (!CheckDecodeSize(w, h, message)) {
    error = "JPEG 2000: " + message;
    return false;
  }
  Image image;
  if (!image.Create(static_cast<int>(w), static_cast<int>(h), colour ? 24 : 8)) {
    error = "JPEG 2000: out of memory";
    return false;
  }
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* row = image.Row(static_cast<int>(h - 1 - y));
    const size_t base = static_cast<size_t>(y) * w;
    if (colour) {
      for (uint32_t x = 0; x < w; ++x) {
        row[x * 3 + 2] = ToByte(c[0].data[base + x], c[0]);
        row[x * 3 + 1] = ToByte(c[1].data[base + x], c[1]);
        row[x * 3] = ToByte(c[2].data[base + x], c[2]);
      }
    } else {
      for (uint32_t x = 0; x < w; ++x) row[x] = ToByte(c[0].data[base + x], c[0]);
    }
  }
  image.SetXDpi(xdpi);
  image.SetYDpi(ydpi);
  out = std::move(image);
  return true;
}

bool EncodeJp2(const Image& image, std::vector<uint8_t>& out, std::string& error) {
  const int bpp = image.BitsPerPixel();
  const bool grey = bpp <= 8 && image.HasGreyPalette();
  const bool bilevel = bpp == 1 && grey && image.GetPaletteColor(0).red != image.GetPaletteColor(1).red &&
                       (image.GetPaletteColor(0).red == 0 || image.GetPaletteColor(0).red == 255) &&
                       (image.GetPaletteColor(1).red == 0 || image.GetPaletteColor(1).red == 255);
  const OPJ_UINT32 count = grey ? 1 : 3;
  const auto w = static_cast<OPJ_UINT32>(image.Width()), h = static_cast<OPJ_UINT32>(image.Height());
  opj_image_cmptparm_t params[3];
  std::memset(params, 0, sizeof params);
  for (OPJ_UINT32 i = 0; i < count; ++i) {
    params[i].dx = params[i].dy = 1;
    params[i].w = w;
    params[i].h = h;
    params[i].prec = bilevel ? 1 : 8;
    params[i].sgnd = 0;
  }
  OpjImagePtr img(opj_image_create(count, params, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
  if (!img) {
    error = "JPEG 2000: out of memory";
    return false;
  }
  img->x0 = img->y0 = 0;
  img->x1 = w;
  img->y1 = h;
  for (OPJ_UINT32 y = 0; y < h; ++y) {
    const size_t base = static_cast<size_t>(y) * w;
    const int row = static_cast<int>(h - 1 - y);
    for (OPJ_UINT32 x = 0; x < w; ++x) {
      Rgb px = image.GetPixelColor(static_cast<int>(x), row);
      if (grey) {
        img->comps[0].data[base + x] = bilevel ? (px.red ? 1 : 0) : px.red;
      } else {
        img->comps[0].data[base + x] = px.red;
        img->comps[1].data[base + x] = px.green;
        img->comps[2].data[base + x] = px.blue;
      }
    }
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.tcp_rates[0] = 0;
  parameters.cp_disto_alloc = 1;
  parameters.irreversible = image.Jp2Coding().irreversible ? 1 : 0;
  parameters.tcp_mct = count == 3 ? 1 : 0;
  while (parameters.numresolution > 1 && (std::min(w, h) >> (parameters.numresolution - 1)) == 0)
    --parameters.numresolution;

  std::string message;
  std::vector<uint8_t> codestream;
  Stream state{{}, &codestream, 0};
  CodecPtr codec(opj_create_compress(OPJ_CODEC_J2K));
  StreamPtr stream = MakeStream(state, false);
  if (!codec || !stream) {
    error = "JPEG 2000: out of memory";
    return false;
  }
  KeepMessages(codec.get(), &message);
  if (!opj_setup_encoder(codec.get(), &parameters, img.get()) ||
      !opj_start_compress(codec.get(), img.get(), stream.get()) || !opj_encode(codec.get(), stream.get()) ||
      !opj_end_compress(codec.get(), stream.get())) {
    error = "JPEG 2000: the image cannot be coded" + (message.empty() ? "" : " (" + message + ")");
    return false;
  }
  stream.reset();  // flushes the last bytes into codestream

  std::vector<uint8_t> bytes = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  std::vector<uint8_t> ftyp;
  PutU32BE(ftyp, Tag("jp2 "));
  PutU32BE(ftyp, 0);
  PutU32BE(ftyp, Tag("jp2 "));
  AppendBox(bytes, "ftyp", ftyp);
  std::vector<uint8_t> ihdr, colr, resc, res, jp2h;
  PutU32BE(ihdr, h);
  PutU32BE(ihdr, w);
  PutU16BE(ihdr, static_cast<uint16_t>(count));
  ihdr.push_back(bilevel ? 0 : 7);  // bits per component minus one, unsigned
  ihdr.push_back(7);                // compression type: JPEG 2000
  ihdr.push_back(0);                // colour space known
  ihdr.push_back(0);                // no intellectual property box
  colr.push_back(1);                // enumerated colour space
  colr.push_back(0);
  colr.push_back(0);
  PutU32BE(colr, grey ? 17 : 16);  // greyscale or sRGB
  PutResolution(resc, image.YDpi(), image.XDpi());
  AppendBox(res, "resc", resc);
  AppendBox(jp2h, "ihdr", ihdr);
  AppendBox(jp2h, "colr", colr);
  if (image.Jp2Coding().resolution_box) AppendBox(jp2h, "res ", res);
  AppendBox(bytes, "jp2h", jp2h);
  AppendBox(bytes, "jp2c", codestream);
  out = std::move(bytes);
  return true;
}

}  // namespace imaging::detail
