// What a scanner gives of a printed page, as the benchmark makes it (bench/scan_copy): the page turned
// clockwise by a few degrees (negative: counter-clockwise) on white, slightly blurred, with Gaussian noise
// seeded by `seed`, stored as a grey JPEG of quality 60. The tests' scanned fixtures come from here, so that
// they are the copies the benchmark reads.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/Image.h"

namespace pagegen {

// The degrees the benchmark turns the scan copy of its page of `seed` by (bench/line_recall_bench): 0.5 to
// 3.5, clockwise for an odd seed, counter-clockwise for an even one.
double ScanDegrees(uint32_t seed);

// Writes the scan copy of `page` (a page image, or a PDF whose first page is rasterised at 200 dpi) to
// `scan`. ImageMagick runs on one thread, so the noise comes out the same on every machine. False when the
// copy could not be made.
bool MakeScanCopy(const std::string& page, const std::string& scan, double degrees, uint32_t seed);

// The scan copy of `image`, still turned, into `scan`. False when it could not be made or read back.
bool ScanCopyOf(const imaging::Image& image, double degrees, uint32_t seed, imaging::Image& scan);

}  // namespace pagegen
