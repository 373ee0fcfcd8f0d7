// PdfGbEucHCMap: loading.
#include "pdflib/PdfGbEucHCMap.h"

#include "generated/PdfCMapData.h"

void PdfGbEucHCMap::Init() {
  // The GB1 code ranges are loaded first, then the Adobe GB1 supplement 0 collection is declared,
  // then the shared GB1 Unicode tables are loaded.
  LoadCIDRanges(kGb1CIDRanges);
  SetCIDSystemInfo("Adobe", "GB1", 0);
  LoadUnicodeMap(kGb1UnicodeCodes, kGb1UnicodeRanges);
}
