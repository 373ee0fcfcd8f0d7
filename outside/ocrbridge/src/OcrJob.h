// One fnImageOcr call: open the input, clean and recognise each page with the chosen engine, write the
// output of the kind its extension names, report progress and write the bridge info file.
#pragma once

#include <string>

namespace ocrbridge {

struct JobRequest {
  std::string outputPath;  // UTF-8 file-system paths
  std::string inputPath;
  int engine = 0;
  int languageIndex = 0;
  std::string languageCode;  // Tesseract's language for engine 0
  int flags = 0;             // OCR_FLAG_*
};

// Runs the job with the process-wide settings. Returns the number of pages written or an OCRBRIDGE_ result.
// May throw std::bad_alloc; the export turns that into a failure.
int RunOcrJob(const JobRequest& request);

}  // namespace ocrbridge
