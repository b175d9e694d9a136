#!/usr/bin/env python3
"""Compresses the page's files at build time: compress.py FOLDER

Beside each file the page fetches (the page, the program's script and .wasm, the content package,
the stage's package fetched when a chapter opens, the manifest and the offline script) writes NAME.gz (gzip -9) and, when the brotli tool is
installed, NAME.br, so that a server sends them compressed to a browser that accepts it
(tools/web/serve.py does). Also writes velmora-files.json: each file's size and the size it
travels at gzipped, from which the page's loading message tells how much is left. A compressed
copy that would not be smaller is not kept.
"""
import gzip
import json
import os
import shutil
import subprocess
import sys

FILES = ["index.html", "velmora.js", "velmora.wasm", "velmora.data", "velmora-stage.js", "velmora-stage.data",
         "manifest.webmanifest", "service-worker.js", "velmora-files.json"]


def write_gzip(path):
    with open(path, "rb") as source, open(path + ".gz", "wb") as raw:
        # No name and no time in the header: the same input gives the same bytes.
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as out:
            shutil.copyfileobj(source, out, 1 << 20)


def keep_if_smaller(path, suffix):
    packed = path + suffix
    if os.path.exists(packed) and os.path.getsize(packed) >= os.path.getsize(path):
        os.remove(packed)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.splitlines()[0])
    folder = sys.argv[1]
    brotli = shutil.which("brotli")
    sizes = {}
    for name in FILES:
        path = os.path.join(folder, name)
        if name == "velmora-files.json":
            with open(path, "w") as out:
                json.dump(sizes, out, indent=1, sort_keys=True)
        if not os.path.isfile(path):
            continue
        write_gzip(path)
        keep_if_smaller(path, ".gz")
        if brotli:
            # The content package is pictures and sounds, already packed: the strongest level
            # would take long for nothing.
            quality = "9" if name.endswith(".data") else "11"
            subprocess.run([brotli, "-f", "-q", quality, "-o", path + ".br", path], check=True)
            keep_if_smaller(path, ".br")
        sizes[name] = {"size": os.path.getsize(path),
                       "sent": os.path.getsize(path + ".gz") if os.path.exists(path + ".gz") else os.path.getsize(path)}
        if not brotli and os.path.exists(path + ".br"):
            os.remove(path + ".br")  # left by an earlier build: it would be older than the file


if __name__ == "__main__":
    main()
