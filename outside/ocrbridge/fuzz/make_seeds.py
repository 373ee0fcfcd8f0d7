#!/usr/bin/env python3
"""Writes the seed corpus of ocrbridge_worker_protocol_fuzz: whole frames as the bridge and its workers
send them (a ready answer, texts with and without places, refusals, small pages of 1 and 8 bits)."""
import os
import struct
import sys

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
READY, PAGE, TEXT = 1, 2, 3


def frame(kind, body):
    return struct.pack("<IQ", kind, len(body)) + body


def text(units):
    encoded = units.encode("utf-16-le")
    return struct.pack("<I", len(encoded) // 2) + encoded


def glyph(character, box, flags):
    return text(character) + struct.pack("<5i", *box) + bytes([flags])


def line(words, flags, glyphs):
    return text(words) + bytes([flags]) + struct.pack("<I", len(glyphs)) + b"".join(glyphs)


def rated(characters, sure):
    return struct.pack("<II", characters, sure)


def page(width, height, bits, dpi):
    palette_size = 1 << bits if bits <= 8 else 0
    stride = (width * bits + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, stride * height, 11811, 11811,
                         palette_size, 0)
    palette = b"".join(struct.pack("<BBBB", v, v, v, 0)
                       for v in (range(0, 256, 255 // (palette_size - 1)) if palette_size else []))
    rows = bytes((x * 37 + y) & 0xFF for y in range(height) for x in range(stride))
    return struct.pack("<ii", dpi, dpi) + header + palette + rows


SEEDS = {
    "ready_started": frame(READY, b"\x01"),
    "ready_failed": frame(READY, b"\x00"),
    "text_failed": frame(TEXT, b"\x00"),
    "text_empty_page": frame(TEXT, b"\x01" + struct.pack("<I", 0) + rated(0, 0)),
    "text_lines_without_places": frame(
        TEXT, b"\x01" + struct.pack("<I", 2) + line("\u65e5\u672c\u8a9e", 1, []) + line("abc", 0, [])
        + rated(6, 5)),
    "text_placed_glyphs": frame(TEXT, b"\x01" + struct.pack("<I", 1) + line(
        "\u65e5\u672c \U0001F600", 2,
        [glyph("\u65e5", (10, 20, 40, 52, 50), 1), glyph("\u672c", (44, 20, 74, 52, 50), 0),
         glyph("\U0001F600", (90, 20, 120, 52, 50), 1)]) + rated(3, 3)),
    "text_vertical": frame(TEXT, b"\x01" + struct.pack("<I", 1) + line(
        "\u7e26", 3, [glyph("\u7e26", (100, 10, 130, 40, 115), 3)]) + rated(1, 0)),
    "page_1bit": frame(PAGE, page(37, 5, 1, 300)),
    "page_8bit": frame(PAGE, page(9, 4, 8, 200)),
}

if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(FOLDER, name), "wb") as out:
            out.write(data)
    sys.exit(0)
