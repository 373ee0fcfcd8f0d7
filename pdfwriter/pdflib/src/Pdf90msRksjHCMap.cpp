// Pdf90msRksjHCMap: loading.
#include "pdflib/Pdf90msRksjHCMap.h"

#include "generated/PdfCMapData.h"

// Loads the shared Japan1 CID ranges and Unicode map, and declares the Adobe Japan1 supplement 2
// system info.
void Pdf90msRksjHCMap::Init() {
  LoadCIDRanges(kJapan1CIDRanges);
  SetCIDSystemInfo("Adobe", "Japan1", 2);
  LoadUnicodeMap(kJapan1UnicodeCodes, kJapan1UnicodeRanges);
}
