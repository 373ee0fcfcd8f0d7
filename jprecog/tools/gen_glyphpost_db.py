#!/usr/bin/env python3
"""Writes glyphpost.db, glyphjp32's character-pair dictionary, from the word list of mecab-ipadic.

Every pair of neighbouring characters inside a dictionary word is a pair the recogniser may favour. A
pair's weight is the sum over the words holding it of 2 ** (-cost / 1000), mecab's word cost being a
negative log frequency. Pairs are taken by weight, heaviest first, as long as the pool of 32 768 words
has room (a follower takes one word; the first follower of a character also takes its list's end word).
Characters whose keys collide (the key drops bit 7 of the lead byte, so ASCII "a" meets the kanji of
lead 0xE1) share one merged list.

Only characters that are glyphjp32 classes count: the JIS X 0208 kanji, kana and symbols, and the ASCII
letters and digits (full-width letters and digits are read as ASCII). A pair with any other character
is left out.

File layout, little-endian: the pool word count N (2 bytes); the N pool words, follower lists of
non-zero pair words each ended by a 0 word; the index of 32 768 words, the pool offset of the list of
each key, 0xFFFF for none. key(c) = (lead & 0x7F) * 256 + trail; pair word(c) = trail * 256 + lead.

Usage: jprecog/tools/gen_glyphpost_db.py OUTPUT [IPADIC_DIR]   (default /usr/share/mecab/dic/ipadic)
"""
import collections
import glob
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_code_tables  # noqa: E402

POOL_WORDS = 32768
INDEX_WORDS = 32768
NO_LIST = 0xFFFF


def class_bytes():
    """The (lead, trail) pairs of every class."""
    return {pair for _, entries in gen_code_tables.RANGES for pair in entries}


def encode(ch, classes):
    """The (lead, trail) of a character that is a class, or None."""
    if "\uff10" <= ch <= "\uff19" or "\uff21" <= ch <= "\uff3a" or "\uff41" <= ch <= "\uff5a":
        ch = chr(ord(ch) - 0xFEE0)
    try:
        raw = ch.encode("cp932")
    except UnicodeEncodeError:
        return None
    pair = (raw[0], raw[0]) if len(raw) == 1 else (raw[0], raw[1]) if len(raw) == 2 else None
    return pair if pair in classes else None


def key_of(pair):
    return (pair[0] & 0x7F) * 256 + pair[1]


def pair_word(pair):
    return pair[1] * 256 + pair[0]


def read_pair_weights(dic_dir, classes):
    weights = collections.Counter()
    files = sorted(glob.glob(os.path.join(dic_dir, "*.csv")))
    if not files:
        sys.exit(f"gen_glyphpost_db: no word list (*.csv) in {dic_dir}")
    for path in files:
        with open(path, encoding="euc_jp", errors="replace") as f:
            for line in f:
                fields = line.split(",")
                if len(fields) < 4:
                    continue
                try:
                    cost = int(fields[3])
                except ValueError:
                    continue
                codes = [encode(ch, classes) for ch in fields[0]]
                weight = 2.0 ** (-cost / 1000.0)
                for a, b in zip(codes, codes[1:]):
                    if a and b:
                        weights[(key_of(a), pair_word(b))] += weight
    return weights


def build(weights):
    """Follower lists by key within the pool's room."""
    lists = {}
    used = 0
    for (key, word), _ in sorted(weights.items(), key=lambda item: (-item[1], item[0])):
        if key == 0:
            continue
        followers = lists.get(key)
        if followers is not None and word in followers:
            continue  # two characters of a merged key with the same follower
        need = 1 if followers is not None else 2
        if used + need > POOL_WORDS:
            continue
        lists.setdefault(key, []).append(word)
        used += need
    return lists


def write(path, lists):
    pool = []
    index = [NO_LIST] * INDEX_WORDS
    for key in sorted(lists):
        index[key] = len(pool)
        pool.extend(lists[key])
        pool.append(0)
    assert len(pool) <= POOL_WORDS
    data = struct.pack(f"<H{len(pool)}H{INDEX_WORDS}H", len(pool) & 0xFFFF, *pool, *index)
    tmp = path + ".tmp"
    with open(tmp, "wb") as out:
        out.write(data)
    os.replace(tmp, path)
    return len(pool)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[-1])
    dic_dir = sys.argv[2] if len(sys.argv) == 3 else "/usr/share/mecab/dic/ipadic"
    lists = build(read_pair_weights(dic_dir, class_bytes()))
    n = write(sys.argv[1], lists)
    print(f"gen_glyphpost_db: {len(lists)} characters with followers, {n} pool words")


if __name__ == "__main__":
    main()
