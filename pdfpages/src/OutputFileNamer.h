// Output file naming shared by both output devices: folder, prefix, a four-digit counter of the files made
// so far and the format's extension; and the save of an image of the imaging kit under the next name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "imaging/Image.h"
#include "win/safe_output_file.h"

namespace pagesift {

// The extension of a format code ("bmp", "jpg", "png", "tif", "j2k"), or "" for an unknown code.
const char* FormatExtension(int format);

// Applies the defaults of a format option and its JPEG quality: format 0 becomes JPEG with quality 78
// (whatever quality was given), quality 0 becomes 78 and one above 100 (compared unsigned) becomes 100.
void ApplyFormatDefaults(int32_t& format, int32_t& quality);

class OutputFileNamer {
 public:
  // folder must end in a separator.
  OutputFileNamer(std::string prefix, std::string folder);

  // The next name, "<folder><prefix><counter>.<ext>" with the counter as "%.4d"; advances the counter.
  std::string MakeFileName(int format);

  // Saves image under the next name in format (a format code), replacing any file of that name whole
  // (through SaveWith). Returns false when the name is longer than a path field holds (259 bytes), the
  // name is taken by something other than a regular file, the image cannot be coded or the file cannot be
  // written; the counter advances in every case.
  bool SaveImage(const imaging::Image& image, int format);

  // Saves a file under the next name in format with the bytes that write puts into the file it is given,
  // in as many pieces as it likes. The bytes go to a temporary name beside the target and are renamed over
  // it only when write succeeds, so no file is left half-written under its name; the file is not synced
  // to the disk (it can be made again from its PDF). Returns false, as SaveImage does, when the name is too
  // long or taken by something other than a regular file, write returns false or the file cannot be
  // written; the counter advances in every case.
  bool SaveWith(int format, const std::function<bool(win::SafeOutputFile&)>& write);

  // File names made so far.
  int Counter() const { return counter_; }

 private:
  std::string prefix_;
  std::string folder_;
  int counter_ = 0;
};

}  // namespace pagesift
