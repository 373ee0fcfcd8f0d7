// Test image writers and independent decoders.
#include "PdfTestImages.h"

#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include <jpeglib.h>

#include "PdfTestUtil.h"

namespace pdftest {

namespace {

// libtiff messages are not wanted in the test output.
void QuietTiff() {
  // The lambda runs once per process while the static is initialised, so later calls do nothing;
  // null handlers stop libtiff from printing.
  static bool done = [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return true;
  }();
  (void)done;
}

// Appends the low `bytes` bytes of value, most significant first; value 0x0102 with bytes 4
// appends 00 00 01 02, and any higher bytes are dropped.
void PutBE(std::string& out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutBox(std::string& out, const char* type, const std::string& body) {
  // The box length counts its own 4 bytes and the 4-byte type as well as the body, so an empty
  // body gives length 8.
  PutBE(out, body.size() + 8, 4);
  out.append(type, 4);
  out += body;
}

}  // namespace

std::vector<uint8_t> PatternSamples(int width, int height, int bits, int samplesPerPixel) {
  int rowBits = width * bits * samplesPerPixel;
  // Rows are padded to whole bytes: width 5, bits 1 and 3 samples per pixel give 15 bits, so 2
  // bytes per row.
  int rowBytes = (rowBits + 7) / 8;
  std::vector<uint8_t> out(static_cast<std::size_t>(rowBytes) * height, 0);
  // Every v stays within 0 to maxValue: bits 4 gives 15, bits 16 gives 65535.
  int maxValue = (1 << bits) - 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int s = 0; s < samplesPerPixel; ++s) {
        // Blocks, stripes and a diagonal, different in each sample.
        int v = ((x / 5 + y / 3 + s) % 4 == 0) || (x == y) || ((x * (s + 3) + y * 7) % 11 < 3)
                    ? maxValue
                    : ((x * 13 + y * 29 + s * 71) % (maxValue + 1));
        std::size_t sample = static_cast<std::size_t>(x) * samplesPerPixel + s;
        if (bits == 8) {
          out[static_cast<std::size_t>(y) * rowBytes + sample] = static_cast<uint8_t>(v);
          continue;
        }
        if (bits == 16) {
          // 16-bit samples are stored big-endian, high byte first.
          out[static_cast<std::size_t>(y) * rowBytes + 2 * sample] = static_cast<uint8_t>(v >> 8);
          out[static_cast<std::size_t>(y) * rowBytes + 2 * sample + 1] = static_cast<uint8_t>(v);
          continue;
        }
        // Other depths are packed bit by bit, most significant first, and only set bits are ORed
        // into the zeroed buffer. With bits 2, sample 3 starts at bit 6, so v = 3 sets 0x02 and
        // 0x01 in byte 0.
        int bit = static_cast<int>(sample) * bits;
        for (int b = 0; b < bits; ++b) {
          if (v & (1 << (bits - 1 - b))) {
            int at = bit + b;
            out[static_cast<std::size_t>(y) * rowBytes + at / 8] |= static_cast<uint8_t>(0x80 >> (at % 8));
          }
        }
      }
    }
  }
  return out;
}

bool WriteTiff(const std::string& path, const TiffSpec& spec) {
  QuietTiff();
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) return false;
  std::vector<uint8_t> samples =
      spec.samples.empty() ? PatternSamples(spec.width, spec.height, spec.bits, spec.samplesPerPixel)
                           : spec.samples;
  // A rowsPerStrip of zero or less puts every row in one strip.
  int rowsPerStrip = spec.rowsPerStrip > 0 ? spec.rowsPerStrip : spec.height;
  // The && chain stops at the first tag libtiff refuses and leaves ok false; the optional tags
  // below are set only while ok holds.
  bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, spec.width) &&
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, spec.height) &&
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, spec.bits) &&
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spec.samplesPerPixel) &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, spec.photometric) &&
            TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.compression) &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, spec.planar) &&
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip) &&
            TIFFSetField(tif, TIFFTAG_FILLORDER, spec.fillOrder) &&
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, spec.resolutionUnit) &&
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, spec.xResolution) &&
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, spec.yResolution);
  if (ok && spec.compression == COMPRESSION_LZW) ok = TIFFSetField(tif, TIFFTAG_PREDICTOR, spec.predictor);
  if (ok && spec.compression == COMPRESSION_CCITTFAX3 && spec.group3TwoD) {
    ok = TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING);
  }
  // With JPEGCOLORMODE_RGB, libtiff takes RGB rows and converts them to YCbCr itself.
  if (ok && spec.compression == COMPRESSION_JPEG && spec.photometric == PHOTOMETRIC_YCBCR) {
    ok = TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  }
  if (ok && !spec.colorMap.empty()) {
    // The colour map is split into three equal thirds for red, green and blue; any size % 3
    // leftover entries go unused.
    std::size_t n = spec.colorMap.size() / 3;
    ok = TIFFSetField(tif, TIFFTAG_COLORMAP, spec.colorMap.data(), spec.colorMap.data() + n,
                      spec.colorMap.data() + 2 * n);
  }
  if (ok && spec.samplesPerPixel == 4 && spec.photometric == PHOTOMETRIC_SEPARATED) {
    ok = TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
  }
  // This uses the same rounding as PatternSamples, so strip offsets line up with that buffer.
  std::size_t rowBytes = (static_cast<std::size_t>(spec.width) * spec.bits * spec.samplesPerPixel + 7) / 8;
  if (ok && !spec.rawStrip.empty()) {
    // A raw strip is written verbatim as strip 0; the samples are then ignored and the
    // encoded-strip loop below never runs.
    ok = TIFFWriteRawStrip(tif, 0, const_cast<char*>(spec.rawStrip.data()),
                           static_cast<tmsize_t>(spec.rawStrip.size())) ==
         static_cast<tmsize_t>(spec.rawStrip.size());
  }
  // Strip k starts at row k * rowsPerStrip and the last strip can be shorter: height 48 with 20
  // rows per strip gives strips of 20, 20 and 8 rows.
  for (int row = 0, strip = 0; ok && spec.rawStrip.empty() && row < spec.height;
       row += rowsPerStrip, ++strip) {
    int rows = std::min(rowsPerStrip, spec.height - row);
    ok = TIFFWriteEncodedStrip(tif, strip, samples.data() + rowBytes * row,
                               static_cast<tmsize_t>(rowBytes * rows)) >= 0;
  }
  // The file is closed whether or not every step succeeded.
  TIFFClose(tif);
  return ok;
}

bool WritePng(const std::string& path, const PngSpec& spec) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on any error after this point; both structures are destroyed, the file
  // is closed and false is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bits, spec.colorType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette(static_cast<std::size_t>(spec.paletteEntries));
  for (int i = 0; i < spec.paletteEntries; ++i) {
    // Entry i is (i * 37, 255 - i * 11, i * 90), cut to bytes: entry 3 is (111, 222, 14).
    palette[i] = png_color{static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                           static_cast<png_byte>(i * 90)};
  }
  if (spec.paletteEntries > 0) png_set_PLTE(png, info, palette.data(), spec.paletteEntries);
  if (spec.pixelsPerMetre > 0)
    png_set_pHYs(png, info, spec.pixelsPerMetre, spec.pixelsPerMetre, spec.physUnit);
  // This is the single uncompressed tEXt chunk that badAncillaryCrc corrupts later. Key and value
  // sit in writable arrays because png_text holds non-const pointers.
  png_text text{};
  char key[] = "Comment";
  char value[] = "test image";
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = key;
  text.text = value;
  png_set_text(png, info, &text, 1);
  png_write_info(png, info);
  // Any colour type not named here counts as 4 channels.
  int channels = spec.colorType == PNG_COLOR_TYPE_GRAY || spec.colorType == PNG_COLOR_TYPE_PALETTE ? 1
                 : spec.colorType == PNG_COLOR_TYPE_GRAY_ALPHA                                     ? 2
                 : spec.colorType == PNG_COLOR_TYPE_RGB                                            ? 3
                                                                                                   : 4;
  std::vector<uint8_t> samples =
      spec.samples.empty() ? PatternSamples(spec.width, spec.height, spec.bits, channels) : spec.samples;
  if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
    // Keep every index inside the palette.
    samples = PatternSamples(spec.width, spec.height, spec.bits, 1);
    // If the palette is smaller than the index range, every index is cleared to 0; bits 8 with 16
    // entries gives 256 > 16.
    if ((1 << spec.bits) > spec.paletteEntries) {
      for (auto& b : samples) b = 0;
    }
  }
  std::size_t rowBytes = (static_cast<std::size_t>(spec.width) * spec.bits * channels + 7) / 8;
  std::vector<png_bytep> rows(static_cast<std::size_t>(spec.height));
  for (int y = 0; y < spec.height; ++y) rows[y] = samples.data() + rowBytes * y;
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  // This runs only after the whole file is written and closed.
  if (spec.badAncillaryCrc) {
    // Spoil the CRC of the text chunk.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::size_t at = bytes.find("tEXt");
    if (at == std::string::npos || at < 4) return false;
    // The chunk length is the big-endian word just before the type. The CRC follows the type and
    // data; here the data is "Comment", a zero byte and "test image", so length is 18 and the CRC
    // starts at at + 22.
    std::size_t length = static_cast<uint8_t>(bytes[at - 4]) << 24 |
                         static_cast<uint8_t>(bytes[at - 3]) << 16 |
                         static_cast<uint8_t>(bytes[at - 2]) << 8 | static_cast<uint8_t>(bytes[at - 1]);
    std::size_t crc = at + 4 + length;
    // XOR with 0x5A changes the first CRC byte, and the file is rewritten in place at the same
    // size.
    bytes[crc] = static_cast<char>(bytes[crc] ^ 0x5A);
    f.seekp(0);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return true;
}

bool WriteJpeg(const std::string& path, const JpegSpec& spec) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  // The standard error manager ends the process on a fatal libjpeg error, so after this point the
  // function can only return true.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = spec.width;
  cinfo.image_height = spec.height;
  cinfo.input_components = spec.components;
  // Any component count other than 1 or 3 is treated as CMYK input.
  cinfo.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : spec.components == 3 ? JCS_RGB : JCS_CMYK;
  // jpeg_set_defaults reads in_color_space, so it must follow the line above; jpeg_set_colorspace
  // then replaces the file's colour space with spec.colorSpace.
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, static_cast<J_COLOR_SPACE>(spec.colorSpace));
  jpeg_set_quality(&cinfo, spec.quality, TRUE);
  // A JFIF header is written only for grey or YCbCr files; the density fields below go into that
  // header.
  cinfo.write_JFIF_header = spec.colorSpace == JCS_GRAYSCALE || spec.colorSpace == JCS_YCbCr;
  cinfo.density_unit = static_cast<UINT8>(spec.densityUnit);
  cinfo.X_density = static_cast<UINT16>(spec.xDensity);
  cinfo.Y_density = static_cast<UINT16>(spec.yDensity);
  jpeg_start_compress(&cinfo, TRUE);
  // Smooth shading with a few edges: the lossy coding keeps it close to what was written.
  std::vector<uint8_t> samples(static_cast<std::size_t>(spec.width) * spec.height * spec.components);
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) {
      for (int c = 0; c < spec.components; ++c) {
        // With width 48, x = 10, y = 0 and c = 0, v is 10 * 255 / 48 = 53. Block (0, 0) is even,
        // so it becomes 255 - 26 = 229.
        int v = (x * 255 / spec.width + y * 96 / spec.height + c * 60) % 256;
        if ((x / 16 + y / 16) % 2 == 0) v = 255 - v / 2;
        samples[(static_cast<std::size_t>(y) * spec.width + x) * spec.components + c] =
            static_cast<uint8_t>(v);
      }
    }
  }
  // libjpeg advances next_scanline, so each pass hands it the next row of the interleaved buffer.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row =
        samples.data() + static_cast<std::size_t>(cinfo.next_scanline) * spec.width * spec.components;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(file);
  return true;
}

bool WriteJp2(const std::string& path, int width, int height, int components, bool jp2, int dpi) {
  // Every component is full size, 8-bit, unsigned, with no subsampling.
  std::vector<opj_image_cmptparm_t> parms(static_cast<std::size_t>(components));
  for (auto& p : parms) {
    p = opj_image_cmptparm_t{};
    p.dx = p.dy = 1;
    p.w = static_cast<OPJ_UINT32>(width);
    p.h = static_cast<OPJ_UINT32>(height);
    p.prec = 8;
    p.sgnd = 0;
  }
  // 4 components give CMYK, 3 or more otherwise give sRGB, and fewer give grey.
  OPJ_COLOR_SPACE space =
      components >= 3 ? (components == 4 ? OPJ_CLRSPC_CMYK : OPJ_CLRSPC_SRGB) : OPJ_CLRSPC_GRAY;
  opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(components), parms.data(), space);
  if (image == nullptr) return false;
  // The image area the encoder reads is set to the full width and height.
  image->x1 = static_cast<OPJ_UINT32>(width);
  image->y1 = static_cast<OPJ_UINT32>(height);
  std::vector<uint8_t> samples = PatternSamples(width, height, 8, components);
  for (int c = 0; c < components; ++c) {
    // The interleaved pattern is split into planes: plane c takes sample i * components + c.
    for (int i = 0; i < width * height; ++i)
      image->comps[c].data[i] = samples[static_cast<std::size_t>(i) * components + c];
  }
  opj_cparameters_t cp;
  opj_set_default_encoder_parameters(&cp);
  cp.tcp_numlayers = 1;
  cp.numresolution = 3;
  // A single layer with rate 0 sets no rate limit, which together with the default wavelet
  // settings keeps the samples the tests compare against.
  cp.tcp_rates[0] = 0;
  cp.cp_disto_alloc = 1;
  cp.tcp_mct = components >= 3 ? 1 : 0;
  // The multiple-component transform is used for 3-component images but not for 4.
  if (components == 4) cp.tcp_mct = 0;
  // OpenJPEG writes a bare code-stream to this side file, which is read back and removed, then
  // copied or wrapped into path.
  std::string stream = path + ".j2c";
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
  bool ok = opj_setup_encoder(codec, &cp, image);
  opj_stream_t* out = opj_stream_create_default_file_stream(stream.c_str(), OPJ_FALSE);
  // The && chain skips compression when setup failed or the stream could not be opened.
  ok = ok && out != nullptr && opj_start_compress(codec, image, out) && opj_encode(codec, out) &&
       opj_end_compress(codec, out);
  // Stream, codec and image are freed on success and on failure alike.
  if (out != nullptr) opj_stream_destroy(out);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!ok) return false;
  std::ifstream in(stream, std::ios::binary);
  std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::remove(stream.c_str());
  std::string file;
  if (!jp2) {
    file = code;
  } else {
    // This is the fixed 12-byte JP2 signature box, written as raw bytes.
    file.append("\x00\x00\x00\x0CjP  \r\n\x87\n", 12);
    // The ftyp body is brand "jp2 ", minor version 0 and the compatibility list "jp2 ": 12 bytes,
    // so the box is 20.
    std::string ftyp = "jp2 ";
    PutBE(ftyp, 0, 4);
    ftyp += "jp2 ";
    PutBox(file, "ftyp", ftyp);
    std::string ihdr;
    // The ihdr body is height and width in 4 bytes each, the component count in 2, then bit depth,
    // compression type and two flag bytes set to 0: 14 bytes in all.
    PutBE(ihdr, static_cast<uint64_t>(height), 4);
    PutBE(ihdr, static_cast<uint64_t>(width), 4);
    PutBE(ihdr, static_cast<uint64_t>(components), 2);
    PutBE(ihdr, 7, 1);  // 8-bit unsigned
    PutBE(ihdr, 7, 1);  // wavelet
    PutBE(ihdr, 0, 1);
    PutBE(ihdr, 0, 1);
    std::string colr;
    // Method 1 means an enumerated colour space, followed by precedence and approximation bytes of
    // 0. The enumerated value is 12 for CMYK, 16 for sRGB and 17 for grey.
    PutBE(colr, 1, 1);
    PutBE(colr, 0, 1);
    PutBE(colr, 0, 1);
    PutBE(colr, components == 4 ? 12 : components >= 3 ? 16 : 17, 4);
    std::string header;
    PutBox(header, "ihdr", ihdr);
    PutBox(header, "colr", colr);
    if (dpi > 0) {
      // Grid points per metre: dpi * 10000 / 254 over 1, exponent 0.
      std::string resc;
      for (int i = 0; i < 2; ++i) {
        // Vertical and then horizontal resolution, each a 2-byte numerator and denominator: dpi
        // 300 gives 3000000 / 254 = 11811 over 1.
        PutBE(resc, static_cast<uint64_t>(dpi) * 10000 / 254, 2);
        PutBE(resc, 1, 2);
      }
      PutBE(resc, 0, 1);
      PutBE(resc, 0, 1);
      std::string res;
      PutBox(res, "resc", resc);
      // resc is nested in a res box, which follows ihdr and colr inside jp2h, with ihdr kept
      // first.
      PutBox(header, "res ", res);
    }
    PutBox(file, "jp2h", header);
    // The code-stream goes last, in its own jp2c box.
    PutBox(file, "jp2c", code);
  }
  std::ofstream f(path, std::ios::binary);
  f.write(file.data(), static_cast<std::streamsize>(file.size()));
  // Returns true only if the stream is still good after the write.
  return static_cast<bool>(f);
}

RgbPixels DecodeTiff(const std::string& path) {
  QuietTiff();
  RgbPixels out;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (tif == nullptr) return out;
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  std::vector<uint32_t> raster(static_cast<std::size_t>(w) * h);
  // Rows come back from the top; each packed pixel's alpha is dropped. If libtiff fails, width and
  // height stay 0 and rgb stays empty.
  if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    for (uint32_t p : raster) {
      out.rgb.push_back(static_cast<uint8_t>(TIFFGetR(p)));
      out.rgb.push_back(static_cast<uint8_t>(TIFFGetG(p)));
      out.rgb.push_back(static_cast<uint8_t>(TIFFGetB(p)));
    }
  }
  TIFFClose(tif);
  return out;
}

std::vector<uint8_t> TiffSamples(const std::string& path) {
  QuietTiff();
  std::vector<uint8_t> out;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (tif == nullptr) return out;
  tmsize_t stripSize = TIFFStripSize(tif);
  // The buffer holds a full strip; a shorter last strip appends only the bytes actually read.
  std::vector<uint8_t> strip(static_cast<std::size_t>(stripSize));
  for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
    tmsize_t got = TIFFReadEncodedStrip(tif, s, strip.data(), stripSize);
    if (got < 0) return {};
    out.insert(out.end(), strip.begin(), strip.begin() + got);
  }
  TIFFClose(tif);
  return out;
}

std::string TiffRawStrip(const std::string& path) {
  QuietTiff();
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (tif == nullptr) return {};
  // The buffer is sized to strip 0's byte count from the directory, and the result is cut to what
  // the read returned.
  std::string out(static_cast<std::size_t>(TIFFGetStrileByteCount(tif, 0)), '\0');
  tmsize_t got = TIFFReadRawStrip(tif, 0, out.data(), static_cast<tmsize_t>(out.size()));
  TIFFClose(tif);
  return got < 0 ? std::string() : out.substr(0, static_cast<std::size_t>(got));
}

RgbPixels DecodePng(const std::string& path) {
  RgbPixels out;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return RgbPixels{};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // These transforms turn every input into 8-bit RGB: 16-bit samples are reduced, alpha is
  // dropped, palettes and low-depth grey are expanded, and grey is copied into three channels.
  // Interlace handling lets png_read_image run every pass.
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  // Applying the transforms here makes every row width * 3 bytes, matching the row pointers into
  // out.rgb.
  png_read_update_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  std::vector<png_bytep> rows(static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) rows[y] = out.rgb.data() + static_cast<std::size_t>(y) * out.width * 3;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return out;
}

RgbPixels DecodeJpeg(const std::string& path) {
  RgbPixels out;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return out;
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  // Asking for RGB output makes every decoded row width * 3 bytes.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * out.width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return out;
}

namespace {
void Quiet(const char*, void*) {}
}  // namespace

RgbPixels DecodeJp2(const std::string& path) {
  RgbPixels out;
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
  // A bare code-stream starts with its start marker, a JP2 file with its signature box.
  const std::string head = ReadFile(path).substr(0, 2);
  // Anything that does not start with the code-stream marker, including an empty or unreadable
  // file, goes to the JP2 decoder.
  opj_codec_t* codec = opj_create_decompress(head == "\xFF\x4F" ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  // The no-op handlers keep OpenJPEG's messages out of the test output.
  opj_set_error_handler(codec, Quiet, nullptr);
  opj_set_warning_handler(codec, Quiet, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_setup_decoder(codec, &parameters);
  opj_image_t* image = nullptr;
  if (stream != nullptr && opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
      opj_end_decompress(codec, stream)) {
    // The size is taken from component 0. Images with fewer than 3 components repeat component 0
    // as red, green and blue; images with more use only the first three. Each sample keeps its low
    // 8 bits.
    out.width = static_cast<int>(image->comps[0].w);
    out.height = static_cast<int>(image->comps[0].h);
    for (int i = 0; i < out.width * out.height; ++i) {
      for (int c = 0; c < 3; ++c) {
        int comp = image->numcomps >= 3 ? c : 0;
        out.rgb.push_back(static_cast<uint8_t>(image->comps[comp].data[i]));
      }
    }
  }
  // The image, codec and stream are freed whether or not decoding succeeded.
  if (image != nullptr) opj_image_destroy(image);
  opj_destroy_codec(codec);
  if (stream != nullptr) opj_stream_destroy(stream);
  return out;
}

namespace {

// Runs pdftoppm with the extra options at four times dpi and keeps the centre of every 4 x 4 block.
RgbPixels RenderCentres(const std::string& pdfPath, double dpi, const std::string& options,
                        const std::string& workDir) {
  RgbPixels out;
  std::string prefix = workDir + "/render";
  char command[1024];
  // -singlefile makes pdftoppm write exactly prefix.ppm for the first page; a non-zero exit
  // returns empty pixels.
  std::snprintf(command, sizeof command, "pdftoppm -q -r %g %s -singlefile '%s' '%s'", dpi * 4,
                options.c_str(), pdfPath.c_str(), prefix.c_str());
  if (std::system(command) != 0) return out;
  std::ifstream in(prefix + ".ppm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> out.width >> out.height >> maxValue;
  // This skips the single whitespace byte between the maximum value and the binary data.
  in.get();
  // Only binary 8-bit PPM is accepted; anything else gives empty pixels.
  if (magic != "P6" || maxValue != 255) return RgbPixels{};
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  in.read(reinterpret_cast<char*>(out.rgb.data()), static_cast<std::streamsize>(out.rgb.size()));
  // The PPM is removed before the read is checked, so it is gone on both paths.
  std::remove((prefix + ".ppm").c_str());
  if (!in) return RgbPixels{};
  RgbPixels centres;
  centres.width = out.width / 4;
  centres.height = out.height / 4;
  for (int y = 0; y < centres.height; ++y) {
    for (int x = 0; x < centres.width; ++x) {
      // Output pixel (x, y) is rendered pixel (4x + 2, 4y + 2); a 400 x 300 render gives 100 x 75,
      // and leftover columns or rows short of a full block are dropped.
      std::size_t at = (static_cast<std::size_t>(4 * y + 2) * out.width + 4 * x + 2) * 3;
      centres.rgb.insert(centres.rgb.end(), out.rgb.begin() + at, out.rgb.begin() + at + 3);
    }
  }
  return centres;
}

}  // namespace

RgbPixels RenderPage(const std::string& pdfPath, double dpi, const std::string& workDir) {
  return RenderCentres(pdfPath, dpi, "", workDir);
}

RgbPixels RenderWindow(const std::string& pdfPath, double dpi, int x, int y, int width, int height,
                       const std::string& workDir) {
  // The window is given in output pixels and scaled by four for the render: x 10, y 5, width 20,
  // height 8 becomes -x 40 -y 20 -W 80 -H 32, which comes back as 20 x 8.
  std::string options = "-x " + std::to_string(4 * x) + " -y " + std::to_string(4 * y) + " -W " +
                        std::to_string(4 * width) + " -H " + std::to_string(4 * height);
  return RenderCentres(pdfPath, dpi, options, workDir);
}

RgbPixels ExtractImage(const std::string& pdfPath, const std::string& workDir) {
  std::string prefix = workDir + "/extract";
  // Only page 1 is extracted as PNG; the first image lands in prefix-000.png, which is the only
  // file read and removed.
  std::string command = "pdfimages -q -png -f 1 -l 1 '" + pdfPath + "' '" + prefix + "'";
  if (std::system(command.c_str()) != 0) return {};
  RgbPixels out = DecodePng(prefix + "-000.png");
  std::remove((prefix + "-000.png").c_str());
  return out;
}

int MaxDifference(const RgbPixels& a, const RgbPixels& b) {
  // Empty images also give 256, which is above any real difference of 255 or less.
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i)
    worst = std::max(worst, std::abs(int{a.rgb[i]} - int{b.rgb[i]}));
  return worst;
}

}  // namespace pdftest
