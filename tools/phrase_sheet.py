#!/usr/bin/env python3
"""Lays out the pictures of a `--phrase-shots` folder on one contact sheet, to read a path at a glance.

Each picture is shown small with its number and, when the run's transcript is given, the phrase
it shows (the n-th `phrase` line goes with `phrase-n.png`) and the choices picked before it.
The sheet is drawn as SVG (written for a moment into the folder) and rasterized with
rsvg-convert (librsvg2-bin), like the art.

Usage: tools/phrase_sheet.py SHOTS_DIR -o SHEET.png [--transcript FILE] [--title TEXT]
                             [--columns N] [--width PIXELS]
"""
import argparse
import html
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError(f"{path}: not a PNG")
    return struct.unpack(">II", head[16:24])


def shots(folder):
    found = []
    for name in os.listdir(folder):
        m = re.fullmatch(r"phrase-(\d+)\.png", name)
        if m:
            found.append((int(m.group(1)), os.path.join(folder, name)))
    return sorted(found)


def captions(transcript):
    """Per phrase number: (picked choices since the phrase before, phrase text)."""
    out, picked = {}, []
    n = 0
    with open(transcript, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "picked" and len(fields) >= 5:
                picked.append(f"{fields[2]} ({fields[3]}, {fields[4]})")
            elif fields[0] == "phrase" and len(fields) >= 4:
                n += 1
                speaker = f"{fields[2]}: " if fields[2] else ""
                out[n] = (picked, speaker + fields[3])
                picked = []
    return out


def wrap(text, width):
    lines, line = [], ""
    for word in text.split():
        if line and len(line) + 1 + len(word) > width:
            lines.append(line)
            line = word
        else:
            line = f"{line} {word}" if line else word
    if line:
        lines.append(line)
    return lines


def sheet(folder, transcript, title, columns, cell_w):
    pictures = shots(folder)
    if not pictures:
        raise ValueError(f"{folder}: no phrase-N.png in it")
    w0, h0 = png_size(pictures[0][1])
    cell_h = round(cell_w * h0 / w0)
    text = captions(transcript) if transcript else {}
    font = 13
    chars = int(cell_w / (font * 0.55))
    caption_lines = 1 + (6 if text else 0)
    pad, title_h = 10, 40
    row_h = cell_h + caption_lines * (font + 3) + pad * 2
    rows = (len(pictures) + columns - 1) // columns
    width = columns * (cell_w + pad) + pad
    height = title_h + rows * row_h
    body = [f'<rect width="{width}" height="{height}" fill="#1b1b22"/>',
            f'<text x="{pad}" y="28" font-family="DejaVu Sans" font-size="20" fill="#f0e6d2">{html.escape(title)}</text>']
    for i, (number, path) in enumerate(pictures):
        x = pad + (i % columns) * (cell_w + pad)
        y = title_h + (i // columns) * row_h
        # Referred to by name: the sheet's source is written beside the pictures, which keeps it small.
        body.append(f'<image x="{x}" y="{y}" width="{cell_w}" height="{cell_h}" href="{html.escape(os.path.basename(path))}"/>')
        lines = [(f"#{number}", "#f0e6d2")]
        if number in text:
            picked, phrase = text[number]
            for p in picked:
                lines += [(t, "#ffcf6a") for t in wrap("picked: " + p, chars)]
            lines += [(t, "#c8c8d0") for t in wrap(phrase, chars)]
        for k, (line, colour) in enumerate(lines[:caption_lines]):
            body.append(f'<text x="{x}" y="{y + cell_h + (k + 1) * (font + 3)}" font-family="DejaVu Sans" '
                        f'font-size="{font}" fill="{colour}">{html.escape(line)}</text>')
    return width, height, (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                           f'viewBox="0 0 {width} {height}">{"".join(body)}</svg>')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("shots", help="a folder written by --phrase-shots")
    parser.add_argument("-o", "--output", required=True, help="the sheet, a PNG")
    parser.add_argument("--transcript", help="the run's --transcript output, for captions")
    parser.add_argument("--title", default=None)
    parser.add_argument("--columns", type=int, default=8)
    parser.add_argument("--width", type=int, default=180, help="width of each picture on the sheet")
    args = parser.parse_args()
    if not shutil.which("rsvg-convert"):
        sys.exit("rsvg-convert is needed (librsvg2-bin)")
    try:
        w, h, svg = sheet(args.shots, args.transcript, args.title or args.shots, max(1, args.columns), args.width)
    except (OSError, ValueError) as e:
        sys.exit(str(e))
    with tempfile.NamedTemporaryFile("w", suffix=".svg", dir=args.shots, delete=False, encoding="utf-8") as f:
        f.write(svg)
        src = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", args.output, src], check=True)
    finally:
        os.unlink(src)
    print(args.output, f"{w}x{h}")


if __name__ == "__main__":
    main()
