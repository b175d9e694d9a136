#!/usr/bin/env python3
"""Draws the book pictures named in content/Books/Books.json with rsvg-convert:
  Books/<book>_cover.png            480x720, the carousel cover
  Books/<book>_loading.png          720x1280, behind the loading panel while a chapter loads
  Books/<book>_label_<RU|EN|ES>.png 600x200, the title in each language (white on clear)

The titles are set in DejaVu Serif (fonts-dejavu-core; rsvg-convert finds it through fontconfig).
Usage: tools/make_book_art.py [--content DIR]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

PLUM = "#2e2140"
PLUM_SOFT = "#4a3763"
NIGHT = "#141a38"
GOLD = "#e8b86d"
CREAM = "#fff8ee"
ROSE = "#d9779b"
LAMP = "#ffcf86"

TITLES = {
    "Velmora": {"RU": "Велмора", "EN": "Velmora", "ES": "Velmora"},
    "Coming_soon": {"RU": "Скоро", "EN": "Coming soon", "ES": "Muy pronto"},
}


def svg(w, h, defs, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}</defs>{body}</svg>')


def house_silhouette(x, base, scale, fill):
    """Grandma's house: a tall gabled roof with a tower, one lit attic window."""
    def p(px, py):
        return f"{x + px * scale:.1f},{base - py * scale:.1f}"
    outline = " ".join(p(*pt) for pt in [(-200, 0), (-200, 230), (-230, 230), (0, 420), (110, 330), (110, 470),
                                         (150, 560), (190, 470), (190, 330), (230, 230), (200, 230), (200, 0)])
    lit = (f'<rect x="{x + 135 * scale:.1f}" y="{base - 430 * scale:.1f}" width="{30 * scale:.1f}" '
           f'height="{46 * scale:.1f}" fill="{LAMP}"/>')
    return f'<polygon points="{outline}" fill="{fill}"/>' + lit


def cover(title_colour=GOLD, dim=False):
    w, h = 480, 720
    defs = (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{NIGHT}"/>'
            f'<stop offset="0.7" stop-color="{PLUM_SOFT}"/><stop offset="1" stop-color="{PLUM}"/></linearGradient>'
            f'<radialGradient id="glow"><stop offset="0" stop-color="{LAMP}" stop-opacity="0.6"/>'
            f'<stop offset="1" stop-color="{LAMP}" stop-opacity="0"/></radialGradient>')
    body = [f'<rect width="{w}" height="{h}" fill="url(#sky)"/>',
            f'<circle cx="360" cy="140" r="46" fill="{CREAM}" opacity="0.9"/>',
            f'<circle cx="376" cy="130" r="46" fill="{NIGHT}" opacity="0.85"/>']
    for i, (sx, sy) in enumerate([(60, 80), (140, 50), (220, 120), (300, 70), (420, 240), (90, 200), (250, 210)]):
        body.append(f'<circle cx="{sx}" cy="{sy}" r="{1.5 + i % 2}" fill="{CREAM}" opacity="0.8"/>')
    body.append(f'<circle cx="295" cy="275" r="120" fill="url(#glow)"/>')
    body.append(house_silhouette(240, 620, 0.8, "#120d1d"))
    body.append(f'<rect x="0" y="600" width="{w}" height="120" fill="#0d0915"/>')
    body.append(f'<rect x="16" y="16" width="{w - 32}" height="{h - 32}" fill="none" stroke="{GOLD}" '
                f'stroke-width="4" rx="14" opacity="0.8"/>')
    if dim:
        body.append(f'<rect width="{w}" height="{h}" fill="#1a1a1a" opacity="0.55"/>')
        body.append(f'<text x="{w / 2}" y="420" text-anchor="middle" font-family="DejaVu Serif" font-size="150" '
                    f'fill="{title_colour}" opacity="0.9">?</text>')
    return w, h, svg(w, h, defs, "".join(body))


def loading():
    w, h = 720, 1280
    defs = (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{NIGHT}"/>'
            f'<stop offset="0.6" stop-color="{PLUM_SOFT}"/><stop offset="1" stop-color="{PLUM}"/></linearGradient>'
            f'<radialGradient id="glow"><stop offset="0" stop-color="{LAMP}" stop-opacity="0.5"/>'
            f'<stop offset="1" stop-color="{LAMP}" stop-opacity="0"/></radialGradient>')
    body = [f'<rect width="{w}" height="{h}" fill="url(#sky)"/>',
            f'<circle cx="560" cy="260" r="70" fill="{CREAM}" opacity="0.9"/>',
            f'<circle cx="584" cy="244" r="70" fill="{NIGHT}" opacity="0.85"/>',
            f'<circle cx="468" cy="520" r="200" fill="url(#glow)"/>',
            house_silhouette(360, 1120, 1.3, "#120d1d"),
            f'<rect x="0" y="1100" width="{w}" height="180" fill="#0d0915"/>']
    for i in range(24):
        body.append(f'<circle cx="{(i * 137) % w}" cy="{40 + (i * 89) % 520}" r="{1.2 + (i % 3) * 0.6}" '
                    f'fill="{CREAM}" opacity="0.7"/>')
    return w, h, svg(w, h, "".join(defs), "".join(body))


def label(text):
    w, h = 600, 200
    size = 96 if len(text) <= 8 else 72
    body = (f'<text x="{w / 2}" y="{h / 2 + size * 0.34:.0f}" text-anchor="middle" font-family="DejaVu Serif" '
            f'font-weight="bold" font-size="{size}" fill="{PLUM}" opacity="0.6" transform="translate(4 5)">{text}</text>'
            f'<text x="{w / 2}" y="{h / 2 + size * 0.34:.0f}" text-anchor="middle" font-family="DejaVu Serif" '
            f'font-weight="bold" font-size="{size}" fill="{CREAM}">{text}</text>'
            f'<rect x="{w / 2 - 120}" y="{h - 26}" width="240" height="4" rx="2" fill="{GOLD}"/>')
    return w, h, svg(w, h, "", body)


def rasterize(work, name, picture, out):
    w, h, text = picture
    source = os.path.join(work, name + ".svg")
    with open(source, "w", encoding="utf-8") as f:
        f.write(text)
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), source, "-o", out], check=True)
    print(f"Books/{os.path.basename(out)}  {w}x{h}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(here, "..", "content"))
    args = parser.parse_args()
    if not shutil.which("rsvg-convert"):
        sys.exit("rsvg-convert is needed (apt-get install librsvg2-bin)")
    out = os.path.join(os.path.abspath(args.content), "Books")
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="velmora-books-")
    try:
        rasterize(work, "velmora_cover", cover(), os.path.join(out, "Velmora_cover.png"))
        rasterize(work, "velmora_loading", loading(), os.path.join(out, "Velmora_loading.png"))
        rasterize(work, "soon_cover", cover(dim=True), os.path.join(out, "Coming_soon_cover.png"))
        for book, titles in TITLES.items():
            for language, text in titles.items():
                rasterize(work, f"{book}_{language}", label(text), os.path.join(out, f"{book}_label_{language}.png"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
