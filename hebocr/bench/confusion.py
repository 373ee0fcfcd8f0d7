#!/usr/bin/env python3
"""The per-letter confusion table of textmill: aligns textmill's text of each page with its source text and
counts, for every character of the source, how often it was read right and what it was taken for, per font
and per context (the character alone between spaces, or inside words).
    confusion.py TEXTS_FOLDER WORK_FOLDER   (pages are named <text>-<font>-<points>-<dpi>.tif, where <text>
                                             is "alone" or "inwords"; textmill wrote <page>.textmill.txt)"""
import collections
import os
import sys

from score import fold, read_text

CONTEXTS = (("alone", "alone"), ("inwords", "in words"))
LOST = "(lost)"
# What the engine's rules can write: the letters and final forms, and these marks.
ALPHABET = {chr(c) for c in range(0x05D0, 0x05EB)} | set("-_,.'|:;?!()")


def align(truth, read):
    """For each character of truth, the character of read it was aligned with, or None when it was
    dropped. A minimal edit alignment; on ties a substitution is preferred to a gap."""
    n, m = len(truth), len(read)
    cost = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n + 1):
        cost[i][0] = i
    for j in range(m + 1):
        cost[0][j] = j
    for i in range(1, n + 1):
        a, row, above = truth[i - 1], cost[i], cost[i - 1]
        for j in range(1, m + 1):
            row[j] = min(above[j - 1] + (a != read[j - 1]), above[j] + 1, row[j - 1] + 1)
    result = [None] * n
    i, j = n, m
    while i > 0:
        if j > 0 and cost[i][j] == cost[i - 1][j - 1] + (truth[i - 1] != read[j - 1]):
            result[i - 1] = read[j - 1]
            i, j = i - 1, j - 1
        elif cost[i][j] == cost[i - 1][j] + 1:
            i -= 1
        else:
            j -= 1
    return result


def main():
    texts, work = sys.argv[1], sys.argv[2]
    # counts[(character, face, context)][reading] = times
    counts = collections.defaultdict(collections.Counter)
    faces = []
    truths = {}
    for page in sorted(os.listdir(work)):
        if not page.endswith(".tif"):
            continue
        text, rest = page[:-4].split("-", 1)
        face = rest.rsplit("-", 2)[0].replace("_", " ")
        if face not in faces:
            faces.append(face)
        if text not in truths:
            truths[text] = fold(open(os.path.join(texts, text + ".txt"), encoding="utf-8").read())
        truth = truths[text]
        read = fold(read_text(os.path.join(work, page + ".textmill.txt"), True))
        for char, got in zip(truth, align(truth, read)):
            if not char.isspace():
                counts[(char, face, text)][LOST if got is None or got.isspace() else got] += 1

    characters = sorted({key[0] for key in counts}, key=lambda c: (not "\u05d0" <= c <= "\u05ea", c))

    def cell(text):
        return text.replace("|", "\\|")

    def label(char):
        return cell(char if char in ALPHABET else char + " °")

    def rate(counter, char):
        total = sum(counter.values())
        return f"{counter[char] / total:.0%}" if total else "-"

    header = " | ".join(f"{face} {name}" for face in faces for _, name in CONTEXTS)
    print(f"| char | {header} | all |")
    print("|---|" + "---|" * (len(faces) * len(CONTEXTS) + 1))
    for char in characters:
        cells = [rate(counts[(char, face, context)], char) for face in faces for context, _ in CONTEXTS]
        every = collections.Counter()
        for face in faces:
            for context, _ in CONTEXTS:
                every.update(counts[(char, face, context)])
        print(f"| {label(char)} | " + " | ".join(cells) + f" | {rate(every, char)} |")
    print()
    print("° not in the engine's alphabet: no rule writes it.")

    print()
    print("| char | " + " | ".join(faces) + " |")
    print("|---|" + "---|" * len(faces))
    for char in characters:
        cells = []
        for face in faces:
            both = counts[(char, face, "alone")] + counts[(char, face, "inwords")]
            total = sum(both.values())
            wrong = [(reading, n) for reading, n in both.most_common() if reading != char][:3]
            cells.append(" ".join(f"{cell(reading)} {n / total:.0%}" for reading, n in wrong) if wrong else "-")
        print(f"| {label(char)} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
