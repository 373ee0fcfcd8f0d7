#!/usr/bin/env python3
"""Writes the seed corpus of pagesift_extract_fuzz: small PDFs whose pages draw images of each kind the
extractor converts (grey, colour through Flate, indexed, 1-bit with a Decode array, stencil masks, inline
images, an image inside a form). Run from this folder: ./make_seeds.py corpus"""
import os
import sys
import zlib


def pdf(objects, root):
    out = b"%PDF-1.4\n"
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for o in offsets:
        out += b"%010d 00000 n \n" % o
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, root, xref)
    return out


def stream(d, data):
    return b"<< " + d + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


def page_doc(pages):
    """pages: list of (content, resources, extra objects); extra objects are numbered from 1 + 2 per page."""
    objects = [b""]  # 1: page tree
    kids = []
    for content, resources, extra in pages:
        base = len(objects) + 1
        objects.extend(extra)
        content_no = len(objects) + 1
        objects.append(stream(b"", content))
        objects.append(b"<< /Type /Page /Parent 1 0 R /MediaBox [0 0 200 200] /Resources "
                       + resources.replace(b"@", str(base).encode()) + b" /Contents %d 0 R >>" % content_no)
        kids.append(b"%d 0 R" % len(objects))
    objects[0] = b"<< /Type /Pages /Kids [" + b" ".join(kids) + b"] /Count %d >>" % len(kids)
    objects.append(b"<< /Type /Catalog /Pages 1 0 R >>")
    return pdf(objects, len(objects))


img = b"/Type /XObject /Subtype /Image /Width 4 /Height 2 /BitsPerComponent 8 "
seeds = {
    "grey.pdf": page_doc([(b"q 40 0 0 20 0 0 cm /I Do Q", b"<< /XObject << /I @ 0 R >> >>",
                           [stream(img + b"/ColorSpace /DeviceGray", bytes(range(0, 256, 32)))])]),
    "flate_rgb.pdf": page_doc([(b"q 40 0 0 20 0 0 cm /I Do Q", b"<< /XObject << /I @ 0 R >> >>",
                                [stream(img + b"/ColorSpace /DeviceRGB /Filter /FlateDecode",
                                        zlib.compress(bytes(range(24))))])]),
    "indexed.pdf": page_doc([(b"q 40 0 0 20 0 0 cm /I Do Q", b"<< /XObject << /I @ 0 R >> >>",
                              [stream(img + b"/ColorSpace [/Indexed /DeviceRGB 1 <FF000000FF00>]",
                                      bytes([0, 1] * 4))])]),
    "inline_masks.pdf": page_doc([(b"q 10 0 0 10 0 0 cm BI /W 8 /H 1 /IM true ID \xf0\nEI Q\n"
                                   b"q 10 0 0 10 0 0 cm BI /W 8 /H 2 /BPC 1 /CS /G /D [1 0] ID \xaa\x55\nEI Q\n"
                                   b"q 10 0 0 10 0 0 cm /M Do Q", b"<< /XObject << /M @ 0 R >> >>",
                                   [stream(b"/Type /XObject /Subtype /Image /Width 8 /Height 1 /ImageMask true",
                                           b"\x0f")])]),
    "form_two_pages.pdf": page_doc([
        (b"/F Do", b"<< /XObject << /F @ 0 R >> >>",
         [stream(b"/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /XObject << /I 3 0 R >> >>",
                 b"q 50 0 0 50 0 0 cm /I Do Q"),
          stream(img + b"/ColorSpace /DeviceGray", bytes(8))]),
        (b"q 20 0 0 20 0 0 cm /I Do Q", b"<< /XObject << /I 3 0 R >> >>", []),
    ]),
}
folder = sys.argv[1] if len(sys.argv) > 1 else "corpus"
os.makedirs(folder, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
