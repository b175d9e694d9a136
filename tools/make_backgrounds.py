#!/usr/bin/env python3
"""Draws the demo's background pictures, the wardrobe tutorial card and the dust-mote effect.

Every picture is written as SVG and rasterized to PNG with rsvg-convert (backgrounds then get a
palette from pngquant):
  content/Backgrounds/<name>.png   720x1280 (names ending in "_wide": 1440x1280)
  content/Tutorial/wardrobe_tutorial.png
  content/Effects/DustMotes.json + content/Effects/DustMotes/*.png (a looping skeleton)

Style: flat shapes with soft gradients; warm lamp light inside, cool moonlight at night.
The middle of each picture is kept calm: the heroine stands there.

Usage: tools/make_backgrounds.py [--content DIR] [--keep-svg DIR]
"""
import argparse
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

W, H = 720, 1280
WIDE = 1440

# One palette for the whole book.
INK = "#2a1c18"
WOOD_DARK = "#4a2f22"
WOOD = "#6e4630"
WOOD_LIGHT = "#94613f"
CREAM = "#f3e3c3"
BRASS = "#c9a15a"
ROSE = "#a8565a"
PLUM = "#5d3a52"
SAGE = "#7f8f6a"
TEAL = "#3f6466"
NIGHT = "#141a38"
MOON = "#f6f0d2"
LAMP = "#ffcf86"


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs, self.body = [], []
        self.n = 0

    def _id(self, prefix):
        self.n += 1
        return f"{prefix}{self.n}"

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1
            out.append(f'<stop offset="{off}" stop-color="{col}" stop-opacity="{op}"/>')
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        i = self._id("l")
        self.defs.append(f'<linearGradient id="{i}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{self._stops(stops)}</linearGradient>')
        return f"url(#{i})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5):
        i = self._id("r")
        self.defs.append(f'<radialGradient id="{i}" cx="{cx}" cy="{cy}" r="{r}">{self._stops(stops)}</radialGradient>')
        return f"url(#{i})"

    def pattern(self, w, h, content):
        i = self._id("p")
        self.defs.append(f'<pattern id="{i}" width="{w}" height="{h}" patternUnits="userSpaceOnUse">{content}</pattern>')
        return f"url(#{i})"

    def blur(self, dev):
        i = self._id("b")
        self.defs.append(f'<filter id="{i}" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="{dev}"/></filter>')
        return f"url(#{i})"

    def add(self, s):
        self.body.append(s)

    def rect(self, x, y, w, h, fill, extra=""):
        self.add(f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" fill="{fill}" {extra}/>')

    def poly(self, pts, fill, extra=""):
        p = " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)
        self.add(f'<polygon points="{p}" fill="{fill}" {extra}/>')

    def circle(self, cx, cy, r, fill, extra=""):
        self.add(f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="{fill}" {extra}/>')

    def ellipse(self, cx, cy, rx, ry, fill, extra=""):
        self.add(f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="{fill}" {extra}/>')

    def path(self, d, fill, extra=""):
        self.add(f'<path d="{d}" fill="{fill}" {extra}/>')

    def text(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}"><defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>')


# ---------------------------------------------------------------- shared pieces

def glow(s, cx, cy, r, color=LAMP, strength=0.55):
    s.circle(cx, cy, r, s.rad([(0, color, strength), (0.45, color, strength * 0.35), (1, color, 0)]))


def vignette(s, strength=0.55):
    s.rect(0, 0, s.w, s.h, s.rad([(0.55, "#000", 0), (1, "#0a0612", strength)], r=0.75))


def night_tint(s, strength=0.58):
    s.rect(0, 0, s.w, s.h, NIGHT, f'opacity="{strength}"')


def wallpaper(s, x, y, w, h, base, motif, stripe):
    s.rect(x, y, w, h, s.lin([(0, base), (1, shade(base, -0.12))]))
    tile = (f'<rect width="60" height="90" fill="none"/>'
            f'<rect x="0" width="6" height="90" fill="{stripe}" opacity="0.35"/>'
            f'<path d="M30 18 C38 30 38 38 30 48 C22 38 22 30 30 18Z" fill="{motif}" opacity="0.45"/>'
            f'<circle cx="30" cy="62" r="3" fill="{motif}" opacity="0.4"/>'
            f'<path d="M30 48 L30 58" stroke="{motif}" stroke-width="2" opacity="0.4"/>')
    s.rect(x, y, w, h, s.pattern(60, 90, tile))


def wainscot(s, x, y, w, h, wood=WOOD):
    s.rect(x, y, w, h, s.lin([(0, shade(wood, 0.08)), (1, shade(wood, -0.15))]))
    s.rect(x, y, w, 10, shade(wood, 0.25))
    panel_w = 110
    n = max(1, int(w // panel_w))
    gap = (w - n * panel_w) / (n + 1) + panel_w * 0.12
    px = x + gap / 2
    for _ in range(n):
        s.rect(px, y + 28, panel_w * 0.82, h - 56, "none", f'stroke="{shade(wood, -0.3)}" stroke-width="4" rx="4"')
        s.rect(px + 4, y + 32, panel_w * 0.82 - 8, h - 64, shade(wood, 0.04), 'opacity="0.5" rx="3"')
        px += panel_w * 0.82 + gap


def floor(s, x, y, w, h, wood=WOOD):
    s.rect(x, y, w, h, s.lin([(0, shade(wood, -0.1)), (1, shade(wood, -0.35))]))
    rows = 7
    for i in range(rows):
        t = i / rows
        yy = y + h * (t ** 1.35)
        s.rect(x, yy, w, 2.5, shade(wood, -0.45), 'opacity="0.6"')
        off = (i * 97) % 180
        step = 180 + i * 30
        xx = x - off
        while xx < x + w:
            s.rect(xx, yy, 2.5, h * (((i + 1) / rows) ** 1.35 - t ** 1.35), shade(wood, -0.45), 'opacity="0.45"')
            xx += step
    s.rect(x, y, w, 14, shade(wood, -0.5), 'opacity="0.85"')


def rug(s, cx, cy, rx, ry, color=ROSE):
    s.ellipse(cx, cy, rx, ry, shade(color, -0.2))
    s.ellipse(cx, cy, rx * 0.9, ry * 0.86, color)
    s.ellipse(cx, cy, rx * 0.7, ry * 0.64, "none", f'stroke="{BRASS}" stroke-width="5" opacity="0.7"')
    s.ellipse(cx, cy, rx * 0.35, ry * 0.3, shade(color, 0.12))


def sky(s, x, y, w, h, mode):
    if mode == "night":
        s.rect(x, y, w, h, s.lin([(0, "#0c1030"), (0.7, "#27305e"), (1, "#3d3f73")]))
        rnd = random.Random(int(x * 7 + y))
        for _ in range(int(w * h / 2600) + 3):
            s.circle(x + rnd.random() * w, y + rnd.random() * h * 0.8, rnd.choice([1, 1.4, 2]), "#fff",
                     f'opacity="{rnd.uniform(0.4, 0.9):.2f}"')
    elif mode == "morning":
        s.rect(x, y, w, h, s.lin([(0, "#f2c7a5"), (0.6, "#f8dfb5"), (1, "#fbecc7")]))
    else:
        s.rect(x, y, w, h, s.lin([(0, "#8fc6df"), (0.7, "#cbe6ee"), (1, "#eef3e6")]))


def moon(s, cx, cy, r):
    glow(s, cx, cy, r * 4.5, "#c8d4ff", 0.35)
    s.circle(cx, cy, r, MOON)
    s.circle(cx + r * 0.3, cy - r * 0.2, r * 0.22, "#e4dcb8", 'opacity="0.7"')
    s.circle(cx - r * 0.35, cy + r * 0.3, r * 0.15, "#e4dcb8", 'opacity="0.6"')


def window(s, x, y, w, h, mode, curtain=ROSE, arched=False):
    """A sash window with its sky; returns the glass rectangle."""
    frame = shade(CREAM, -0.1)
    s.rect(x - 18, y - 18, w + 36, h + 36, frame, 'rx="6"')
    s.rect(x - 18, y - 18, w + 36, h + 36, "none", f'stroke="{shade(frame, -0.35)}" stroke-width="3" rx="6"')
    s.add(f'<clipPath id="win{x:.0f}_{y:.0f}"><rect x="{x}" y="{y}" width="{w}" height="{h}"/></clipPath>')
    s.add(f'<g clip-path="url(#win{x:.0f}_{y:.0f})">')
    sky(s, x, y, w, h, mode)
    if mode == "night":
        moon(s, x + w * 0.68, y + h * 0.26, min(w, h) * 0.11)
    elif mode == "morning":
        glow(s, x + w * 0.3, y + h * 0.7, w * 0.8, "#fff2c8", 0.9)
        s.circle(x + w * 0.3, y + h * 0.72, min(w, h) * 0.1, "#fff6dc")
    else:
        cloud(s, x + w * 0.3, y + h * 0.3, w * 0.2)
        cloud(s, x + w * 0.8, y + h * 0.5, w * 0.14)
    # distant trees on the sill line
    tree_col = "#1d2a3c" if mode == "night" else "#6d8a62"
    for i in range(6):
        tx = x + (i + 0.3) * w / 5
        s.ellipse(tx, y + h * 0.95, w * 0.14, h * 0.16, tree_col)
    s.add("</g>")
    s.rect(x + w / 2 - 5, y, 10, h, frame)
    s.rect(x, y + h / 2 - 5, w, 10, frame)
    s.rect(x - 30, y + h + 10, w + 60, 18, shade(frame, -0.15), 'rx="4"')
    if curtain:
        drape(s, x - 60, y - 50, w * 0.34 + 40, h + 140, curtain, "left")
        drape(s, x + w + 60 - (w * 0.34 + 40), y - 50, w * 0.34 + 40, h + 140, curtain, "right")
        s.rect(x - 80, y - 62, w + 160, 12, BRASS, 'rx="6"')
    return (x, y, w, h)


def drape(s, x, y, w, h, color, side):
    fold = s.lin([(0, shade(color, -0.25)), (0.3, color), (0.6, shade(color, -0.15)), (1, shade(color, 0.1))], 0, 0, 1, 0)
    if side == "left":
        d = f"M{x} {y} L{x + w} {y} C{x + w * 0.6} {y + h * 0.4} {x + w * 0.45} {y + h * 0.55} {x + w * 0.5} {y + h} L{x} {y + h} Z"
        tie = (x + w * 0.48, y + h * 0.55)
    else:
        d = f"M{x} {y} L{x + w} {y} L{x + w} {y + h} L{x + w * 0.5} {y + h} C{x + w * 0.55} {y + h * 0.55} {x + w * 0.4} {y + h * 0.4} {x} {y} Z"
        tie = (x + w * 0.52, y + h * 0.55)
    s.path(d, fold)
    s.ellipse(tie[0], tie[1], 16, 8, BRASS)


def cloud(s, cx, cy, r):
    for dx, dy, k in ((0, 0, 1), (-0.9, 0.25, 0.7), (0.9, 0.25, 0.75), (0.4, -0.35, 0.7)):
        s.circle(cx + dx * r, cy + dy * r, r * k, "#ffffff", 'opacity="0.85"')


def moonbeam(s, top, bottom, opacity=0.16):
    (x0, y0, x1, y1), (x2, y2, x3, y3) = top, bottom
    s.poly([(x0, y0), (x1, y1), (x3, y3), (x2, y2)],
           s.lin([(0, "#c9d6ff", opacity), (1, "#c9d6ff", 0)]))


def frame_picture(s, x, y, w, h, inner):
    s.rect(x - 12, y - 12, w + 24, h + 24, BRASS, 'rx="3"')
    s.rect(x - 6, y - 6, w + 12, h + 12, shade(BRASS, -0.3))
    s.rect(x, y, w, h, inner)


def portrait(s, x, y, w, h):
    """A young woman with the heroine's long brown hair and green eyes, painted in oils."""
    frame_picture(s, x, y, w, h, s.lin([(0, "#4a3a48"), (1, "#22181f")]))
    cx, fy, fw, fh = x + w / 2, y + h * 0.42, w * 0.2, h * 0.17
    hair = "#5c3a33"
    # hair falling behind the shoulders
    s.path(f"M{cx - fw * 1.35} {fy} C{cx - fw * 1.5} {fy - fh * 1.7} {cx + fw * 1.5} {fy - fh * 1.7} {cx + fw * 1.35} {fy} "
           f"L{cx + fw * 1.5} {y + h * 0.82} L{cx - fw * 1.5} {y + h * 0.82} Z", hair)
    s.path(f"M{x + w * 0.18} {y + h} C{x + w * 0.2} {y + h * 0.64} {x + w * 0.8} {y + h * 0.64} {x + w * 0.82} {y + h} Z", "#c8453f")
    s.rect(cx - fw * 0.32, fy + fh * 0.8, fw * 0.64, fh * 0.7, "#f0cfbd")
    s.ellipse(cx, fy, fw, fh, "#f5d7c5")
    # fringe
    s.path(f"M{cx - fw * 1.05} {fy - fh * 0.1} C{cx - fw * 1.1} {fy - fh * 1.25} {cx + fw * 1.1} {fy - fh * 1.25} {cx + fw * 1.05} {fy - fh * 0.1} "
           f"C{cx + fw * 0.7} {fy - fh * 0.75} {cx - fw * 0.2} {fy - fh * 0.8} {cx - fw * 1.05} {fy - fh * 0.1} Z", hair)
    # eyes, brows, nose, mouth and a little blush
    for side in (-1, 1):
        ex = cx + side * fw * 0.42
        s.ellipse(ex, fy + fh * 0.05, fw * 0.2, fh * 0.13, "#fffaf5")
        s.circle(ex, fy + fh * 0.07, fw * 0.12, "#4f8c6e")
        s.circle(ex, fy + fh * 0.07, fw * 0.055, "#2a2230")
        s.add(f'<path d="M{ex - fw * 0.22} {fy - fh * 0.22} Q{ex} {fy - fh * 0.34} {ex + fw * 0.22} {fy - fh * 0.22}" '
              f'stroke="#3b2420" stroke-width="{max(1.5, w * 0.012):.1f}" fill="none" stroke-linecap="round"/>')
        s.circle(cx + side * fw * 0.55, fy + fh * 0.42, fw * 0.14, "#f2878a", 'opacity="0.35"')
    s.add(f'<path d="M{cx} {fy + fh * 0.12} L{cx - fw * 0.06} {fy + fh * 0.38} L{cx + fw * 0.06} {fy + fh * 0.4}" '
          f'stroke="#c99a86" stroke-width="{max(1.2, w * 0.01):.1f}" fill="none"/>')
    s.add(f'<path d="M{cx - fw * 0.28} {fy + fh * 0.58} Q{cx} {fy + fh * 0.74} {cx + fw * 0.28} {fy + fh * 0.58}" '
          f'stroke="#c9676a" stroke-width="{max(1.6, w * 0.016):.1f}" fill="none" stroke-linecap="round"/>')
    # varnish sheen
    s.rect(x, y, w, h, s.lin([(0, "#fff6dc", 0.12), (0.5, "#fff6dc", 0), (1, "#000", 0.15)], 0, 0, 1, 1))


def clock(s, cx, top, scale=1.0):
    w, h = 90 * scale, 330 * scale
    s.rect(cx - w / 2, top, w, h, s.lin([(0, WOOD_LIGHT), (1, WOOD_DARK)], 0, 0, 1, 0), 'rx="8"')
    s.circle(cx, top + 55 * scale, 34 * scale, CREAM, f'stroke="{BRASS}" stroke-width="{5 * scale}"')
    s.add(f'<path d="M{cx} {top + 55 * scale} L{cx} {top + 32 * scale} M{cx} {top + 55 * scale} L{cx + 16 * scale} {top + 62 * scale}" '
          f'stroke="{INK}" stroke-width="{3 * scale}" stroke-linecap="round"/>')
    s.rect(cx - w * 0.3, top + 110 * scale, w * 0.6, 170 * scale, shade(WOOD_DARK, -0.2), 'rx="30"')
    s.add(f'<line x1="{cx}" y1="{top + 115 * scale}" x2="{cx + 8 * scale}" y2="{top + 240 * scale}" stroke="{BRASS}" stroke-width="{3 * scale}"/>')
    s.circle(cx + 8 * scale, top + 245 * scale, 14 * scale, BRASS)


def plant(s, cx, base, scale=1.0):
    s.path(f"M{cx - 34 * scale} {base - 70 * scale} L{cx + 34 * scale} {base - 70 * scale} L{cx + 26 * scale} {base} L{cx - 26 * scale} {base} Z", "#b0674a")
    for a in range(-60, 61, 20):
        r = math.radians(a - 90)
        ex, ey = cx + math.cos(r) * 110 * scale, base - 70 * scale + math.sin(r) * 120 * scale
        s.add(f'<path d="M{cx} {base - 70 * scale} Q{(cx + ex) / 2 + 20 * scale} {(base - 70 * scale + ey) / 2} {ex} {ey}" '
              f'stroke="{SAGE}" stroke-width="{14 * scale}" fill="none" stroke-linecap="round"/>')


def shelf_books(s, x, y, w, rnd):
    xx = x
    colors = [ROSE, TEAL, PLUM, SAGE, BRASS, "#8a4b3a", "#4e5a7a"]
    while xx < x + w - 16:
        bw = rnd.uniform(12, 24)
        bh = rnd.uniform(50, 78)
        s.rect(xx, y - bh, bw, bh, rnd.choice(colors), 'rx="2"')
        s.rect(xx + 2, y - bh + 10, bw - 4, 3, CREAM, 'opacity="0.5"')
        xx += bw + rnd.uniform(1, 4)
    s.rect(x - 10, y, w + 20, 12, WOOD_DARK)


def wall_lamp(s, cx, cy, lit):
    s.rect(cx - 4, cy, 8, 40, BRASS)
    s.path(f"M{cx - 36} {cy} L{cx + 36} {cy} L{cx + 22} {cy - 46} L{cx - 22} {cy - 46} Z", "#e9cf9c" if lit else "#d9c29a")


def lights(s, spots):
    for cx, cy, r in spots:
        glow(s, cx, cy, r, LAMP, 0.55)


def handwriting(s, x, y, w, lines, line_h, color, seed, size=14, width=2.4, ragged=0.2):
    """Joined-up handwriting: words of looping strokes, a line of them per row."""
    rnd = random.Random(seed)
    for row in range(lines):
        yy = y + row * line_h
        xx = x
        end = x + w * (1 - rnd.uniform(0, ragged) if row < lines - 1 else rnd.uniform(0.35, 0.7))
        while xx < end - size:
            letters = rnd.randint(2, 7)
            d = f"M{xx:.1f} {yy:.1f}"
            for _ in range(letters):
                step = size * rnd.uniform(0.55, 0.8)
                tall = size * (rnd.choice((0.7, 0.8, 1.6, 0.9)) if rnd.random() < 0.8 else -0.9)
                d += (f" C{xx + step * 0.1:.1f} {yy - tall:.1f} {xx + step * 0.6:.1f} {yy - tall:.1f}"
                      f" {xx + step * 0.45:.1f} {yy:.1f} S{xx + step * 0.9:.1f} {yy + size * 0.05:.1f} {xx + step:.1f} {yy:.1f}")
                xx += step
                if xx > end:
                    break
            s.add(f'<path d="{d}" stroke="{color}" stroke-width="{width}" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
            xx += size * rnd.uniform(0.6, 1.0)


def brass_key(s, x, y, scale=1.0, angle=0):
    """A brass key lying with its bow at (x, y), its bit to the right."""
    k = scale
    s.add(f'<g transform="translate({x:.1f} {y:.1f}) rotate({angle}) scale({k})">')
    s.circle(0, 0, 60, s.rad([(0, "#fff2c0", 0.5), (1, "#fff2c0", 0)]))
    s.circle(0, 0, 30, "none", f'stroke="{shade(BRASS, -0.35)}" stroke-width="14"')
    s.circle(0, 0, 30, "none", f'stroke="{BRASS}" stroke-width="10"')
    s.circle(0, 0, 12, "none", f'stroke="{shade(BRASS, 0.3)}" stroke-width="4"')
    s.rect(28, -7, 150, 14, BRASS, f'rx="5" stroke="{shade(BRASS, -0.35)}" stroke-width="2"')
    s.rect(40, -5, 20, 10, shade(BRASS, -0.2), 'rx="3"')
    s.path("M140 7 L140 34 L152 34 L152 22 L162 22 L162 34 L176 34 L176 7 Z", BRASS,
           f'stroke="{shade(BRASS, -0.35)}" stroke-width="2"')
    s.add('<path d="M-20 -18 Q-4 -30 14 -24" stroke="#fff6d6" stroke-width="4" fill="none" opacity="0.8"/>')
    s.rect(36, -5, 130, 3, "#fff6d6", 'opacity="0.6" rx="1"')
    s.add("</g>")


def teacup(s, cx, base, scale=1.0, color=CREAM, steam=False):
    k = scale
    s.ellipse(cx, base, 58 * k, 14 * k, shade(color, -0.15))
    s.ellipse(cx, base - 3 * k, 50 * k, 10 * k, color)
    s.path(f"M{cx - 34 * k} {base - 46 * k} L{cx + 34 * k} {base - 46 * k} C{cx + 32 * k} {base - 14 * k} {cx + 20 * k} {base - 6 * k} {cx} {base - 6 * k} "
           f"C{cx - 20 * k} {base - 6 * k} {cx - 32 * k} {base - 14 * k} {cx - 34 * k} {base - 46 * k} Z", color,
           f'stroke="{shade(color, -0.3)}" stroke-width="{2 * k:.1f}"')
    s.ellipse(cx, base - 46 * k, 34 * k, 8 * k, "#6b3a22")
    s.path(f"M{cx + 32 * k} {base - 38 * k} C{cx + 56 * k} {base - 40 * k} {cx + 54 * k} {base - 16 * k} {cx + 26 * k} {base - 18 * k}", "none",
           f'stroke="{color}" stroke-width="{6 * k:.1f}"')
    s.rect(cx - 30 * k, base - 36 * k, 60 * k, 5 * k, ROSE, 'opacity="0.7"')
    if steam:
        for dx in (-12, 10):
            s.add(f'<path d="M{cx + dx * k} {base - 56 * k} C{cx + (dx - 14) * k} {base - 80 * k} {cx + (dx + 14) * k} {base - 96 * k} {cx + dx * k} {base - 124 * k}" '
                  f'stroke="#ffffff" stroke-width="{5 * k:.1f}" fill="none" opacity="0.45" stroke-linecap="round"/>')


def apple_pie(s, cx, cy, scale=1.0):
    k = scale
    s.ellipse(cx, cy + 16 * k, 120 * k, 30 * k, "#e9e4d4")
    s.ellipse(cx, cy + 6 * k, 100 * k, 30 * k, "#b8703f")
    s.ellipse(cx, cy, 96 * k, 28 * k, "#e0a45e")
    for i in range(-3, 4):
        s.add(f'<line x1="{cx + i * 24 * k - 20 * k:.1f}" y1="{cy - 24 * k:.1f}" x2="{cx + i * 24 * k + 20 * k:.1f}" y2="{cy + 24 * k:.1f}" '
              f'stroke="#c98545" stroke-width="{7 * k:.1f}" opacity="0.9"/>')
    s.ellipse(cx, cy, 96 * k, 28 * k, "none", f'stroke="#c98545" stroke-width="{10 * k:.1f}"')
    s.ellipse(cx - 30 * k, cy - 8 * k, 26 * k, 6 * k, "#f6d8a0", 'opacity="0.6"')
    for dx in (-30, 0, 28):
        s.add(f'<path d="M{cx + dx * k} {cy - 30 * k} C{cx + (dx - 12) * k} {cy - 52 * k} {cx + (dx + 12) * k} {cy - 64 * k} {cx + dx * k} {cy - 88 * k}" '
              f'stroke="#ffffff" stroke-width="{5 * k:.1f}" fill="none" opacity="0.4" stroke-linecap="round"/>')


def wax_seal(s, cx, cy, r):
    pts = []
    for i in range(14):
        a = 2 * math.pi * i / 14
        rr = r * (1.0 if i % 2 else 0.86)
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    s.poly(pts, "#8e1f24")
    s.circle(cx, cy, r * 0.72, "#a8282e")
    s.circle(cx, cy, r * 0.56, "none", 'stroke="#6e1419" stroke-width="3"')
    # Grandma's mark: a linden leaf
    s.path(f"M{cx} {cy - r * 0.42} C{cx + r * 0.42} {cy - r * 0.2} {cx + r * 0.3} {cy + r * 0.3} {cx} {cy + r * 0.4} "
           f"C{cx - r * 0.3} {cy + r * 0.3} {cx - r * 0.42} {cy - r * 0.2} {cx} {cy - r * 0.42} Z", "#6e1419")
    s.circle(cx - r * 0.3, cy - r * 0.35, r * 0.14, "#e06a6a", 'opacity="0.5"')


# ---------------------------------------------------------------- pictures

def house(mode):
    s = Svg(W, H)
    night = mode == "night"
    sky(s, 0, 0, W, H, mode)
    if night:
        moon(s, 560, 200, 46)
    else:
        glow(s, 600, 160, 320, "#fff7d8", 0.8)
        cloud(s, 170, 210, 60)
        cloud(s, 520, 330, 44)
    # hills and trees behind
    s.path(f"M0 760 C180 690 330 720 460 700 C600 680 660 700 720 690 L720 1280 L0 1280 Z", "#5f7b57")
    for tx, ty, r in ((70, 650, 110), (650, 640, 120), (-10, 780, 120), (720, 760, 110)):
        s.circle(tx, ty, r, "#3d5a45")
        s.circle(tx + r * 0.3, ty - r * 0.4, r * 0.7, "#4a6a50")
    # the house: a tall Victorian with a tower
    body = "#c9a98a"
    trim = CREAM
    roof = "#5a3b3f"
    s.rect(150, 520, 420, 420, s.lin([(0, body), (1, shade(body, -0.15))]))
    s.poly([(120, 530), (360, 330), (600, 530)], roof)
    s.poly([(150, 530), (360, 356), (570, 530)], shade(roof, 0.1))
    s.rect(440, 360, 130, 300, shade(body, -0.05))
    s.poly([(425, 370), (505, 230), (585, 370)], roof)
    s.rect(498, 200, 14, 36, roof)
    # siding lines
    for yy in range(540, 940, 22):
        s.rect(150, yy, 420, 2, shade(body, -0.25), 'opacity="0.5"')
    # windows: by night every one is dark but the attic's round one
    def house_window(x, y, w, h):
        s.rect(x - 8, y - 8, w + 16, h + 16, trim)
        if night:
            s.rect(x, y, w, h, s.lin([(0, "#1c2240"), (1, "#10142a")]))
            s.poly([(x, y + h * 0.6), (x + w * 0.6, y), (x + w * 0.85, y), (x, y + h * 0.85)], "#8fa0d8", 'opacity="0.12"')
        else:
            s.rect(x, y, w, h, s.lin([(0, "#a9d4e4"), (1, "#6f9fb4")]))
            s.poly([(x, y + h * 0.6), (x + w * 0.6, y), (x + w * 0.85, y), (x, y + h * 0.85)], "#ffffff", 'opacity="0.3"')
        s.rect(x + w / 2 - 3, y, 6, h, trim)
        s.rect(x, y + h / 2 - 3, w, 6, trim)
    house_window(470, 420, 70, 110)
    house_window(200, 580, 80, 120)
    house_window(320, 580, 80, 120)
    house_window(460, 580, 80, 120)
    s.circle(360, 460, 30, trim)
    s.circle(360, 460, 22, "#ffd98c" if night else "#8fbccd")
    # porch
    s.rect(130, 760, 460, 24, trim)
    s.rect(150, 784, 420, 160, shade(body, -0.2))
    for px in range(150, 580, 70):
        s.rect(px, 784, 12, 160, trim)
    s.rect(300, 800, 110, 144, WOOD_DARK, 'rx="4"')
    s.rect(312, 812, 86, 60, "#1c2240" if night else shade(WOOD_DARK, 0.2), 'rx="3"')
    s.circle(392, 880, 5, BRASS)
    s.rect(130, 930, 460, 22, shade(trim, -0.2))
    # path and fence
    s.poly([(310, 952), (410, 952), (520, 1280), (200, 1280)], "#c7b08c")
    for fx in range(-10, 740, 44):
        if 190 < fx < 500:
            continue
        s.poly([(fx, 1010), (fx + 14, 990), (fx + 28, 1010), (fx + 28, 1120), (fx, 1120)], "#efe6d6")
    s.rect(0, 1030, 200, 10, "#efe6d6")
    s.rect(520, 1030, 200, 10, "#efe6d6")
    # foreground bushes
    for bx, by, r in ((40, 1180, 120), (680, 1190, 130), (160, 1260, 90), (580, 1270, 100)):
        s.circle(bx, by, r, "#3f5f3f")
        s.circle(bx + 30, by - 40, r * 0.6, "#527550")
    if night:
        night_tint(s, 0.6)
        s.circle(360, 460, 22, s.rad([(0, "#fff0c0"), (1, "#f0a85a")]))
        s.rect(357, 438, 6, 44, trim, 'opacity="0.8"')
        s.rect(338, 457, 44, 6, trim, 'opacity="0.8"')
        glow(s, 360, 460, 150, LAMP, 0.6)
        moon(s, 560, 200, 46)
    vignette(s, 0.45)
    return s


def stair(mode):
    s = Svg(W, H)
    night = mode == "night"
    wallpaper(s, 0, 0, W, H, "#7d5a5f", "#e2c7a8", "#5a3c44")
    window(s, 440, 150, 200, 380, mode, curtain=None)
    portrait(s, 90, 210, 170, 220)
    # the staircase rises from the lower left to the upper right
    steps = 11
    for i in range(steps):
        x = -40 + i * 62
        y = 1180 - i * 56
        s.rect(x, y, 900, 56, shade(WOOD, -0.05 - (i % 2) * 0.05))
        s.rect(x, y, 900, 9, shade(WOOD_LIGHT, 0.1))
    s.rect(0, 1180, W, 100, shade(WOOD, -0.4))
    # banister
    s.add(f'<line x1="-20" y1="1020" x2="700" y2="470" stroke="{WOOD_DARK}" stroke-width="26" stroke-linecap="round"/>')
    s.add(f'<line x1="-20" y1="1012" x2="700" y2="462" stroke="{WOOD_LIGHT}" stroke-width="6" stroke-linecap="round" opacity="0.6"/>')
    for i in range(12):
        x = 20 + i * 58
        ytop = 990 - i * 44.3
        ybot = 1180 - (i) * 53
        s.rect(x, ytop, 12, ybot - ytop, WOOD_DARK)
    s.rect(0, 960, 44, 240, WOOD_DARK)
    s.circle(22, 955, 28, WOOD_LIGHT)
    if night:
        night_tint(s, 0.55)
        moonbeam(s, (440, 150, 640, 150), (120, 1280, 720, 1280), 0.2)
        moon(s, 576, 250, 22)
        wall_lamp(s, 330, 560, True)
        glow(s, 330, 530, 260, LAMP, 0.5)
        vignette(s, 0.6)
    else:
        wall_lamp(s, 330, 560, False)
        s.poly([(440, 530), (640, 530), (720, 1280), (200, 1280)], s.lin([(0, "#fff6d8", 0.3), (1, "#fff6d8", 0)]))
        glow(s, 540, 340, 420, "#fff8dd", 0.4)
        vignette(s, 0.4)
    return s


def attic():
    s = Svg(W, H)
    s.rect(0, 0, W, H, s.lin([(0, "#5b4032"), (1, "#3a281f")]))
    # sloped roof boards converge to the ridge
    for i in range(-8, 9):
        x = 360 + i * 90
        s.add(f'<line x1="360" y1="-200" x2="{x * 1.8 - 288}" y2="1280" stroke="{shade(WOOD_DARK, -0.2)}" stroke-width="10" opacity="0.55"/>')
    s.poly([(0, 0), (250, 0), (0, 420)], shade(WOOD_DARK, -0.25))
    s.poly([(720, 0), (470, 0), (720, 420)], shade(WOOD_DARK, -0.25))
    # round window
    s.circle(360, 260, 130, shade(CREAM, -0.25))
    s.add('<clipPath id="round"><circle cx="360" cy="260" r="112"/></clipPath><g clip-path="url(#round)">')
    sky(s, 248, 148, 224, 224, "night")
    moon(s, 400, 220, 26)
    s.add("</g>")
    s.rect(355, 148, 10, 224, shade(CREAM, -0.25))
    s.rect(248, 255, 224, 10, shade(CREAM, -0.25))
    # crossbeam
    s.rect(0, 470, W, 46, WOOD)
    s.rect(0, 470, W, 8, WOOD_LIGHT)
    floor(s, 0, 930, W, 350, "#5e4030")
    # trunk on the left
    s.rect(20, 860, 230, 150, s.lin([(0, "#7b4b2e"), (1, "#4c2c1b")]), 'rx="10"')
    s.path("M20 880 C20 800 250 800 250 880 Z", "#6a3f27")
    for bx in (60, 200):
        s.rect(bx, 820, 16, 190, BRASS)
    s.rect(120, 900, 30, 34, BRASS, 'rx="4"')
    # boxes and a covered mirror on the right
    s.rect(500, 880, 180, 130, "#a9835b")
    s.rect(500, 880, 180, 16, "#8f6c48")
    s.rect(540, 780, 130, 100, "#b99468")
    s.rect(598, 780, 14, 100, "#d9c39c", 'opacity="0.6"')
    s.add('<g transform="rotate(4 615 660)">')
    portrait(s, 548, 548, 134, 176)
    s.add("</g>")
    s.path("M520 760 C560 742 660 744 700 768 L700 782 L520 782 Z", "#d8d0c0", 'opacity="0.9"')
    # hanging bulb
    s.add('<line x1="150" y1="516" x2="150" y2="640" stroke="#2a1c18" stroke-width="3"/>')
    s.circle(150, 656, 18, "#ffe3a0")
    night_tint(s, 0.45)
    moonbeam(s, (262, 330, 458, 330), (180, 1280, 640, 1280), 0.22)
    moon(s, 400, 220, 26)
    glow(s, 150, 656, 330, LAMP, 0.55)
    s.circle(150, 656, 14, "#fff2cc")
    vignette(s, 0.6)
    return s


def kitchen(mode, width=WIDE):
    s = Svg(width, H)
    night = mode == "night"
    wallpaper(s, 0, 0, width, 820, "#c9c19a", "#8a9a70", "#a89f78")
    # tiles behind the counter
    tile = '<rect width="48" height="48" fill="#e9e4d4"/><rect width="48" height="48" fill="none" stroke="#b9b29c" stroke-width="2"/>'
    s.rect(0, 520, width, 300, s.pattern(48, 48, tile))
    floor_tile = '<rect width="96" height="96" fill="#c6b79b"/><rect width="48" height="48" fill="#8d6e5a"/><rect x="48" y="48" width="48" height="48" fill="#8d6e5a"/>'
    s.rect(0, 940, width, 340, s.pattern(96, 96, floor_tile))
    s.rect(0, 940, width, 340, s.lin([(0, "#000", 0.0), (1, "#000", 0.35)]))
    # upper cabinets
    for cx in range(40, width - 100, 200):
        if width / 2 - 260 < cx < width / 2 + 140:
            continue
        s.rect(cx, 120, 180, 260, SAGE, 'rx="6"')
        s.rect(cx + 14, 134, 152, 232, shade(SAGE, 0.1), 'rx="4"')
        s.circle(cx + 150, 260, 7, BRASS)
    # window in the middle
    window(s, width / 2 - 190, 140, 380, 330, mode, curtain="#d7b06a")
    # counter and lower cabinets
    s.rect(0, 800, width, 30, "#d9cfb8")
    s.rect(0, 830, width, 140, shade(SAGE, -0.1))
    for cx in range(20, width, 160):
        s.rect(cx, 845, 140, 110, shade(SAGE, -0.02), 'rx="4"')
        s.rect(cx + 60, 870, 22, 6, BRASS, 'rx="3"')
    # stove on the right third
    sx = width * 0.74
    s.rect(sx, 640, 220, 330, "#3b3a3f", 'rx="8"')
    s.rect(sx + 16, 720, 188, 150, "#1f1e23", 'rx="6"')
    s.rect(sx + 40, 740, 140, 80, "#ffb25a" if night else "#4a3f3a", 'rx="4" opacity="0.8"')
    s.rect(sx - 10, 630, 240, 22, "#56545c", 'rx="4"')
    s.ellipse(sx + 70, 610, 50, 18, "#6d6b74")
    s.rect(sx + 30, 560, 80, 50, "#8a4b3a", 'rx="10"')
    # kettle and jars on the left third
    jx = width * 0.16
    for i, col in enumerate((ROSE, BRASS, TEAL)):
        s.rect(jx + i * 70, 720, 54, 80, col, 'rx="10" opacity="0.9"')
        s.rect(jx + i * 70 + 6, 708, 42, 16, shade(col, -0.3), 'rx="4"')
    # hanging lamps and copper pans
    for lx in (width * 0.3, width * 0.7):
        s.add(f'<line x1="{lx}" y1="0" x2="{lx}" y2="90" stroke="{INK}" stroke-width="4"/>')
        s.path(f"M{lx - 60} 150 C{lx - 60} 80 {lx + 60} 80 {lx + 60} 150 Z", "#2f5355")
    for i in range(4):
        px = width * 0.05 + i * 60
        s.circle(px, 470, 26 + i * 3, "#b8703f")
        s.rect(px - 4, 400, 8, 50, "#8a4b2a")
    # table in front
    s.rect(width / 2 - 330, 1080, 660, 30, WOOD_LIGHT, 'rx="6"')
    s.rect(width / 2 - 300, 1110, 24, 170, WOOD)
    s.rect(width / 2 + 276, 1110, 24, 170, WOOD)
    if night:
        teacup(s, width / 2 - 225, 806, 0.75, CREAM, steam=True)
        brass_key(s, width / 2 - 178, 814, 0.3, -6)
        teacup(s, width / 2 - 140, 806, 0.75, "#dfe8ea", steam=True)
    else:
        s.ellipse(width / 2 - 375, 812, 110, 12, "#000", 'opacity="0.15"')
        apple_pie(s, width / 2 - 375, 790, 0.8)
    if night:
        night_tint(s, 0.55)
        moonbeam(s, (width / 2 - 190, 470, width / 2 + 190, 470), (width / 2 - 420, 1280, width / 2 + 260, 1280), 0.16)
        moon(s, width / 2 + 68, 226, 36)
        for lx in (width * 0.3, width * 0.7):
            glow(s, lx, 170, 300, LAMP, 0.55)
            s.ellipse(lx, 152, 40, 8, "#fff2cc")
        glow(s, sx + 110, 780, 160, "#ff9a4a", 0.45)
    else:
        glow(s, width / 2, 320, 520, "#fff8dd", 0.45)
        s.poly([(width / 2 - 190, 470), (width / 2 + 190, 470), (width / 2 + 420, 1280), (width / 2 - 120, 1280)],
               s.lin([(0, "#fff6d8", 0.25), (1, "#fff6d8", 0)]))
    vignette(s, 0.45)
    return s


def bedroom(mode, width=WIDE):
    s = Svg(width, H)
    night = mode == "night"
    wallpaper(s, 0, 0, width, 760, "#b98f9a", "#f1d9c7", "#8a6470")
    wainscot(s, 0, 760, width, 200, "#7a5a4e")
    floor(s, 0, 960, width, 320, WOOD)
    rug(s, width / 2, 1150, 420, 90, PLUM)
    # window on the left third
    window(s, width * 0.14, 170, 260, 420, "night" if night else "morning", curtain=TEAL)
    # wardrobe far right, mirror and dresser on the far left
    wx = width - 200
    s.rect(wx, 320, 180, 680, s.lin([(0, WOOD_LIGHT), (1, WOOD_DARK)], 0, 0, 1, 0), 'rx="8"')
    s.rect(wx + 14, 340, 72, 630, shade(WOOD, 0.05), 'rx="4"')
    s.rect(wx + 94, 340, 72, 630, shade(WOOD, 0.05), 'rx="4"')
    s.circle(wx + 80, 660, 7, BRASS)
    s.circle(wx + 100, 660, 7, BRASS)
    s.rect(30, 820, 200, 200, WOOD, 'rx="6"')
    s.ellipse(130, 640, 70, 120, BRASS)
    s.ellipse(130, 640, 58, 106, "#cfd8dc" if not night else "#6f7a98")
    # bed on the right third
    bx = width * 0.6
    s.rect(bx, 640, 40, 420, WOOD_DARK, 'rx="10"')
    s.path(f"M{bx} 660 C{bx + 60} 560 {bx + 260} 560 {bx + 320} 640 L{bx + 320} 680 L{bx} 680 Z", WOOD)
    s.rect(bx + 30, 820, 520, 150, "#f4ece0", 'rx="14"')
    s.rect(bx + 30, 860, 520, 170, s.lin([(0, ROSE), (1, shade(ROSE, -0.25))]), 'rx="16"')
    s.path(f"M{bx + 30} 880 C{bx + 200} 850 {bx + 380} 900 {bx + 550} 870", "none", f'stroke="{shade(ROSE, 0.2)}" stroke-width="6"')
    s.ellipse(bx + 130, 810, 95, 40, "#fffaf2")
    s.ellipse(bx + 300, 815, 95, 40, "#f7efe4")
    # nightstand with a lamp
    nx = bx - 170
    s.rect(nx, 860, 140, 170, WOOD, 'rx="6"')
    s.rect(nx + 12, 900, 116, 50, shade(WOOD, -0.15), 'rx="4"')
    s.circle(nx + 70, 925, 6, BRASS)
    s.rect(nx + 62, 760, 16, 100, BRASS)
    s.path(f"M{nx + 20} 770 L{nx + 120} 770 L{nx + 100} 700 L{nx + 40} 700 Z", "#f0d9a8")
    portrait(s, width / 2 - 70, 240, 140, 180)
    if night:
        night_tint(s, 0.6)
        moonbeam(s, (width * 0.14, 590, width * 0.14 + 260, 590), (width * 0.22, 1280, width * 0.62, 1280), 0.2)
        moon(s, width * 0.14 + 177, 280, 28)
        glow(s, nx + 70, 740, 280, LAMP, 0.6)
        s.path(f"M{nx + 20} 770 L{nx + 120} 770 L{nx + 100} 700 L{nx + 40} 700 Z", "#ffe4a8", 'opacity="0.8"')
    else:
        glow(s, width * 0.14 + 130, 420, 560, "#fff0c8", 0.55)
        s.poly([(width * 0.14, 590), (width * 0.14 + 260, 590), (width * 0.62, 1280), (width * 0.2, 1280)],
               s.lin([(0, "#fff2cc", 0.3), (1, "#fff2cc", 0)]))
    vignette(s, 0.5)
    return s


def livingroom(mode):
    s = Svg(W, H)
    night = mode == "night"
    wallpaper(s, 0, 0, W, 800, "#6f4e57", "#d9b98f", "#4f3540")
    wainscot(s, 0, 800, W, 160, WOOD_DARK)
    floor(s, 0, 960, W, 320, WOOD)
    rug(s, 360, 1150, 360, 90, "#8a3e3e")
    window(s, 470, 170, 190, 360, mode, curtain="#7a2e3a")
    portrait(s, 80, 190, 150, 190)
    # fireplace on the left
    s.rect(20, 600, 300, 380, "#8b6f62")
    s.rect(0, 580, 340, 34, "#6f564b")
    s.rect(70, 720, 200, 260, "#2a1a16", 'rx="90" ry="90"')
    s.rect(70, 820, 200, 160, "#2a1a16")
    s.path("M110 960 C120 880 150 900 160 840 C180 900 200 860 215 800 C235 880 250 900 235 960 Z", "#ff9a3c")
    s.path("M140 960 C150 910 170 920 175 880 C190 920 205 915 205 960 Z", "#ffd36a")
    s.rect(90, 955, 160, 18, "#3a2418", 'rx="6"')
    # mantel things
    s.rect(60, 530, 28, 50, CREAM)
    s.rect(260, 520, 28, 60, CREAM)
    s.circle(170, 540, 36, BRASS)
    s.circle(170, 540, 28, CREAM)
    # armchair on the right, clock
    s.path("M430 1060 L430 860 C430 780 640 780 640 860 L640 1060 Z", "#3f6466")
    s.rect(400, 930, 270, 110, "#345456", 'rx="30"')
    s.rect(410, 1040, 20, 50, WOOD_DARK)
    s.rect(640, 1040, 20, 50, WOOD_DARK)
    clock(s, 670, 600, 0.9)
    if night:
        night_tint(s, 0.55)
        moonbeam(s, (470, 530, 660, 530), (430, 1280, 720, 1280), 0.16)
        moon(s, 600, 250, 24)
        glow(s, 170, 880, 380, "#ff9a4a", 0.6)
        s.path("M110 960 C120 880 150 900 160 840 C180 900 200 860 215 800 C235 880 250 900 235 960 Z", "#ff9a3c", 'opacity="0.9"')
        s.path("M140 960 C150 910 170 920 175 880 C190 920 205 915 205 960 Z", "#ffe08a")
        vignette(s, 0.6)
    else:
        # by day the fire is down to embers and the window does the lighting
        s.rect(70, 720, 200, 260, "#2a1a16", 'rx="90" ry="90"')
        s.rect(70, 820, 200, 160, "#2a1a16")
        s.rect(90, 940, 160, 30, "#3a2418", 'rx="8"')
        for ex in (120, 160, 205):
            s.circle(ex, 945, 9, "#d2603a", 'opacity="0.8"')
        glow(s, 565, 350, 460, "#fff8dd", 0.45)
        s.poly([(470, 530), (660, 530), (720, 1280), (300, 1280)], s.lin([(0, "#fff6d8", 0.28), (1, "#fff6d8", 0)]))
        vignette(s, 0.4)
    return s


def wardrobe_inside():
    s = Svg(W, H)
    s.rect(0, 0, W, H, s.lin([(0, "#6d4a3a"), (1, "#3f2a20")]))
    # shelves of hat boxes at the top
    for y in (150, 330):
        s.rect(0, y, W, 18, WOOD_LIGHT)
    rnd = random.Random(3)
    for i, x in enumerate(range(30, W, 140)):
        col = [ROSE, TEAL, CREAM, PLUM, SAGE][i % 5]
        s.rect(x, 60, 110, 90, col, 'rx="8"')
        s.rect(x, 60, 110, 18, shade(col, -0.2), 'rx="6"')
        s.rect(x + 10, 250, 90, 80, [CREAM, BRASS, ROSE, TEAL, PLUM][i % 5], 'rx="6"')
    # the rail with dresses on both sides, leaving the middle open
    s.rect(0, 430, W, 12, BRASS, 'rx="6"')
    dresses = [(40, ROSE), (140, TEAL), (230, PLUM), (500, "#c98d4a"), (590, SAGE), (680, "#8a3e3e")]
    for x, col in dresses:
        s.path(f"M{x} 436 Q{x + 12} 420 {x + 20} 436", "none", f'stroke="{INK}" stroke-width="3"')
        s.path(f"M{x - 40} 470 L{x + 80} 470 L{x + 60} 500 L{x + 110} 900 L{x - 70} 900 L{x - 20} 500 Z", col)
        s.path(f"M{x - 40} 470 L{x + 80} 470 L{x + 60} 500 L{x - 20} 500 Z", shade(col, -0.2))
        s.path(f"M{x + 20} 520 L{x + 20} 880", "none", f'stroke="{shade(col, -0.25)}" stroke-width="4" opacity="0.6"')
    # tall mirror in the middle with a soft reflection
    s.ellipse(360, 700, 130, 280, BRASS)
    s.ellipse(360, 700, 114, 262, s.lin([(0, "#d5dde3"), (1, "#9aa8b4")], 0, 0, 1, 1))
    s.path("M290 520 L330 480 L330 560 L290 600 Z", "#ffffff", 'opacity="0.35"')
    floor(s, 0, 980, W, 300, "#6a4a3a")
    rug(s, 360, 1130, 300, 70, ROSE)
    # shoes and a stool
    for x, col in ((90, "#8a3e3e"), (150, "#2f2f3a"), (560, BRASS), (620, ROSE)):
        s.ellipse(x, 1000, 26, 12, col)
    s.rect(470, 1080, 140, 40, TEAL, 'rx="18"')
    s.rect(484, 1120, 12, 70, WOOD_DARK)
    s.rect(584, 1120, 12, 70, WOOD_DARK)
    glow(s, 360, 200, 520, LAMP, 0.4)
    vignette(s, 0.55)
    return s


def cafe_inside():
    s = Svg(W, H)
    wallpaper(s, 0, 0, W, 780, "#d6b48c", "#8a5a3a", "#b8946c")
    # big shop window on the left with the street
    s.rect(20, 140, 300, 460, "#3a2a24", 'rx="6"')
    s.add('<clipPath id="street"><rect x="36" y="156" width="268" height="428"/></clipPath><g clip-path="url(#street)">')
    sky(s, 36, 156, 268, 428, "day")
    for hx, hh, col in ((40, 240, "#b98a7a"), (120, 300, "#9a8aa0"), (210, 220, "#c9a98a")):
        s.rect(hx, 584 - hh, 80, hh, col)
        for wy in range(int(584 - hh + 20), 570, 50):
            s.rect(hx + 14, wy, 18, 26, "#f3e3c3")
            s.rect(hx + 46, wy, 18, 26, "#f3e3c3")
    s.add("</g>")
    s.rect(168, 156, 6, 428, "#3a2a24")
    s.path("M10 120 L330 120 L310 190 L30 190 Z", "#a8565a")
    for i in range(8):
        s.path(f"M{30 + i * 35} 190 L{47 + i * 35} 190 L{47 + i * 35} 205 Q{38 + i * 35} 218 {30 + i * 35} 205 Z", "#f3e3c3")
    # chalkboard menu on the right
    s.rect(420, 150, 260, 300, WOOD, 'rx="8"')
    s.rect(436, 166, 228, 268, "#2b3a35", 'rx="4"')
    for i in range(6):
        s.rect(460, 200 + i * 38, 120 + (i * 37) % 60, 6, "#e9e4d4", 'opacity="0.7" rx="3"')
        s.circle(630, 203 + i * 38, 5, "#e9e4d4", 'opacity="0.7"')
    s.path("M470 410 C500 390 530 430 560 410", "none", 'stroke="#e9c46a" stroke-width="5"')
    # shelves with cups
    for y in (520, 620):
        s.rect(400, y, 300, 12, WOOD_DARK)
        for i in range(5):
            s.rect(415 + i * 58, y - 36, 34, 36, [CREAM, ROSE, TEAL, CREAM, BRASS][i], 'rx="6"')
    # counter with a pastry case
    s.rect(0, 780, W, 230, s.lin([(0, WOOD_LIGHT), (1, WOOD_DARK)]))
    s.rect(0, 770, W, 24, "#e8dcc4")
    s.rect(380, 660, 320, 120, "#dde9ea", 'opacity="0.55" rx="6"')
    for i in range(4):
        s.ellipse(420 + i * 75, 750, 30, 16, ["#d9a46a", "#e8b9a0", "#c98d4a", "#f0d2a0"][i])
        s.ellipse(420 + i * 75, 742, 22, 10, ["#f6e2c0", "#f4c6cf", "#8a4b3a", "#fff3d6"][i])
    s.rect(60, 700, 150, 70, "#5a5656", 'rx="8"')
    s.rect(90, 650, 60, 52, "#7a7676", 'rx="6"')
    floor_tile = '<rect width="80" height="80" fill="#e8dcc4"/><rect width="40" height="40" fill="#6e4a3a"/><rect x="40" y="40" width="40" height="40" fill="#6e4a3a"/>'
    s.rect(0, 1010, W, 270, s.pattern(80, 80, floor_tile))
    s.rect(0, 1010, W, 270, s.lin([(0, "#000", 0.05), (1, "#000", 0.4)]))
    # small round table and chairs in front
    s.ellipse(560, 1120, 120, 26, "#e8dcc4")
    s.rect(552, 1130, 16, 130, INK)
    s.ellipse(560, 1262, 60, 10, INK)
    s.rect(520, 1080, 26, 34, CREAM, 'rx="5"')
    s.path("M80 1280 L80 1080 C80 1040 180 1040 180 1080 L180 1280", "none", f'stroke="{INK}" stroke-width="10"')
    # pendant lamps
    for lx in (150, 360, 580):
        s.add(f'<line x1="{lx}" y1="0" x2="{lx}" y2="70" stroke="{INK}" stroke-width="3"/>')
        s.path(f"M{lx - 40} 110 L{lx + 40} 110 L{lx + 20} 70 L{lx - 20} 70 Z", BRASS)
        glow(s, lx, 130, 240, LAMP, 0.5)
        s.ellipse(lx, 112, 26, 6, "#fff2cc")
    vignette(s, 0.45)
    return s


def hall_night(width=WIDE, moment="still"):
    """The front hall: the door in the middle, the coat stand and the fire extinguisher on its left,
    the telephone table and the stairs' foot on its right. `moment`: "still", "shadow" (a stranger
    bent over the telephone table), "foam" (the extinguisher emptied over the hall) or "scuffle"
    (the stranger thrown against the wall, the coat stand knocked down) or "knocked" (the same
    wreck, the stranger now on stage himself)."""
    s = Svg(width, H)
    cx = width / 2
    wallpaper(s, 0, 0, width, 800, "#5d6a6e", "#c9b48f", "#465256")
    wainscot(s, 0, 800, width, 170, WOOD_DARK)
    floor(s, 0, 970, width, 310, WOOD)
    rug(s, cx, 1160, 300, 70, "#6e3b4a")
    # the front door, with a fanlight and a letter slot
    s.rect(cx - 170, 330, 340, 660, shade(CREAM, -0.2), 'rx="6"')
    s.rect(cx - 140, 360, 280, 630, s.lin([(0, "#5a2f2b"), (1, "#3a1d1b")], 0, 0, 1, 0), 'rx="4"')
    s.path(f"M{cx - 140} 360 A140 120 0 0 1 {cx + 140} 360 Z", shade(CREAM, -0.2))
    s.path(f"M{cx - 118} 356 A118 98 0 0 1 {cx + 118} 356 Z", "#2a3560")
    for a in range(-60, 61, 30):
        r = math.radians(a - 90)
        s.add(f'<line x1="{cx}" y1="356" x2="{cx + math.cos(r) * 118:.1f}" y2="{356 + math.sin(r) * 98:.1f}" '
              f'stroke="{shade(CREAM, -0.2)}" stroke-width="5"/>')
    for py in (400, 640):
        s.rect(cx - 110, py, 95, 200, "none", f'stroke="{shade("#5a2f2b", -0.35)}" stroke-width="5" rx="4"')
        s.rect(cx + 15, py, 95, 200, "none", f'stroke="{shade("#5a2f2b", -0.35)}" stroke-width="5" rx="4"')
    s.rect(cx - 50, 610, 100, 14, BRASS, 'rx="4"')
    s.circle(cx + 100, 700, 11, BRASS)
    s.rect(cx + 96, 720, 8, 30, BRASS)
    # coat stand with Grandma's coat and hat
    kx = cx - 375
    wrecked = moment in ("scuffle", "knocked")
    if wrecked:
        s.add(f'<g transform="rotate(-62 {kx} 985)">')
    s.rect(kx - 6, 420, 12, 560, WOOD_DARK)
    s.ellipse(kx, 985, 70, 14, WOOD_DARK)
    s.path(f"M{kx - 60} 470 L{kx + 60} 470 L{kx + 85} 840 L{kx - 85} 840 Z", "#4e5a7a")
    s.path(f"M{kx - 60} 470 L{kx + 60} 470 L{kx + 30} 520 L{kx - 30} 520 Z", shade("#4e5a7a", -0.25))
    s.ellipse(kx, 430, 70, 16, PLUM)
    s.path(f"M{kx - 40} 430 C{kx - 40} 380 {kx + 40} 380 {kx + 40} 430 Z", PLUM)
    if wrecked:
        s.add("</g>")
    # the red fire extinguisher on its wall bracket
    ex = cx - 245
    s.rect(ex - 34, 700, 68, 16, "#3a3a3a", 'rx="4"')
    if moment == "foam":
        # torn off: the bare bracket, its strap snapped, and the clean patch where it hung
        s.rect(ex - 30, 640, 60, 220, "#c9d2d6", 'rx="26" opacity="0.55"')
        s.rect(ex - 30, 640, 60, 220, "none", 'rx="26" stroke="#e8eef0" stroke-width="3" stroke-dasharray="8 6" opacity="0.8"')
        s.rect(ex - 36, 690, 10, 40, "#9a9a9a")
        s.rect(ex + 26, 690, 10, 40, "#9a9a9a")
        s.path(f"M{ex + 30} 724 C{ex + 40} 760 {ex + 24} 790 {ex + 34} 820", "none", 'stroke="#9a9a9a" stroke-width="7" stroke-linecap="round"')
    else:
        extinguisher(s, ex, 640)
    # telephone table, mirror, and the foot of the stairs on the far right
    tx = cx + 330
    s.rect(tx - 90, 820, 180, 20, WOOD_LIGHT, 'rx="4"')
    s.rect(tx - 80, 840, 14, 130, WOOD)
    s.rect(tx + 66, 840, 14, 130, WOOD)
    s.rect(tx - 44, 780, 88, 40, "#1f1f24", 'rx="10"')
    s.path(f"M{tx - 52} 778 C{tx - 40} 750 {tx + 40} 750 {tx + 52} 778 Z", "#2a2a30")
    if wrecked:
        s.add(f'<g transform="rotate(14 {tx} 400)">')
    s.ellipse(tx, 520, 80, 120, BRASS)
    s.ellipse(tx, 520, 66, 106, "#5f6a86")
    if wrecked:
        s.add("</g>")
    for i in range(6):
        x = width - 260 + i * 50
        y = 980 - i * 46
        s.rect(x, y, 400, 46, shade(WOOD, -0.05 - (i % 2) * 0.05))
        s.rect(x, y, 400, 7, shade(WOOD_LIGHT, 0.1))
    s.rect(width - 280, 640, 30, 350, WOOD_DARK)
    s.circle(width - 265, 632, 22, WOOD_LIGHT)
    # a window on the far left, moonlit
    window(s, 30, 220, 200, 360, "night", curtain="#7a2e3a")
    night_tint(s, 0.58)
    moonbeam(s, (30, 580, 230, 580), (0, 1280, 560, 1280), 0.2)
    moon(s, 166, 310, 22)
    s.path(f"M{cx - 118} 356 A118 98 0 0 1 {cx + 118} 356 Z", "#3a4780", 'opacity="0.7"')
    # light under the door and from the porch lamp through the fanlight
    s.rect(cx - 140, 984, 280, 8, "#ffd98c", 'opacity="0.8"')
    glow(s, cx, 990, 200, LAMP, 0.35)
    glow(s, tx, 790, 160, LAMP, 0.3)
    if moment == "shadow":
        stranger(s, tx + 10, 990, bent=True)
    elif wrecked:
        # thrown against the wall beside the door: cracked plaster, a falling hat
        wx = cx + 250
        for a in range(0, 360, 40):
            r = math.radians(a)
            s.add(f'<line x1="{wx + math.cos(r) * 40:.1f}" y1="{560 + math.sin(r) * 40:.1f}" '
                  f'x2="{wx + math.cos(r) * (90 + (a % 80)):.1f}" y2="{560 + math.sin(r) * (90 + (a % 80)):.1f}" '
                  f'stroke="#c9d6ff" stroke-width="5" opacity="0.55" stroke-linecap="round"/>')
        s.add(f'<path d="M{wx - 20} 520 L{wx + 6} 560 L{wx - 8} 600 L{wx + 18} 650" stroke="#20242c" stroke-width="4" fill="none"/>')
        if moment == "scuffle":
            stranger(s, wx, 990, bent=False, lean=-9)
        s.ellipse(kx + 230, 1010, 70, 16, PLUM)
        s.path(f"M{kx + 190} 1010 C{kx + 190} 970 {kx + 270} 970 {kx + 270} 1010 Z", PLUM)
    elif moment == "foam":
        rnd = random.Random(5)
        # a white cloud across the door and the floor, drips on the wainscot
        for _ in range(70):
            fx = cx - 170 + rnd.uniform(0, 480)
            fy = rnd.uniform(420, 1200)
            s.circle(fx, fy, rnd.uniform(18, 52), "#f4f7fa", f'opacity="{rnd.uniform(0.5, 0.85):.2f}"')
        for _ in range(24):
            fx = cx - 300 + rnd.uniform(0, 660)
            s.ellipse(fx, rnd.uniform(1000, 1240), rnd.uniform(40, 110), rnd.uniform(10, 22), "#e8eef3", 'opacity="0.8"')
        s.add(f'<path d="M{ex + 20} 760 C{cx - 120} 700 {cx - 40} 640 {cx + 40} 600" stroke="#f4f7fa" stroke-width="40" '
              f'fill="none" opacity="0.5" stroke-linecap="round"/>')
    vignette(s, 0.6)
    return s


def extinguisher(s, ex, top):
    y = top - 640
    s.rect(ex - 30, 640 + y, 60, 220, s.lin([(0, "#e0443a"), (0.5, "#b3261e"), (1, "#7a1712")], 0, 0, 1, 0), 'rx="26"')
    s.rect(ex - 14, 600 + y, 28, 46, "#2b2b2b", 'rx="6"')
    s.path(f"M{ex + 10} {612 + y} L{ex + 52} {600 + y} L{ex + 52} {612 + y} L{ex + 14} {626 + y} Z", "#2b2b2b")
    s.path(f"M{ex - 12} {620 + y} C{ex - 60} {660 + y} {ex - 56} {760 + y} {ex - 28} {800 + y}", "none", 'stroke="#1f1f1f" stroke-width="8"')
    s.rect(ex - 22, 720 + y, 44, 60, CREAM, 'rx="4" opacity="0.85"')


def stranger(s, x, feet, bent, lean=0):
    """A tall man's shadow in a long coat, lit only at its edge by the moon."""
    col, rim = "#07080f", "#8f9ccc"
    s.add(f'<g transform="rotate({lean} {x} {feet})">')
    if bent:
        body = (f"M{x - 70} {feet} L{x - 52} {feet - 330} C{x - 60} {feet - 420} {x - 40} {feet - 500} {x - 10} {feet - 540} "
                f"C{x + 30} {feet - 560} {x + 80} {feet - 540} {x + 100} {feet - 500} L{x + 60} {feet - 330} L{x + 40} {feet} Z")
        head = (x + 96, feet - 548)
        arm = f"M{x + 60} {feet - 480} C{x + 40} {feet - 380} {x + 10} {feet - 300} {x - 10} {feet - 210}"
    else:
        body = (f"M{x - 75} {feet} L{x - 62} {feet - 380} C{x - 66} {feet - 470} {x - 50} {feet - 540} {x} {feet - 560} "
                f"C{x + 50} {feet - 540} {x + 66} {feet - 470} {x + 62} {feet - 380} L{x + 75} {feet} Z")
        head = (x, feet - 610)
        arm = f"M{x + 50} {feet - 520} C{x + 110} {feet - 520} {x + 140} {feet - 600} {x + 120} {feet - 680}"
    s.path(body, col, 'opacity="0.93"')
    s.path(body, "none", f'stroke="{rim}" stroke-width="3" opacity="0.5"')
    s.circle(head[0], head[1], 46, col, 'opacity="0.95"')
    s.circle(head[0], head[1], 46, "none", f'stroke="{rim}" stroke-width="3" opacity="0.5"')
    s.add(f'<path d="{arm}" stroke="{col}" stroke-width="34" fill="none" stroke-linecap="round" opacity="0.93"/>')
    s.add("</g>")


def boards(s, top=0, bottom=H, wood="#5e4030"):
    s.rect(0, top, W, bottom - top, s.lin([(0, shade(wood, 0.05)), (1, shade(wood, -0.3))]))
    for x in range(0, W, 120):
        s.rect(x, top, 4, bottom - top, shade(wood, -0.45), 'opacity="0.7"')
        s.path(f"M{x + 30} {top} C{x + 50} {top + 300} {x + 20} {top + 700} {x + 60} {bottom}", "none",
               f'stroke="{shade(wood, 0.12)}" stroke-width="3" opacity="0.35"')
        s.circle(x + 14, top + 60, 4, shade(wood, -0.5))
        s.circle(x + 14, bottom - 60, 4, shade(wood, -0.5))


def diary_page():
    """Close-up: a loose attic board lifted aside, and in the gap under it a page torn from a diary."""
    s = Svg(W, H)
    boards(s)
    # the gap where the board was, dark between the joists
    s.rect(240, 0, 240, H, "#140c08")
    s.rect(240, 0, 240, H, s.lin([(0, "#000", 0.0), (0.5, "#3a2418", 0.5), (1, "#000", 0.0)], 0, 0, 1, 0))
    # the lifted board, leaning across the top right
    s.add('<g transform="rotate(24 560 160)">')
    s.rect(430, -120, 120, 700, s.lin([(0, "#7a5a40"), (1, "#4c3424")], 0, 0, 1, 0))
    s.circle(490, -60, 5, "#2a1c14")
    s.circle(490, 520, 5, "#2a1c14")
    s.add("</g>")
    # the page, its torn edge along the left, handwriting in violet ink
    s.add('<g transform="rotate(-4 360 700)">')
    torn = "M200 420 " + " ".join(f"L{200 + (9 if i % 2 else -7) + (i * 7) % 5} {420 + i * 24}" for i in range(1, 25)) + " L200 1000"
    s.path(torn + " L540 1000 L540 420 Z", s.lin([(0, "#f4e6c8"), (1, "#d8c39a")]))
    s.path("M540 420 L540 1000 L528 1000 L528 420 Z", "#c9b48a", 'opacity="0.6"')
    handwriting(s, 236, 480, 280, 12, 40, "#4a3a6a", seed=4, size=13)
    s.path("M430 930 C450 905 480 905 500 930", "none", 'stroke="#4a3a6a" stroke-width="3"')
    s.add("</g>")
    glow(s, 360, 700, 520, LAMP, 0.35)
    vignette(s, 0.7)
    return s


def invitation_note():
    """Close-up: in the evening hall, a folded note on the doormat, slipped under the door."""
    s = Svg(W, H)
    s.rect(0, 0, W, 560, s.lin([(0, "#3a1d1b"), (1, "#5a2f2b")], 0, 0, 1, 0))
    for x in (60, 380):
        s.rect(x, 60, 280, 420, "none", 'stroke="#2a1412" stroke-width="6" rx="6"')
    s.rect(0, 540, W, 30, "#ffd98c", 'opacity="0.55"')  # the porch lamp under the door
    boards(s, 570, H, "#6e4630")
    s.rect(60, 640, 600, 470, "#7a4a32", 'rx="10"')
    s.rect(80, 660, 560, 430, "none", 'stroke="#c9a15a" stroke-width="6" rx="6" opacity="0.6"')
    s.add('<g transform="rotate(-8 360 860)">')
    s.rect(170, 720, 380, 260, "#fbf3e2", 'rx="6"')
    s.path("M170 720 L360 800 L550 720", "none", 'stroke="#d8c8a8" stroke-width="3"')
    handwriting(s, 200, 840, 320, 3, 44, "#2f3a6a", seed=9, size=16, width=2.8)
    s.path("M440 950 C460 935 490 935 500 955", "none", 'stroke="#2f3a6a" stroke-width="3"')
    s.circle(500, 760, 14, ROSE, 'opacity="0.8"')
    s.add("</g>")
    glow(s, 360, 560, 420, LAMP, 0.4)
    vignette(s, 0.65)
    return s


def velvet_box(opened):
    """Close-up: the velvet box in the dresser drawer, locked with the brass key in it, or open on
    the silver locket."""
    s = Svg(W, H)
    s.rect(0, 0, W, H, s.lin([(0, "#b98f9a"), (0.5, "#8a6470"), (1, "#4a2f22")]))
    # the drawer pulled out
    s.rect(40, 640, 640, 480, s.lin([(0, WOOD_LIGHT), (1, WOOD_DARK)]), 'rx="8"')
    s.rect(70, 660, 580, 420, "#3a2418", 'rx="6"')
    s.rect(40, 1080, 640, 120, s.lin([(0, WOOD), (1, WOOD_DARK)]), 'rx="8"')
    s.rect(320, 1120, 80, 20, BRASS, 'rx="8"')
    velvet = "#5b1f3a"
    nap = s.lin([(0, "#9a3a62"), (0.5, "#6e2646"), (1, "#48162c")], 0, 0, 1, 1)
    if opened:
        # the lid stands open, its satin lining catching the light
        s.path("M170 470 C170 440 550 440 550 470 L590 780 L130 780 Z", velvet)
        s.path("M196 494 C196 472 524 472 524 494 L556 756 L164 756 Z", s.lin([(0, "#f4e8ee"), (1, "#c9a8b8")]))
        s.path("M196 494 C300 560 420 560 524 494", "none", 'stroke="#ffffff" stroke-width="4" opacity="0.5"')
    s.path("M120 780 L600 780 L600 1010 C600 1030 580 1040 560 1040 L160 1040 C140 1040 120 1030 120 1010 Z", nap)
    s.path("M120 780 L600 780 L600 800 L120 800 Z", shade(velvet, 0.2))
    if opened:
        s.rect(150, 800, 420, 200, s.rad([(0, "#b84a76"), (1, "#5b1f3a")]), 'rx="10"')
        s.path("M250 840 C270 960 450 960 470 840", "none", 'stroke="#dfe3ea" stroke-width="5"')
        s.path("M250 840 C270 960 450 960 470 840", "none", 'stroke="#9aa2b0" stroke-width="5" stroke-dasharray="3 5"')
        locket(s, 360, 910, 1.0)
        glow(s, 360, 900, 260, "#fff2e0", 0.45)
    else:
        # closed: a domed lid, the clasp and the brass key turning in it
        s.path("M120 790 C120 640 600 640 600 790 Z", nap)
        s.path("M160 760 C200 690 520 690 560 760", "none", 'stroke="#c86a92" stroke-width="6" opacity="0.5"')
        s.rect(320, 770, 80, 70, BRASS, 'rx="8"')
        s.path("M352 790 C352 776 368 776 368 790 L364 816 L356 816 Z", "#2a1c18")
        s.add('<g transform="translate(360 800) rotate(-90)">')
        s.rect(-6, -6, 12, 90, BRASS, f'stroke="{shade(BRASS, -0.35)}" stroke-width="2"')
        s.circle(0, 110, 28, "none", f'stroke="{BRASS}" stroke-width="10"')
        s.add("</g>")
        glow(s, 360, 800, 200, "#fff2c0", 0.5)
    glow(s, 560, 200, 500, "#fff0c8", 0.3)
    vignette(s, 0.6)
    return s


def locket(s, cx, cy, k):
    """The silver locket: an oval with an engraved rose, the same one she wears."""
    s.ellipse(cx, cy, 52 * k, 62 * k, "#dfe3ea", f'stroke="#8c93a3" stroke-width="{3 * k:.1f}"')
    s.ellipse(cx, cy, 40 * k, 50 * k, "#c3c9d4")
    for a in range(0, 360, 72):
        r = math.radians(a - 90)
        s.circle(cx + math.cos(r) * 10 * k, cy + math.sin(r) * 10 * k, 8 * k, "none", f'stroke="#8c93a3" stroke-width="{2.4 * k:.1f}"')
    s.circle(cx, cy, 4 * k, "#8c93a3")
    s.path(f"M{cx} {cy + 20 * k} C{cx + 4 * k} {cy + 30 * k} {cx - 4 * k} {cy + 36 * k} {cx} {cy + 44 * k}", "none",
           f'stroke="#8c93a3" stroke-width="{2.4 * k:.1f}"')
    s.circle(cx - 16 * k, cy - 24 * k, 8 * k, "#ffffff", 'opacity="0.75"')
    s.rect(cx - 6 * k, cy - 74 * k, 12 * k, 14 * k, "#dfe3ea", 'rx="3"')


def locket_mirror():
    """Close-up: the bedroom mirror by lamplight, and in it the heroine's throat with Grandma's
    silver locket just fastened."""
    s = Svg(W, H)
    wallpaper(s, 0, 0, W, H, "#b98f9a", "#f1d9c7", "#8a6470")
    night_tint(s, 0.45)
    s.ellipse(360, 620, 300, 440, BRASS)
    s.ellipse(360, 620, 276, 416, shade(BRASS, -0.3))
    s.add('<clipPath id="glass"><ellipse cx="360" cy="620" rx="266" ry="406"/></clipPath><g clip-path="url(#glass)">')
    s.rect(60, 200, 600, 840, s.lin([(0, "#4a3a52"), (1, "#2a2030")]))
    skin, shadow, hair = "#f5d7c5", "#e6b8a3", "#5c3a33"
    # hair falling either side, the neck and the shoulders
    s.path("M150 200 C120 420 130 700 170 1040 L290 1040 C270 800 262 520 280 200 Z", hair)
    s.path("M570 200 C600 420 590 700 550 1040 L430 1040 C450 800 458 520 440 200 Z", hair)
    s.path("M290 200 L430 200 L446 560 C520 600 640 640 700 760 L700 1040 L20 1040 L20 760 C80 640 200 600 274 560 Z", skin)
    s.path("M290 200 L430 200 L436 330 C400 360 320 360 284 330 Z", shadow, 'opacity="0.8"')
    s.path("M250 700 C300 690 340 700 360 720 C380 700 420 690 470 700", "none", f'stroke="{shadow}" stroke-width="8" stroke-linecap="round"')
    # the neckline of her dress
    s.path("M20 860 C140 840 260 900 360 960 C460 900 580 840 700 860 L700 1040 L20 1040 Z", "#3d3a7a")
    s.path("M20 860 C140 840 260 900 360 960 C460 900 580 840 700 860", "none", 'stroke="#6a64a8" stroke-width="8"')
    # the chain and the locket
    s.path("M270 540 C290 700 430 700 450 540", "none", 'stroke="#dfe3ea" stroke-width="6"')
    s.path("M270 540 C290 700 430 700 450 540", "none", 'stroke="#8c93a3" stroke-width="6" stroke-dasharray="3 6"')
    locket(s, 360, 740, 1.1)
    glow(s, 360, 730, 180, "#ffffff", 0.35)
    s.add("</g>")
    s.path("M180 300 C200 260 240 240 270 236", "none", 'stroke="#ffffff" stroke-width="10" opacity="0.25" stroke-linecap="round"')
    glow(s, 620, 980, 420, LAMP, 0.45)
    vignette(s, 0.6)
    return s


def tin_box(opened):
    """Close-up on Vanessa's table by candlelight: Grandma's little tin box between the teacups,
    sealed with red wax across its lid, or opened on an old photograph of the attic."""
    s = Svg(W, H)
    s.rect(0, 0, W, H, s.lin([(0, "#2a1a24"), (1, "#120a10")]))
    # the table cloth
    s.path("M0 520 L720 520 L720 1280 L0 1280 Z", s.lin([(0, "#e9dcc4"), (1, "#b8a88c")]))
    for x in range(-200, 900, 90):
        s.add(f'<line x1="{x}" y1="520" x2="{x + 260}" y2="1280" stroke="#d1bfa0" stroke-width="3" opacity="0.5"/>')
    if not opened:
        teacup(s, 130, 760, 1.3, CREAM, steam=True)
        teacup(s, 600, 790, 1.3, "#dfe8ea", steam=True)
    # the box
    tin = s.lin([(0, "#c9ccd2"), (0.5, "#8f949e"), (1, "#5f646e")], 0, 0, 1, 1)
    s.path("M170 800 L550 800 L590 1060 L130 1060 Z", s.lin([(0, "#000", 0.3), (1, "#000", 0)]))
    s.rect(170, 790, 380, 240, tin, 'rx="14"')
    if opened:
        s.rect(190, 806, 340, 206, "#3a3230", 'rx="8"')
        # the photograph: the attic's round window and beam, in sepia
        s.add('<g transform="rotate(-5 360 900)">')
        s.rect(220, 780, 280, 220, "#f2e8d4", 'rx="3"')
        s.rect(236, 796, 248, 170, s.lin([(0, "#8a7058"), (1, "#4a3a2c")]))
        s.circle(360, 860, 42, "#d8c8a8")
        s.rect(357, 818, 6, 84, "#6a5440")
        s.rect(318, 857, 84, 6, "#6a5440")
        s.rect(236, 918, 248, 14, "#6a5440")
        s.poly([(236, 796), (300, 796), (236, 870)], "#5a4634")
        s.poly([(484, 796), (420, 796), (484, 870)], "#5a4634")
        handwriting(s, 250, 986, 160, 1, 20, "#5a4a3a", seed=2, size=9, width=1.6)
        s.add("</g>")
        # the lid lifted against the cups' side, the broken wax on it
        s.path("M180 790 L540 790 L520 600 L200 600 Z", tin)
        wax_seal(s, 290, 700, 30)
        s.path("M300 690 L318 712", "none", 'stroke="#3a0a0e" stroke-width="4"')
    else:
        s.rect(170, 790, 380, 60, s.lin([(0, "#e2e5ea"), (1, "#a8adb6")]), 'rx="14"')
        for x in range(200, 540, 40):
            s.circle(x, 820, 4, "#7a7f88")
        s.rect(340, 900, 40, 50, "#5f646e", 'rx="6"')
        s.circle(360, 918, 7, "#1c1c20")
        s.rect(357, 918, 6, 18, "#1c1c20")
        # the wax seal across lid and box
        s.rect(352, 780, 16, 100, "#8e1f24")
        wax_seal(s, 360, 860, 46)
    # candle light
    s.rect(600, 340, 50, 160, "#efe3c8", 'rx="6"')
    s.path("M625 300 C612 320 614 338 625 344 C636 338 638 320 625 300 Z", "#ffcf6a")
    glow(s, 625, 330, 560, LAMP, 0.5)
    vignette(s, 0.6)
    return s


def attic_key():
    """Close-up: the portrait turned to the wall, and behind its frame, tied to the stretcher, the
    brass key."""
    s = Svg(W, H)
    boards(s, 900, H, "#5e4030")
    s.rect(0, 0, W, 900, s.lin([(0, "#4a3428"), (1, "#2e2019")]))
    # the back of the canvas in its frame: stretcher bars and the linen
    s.rect(90, 160, 540, 720, BRASS, 'rx="4"')
    s.rect(110, 180, 500, 680, s.lin([(0, "#d8c8a6"), (1, "#b8a47e")]))
    for x, y, w, h in ((110, 180, 500, 36), (110, 824, 500, 36), (110, 180, 36, 680), (574, 180, 36, 680), (342, 180, 36, 680)):
        s.rect(x, y, w, h, "#a07850")
    handwriting(s, 170, 300, 150, 2, 36, "#5a4632", seed=6, size=12)
    # the string and the key
    s.add('<path d="M378 420 C420 440 440 480 440 520" stroke="#efe6d6" stroke-width="4" fill="none"/>')
    brass_key(s, 420, 560, 1.2, 70)
    glow(s, 420, 620, 320, "#fff2c0", 0.4)
    glow(s, 150, 200, 400, LAMP, 0.3)
    vignette(s, 0.65)
    return s


def vanessas_dining():
    """Vanessa's dining room at eight in the evening: lace curtains drawn on a dark street, a
    lamp-lit table laid for two with tea and cake."""
    s = Svg(W, H)
    wallpaper(s, 0, 0, W, 800, "#3f5a4e", "#d8c89a", "#2f463c")
    wainscot(s, 0, 800, W, 160, WOOD_DARK)
    floor(s, 0, 960, W, 320, WOOD)
    window(s, 90, 200, 200, 340, "night", curtain="#c9b48f")
    s.rect(90, 200, 200, 340, "#f4efe2", 'opacity="0.25"')
    # a sideboard with plates on the right, a picture above it
    s.rect(440, 640, 260, 320, s.lin([(0, WOOD_LIGHT), (1, WOOD_DARK)]), 'rx="6"')
    for i in range(4):
        s.circle(480 + i * 62, 600, 26, CREAM, f'stroke="{TEAL}" stroke-width="5"')
    s.rect(430, 630, 280, 14, WOOD_DARK)
    frame_picture(s, 480, 250, 180, 130, s.lin([(0, "#5f7b57"), (1, "#2f463c")]))
    # the table laid for dinner, its top high enough to be seen above the text
    s.ellipse(360, 880, 340, 70, "#f4ecdc")
    s.path("M20 880 L30 1040 L690 1040 L700 880 Z", "#e9dcc4")
    s.rect(40, 1040, 20, 200, WOOD_DARK)
    s.rect(660, 1040, 20, 200, WOOD_DARK)
    teacup(s, 160, 880, 0.9, CREAM, steam=True)
    teacup(s, 560, 880, 0.9, "#dfe8ea", steam=True)
    s.ellipse(360, 872, 80, 16, "#e9e4d4")
    s.rect(320, 840, 80, 30, "#c98d4a", 'rx="6"')
    s.rect(320, 836, 80, 10, "#f6e2c0", 'rx="4"')
    # candles and the hanging lamp
    for x in (250, 470):
        s.rect(x - 8, 780, 16, 80, "#efe3c8", 'rx="4"')
        s.path(f"M{x} 756 C{x - 7} 768 {x - 6} 778 {x} 782 C{x + 6} 778 {x + 7} 768 {x} 756 Z", "#ffcf6a")
        glow(s, x, 770, 180, LAMP, 0.55)
    s.add(f'<line x1="360" y1="0" x2="360" y2="140" stroke="{INK}" stroke-width="4"/>')
    s.path("M290 200 C290 140 430 140 430 200 Z", "#c98d4a")
    glow(s, 360, 220, 420, LAMP, 0.55)
    night_tint(s, 0.25)
    glow(s, 360, 860, 420, LAMP, 0.35)
    vignette(s, 0.55)
    return s


def tutorial_card():
    s = Svg(600, 800)
    s.rect(0, 0, 600, 800, s.lin([(0, "#fbf1de"), (1, "#efd9b8")]), 'rx="40"')
    s.rect(14, 14, 572, 772, "none", f'stroke="{BRASS}" stroke-width="6" rx="30"')
    s.rect(30, 30, 540, 740, "none", f'stroke="{shade(BRASS, 0.2)}" stroke-width="2" rx="22" stroke-dasharray="10 8"')
    # a wardrobe with open doors and a dress on a hanger
    s.rect(150, 110, 300, 400, s.lin([(0, WOOD_LIGHT), (1, WOOD_DARK)], 0, 0, 1, 0), 'rx="14"')
    s.rect(170, 130, 260, 360, "#3f2a20", 'rx="8"')
    s.poly([(150, 120), (80, 150), (80, 470), (150, 500)], WOOD)
    s.poly([(450, 120), (520, 150), (520, 470), (450, 500)], WOOD)
    s.rect(180, 170, 240, 8, BRASS, 'rx="4"')
    s.path("M290 178 Q300 150 310 178", "none", f'stroke="{CREAM}" stroke-width="4"')
    s.path("M240 200 L360 200 L345 230 L395 460 L205 460 L255 230 Z", ROSE)
    s.path("M240 200 L360 200 L345 230 L255 230 Z", shade(ROSE, -0.2))
    s.path("M300 240 L300 450", "none", f'stroke="{shade(ROSE, -0.25)}" stroke-width="4" opacity="0.6"')
    for sx, sy, r in ((120, 110, 14), (480, 100, 10), (510, 220, 8), (95, 260, 9), (300, 90, 11)):
        s.path(f"M{sx} {sy - r} L{sx + r * 0.3} {sy - r * 0.3} L{sx + r} {sy} L{sx + r * 0.3} {sy + r * 0.3} L{sx} {sy + r} "
               f"L{sx - r * 0.3} {sy + r * 0.3} L{sx - r} {sy} L{sx - r * 0.3} {sy - r * 0.3} Z", BRASS)
    # the round wardrobe button, and a finger tapping it
    s.circle(300, 640, 78, s.lin([(0, TEAL), (1, shade(TEAL, -0.3))]))
    s.circle(300, 640, 66, "none", f'stroke="{CREAM}" stroke-width="4"')
    s.path("M300 600 Q312 585 300 575 Q288 585 300 600 L250 640 L350 640 Z", "none",
           f'stroke="{CREAM}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round"')
    s.rect(245, 640, 110, 8, CREAM, 'rx="4"')
    for r, op in ((96, 0.5), (114, 0.3)):
        s.circle(300, 640, r, "none", f'stroke="{TEAL}" stroke-width="4" opacity="{op}"')
    s.path("M392 720 C380 690 372 664 384 656 C394 650 404 660 410 676 L418 640 C422 626 440 628 440 642 L442 660 "
           "C446 650 462 652 462 666 C468 656 484 660 482 676 C490 668 504 674 502 690 C500 730 490 760 470 780 L410 780 Z",
           "#f3d2b8", f'stroke="{INK}" stroke-width="4" stroke-linejoin="round"')
    return s


# ---------------------------------------------------------------- the dust effect

def dust_effect(out_dir):
    """A skeleton of drifting, twinkling motes spread over a portrait screen."""
    os.makedirs(os.path.join(out_dir, "DustMotes"), exist_ok=True)
    images = {}
    for name, core, halo in (("mote", 0.95, 0.55), ("mote_dim", 0.45, 0.2)):
        s = Svg(48, 48)
        s.circle(24, 24, 24, s.rad([(0, "#fff4d6", core), (0.35, "#ffe2a8", halo), (1, "#ffe2a8", 0)]))
        images[name] = s
    rnd = random.Random(11)
    bones = [{"name": "root"}]
    slots, attachments, anim_bones, anim_slots = [], {}, {}, {}
    duration = 8.0
    for i in range(18):
        name = f"mote{i}"
        x, y = rnd.uniform(-330, 330), rnd.uniform(-560, 600)
        size = rnd.uniform(14, 34)
        bones.append({"name": name, "parent": "root", "x": round(x, 1), "y": round(y, 1)})
        slots.append({"name": name, "bone": name, "attachment": "mote"})
        attachments[name] = {
            "mote": {"image": "Effects/DustMotes/mote.png", "width": round(size, 1), "height": round(size, 1)},
            "mote_dim": {"image": "Effects/DustMotes/mote_dim.png", "width": round(size, 1), "height": round(size, 1)},
        }
        # A slow closed loop: the last key returns to the first, so the loop has no seam.
        drift, sway, phase = rnd.uniform(30, 70), rnd.uniform(15, 40), rnd.uniform(0, 2 * math.pi)
        keys = []
        for k in range(9):
            t = duration * k / 8
            a = phase + 2 * math.pi * k / 8
            keys.append({"time": round(t, 3), "x": round(math.cos(a) * sway, 1), "y": round(math.sin(a) * drift, 1)})
        anim_bones[name] = {"translate": keys}
        t0 = rnd.uniform(0.3, 3.5)
        anim_slots[name] = {"attachment": [
            {"time": round(t0, 2), "name": "mote_dim"},
            {"time": round(t0 + rnd.uniform(0.6, 1.4), 2), "name": None},
            {"time": round(t0 + rnd.uniform(2.0, 2.8), 2), "name": "mote_dim"},
            {"time": round(min(duration - 0.1, t0 + rnd.uniform(3.2, 4.2)), 2), "name": "mote"},
        ]}
    skeleton = {
        "bones": bones,
        "slots": slots,
        "skins": [{"name": "default", "attachments": attachments}],
        "animations": [{"name": "drift", "duration": duration, "bones": anim_bones, "slots": anim_slots}],
    }
    with open(os.path.join(out_dir, "DustMotes.json"), "w") as f:
        json.dump(skeleton, f, indent=1)
        f.write("\n")
    return images


# ---------------------------------------------------------------- output

def shade(hex_color, amount):
    """Lightens (amount > 0) or darkens (amount < 0) a #rrggbb colour."""
    h = hex_color.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    if amount >= 0:
        r, g, b = (int(c + (255 - c) * amount) for c in (r, g, b))
    else:
        r, g, b = (int(c * (1 + amount)) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


BACKGROUNDS = {
    "OP_Velmoras_house_day": lambda: house("day"),
    "OP_Velmoras_house_night": lambda: house("night"),
    "OP_Velmora_stair_night": lambda: stair("night"),
    "OP_Velmora_stair_day": lambda: stair("day"),
    "OP_attic": attic,
    "OP_kitchen_day_wide": lambda: kitchen("day"),
    "OP_kitchen_night_wide": lambda: kitchen("night"),
    "OP_Velmora_bedroom_morning_wide": lambda: bedroom("morning"),
    "OP_Velmora_bedroom_night_wide": lambda: bedroom("night"),
    "OP_Velmoras_livingroom_night": lambda: livingroom("night"),
    "OP_Velmoras_livingroom_day": lambda: livingroom("day"),
    "OP_door_closed_night_wide": hall_night,
    "OP_hall_shadow_night_wide": lambda: hall_night(moment="shadow"),
    "OP_hall_foam_night_wide": lambda: hall_night(moment="foam"),
    "OP_hall_scuffle_night_wide": lambda: hall_night(moment="scuffle"),
    "OP_hall_knocked_night_wide": lambda: hall_night(moment="knocked"),
    "OP_attic_key": attic_key,
    "OP_attic_diary_page": diary_page,
    "OP_invitation_note": invitation_note,
    "OP_velvet_box_closed": lambda: velvet_box(False),
    "OP_velvet_box_open": lambda: velvet_box(True),
    "OP_locket_mirror": locket_mirror,
    "OP_tin_box_sealed": lambda: tin_box(False),
    "OP_tin_box_open": lambda: tin_box(True),
    "OP_Velmoras_wardrobe_inside": wardrobe_inside,
    "OP_Vanessas_dining_night": vanessas_dining,
    "OP_cafe_inside": cafe_inside,
}


def rasterize(svg, png, keep_dir, label, palette=False):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg.text())
        src = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(svg.w), "-h", str(svg.h), "-o", png, src], check=True)
        if palette:
            # A palette of 256 colours looks the same on these soft flat shapes and takes a third
            # less to download (the browser build fetches every background).
            subprocess.run(["pngquant", "--quality", "80-98", "--speed", "1", "--skip-if-larger", "--force",
                            "--output", png, png], check=True)
        if keep_dir:
            os.makedirs(keep_dir, exist_ok=True)
            shutil.copy(src, os.path.join(keep_dir, label + ".svg"))
    finally:
        os.unlink(src)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(here, "..", "content"))
    parser.add_argument("--keep-svg", default=None, help="also keep the SVG sources in this folder")
    args = parser.parse_args()
    if not shutil.which("rsvg-convert"):
        sys.exit("rsvg-convert is needed (librsvg2-bin)")
    if not shutil.which("pngquant"):
        sys.exit("pngquant is needed (package pngquant)")
    content = os.path.abspath(args.content)
    for folder in ("Backgrounds", "Tutorial", "Effects"):
        os.makedirs(os.path.join(content, folder), exist_ok=True)

    for name, draw in BACKGROUNDS.items():
        svg = draw()
        expected = WIDE if name.endswith("_wide") else W
        assert svg.w == expected and svg.h == H, name
        rasterize(svg, os.path.join(content, "Backgrounds", name + ".png"), args.keep_svg, name, palette=True)
        print("Backgrounds/" + name, f"{svg.w}x{svg.h}")
    rasterize(tutorial_card(), os.path.join(content, "Tutorial", "wardrobe_tutorial.png"), args.keep_svg, "wardrobe_tutorial")
    print("Tutorial/wardrobe_tutorial 600x800")
    effects = os.path.join(content, "Effects")
    for name, svg in dust_effect(effects).items():
        rasterize(svg, os.path.join(effects, "DustMotes", name + ".png"), args.keep_svg, name)
    print("Effects/DustMotes")


if __name__ == "__main__":
    main()
