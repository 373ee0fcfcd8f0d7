#!/usr/bin/env python3
"""Scores the benchmark pages: character and word error rates against the source text, the share of '*'
in textmill's output, and the time per page, per text, font and set, for textmill and Tesseract.
    score.py TEXTS_FOLDER WORK_FOLDER   (pages are named <text>-<font>-<points>-<dpi>-<set>.tif)"""
import collections
import os
import sys


def fold(text):
    return " ".join(text.split())


def edit_distance(a, b):
    row = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        diagonal, row[0] = row[0], i
        for j in range(1, len(b) + 1):
            up = row[j]
            row[j] = min(row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1]))
            diagonal = up
    return row[len(b)]


def read_text(path, utf16):
    if not os.path.exists(path):
        return ""
    data = open(path, "rb").read()
    return data.decode("utf-16") if utf16 else data.decode("utf-8", "replace")


def times(path):
    result = {}
    for line in open(path, encoding="utf-8"):
        parts = line.rstrip("\n").split("\t")
        result[parts[0]] = float(parts[-1])
    return result


def main():
    texts, work = sys.argv[1], sys.argv[2]
    truths = {}
    mill_times = times(os.path.join(work, "textmill.times"))
    tess_times = times(os.path.join(work, "tesseract.times"))
    rows = collections.defaultdict(lambda: collections.defaultdict(list))
    for image in sorted(mill_times):
        name = os.path.basename(image)[:-4]
        text, rest = name.split("-", 1)
        face, _, _, kind = rest.rsplit("-", 3)
        if text not in truths:
            truths[text] = fold(open(os.path.join(texts, text + ".txt"), encoding="utf-8").read())
        truth = truths[text]
        key = (text, face.replace("_", " "), kind)
        mill = fold(read_text(image + ".textmill.txt", True))
        tess = fold(read_text(image + ".tesseract.txt", False))
        r = rows[key]
        r["mill_cer"].append(edit_distance(truth, mill) / len(truth))
        r["mill_wer"].append(edit_distance(truth.split(), mill.split()) / len(truth.split()))
        r["mill_star"].append(mill.count("*") / max(1, len(mill.replace(" ", ""))))
        r["mill_time"].append(mill_times[image])
        r["tess_cer"].append(edit_distance(truth, tess) / len(truth))
        r["tess_wer"].append(edit_distance(truth.split(), tess.split()) / len(truth.split()))
        r["tess_time"].append(tess_times.get(image, 0.0))

    def mean(values):
        return sum(values) / len(values) if values else 0.0

    print("| text | font | set | pages | textmill CER | textmill WER | textmill `*` | textmill s/page "
          "| Tesseract CER | Tesseract WER | Tesseract s/page |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for (text, face, kind), r in sorted(rows.items()):
        print(f"| {text} | {face} | {kind} | {len(r['mill_cer'])} | {mean(r['mill_cer']):.1%} | {mean(r['mill_wer']):.1%} "
              f"| {mean(r['mill_star']):.1%} | {mean(r['mill_time']):.3f} | {mean(r['tess_cer']):.1%} "
              f"| {mean(r['tess_wer']):.1%} | {mean(r['tess_time']):.3f} |")


if __name__ == "__main__":
    main()
