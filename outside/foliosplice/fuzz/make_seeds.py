#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_pdf_road: small one-page image PDFs, one per kind of image a scanned PDF
holds (Flate grey, colour, 1-bit, stencil mask, indexed, CMYK, DCT grey and colour, JPX, CCITT G4), an
inline image, an image inside a form, and a two-page file. The encoded images are the imaging kit's own
seeds. Run from this folder: ./make_seeds.py"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
KIT = os.path.join(HERE, "..", "..", "..", "platform", "imaging", "fuzz", "corpus")
W, H = 13, 7


def kit_seed(kind, name):
    with open(os.path.join(KIT, kind, name), "rb") as f:
        return f.read()


def g4_strip(tiff):
    """The one strip of a little-endian single-strip TIFF."""
    assert tiff[:2] == b"II"
    ifd = struct.unpack_from("<I", tiff, 4)[0]
    count = struct.unpack_from("<H", tiff, ifd)[0]
    fields = {}
    for i in range(count):
        tag, typ, n, value = struct.unpack_from("<HHII", tiff, ifd + 2 + 12 * i)
        fields[tag] = value if typ == 4 else value & 0xFFFF
    offset, length = fields[273], fields[279]
    return tiff[offset:offset + length]


def write_pdf(path, pages):
    """pages: list of (content bytes, {name: (dict text, data)}, form) with form None or (content, matrix)."""
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    tree = add(None)
    kids = []
    for content, images, form in pages:
        refs = []
        for name, (dict_text, data) in images.items():
            obj = add(b"<< /Type /XObject /Subtype /Image " + dict_text.encode() +
                      b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream")
            refs.append("/%s %d 0 R" % (name, obj))
        xobjects = " ".join(refs)
        if form is not None:
            form_content, matrix = form
            fobj = add(b"<< /Type /XObject /Subtype /Form /BBox [0 0 130 70] /Matrix " + matrix.encode() +
                       b" /Resources << /XObject << " + xobjects.encode() + b" >> >> /Length %d >>\nstream\n"
                       % len(form_content) + form_content + b"\nendstream")
            xobjects = "/Fm0 %d 0 R" % fobj
        stream = add(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
        kids.append(add(("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 130 70] /Resources << /XObject << %s >> "
                         ">> /Contents %d 0 R >>" % (tree, xobjects, stream)).encode()))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % tree
    objects[tree - 1] = ("<< /Type /Pages /Kids [%s] /Count %d >>" %
                         (" ".join("%d 0 R" % k for k in kids), len(kids))).encode()
    out = b"%PDF-1.5\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref)
    with open(os.path.join(HERE, "corpus", path), "wb") as f:
        f.write(out)


DRAW = b"q 130 0 0 70 0 0 cm /Im0 Do Q"


def flate(dict_text, raw):
    return (dict_text + " /Filter /FlateDecode", zlib.compress(raw))


def one(path, dict_text, data):
    write_pdf(path, [(DRAW, {"Im0": (dict_text, data)}, None)])


size = "/Width %d /Height %d" % (W, H)
grey = bytes((x * 19 + y * 7) & 0xFF for y in range(H) for x in range(W))
rgb = bytes(v for p in grey for v in (p, 255 - p, p // 2))
bits = bytes(0xA5 ^ y for y in range(H) for _ in range((W + 7) // 8))
one("flate-grey.pdf", *flate(size + " /ColorSpace /DeviceGray /BitsPerComponent 8", grey))
one("flate-rgb.pdf", *flate(size + " /ColorSpace /DeviceRGB /BitsPerComponent 8", rgb))
one("one-bit.pdf", *flate(size + " /ColorSpace /DeviceGray /BitsPerComponent 1", bits))
one("stencil.pdf", *flate(size + " /ImageMask true /Decode [1 0]", bits))
one("indexed.pdf", *flate(size + " /ColorSpace [/Indexed /DeviceRGB 1 <00000080FF40>] /BitsPerComponent 1",
                          bits))
one("cmyk.pdf", size + " /ColorSpace /DeviceCMYK /BitsPerComponent 8", bytes(4 * W * H))
one("dct-grey.pdf", size + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode",
    kit_seed("jpeg", "seed2_8bit"))
one("dct-rgb.pdf", size + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
    kit_seed("jpeg", "seed3_24bit"))
one("jpx.pdf", size + " /Filter /JPXDecode", kit_seed("jp2", "seed3_24bit"))
one("ccitt-g4.pdf", size + " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode "
    "/DecodeParms << /K -1 /Columns %d /Rows %d /BlackIs1 false >>" % (W, H), g4_strip(kit_seed("tiff", "seed0_1bit")))
inline = (b"q 130 0 0 70 0 0 cm BI /W %d /H %d /CS /G /BPC 8 ID " % (W, H) + grey + b" EI Q")
write_pdf("inline.pdf", [(inline, {}, None)])
write_pdf("form.pdf", [(b"q /Fm0 Do Q", {"Im0": (size + " /ColorSpace /DeviceGray /BitsPerComponent 8", grey)},
                        (DRAW, "[0 1 -1 0 130 0]"))])
write_pdf("two-pages.pdf", [(DRAW, {"Im0": (size + " /ColorSpace /DeviceGray /BitsPerComponent 8", grey)}, None),
                            (DRAW, {"Im0": (size + " /ColorSpace /DeviceRGB /BitsPerComponent 8", rgb)}, None)])
