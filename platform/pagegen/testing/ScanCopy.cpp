/*
 * Makes scan copies with the benchmark's scan_copy tool: ScanDegrees picks a seed's turn,
 * MakeScanCopy runs the tool between two files and succeeds only on exit status 0, and ScanCopyOf
 * routes an in-memory image through a PNG and a JPEG in a temporary folder.
 */
#include "ScanCopy.h"

#include <string>

#include "testkit/TestKit.h"

namespace pagegen {

double ScanDegrees(uint32_t seed) {
  // seed * 37 % 31 runs from 0 to 30; seed 1 gives 6, so 1.1 degrees, and seed 2 gives 12, so -1.7
  // degrees.
  const double degrees = 0.5 + static_cast<double>(seed * 37 % 31) / 10;
  return seed % 2 != 0 ? degrees : -degrees;
}

bool MakeScanCopy(const std::string& page, const std::string& scan, double degrees, uint32_t seed) {
  const std::string tool = std::string(VTL_SOURCE_DIR) + "/bench/scan_copy";
  return testkit::RunCommand("OMP_THREAD_LIMIT=1 " + testkit::Quoted(tool) + " " + testkit::Quoted(page) +
                             " " + testkit::Quoted(scan) + " " + std::to_string(degrees) + " " +
                             std::to_string(seed) + " >/dev/null") == 0;
}

bool ScanCopyOf(const imaging::Image& image, double degrees, uint32_t seed, imaging::Image& scan) {
  const testkit::TempFolder folder("pagegen-scan");
  if (folder.path().empty()) return false;
  const std::string page = folder.File("page.png"), copy = folder.File("scan.jpg");
  return image.Save(page, imaging::ImageFormat::Png) && MakeScanCopy(page, copy, degrees, seed) &&
         scan.Load(copy);
}

}  // namespace pagegen
