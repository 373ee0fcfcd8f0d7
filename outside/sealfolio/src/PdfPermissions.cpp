// Mask to PDF permissions.
#include "PdfPermissions.h"

namespace sealfolio {

// Any keyBits other than 128 yields revision 2, so the check for 40 or 128 has to happen before
// this call.
PdfPermissions PdfPermissions::FromMask(int mask, int keyBits) {
  PdfPermissions p;
  p.revision = keyBits == 128 ? 3 : 2;
  const bool fullPrint = (mask & 0x01) != 0;
  p.extract = (mask & 0x02) != 0;
  p.modify = (mask & 0x04) != 0;
  p.annotate = (mask & 0x08) != 0;
  // Revision 2 keeps a single print flag, so bits 0x10 to 0x80 are dropped here and the revision-3
  // fields stay false.
  if (p.revision == 2) {
    p.print = p.printHigh = fullPrint;
    return p;
  }
  // A mask of 0x10 alone gives print true and printHigh false, which Apply sends as low-resolution
  // printing.
  p.print = fullPrint || (mask & 0x10) != 0;
  p.printHigh = fullPrint;
  p.accessibility = (mask & 0x20) != 0;
  p.fillForms = (mask & 0x40) != 0;
  p.assemble = (mask & 0x80) != 0;
  return p;
}

void PdfPermissions::Apply(QPDFWriter& writer, const std::string& userPassword,
                           const std::string& ownerPassword) const {
  if (revision == 2) {
    writer.setR2EncryptionParametersInsecure(userPassword.c_str(), ownerPassword.c_str(), print, modify,
                                             extract, annotate);
    return;
  }
  // printHigh outranks print, so a mask with both 0x01 and 0x10 gives full printing.
  const qpdf_r3_print_e printing = printHigh ? qpdf_r3p_full : print ? qpdf_r3p_low : qpdf_r3p_none;
  writer.setR3EncryptionParametersInsecure(userPassword.c_str(), ownerPassword.c_str(), accessibility,
                                           extract, assemble, annotate, fillForms, modify, printing);
}

}  // namespace sealfolio
