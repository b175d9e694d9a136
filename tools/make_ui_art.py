#!/usr/bin/env python3
"""Draws the phrase bubbles, the choice panels and the round corner-button icons as SVG and
rasterizes them with rsvg-convert into content/UI/, with content/UI/bubbles.json describing each
bubble picture: its file, the slice border (left, top, right, bottom picture pixels that keep
their size when the picture is stretched) and the text padding inside it. Icons are drawn whole
(never sliced) and need no entry.

Sizes are reference pixels of the 720 x 1280 interface. One palette for all: night plum,
warm cream, dusty rose, soft gold and lavender. Run from anywhere: python3 tools/make_ui_art.py
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content", "UI")

PLUM = "#2E2140"
PLUM_SOFT = "#4A3763"
CREAM = "#FFF8EE"
ROSE = "#D9779B"
ROSE_DEEP = "#B95A80"
# The rose of what can be pressed, dark enough for cream letters (at least 4.5:1 everywhere).
BERRY = "#A8456F"
BERRY_DEEP = "#86325A"
GOLD = "#E8B86D"
LAVENDER = "#B9A7E0"
LAVENDER_PALE = "#F5F0FF"

SHADOW = """<filter id="shadow" x="-10%" y="-10%" width="120%" height="130%">
  <feGaussianBlur in="SourceAlpha" stdDeviation="5"/>
  <feOffset dy="5" result="blur"/>
  <feComponentTransfer><feFuncA type="linear" slope="0.35"/></feComponentTransfer>
  <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
</filter>"""


def svg(width, height, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}"><defs>{SHADOW}{defs}</defs>{body}</svg>')


def speech():
    w, h = 640, 240
    # The tail sits in the bottom-left corner, which slicing never stretches.
    body = f"""<g filter="url(#shadow)">
  <path d="M48 12 H592 Q628 12 628 48 V154 Q628 190 592 190 H128
           C112 206 84 222 40 230 C60 214 72 200 74 190 H48 Q12 190 12 154 V48 Q12 12 48 12 Z"
        fill="{CREAM}" stroke="{PLUM}" stroke-width="4" stroke-linejoin="round"/>
</g>
<path d="M44 26 H300" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.8"/>"""
    return svg(w, h, body), (w, h), [132, 52, 52, 62], [36, 40, 36, 64]


def thought():
    w, h = 640, 260
    # Cloud bumps on the corners (kept as drawn when sliced) and straight runs between them;
    # the trail of small puffs rises from the bottom-left corner.
    body = f"""<g filter="url(#shadow)" fill="{LAVENDER_PALE}" stroke="{LAVENDER}" stroke-width="4">
  <path d="M70 22 Q92 6 118 18 Q138 8 160 16 H480 Q502 8 522 18 Q548 6 570 22
           Q606 22 612 56 Q630 74 616 98 V126 Q630 150 612 168 Q604 196 570 196
           Q548 212 522 200 H160 Q138 212 118 200 Q92 212 70 196
           Q34 196 28 168 Q10 150 24 126 V98 Q10 74 28 56 Q34 22 70 22 Z" stroke-linejoin="round"/>
  <circle cx="76" cy="220" r="12"/>
  <circle cx="52" cy="244" r="7"/>
</g>
<path d="M150 34 H330" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.9"/>"""
    return svg(w, h, body), (w, h), [170, 64, 170, 70], [44, 40, 44, 70]


def author():
    w, h = 660, 200
    body = f"""<g filter="url(#shadow)">
  <rect x="10" y="8" width="640" height="176" rx="18" fill="{PLUM}" fill-opacity="0.92"
        stroke="{GOLD}" stroke-width="3"/>
</g>
<rect x="22" y="20" width="616" height="152" rx="10" fill="none" stroke="{GOLD}"
      stroke-width="1.2" stroke-opacity="0.7"/>
<g fill="{GOLD}">
  <path d="M22 20 l8 -8 l8 8 l-8 8 Z"/>
  <path d="M638 20 l-8 -8 l-8 8 l8 8 Z"/>
  <path d="M22 172 l8 8 l8 -8 l-8 -8 Z"/>
  <path d="M638 172 l-8 8 l-8 -8 l8 -8 Z"/>
</g>"""
    return svg(w, h, body), (w, h), [44, 40, 44, 40], [40, 32, 40, 36]


def name_plate():
    w, h = 260, 64
    defs = f"""<linearGradient id="rose" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{BERRY}"/><stop offset="1" stop-color="{BERRY_DEEP}"/></linearGradient>"""
    body = f"""<rect x="4" y="4" width="252" height="54" rx="27" fill="url(#rose)" stroke="{PLUM}" stroke-width="3"/>
<rect x="11" y="10" width="238" height="42" rx="21" fill="none" stroke="{CREAM}" stroke-width="1.5" stroke-opacity="0.7"/>"""
    # The text stays inside the thin inner outline.
    return svg(w, h, body, defs), (w, h), [32, 30, 32, 30], [30, 12, 30, 13]


def choice_box():
    w, h = 660, 300
    body = f"""<g filter="url(#shadow)">
  <rect x="10" y="8" width="640" height="276" rx="28" fill="{PLUM_SOFT}" fill-opacity="0.86"
        stroke="{LAVENDER}" stroke-width="3"/>
</g>
<path d="M60 10 H600" stroke="{ROSE}" stroke-width="6" stroke-linecap="round"/>
<circle cx="330" cy="10" r="7" fill="{GOLD}" stroke="{PLUM}" stroke-width="2"/>"""
    return svg(w, h, body), (w, h), [60, 48, 60, 48], [36, 40, 36, 36]


def button_box():
    w, h = 600, 110
    defs = f"""<linearGradient id="btn" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{BERRY}"/><stop offset="1" stop-color="{BERRY_DEEP}"/></linearGradient>"""
    # The gloss runs high in the top slice, above the text's padding, so two lines never meet it.
    body = f"""<g filter="url(#shadow)">
  <rect x="8" y="6" width="584" height="90" rx="45" fill="url(#btn)" stroke="{PLUM}" stroke-width="3"/>
</g>
<path d="M60 14 H540" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" opacity="0.35"/>"""
    return svg(w, h, body, defs), (w, h), [56, 44, 56, 50], [48, 20, 48, 24]


def push_up():
    w, h = 620, 140
    defs = f"""<linearGradient id="gold" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#FFF3DA"/><stop offset="1" stop-color="#F4D9A4"/></linearGradient>"""
    body = f"""<g filter="url(#shadow)">
  <rect x="10" y="8" width="600" height="116" rx="30" fill="url(#gold)" stroke="{ROSE_DEEP}" stroke-width="4"/>
</g>
<path d="M40 22 l4 10 l10 4 l-10 4 l-4 10 l-4 -10 l-10 -4 l10 -4 Z" fill="{ROSE}"/>
<path d="M580 96 l3 7 l7 3 l-7 3 l-3 7 l-3 -7 l-7 -3 l7 -3 Z" fill="{ROSE}" opacity="0.8"/>"""
    return svg(w, h, body, defs), (w, h), [64, 44, 64, 44], [56, 24, 56, 28]


def other():
    w, h = 640, 220
    body = f"""<g filter="url(#shadow)">
  <rect x="10" y="8" width="620" height="196" rx="24" fill="{CREAM}" stroke="{PLUM}" stroke-width="2.5"/>
</g>
<rect x="20" y="18" width="600" height="176" rx="16" fill="none" stroke="{LAVENDER}" stroke-width="1.5"/>"""
    return svg(w, h, body), (w, h), [44, 40, 44, 40], [36, 32, 36, 36]


ART = {
    "bubble_speech": speech,
    "bubble_thought": thought,
    "bubble_author": author,
    "bubble_other": other,
    "name_plate": name_plate,
    "choice_box": choice_box,
    "button_box": button_box,
    "push_up": push_up,
}

def icon(glyph, defs=""):
    # A rose disc like the name plate, with a cream glyph; the disc leaves room for the shadow.
    w = h = 96
    rose = f"""<linearGradient id="disc" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{BERRY}"/><stop offset="1" stop-color="{BERRY_DEEP}"/></linearGradient>"""
    body = f"""<g filter="url(#shadow)">
  <circle cx="48" cy="45" r="40" fill="url(#disc)" stroke="{PLUM}" stroke-width="3"/>
</g>
<circle cx="48" cy="45" r="34" fill="none" stroke="{CREAM}" stroke-width="1.5" stroke-opacity="0.6"/>
{glyph}"""
    return svg(w, h, body, rose + defs), (w, h)


def settings_icon():
    teeth = "".join(f'<rect x="43" y="19" width="10" height="12" rx="2" transform="rotate({a} 48 45)"/>'
                    for a in range(0, 360, 45))
    return icon(f"""<g fill="{CREAM}">{teeth}<circle cx="48" cy="45" r="17"/></g>
<circle cx="48" cy="45" r="7" fill="{BERRY_DEEP}"/>""")


def home_icon():
    return icon(f"""<path d="M25 47 L48 26 L71 47" fill="none" stroke="{CREAM}" stroke-width="6"
      stroke-linecap="round" stroke-linejoin="round"/>
<path d="M33 45 L48 32 L63 45 V64 H33 Z" fill="{CREAM}"/>
<rect x="43" y="51" width="10" height="13" rx="2" fill="{BERRY_DEEP}"/>""")


def back_icon():
    return icon(f"""<path d="M66 45 H32 M47 30 L32 45 L47 60" fill="none" stroke="{CREAM}" stroke-width="7"
      stroke-linecap="round" stroke-linejoin="round"/>""")


def hanger_icon():
    return icon(f"""<path d="M41 31 A7 7 0 1 1 48 38 V42 L24 57 Q20 61 26 61 H70 Q76 61 72 57 L48 42"
      fill="none" stroke="{CREAM}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>""")


def history_icon():
    # Lines of text read so far, the newest the shortest.
    lines = "".join(f'<path d="M{x0} {y} H{x1}"/>' for x0, y, x1 in ((34, 31, 66), (34, 45, 66), (34, 59, 54)))
    dots = "".join(f'<circle cx="27" cy="{y}" r="3.2"/>' for y in (31, 45, 59))
    return icon(f"""<g stroke="{CREAM}" stroke-width="6" stroke-linecap="round">{lines}</g>
<g fill="{CREAM}">{dots}</g>""")


def auto_icon():
    return icon(f"""<path d="M39 29 L63 45 L39 61 Z" fill="{CREAM}" stroke="{CREAM}" stroke-width="4"
      stroke-linejoin="round"/>""")


def skip_icon():
    return icon(f"""<g fill="{CREAM}" stroke="{CREAM}" stroke-width="3" stroke-linejoin="round">
<path d="M27 31 L47 45 L27 59 Z"/><path d="M49 31 L69 45 L49 59 Z"/></g>""")


ICONS = {
    "icon_settings": settings_icon,
    "icon_home": home_icon,
    "icon_back": back_icon,
    "icon_hanger": hanger_icon,
    "icon_history": history_icon,
    "icon_auto": auto_icon,
    "icon_skip": skip_icon,
}

# What the text on each picture should look like, so every scene uses the same colours.
TEXT_COLOUR = {
    "bubble_speech": PLUM, "bubble_thought": PLUM, "bubble_author": CREAM, "bubble_other": PLUM,
    "name_plate": CREAM, "choice_box": CREAM, "button_box": CREAM, "push_up": PLUM,
}


def main():
    if not shutil.which("rsvg-convert"):
        sys.exit("rsvg-convert is needed (apt-get install librsvg2-bin)")
    os.makedirs(OUT, exist_ok=True)
    work = tempfile.mkdtemp(prefix="velmora-ui-")
    manifest = {}
    try:
        for name, draw in ART.items():
            text, (w, h), border, padding = draw()
            source = os.path.join(work, name + ".svg")
            with open(source, "w", encoding="utf-8") as f:
                f.write(text)
            target = os.path.join(OUT, name + ".png")
            subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), source, "-o", target], check=True)
            manifest[name] = {"file": f"UI/{name}.png", "size": [w, h], "border": border,
                              "padding": padding, "text": TEXT_COLOUR[name]}
            print(f"{os.path.relpath(target, ROOT)}  {w}x{h}")
        for name, draw in ICONS.items():
            text, (w, h) = draw()
            source = os.path.join(work, name + ".svg")
            with open(source, "w", encoding="utf-8") as f:
                f.write(text)
            target = os.path.join(OUT, name + ".png")
            subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), source, "-o", target], check=True)
            print(f"{os.path.relpath(target, ROOT)}  {w}x{h}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    with open(os.path.join(OUT, "bubbles.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
