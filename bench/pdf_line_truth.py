#!/usr/bin/env python3
"""The printed lines of a PDF's first page as a truth file of platform/pagegen (kind, box, text a line),
for bench/line_recall_bench's office pages: the PDF's own text as pdftotext lays it into lines, its boxes in
pixels at the page image's resolution. A line more than 1.15 times the median line's height is a heading;
a line of one word of at most six characters is a short last line (or a table's cell).
  pdf_line_truth.py page.pdf dpi page.truth
"""
import statistics
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

HEADING_HEIGHT_RATIO = 1.15
SHORT_LINE_CHARACTERS = 6


def main():
    if len(sys.argv) != 4:
        sys.stderr.write("usage: pdf_line_truth.py page.pdf dpi page.truth\n")
        return 2
    pdf, dpi, truth = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    run = subprocess.run(["pdftotext", "-q", "-f", "1", "-l", "1", "-bbox-layout", pdf, "-"],
                         capture_output=True, check=False)
    if run.returncode != 0:
        sys.stderr.write(f"pdf_line_truth: pdftotext cannot read {pdf}\n")
        return 1
    root = ElementTree.fromstring(run.stdout)
    lines = []
    for line in root.iter("{http://www.w3.org/1999/xhtml}line"):
        words = [w.text or "" for w in line.iter("{http://www.w3.org/1999/xhtml}word")]
        text = " ".join(w for w in words if w.strip())
        if not text:
            continue
        box = [float(line.get(k)) for k in ("xMin", "yMin", "xMax", "yMax")]
        lines.append((box, words, text))
    if not lines:
        sys.stderr.write(f"pdf_line_truth: {pdf} has no text on its first page\n")
        return 1
    median = statistics.median(b[3] - b[1] for b, _, _ in lines)
    scale = dpi / 72
    with open(truth, "w", encoding="utf-8") as out:
        for box, words, text in lines:
            kind = "body"
            if box[3] - box[1] > median * HEADING_HEIGHT_RATIO:
                kind = "heading"
            elif len(words) == 1 and len(text) <= SHORT_LINE_CHARACTERS:
                kind = "last-short"
            pixels = [round(v * scale) for v in box]
            out.write("{}\t{}\t{}\t{}\t{}\t{}\n".format(kind, *pixels, text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
