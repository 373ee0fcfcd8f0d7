// PdfGbkEucHCMap: loading.
#include "pdflib/PdfGbkEucHCMap.h"

#include "generated/PdfCMapData.h"

void PdfGbkEucHCMap::Init() {
  // This uses the GBK code ranges and supplement 2, but the same GB1 Unicode tables as the GB-EUC
  // map.
  LoadCIDRanges(kGbkCIDRanges);
  SetCIDSystemInfo("Adobe", "GB1", 2);
  LoadUnicodeMap(kGb1UnicodeCodes, kGb1UnicodeRanges);
}
