#!/usr/bin/env python3
"""Prints the letters the game can write, for the browser's fonts: font-letters.py CONTENT SRC

Every character of the content's text files (the texts, story, books and other JSON) and of the
program's sources, with whole blocks around them (Latin with its extensions, Cyrillic, general
punctuation, currency and letter-like signs, arrows, shapes) so that a text changed later in
those alphabets still finds its letters. Written as the unicodes pyftsubset takes.
"""
import os
import sys

BLOCKS = [(0x20, 0x24F), (0x400, 0x52F), (0x2000, 0x206F), (0x20A0, 0x20CF), (0x2100, 0x214F),
          (0x2190, 0x21FF), (0x2200, 0x22FF), (0x25A0, 0x25FF), (0x2600, 0x26FF)]
TEXT = (".csv", ".json", ".txt", ".md", ".cpp", ".h")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[0])
    letters = set()
    for first, last in BLOCKS:
        letters.update(range(first, last + 1))
    for root in sys.argv[1:]:
        for folder, _, files in os.walk(root):
            for name in files:
                if name.endswith(TEXT):
                    with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                        letters.update(ord(c) for c in f.read() if ord(c) >= 0x20)
    print(",".join(f"U+{c:04X}" for c in sorted(letters)))


if __name__ == "__main__":
    main()
