#!/usr/bin/env python3
"""The printed lines of a PDF's first page as a truth file of platform/pagegen (kind, box, text a line),
for bench/line_recall_bench's office pages: the PDF's own text as pdftotext lays it into lines, its boxes in
pixels at the page image's resolution, in reading order: down the page, and on a page of two columns the
left column's lines before the right one's (pdftotext's own order of lines took a table's rows and the
columns' lines in turns, so the error rate compared texts in different orders). A line that reaches across
the gutter (a heading over both columns) parts the page: the columns above it are read before it, those
below after it. Lines on one row (a table's cells) read left to right. A line more than 1.15 times the
median line's height is a heading; a line of one word of at most six characters is a short last line (or a
table's cell).
  pdf_line_truth.py page.pdf dpi page.truth
"""
import statistics
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

HEADING_HEIGHT_RATIO = 1.15
SHORT_LINE_CHARACTERS = 6
# A line of a column spans at most this share of the text's width; wider lines (headings across the page)
# are left out when the gutter is looked for.
COLUMN_LINE_MOST_WIDTH = 0.6
# A page of two columns has at least this share of its lines within a column: on a page of one column the
# gaps between a table's cells and short last lines are no gutter.
COLUMN_LINES_LEAST_SHARE = 0.5
# The gutter between two columns is at least this many median line heights wide.
GUTTER_LEAST_HEIGHTS = 0.5
# Lines whose tops lie within this share of the median line height stand on one row.
ROW_TOLERANCE_HEIGHTS = 0.5


def gutter_of(boxes, height):
    """The middle of the widest gap across the page that no column line covers, with lines on both sides
    of it; None on a page of one column."""
    left = min(b[0] for b in boxes)
    right = max(b[2] for b in boxes)
    narrow = sorted((b[0], b[2]) for b in boxes if b[2] - b[0] <= COLUMN_LINE_MOST_WIDTH * (right - left))
    if len(narrow) < COLUMN_LINES_LEAST_SHARE * len(boxes):
        return None
    best = None
    reach = None
    for start, end in narrow:
        if reach is not None and start > reach and (best is None or start - reach > best[1] - best[0]):
            best = (reach, start)
        reach = end if reach is None else max(reach, end)
    if best is None or best[1] - best[0] < GUTTER_LEAST_HEIGHTS * height:
        return None
    middle = (best[0] + best[1]) / 2
    if not any(b[2] <= middle for b in boxes) or not any(b[0] >= middle for b in boxes):
        return None
    return middle


def in_rows(lines, height):
    """The lines top to bottom, those whose tops stand within the row tolerance left to right."""
    ordered = sorted(lines, key=lambda line: line[0][1])
    rows = []
    for line in ordered:
        if rows and line[0][1] - rows[-1][0][0][1] <= ROW_TOLERANCE_HEIGHTS * height:
            rows[-1].append(line)
        else:
            rows.append([line])
    return [line for row in rows for line in sorted(row, key=lambda line: line[0][0])]


def reading_order(lines, height):
    """The lines in reading order: the columns of each band between lines across the gutter one after the
    other, left first."""
    gutter = gutter_of([box for box, _, _ in lines], height)
    if gutter is None:
        return in_rows(lines, height)
    ordered = []
    band = []

    def close_band():
        ordered.extend(in_rows([line for line in band if line[0][2] <= gutter], height))
        ordered.extend(in_rows([line for line in band if line[0][2] > gutter], height))
        band.clear()

    for line in sorted(lines, key=lambda line: line[0][1]):
        box = line[0]
        if box[0] < gutter < box[2]:
            close_band()
            ordered.append(line)
        else:
            band.append(line)
    close_band()
    return ordered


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
        for box, words, text in reading_order(lines, median):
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
