// The bridge info file (ocrbridge_info.ini) that each call writes for the program: section "ocrbridge-info"
// with the angles of the last page and of every page and the times the program shows, and the deskew time
// in section "kvocr-4-ocr-time".
//
// Keys (angles in degrees, positive clockwise, written with a '.' whatever the locale; times in ms):
//   skewangle         the free turn of the last page's deskew ("-0.523")
//   oriangle          the quarter turns of the last page's orientation (0, 90, 180 or 270)
//   angle             one total turn (orientation + skew) per page, comma-separated ("90.000,-3.021")
//   get_angle_time    per page, deskew and orientation time together, comma-separated
//   ocr_time          per page, recognition time, comma-separated
//   fnimageocr_time   the whole call
//   skew_time         the deskew time of all pages (the batch job's summary)
//   orientation_time  the orientation time of all pages (the batch job's summary)
//   [kvocr-4-ocr-time] skew   the first page's deskew time
// Each call describes its own pages only and replaces every key.
#pragma once

#include <string>
#include <vector>

#include "PagePreparer.h"

namespace ocrbridge {

struct CallRecord {
  std::vector<PageCorrection> corrections;  // one per page handled
  std::vector<long long> ocrMs;             // one per page recognised
  long long totalMs = 0;
};

// The file's new bytes: `oldBytes` (the file as it was, or empty) with every key set from `record`.
std::string InfoFileBytes(std::string_view oldBytes, const CallRecord& record);

// Sets the keys in the file at `path` (created when missing). Returns false when it could not be written
// (the old file is then unchanged).
bool WriteInfoFile(const std::string& path, const CallRecord& record);

}  // namespace ocrbridge
