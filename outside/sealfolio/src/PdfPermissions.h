// The one place where the suite's permission mask (its security dialog's eight boxes) becomes the
// permission settings of a PDF standard security handler, revision 2 (40-bit) or 3 (128-bit).
#pragma once

#include <qpdf/QPDFWriter.hh>

namespace sealfolio {

// PDF permissions as the standard security handler stores them.
struct PdfPermissions {
  int revision = 2;            // 2 for a 40-bit key, 3 for a 128-bit key
  bool print = false;          // printing at all
  bool printHigh = false;      // printing at full quality (revision 3; revision 2 knows only "print")
  bool modify = false;         // changes other than comments, forms and assembly
  bool extract = false;        // copying text and images
  bool annotate = false;       // comments, and filling in forms
  bool fillForms = false;      // filling in form fields (revision 3)
  bool accessibility = false;  // text for screen readers (revision 3)
  bool assemble = false;       // inserting, rotating and deleting pages (revision 3)

  // Maps the suite's mask for a key of `keyBits` (40 or 128). Bits 0x10 to 0x80 count for 128 bits only:
  // 0x01 print (full quality), 0x02 copy, 0x04 modify, 0x08 comments, 0x10 low-resolution printing when
  // 0x01 is clear, 0x20 screen readers, 0x40 form filling, 0x80 assembly.
  static PdfPermissions FromMask(int mask, int keyBits);

  // Sets these permissions and the two passwords (PDFDocEncoding bytes) on `writer`.
  void Apply(QPDFWriter& writer, const std::string& userPassword, const std::string& ownerPassword) const;
};

}  // namespace sealfolio
