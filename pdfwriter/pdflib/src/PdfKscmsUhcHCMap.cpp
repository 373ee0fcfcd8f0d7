// PdfKscmsUhcHCMap: loading.
#include "pdflib/PdfKscmsUhcHCMap.h"

#include "generated/PdfCMapData.h"

void PdfKscmsUhcHCMap::Init() {
  LoadCIDRanges(kUhcCIDRanges);
  SetCIDSystemInfo("Adobe", "Korea1", 1);
  // The Korea1 collection has no Unicode lists: every code keeps U+25A1.
}
