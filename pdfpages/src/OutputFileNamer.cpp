#include "OutputFileNamer.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "CxImageKdu.h"
#include "win/fileio.h"
#include "win/paths.h"

namespace pagesift {

const char* FormatExtension(int format) {
  switch (format) {
    case 1:
      return "bmp";
    case 2:
      return "jpg";
    case 3:
      return "png";
    case 4:
      return "tif";
    case 5:
      return "j2k";
    default:
      return "";
  }
}

void ApplyFormatDefaults(int32_t& format, int32_t& quality) {
  if (format == 0) {
    format = 2;
    quality = 78;
  }
  if (quality == 0) quality = 78;
  if (static_cast<uint32_t>(quality) > 100) quality = 100;
}

OutputFileNamer::OutputFileNamer(std::string prefix, std::string folder)
    : prefix_(std::move(prefix)), folder_(std::move(folder)) {}

std::string OutputFileNamer::MakeFileName(int format) {
  char number[16];
  std::snprintf(number, sizeof number, "%.4d", counter_);
  ++counter_;
  return folder_ + prefix_ + number + "." + FormatExtension(format);
}

bool OutputFileNamer::SaveImage(const imaging::Image& image, int format) {
  const std::string name = MakeFileName(format);
  if (!win::FitsMaxPath(name)) return false;
  std::vector<uint8_t> bytes;
  if (format == 5) {
    CxImageKdu kdu(image);
    if (!kdu.Encode(bytes)) return false;
  } else if (!image.Encode(bytes, static_cast<imaging::ImageFormat>(format))) {
    return false;
  }
  return win::ReplaceFileBytes(name,
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace pagesift
