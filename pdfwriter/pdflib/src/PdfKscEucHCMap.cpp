// PdfKscEucHCMap: loading.
#include "pdflib/PdfKscEucHCMap.h"

#include "generated/PdfCMapData.h"

void PdfKscEucHCMap::Init() {
  LoadCIDRanges(kKorea1CIDRanges);
  SetCIDSystemInfo("Adobe", "Korea1", 0);
  // The Korea1 collection has no Unicode lists: every code keeps U+25A1.
}
