// Writes the fuzz seed corpus: a few small images per format, made by the kit's own encoders.
// Run from the module folder: make_seeds fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/Image.h"

using imaging::Image;
using imaging::ImageFormat;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds <corpus folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const struct {
    const char* folder;
    ImageFormat format;
  } formats[] = {{"bmp", ImageFormat::Bmp}, {"pnm", ImageFormat::Pnm},   {"tiff", ImageFormat::Tiff},
                 {"png", ImageFormat::Png}, {"jpeg", ImageFormat::Jpeg}, {"jp2", ImageFormat::Jpeg2000}};
  for (const auto& f : formats) {
    std::filesystem::create_directories(root / f.folder);
    int n = 0;
    for (int bpp : {1, 4, 8, 24, 32}) {
      Image image;
      image.Create(13, 7, bpp);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
          image.SetPixelColor(x, y,
                              imaging::MakeRgb(static_cast<uint8_t>(x * 19), static_cast<uint8_t>(y * 37),
                                               static_cast<uint8_t>((x ^ y) * 11)));
      image.SetXDpi(300);
      std::vector<uint8_t> bytes;
      if (!image.Encode(bytes, f.format)) continue;  // depths a format does not write
      std::ofstream(root / f.folder / ("seed" + std::to_string(n++) + "_" + std::to_string(bpp) + "bit"),
                    std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (f.format == ImageFormat::Jpeg2000 && bpp == 24) {
        // The same image as a bare code-stream (a .j2k file): what follows the code-stream box's type.
        const std::string boxed(bytes.begin(), bytes.end());
        const size_t at = boxed.find("jp2c");
        if (at != std::string::npos)
          std::ofstream(root / f.folder / "seed_codestream_24bit", std::ios::binary) << boxed.substr(at + 4);
      }
    }
  }
  return 0;
}
