#include "OutputFileNamer.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "CxImageKdu.h"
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
  return SaveWith(format, [&](win::SafeOutputFile& file) {
    std::vector<uint8_t> bytes;
    if (format == 5) {
      CxImageKdu kdu(image);
      if (!kdu.Encode(bytes)) return false;
    } else if (!image.Encode(bytes, static_cast<imaging::ImageFormat>(format))) {
      return false;
    }
    return file.Write(bytes.data(), bytes.size());
  });
}

bool OutputFileNamer::SaveWith(int format, const std::function<bool(win::SafeOutputFile&)>& write) {
  const std::string name = MakeFileName(format);
  if (!win::FitsMaxPath(name)) return false;
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;  // a folder or a device
  win::SafeOutputFile file;
  // The rename puts only a whole file under the name. The file is not synced to the disk first: a page
  // file is made again from its PDF, and waiting for each file to reach the disk (a 300 dpi page is
  // 25 MB as BMP) made a BMP export 10 to 40% slower. After a power failure a file written just before
  // may therefore be short or empty; nothing else can leave one so.
  return file.Open(name) && write(file) && file.CommitUnsynced();
}

}  // namespace pagesift
