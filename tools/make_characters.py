#!/usr/bin/env python3
"""Draws the demo cast and writes their skeletons.

Every part is drawn as SVG on one design canvas (500 x 680, y down, the waist at the bottom
centre), cut out per attachment, rasterized with rsvg-convert and hung on the skeleton's bones.
Writes content/Skeletons/<Name>.json with its images in content/Skeletons/<Name>/, the wardrobe
tiles in content/Skins/ and the cast list content/Characters/Cast.json.

    python3 tools/make_characters.py [--content DIR]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

S = 1.0            # skeleton units per design unit
PX = 1.0           # image pixels per skeleton unit: the stage camera shows 100 screen pixels a
                   # world unit and the cast is 100 units a world unit, so this is the drawn size
CX, BASE = 250, 680  # design point of the skeleton's root (the waist)

# Bones in design coordinates; each parent comes first.
BONES = [
    ("root", None, (250, 680)),
    ("torso", "root", (250, 680)),
    ("neck", "torso", (250, 330)),
    ("head", "neck", (250, 300)),
    ("brow_l", "head", (213, 176)),
    ("brow_r", "head", (287, 176)),
]
BONE_AT = {name: at for name, _, at in BONES}

# Back to front: slot, bone, setup attachment.
SLOTS = [
    ("hair_back", "head", "hair_back"),
    ("body", "torso", "body"),
    ("dress", "torso", "dress"),
    ("necklace", "torso", "necklace"),
    ("head", "head", "head"),
    ("blush", "head", None),
    ("eyes", "head", "eyes"),
    ("brow_l", "brow_l", "brow"),
    ("brow_r", "brow_r", "brow"),
    ("mouth", "head", "mouth_neutral"),
    ("hair_front", "head", "hair_front"),
]
SLOT_BONE = {slot: bone for slot, bone, _ in SLOTS}

BOX_BODY = (80, 260, 420, 680)
BOX_HEAD = (146, 90, 354, 318)
BOX_EYES = (186, 184, 314, 228)
BOX_MOUTH = (220, 248, 280, 288)
BOX_BLUSH = (176, 232, 324, 264)
BOX_HAIR = (110, 24, 390, 510)


def brow_box(bone):
    x, y = BONE_AT[bone]
    return (x - 30, y - 18, x + 30, y + 18)


# ---------------------------------------------------------------- colours

def rgb(hexcolor):
    h = hexcolor.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    ca, cb = rgb(a), rgb(b)
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * t) for x, y in zip(ca, cb))


# Lighting variants of the non-heroine characters: skins named after ConstantKeys::ReflectedLight.
LIGHTS = {
    "def": lambda c: c,
    "blue": lambda c: mix(mix(c, "#4a68c8", 0.30), "#101830", 0.10),
    "yellow": lambda c: mix(c, "#f4b640", 0.24),
}

COMMON = {
    "white": "#fffaf5", "pupil": "#2a2230", "mouth_in": "#8e3b40", "teeth": "#fffdf8",
    "blush": "#f2878a", "gold": "#dcb868", "gold_dark": "#a8843e", "gem": "#5aa6c8",
    "silver": "#dfe3ea", "silver_dark": "#8c93a3",
}

VELMORA = dict(COMMON, **{
    "skin": "#f5d7c5", "skin_shade": "#e6b8a3", "line": "#8a5a4c",
    "hair": "#5c3a33", "hair_light": "#8a5c4e", "hair_dark": "#3b2420",
    "iris": "#4f8c6e", "iris_dark": "#2d5c46", "lip": "#c9676a",
    "red": "#c8453f", "red_dark": "#96302e", "red_light": "#e06a5c",
    "navy": "#3d3a7a", "navy_dark": "#26245a", "navy_light": "#6a64a8", "star": "#f0dfae",
    "teal": "#3f8f8a", "teal_dark": "#2b6a66", "cream": "#f6eedd",
})

DIMITRIY = dict(COMMON, **{
    "skin": "#e8c0a3", "skin_shade": "#d09f84", "line": "#744a3c",
    "hair": "#2f2a2c", "hair_light": "#4d4548", "hair_dark": "#1b1719",
    "iris": "#6b4a34", "iris_dark": "#3e2a1c", "lip": "#a9665e",
    "jacket": "#3b4456", "jacket_dark": "#2a3140", "jacket_light": "#56617a", "shirt": "#eef1f4",
    "shirt_shade": "#c9d0da",
})

VANESSA = dict(COMMON, **{
    "skin": "#f8dfd2", "skin_shade": "#e9bdaa", "line": "#8e5e52",
    "hair": "#b4562f", "hair_light": "#d8824c", "hair_dark": "#7c3519",
    "iris": "#4a78a8", "iris_dark": "#2c4c74", "lip": "#c4565c",
    "top": "#2f7a5b", "top_dark": "#1f5a42", "top_light": "#4f9c7a",
})


# ---------------------------------------------------------------- drawing helpers

def grad(gid, top, bottom, horizontal=False):
    x2, y2 = ("1", "0") if horizontal else ("0", "1")
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def stroke(color, width):
    return f'fill="none" stroke="{color}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"'


def outlined(p, fill, width=2.6):
    return f'fill="{fill}" stroke="{p["line"]}" stroke-width="{width}" stroke-linejoin="round"'


def mirror(d_left):
    """Mirrors a path of absolute 'x,y' pairs about the centre line."""
    out = []
    for token in d_left.split():
        if "," in token:
            command = token[0] if token[0].isalpha() else ""
            x, y = token[len(command):].split(",")
            out.append(f"{command}{500 - float(x):g},{y}")
        else:
            out.append(token)
    return " ".join(out)


# ---------------------------------------------------------------- the figure

def draw_body(p, male=False):
    w = 18 if male else 0
    neck_l, neck_r = (222, 278) if male else (228, 272)
    shoulders = (f"M{neck_l - 2},338 C{170 - w},346 {122 - w},356 {106 - w},398 "
                 f"C{94 - w},430 {92 - w},560 {96 - w},680 L{404 + w},680 "
                 f"C{408 + w},560 {406 + w},430 {394 + w},398 C{378 + w},356 {330 + w},346 {neck_r + 2},338 Z")
    return (f'<defs>{grad("skinG", p["skin"], mix(p["skin"], p["skin_shade"], 0.5))}</defs>'
            f'<path d="M{neck_l},262 L{neck_r},262 L{neck_r + 2},346 C262,358 238,358 {neck_l - 2},346 Z" {outlined(p, p["skin"])}/>'
            f'<path d="{shoulders}" {outlined(p, "url(#skinG)")}/>'
            f'<path d="M{neck_l},262 L{neck_r},262 L{neck_r},292 C262,310 238,310 {neck_l},292 Z" fill="{p["skin_shade"]}" opacity="0.7"/>'
            f'<path d="M{150 - w},450 C{152 - w},530 {154 - w},610 {156 - w},680" {stroke(p["skin_shade"], 3)}/>'
            f'<path d="M{350 + w},450 C{348 + w},530 {346 + w},610 {344 + w},680" {stroke(p["skin_shade"], 3)}/>'
            f'<path d="M204,372 C222,380 238,379 246,374 M254,374 C262,379 278,380 296,372" {stroke(p["skin_shade"], 2.2)}/>')


def draw_head(p, male=False):
    if male:
        face = ("M250,96 C312,96 338,140 338,196 C338,244 326,278 298,298 C282,309 264,313 250,313 "
                "C236,313 218,309 202,298 C174,278 162,244 162,196 C162,140 188,96 250,96 Z")
        ears = (164, 336)
    else:
        face = ("M250,98 C306,98 334,140 334,196 C334,252 302,298 250,308 C198,298 166,252 166,196 "
                "C166,140 194,98 250,98 Z")
        ears = (168, 332)
    parts = [f'<defs><radialGradient id="cheek" cx="0.5" cy="0.5" r="0.5">'
             f'<stop offset="0" stop-color="{p["skin_shade"]}" stop-opacity="0.55"/>'
             f'<stop offset="1" stop-color="{p["skin_shade"]}" stop-opacity="0"/></radialGradient></defs>']
    for ex in ears:
        parts.append(f'<ellipse cx="{ex}" cy="214" rx="13" ry="22" {outlined(p, p["skin"])}/>')
        parts.append(f'<path d="M{ex + (4 if ex < 250 else -4)},204 C{ex + (-2 if ex < 250 else 2)},212 '
                     f'{ex + (-1 if ex < 250 else 1)},222 {ex + (4 if ex < 250 else -4)},226" {stroke(p["skin_shade"], 2.2)}/>')
    parts.append(f'<path d="{face}" {outlined(p, p["skin"])}/>')
    parts.append('<ellipse cx="204" cy="250" rx="24" ry="14" fill="url(#cheek)"/>')
    parts.append('<ellipse cx="296" cy="250" rx="24" ry="14" fill="url(#cheek)"/>')
    parts.append(f'<path d="M247,224 C243,238 244,247 254,248" {stroke(p["skin_shade"], 2.8)}/>')
    if male:
        parts.append(f'<path d="M226,300 C240,306 260,306 274,300" {stroke(p["skin_shade"], 2)} opacity="0.8"/>')
    return "".join(parts)


def draw_eye(p, ex, kind, male, uid):
    outer = -1 if ex < 250 else 1  # outer corner side
    dx = 6 if kind == "eyes_side" else 0
    top, bottom = (190, 221) if kind == "eyes_wide" else (195, 216)
    iris_r = 8 if kind == "eyes_wide" else 9.5
    if kind == "eyes_closed":
        return f'<path d="M{ex - 17},211 C{ex - 9},198 {ex + 9},198 {ex + 17},211" {stroke(p["line"], 3.6)}/>'
    if kind == "eyes_blink":
        return f'<path d="M{ex - 18},207 C{ex - 9},213 {ex + 9},213 {ex + 18},207" {stroke(p["line"], 3.4)}/>'
    white = (f"M{ex - 19},206 C{ex - 12},{top} {ex + 12},{top} {ex + 19},206 "
             f"C{ex + 12},{bottom} {ex - 12},{bottom} {ex - 19},206 Z")
    clip = f'<clipPath id="c{uid}"><path d="{white}"/></clipPath>'
    lid = ""
    if kind == "eyes_half":
        clip = (f'<clipPath id="c{uid}"><path d="{white}"/></clipPath>'
                f'<clipPath id="h{uid}"><rect x="{ex - 30}" y="203" width="60" height="30"/></clipPath>')
    iris = (f'<circle cx="{ex + dx}" cy="206" r="{iris_r}" fill="{p["iris"]}" stroke="{p["iris_dark"]}" stroke-width="1.6"/>'
            f'<circle cx="{ex + dx}" cy="206" r="{iris_r * 0.48:.1f}" fill="{p["pupil"]}"/>'
            f'<circle cx="{ex + dx + 3}" cy="202" r="2.6" fill="{p["white"]}"/>')
    inner = f'<path d="{white}" fill="{p["white"]}"/>{iris}'
    if kind == "eyes_half":
        inner = f'<g clip-path="url(#h{uid})">{inner}</g>'
        lid = f'<path d="M{ex - 20},206 C{ex - 10},201 {ex + 10},201 {ex + 20},204" {stroke(p["line"], 3.6)}/>'
    else:
        lid = f'<path d="M{ex - 21},207 C{ex - 12},{top - 4} {ex + 12},{top - 4} {ex + 21},205" {stroke(p["line"], 3.6)}/>'
    flick = "" if male else (f'<path d="M{ex + outer * 19},{206 if kind != "eyes_half" else 205} '
                             f'L{ex + outer * 25},{199 if kind != "eyes_half" else 201}" {stroke(p["line"], 2.6)}/>')
    lower = f'<path d="M{ex - 13},{bottom - 2} C{ex - 5},{bottom + 2} {ex + 5},{bottom + 2} {ex + 13},{bottom - 2}" {stroke(p["skin_shade"], 1.8)}/>'
    return f'<defs>{clip}</defs><g clip-path="url(#c{uid})">{inner}</g>{lower}{lid}{flick}'


EYES = ["eyes", "eyes_wide", "eyes_half", "eyes_side", "eyes_closed", "eyes_blink"]


def draw_eyes(p, kind, male=False):
    return draw_eye(p, 214, kind, male, "l") + draw_eye(p, 286, kind, male, "r")


def draw_brow(p, bone, male=False):
    x, y = BONE_AT[bone]
    s = -1 if bone == "brow_l" else 1
    width = 7 if male else 5.5
    d = f"M{x + s * 22},{y + 4} C{x + s * 10},{y - 6} {x - s * 8},{y - 8} {x - s * 22},{y - 2}"
    return f'<path d="{d}" {stroke(p["hair_dark"], width)}/>'


MOUTHS = ["mouth_neutral", "mouth_smile", "mouth_grin", "mouth_sad", "mouth_open", "mouth_small",
          "mouth_angry", "mouth_flat", "mouth_smirk"]


def draw_mouth(p, kind):
    lip = p["lip"]
    if kind == "mouth_neutral":
        return f'<path d="M237,266 C244,270 256,270 263,266" {stroke(lip, 3.2)}/>'
    if kind == "mouth_smile":
        return (f'<path d="M232,262 C242,275 258,275 268,262" {stroke(lip, 3.4)}/>'
                f'<path d="M229,260 L233,263 M271,260 L267,263" {stroke(lip, 2)}/>')
    if kind == "mouth_grin":
        return (f'<path d="M229,260 C240,263 260,263 271,260 C267,283 233,283 229,260 Z" fill="{p["mouth_in"]}" '
                f'stroke="{lip}" stroke-width="2.6" stroke-linejoin="round"/>'
                f'<path d="M233,262 C242,265 258,265 267,262 L264,268 C255,270 245,270 236,268 Z" fill="{p["teeth"]}"/>')
    if kind == "mouth_sad":
        return f'<path d="M236,273 C244,264 256,264 264,273" {stroke(lip, 3.2)}/>'
    if kind == "mouth_open":
        return f'<ellipse cx="250" cy="270" rx="8" ry="10.5" fill="{p["mouth_in"]}" stroke="{lip}" stroke-width="2.6"/>'
    if kind == "mouth_small":
        return f'<ellipse cx="250" cy="269" rx="6.5" ry="4.5" fill="{p["mouth_in"]}" stroke="{lip}" stroke-width="2.4"/>'
    if kind == "mouth_angry":
        return (f'<path d="M235,270 C242,263 258,263 265,270 L262,272 C256,268 244,268 238,272 Z" fill="{p["mouth_in"]}" '
                f'stroke="{lip}" stroke-width="2.6" stroke-linejoin="round"/>')
    if kind == "mouth_flat":
        return f'<path d="M238,267 L262,267" {stroke(lip, 3.2)}/>'
    if kind == "mouth_smirk":
        return f'<path d="M237,268 C247,271 257,269 265,261" {stroke(lip, 3.2)}/>'
    raise ValueError(kind)


def draw_blush(p):
    return (f'<defs><filter id="soft" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur stdDeviation="3"/></filter></defs>'
            f'<g filter="url(#soft)" fill="{p["blush"]}" opacity="0.5">'
            f'<ellipse cx="204" cy="248" rx="17" ry="8"/><ellipse cx="296" cy="248" rx="17" ry="8"/></g>')


# ---------------------------------------------------------------- hair

def hair_defs(p):
    return f'<defs>{grad("hairG", p["hair_light"], p["hair_dark"])}{grad("hairF", p["hair_light"], p["hair"])}</defs>'


def hair_shine(p, y=104):
    return f'<path d="M204,{y + 8} C226,{y - 4} 262,{y - 6} 292,{y + 4}" {stroke(p["hair_light"], 6)} opacity="0.55"/>'


def hair_long(p):
    back = ("M250,72 C334,70 366,140 364,226 C362,300 378,380 366,470 C346,486 310,484 292,466 "
            "C300,400 300,330 296,300 L204,300 C200,330 200,400 208,466 C190,484 154,486 134,470 "
            "C122,380 138,300 136,226 C134,140 166,74 250,72 Z")
    strands = (f'<path d="M150,300 C146,360 150,410 156,460 M350,300 C354,360 350,410 344,460 '
               f'M172,330 C168,380 172,420 180,462 M328,330 C332,380 328,420 320,462" {stroke(p["hair_dark"], 2.4)} opacity="0.55"/>')
    front = ("M164,210 C148,120 200,76 258,78 C320,80 352,126 340,216 C334,190 322,160 300,140 "
             "C280,160 240,170 206,160 C190,176 176,192 164,210 Z")
    locks = ("M166,196 C158,240 160,284 176,326 C182,292 184,252 180,206 Z "
             "M334,196 C342,240 340,284 324,326 C318,292 316,252 320,206 Z")
    return (hair_defs(p) + f'<path d="{back}" {outlined(p, "url(#hairG)")}/>' + strands,
            hair_defs(p) + f'<path d="{locks}" {outlined(p, "url(#hairF)")}/>'
            f'<path d="{front}" {outlined(p, "url(#hairF)")}/>' + hair_shine(p)
            + f'<path d="M300,140 C312,158 322,178 330,200" {stroke(p["hair_dark"], 2.2)} opacity="0.6"/>')


def hair_short(p):
    back = ("M250,76 C330,74 358,140 356,220 C354,262 352,296 342,318 C322,326 300,318 290,302 "
            "L210,302 C200,318 178,326 158,318 C148,296 146,262 144,220 C142,140 170,78 250,76 Z")
    front = ("M164,200 C154,120 200,80 250,80 C300,80 346,120 336,200 C332,182 326,170 318,160 "
             "L182,160 C174,170 168,182 164,200 Z")
    cuts = f'<path d="M214,160 L218,132 M250,160 L250,128 M286,160 L282,132" {stroke(p["hair_dark"], 2.2)} opacity="0.55"/>'
    return (hair_defs(p) + f'<path d="{back}" {outlined(p, "url(#hairG)")}/>',
            hair_defs(p) + f'<path d="{front}" {outlined(p, "url(#hairF)")}/>' + cuts + hair_shine(p, 100))


def hair_bun(p):
    back = (f'<circle cx="250" cy="70" r="44" {outlined(p, "url(#hairG)")}/>'
            f'<path d="M222,52 C236,40 264,40 278,52 M214,76 C232,92 268,92 286,76" {stroke(p["hair_dark"], 2.4)} opacity="0.6"/>'
            f'<path d="M250,94 C320,94 346,140 344,214 L156,214 C154,140 180,94 250,94 Z" {outlined(p, "url(#hairG)")}/>')
    front = ("M164,204 C154,126 196,92 250,92 C304,92 346,126 336,204 C328,172 312,142 288,128 "
             "C268,140 232,140 212,128 C188,142 172,172 164,204 Z")
    band = f'<path d="M216,108 C232,100 268,100 284,108" {stroke(p["gold"], 5)}/>'
    return (hair_defs(p) + back,
            hair_defs(p) + f'<path d="{front}" {outlined(p, "url(#hairF)")}/>' + band
            + f'<path d="M212,128 C220,118 236,112 250,112 M288,128 C280,118 264,112 250,112" {stroke(p["hair_dark"], 2)} opacity="0.5"/>')


def hair_dimitriy(p):
    back = "M250,86 C324,86 348,140 344,214 L156,214 C152,140 176,86 250,86 Z"
    front = ("M160,204 C146,124 188,76 252,76 C318,76 354,118 342,204 C336,176 328,154 314,140 "
             "C292,130 264,142 240,132 C220,142 200,140 186,150 C174,164 166,182 160,204 Z")
    tufts = (f'<path d="M196,100 C214,86 232,84 246,90 M252,90 C270,80 296,84 312,98 M214,120 C230,108 246,108 258,116" '
             f'{stroke(p["hair_light"], 3)} opacity="0.6"/>')
    sideburns = ("M162,196 L166,236 L174,236 L172,198 Z M338,196 L334,236 L326,236 L328,198 Z")
    return (hair_defs(p) + f'<path d="{back}" {outlined(p, "url(#hairG)")}/>',
            hair_defs(p) + f'<path d="{sideburns}" fill="{p["hair"]}"/>'
            f'<path d="{front}" {outlined(p, "url(#hairF)")}/>' + tufts)


def hair_vanessa(p):
    back = ("M250,70 C342,68 374,146 370,230 C368,300 392,360 374,420 C388,452 366,488 340,480 "
            "C334,500 300,502 292,470 C300,400 300,330 296,300 L204,300 C200,330 200,400 208,470 "
            "C200,502 166,500 160,480 C134,488 112,452 126,420 C108,360 132,300 130,230 "
            "C126,146 158,72 250,70 Z")
    waves = (f'<path d="M140,300 C130,340 150,370 140,410 M360,300 C370,340 350,370 360,410 '
             f'M166,320 C156,360 176,400 168,450 M334,320 C344,360 324,400 332,450" {stroke(p["hair_dark"], 2.6)} opacity="0.5"/>')
    front = ("M164,214 C150,120 200,74 250,78 C300,74 350,120 336,214 C326,172 300,130 252,114 "
             "C200,130 174,172 164,214 Z")
    locks = ("M166,200 C150,250 164,290 156,330 C176,300 184,252 180,208 Z "
             "M334,200 C350,250 336,290 344,330 C324,300 316,252 320,208 Z")
    return (hair_defs(p) + f'<path d="{back}" {outlined(p, "url(#hairG)")}/>' + waves,
            hair_defs(p) + f'<path d="{locks}" {outlined(p, "url(#hairF)")}/>'
            f'<path d="{front}" {outlined(p, "url(#hairF)")}/>' + hair_shine(p, 98))


# ---------------------------------------------------------------- clothes

def dress_red(p):
    body = ("M150,424 C160,404 186,398 204,402 C224,426 240,434 250,430 C260,434 276,426 296,402 "
            "C314,398 340,404 350,424 C358,500 348,600 344,680 L156,680 C152,600 142,500 150,424 Z")
    return (f'<defs>{grad("redG", p["red_light"], p["red_dark"])}'
            f'{grad("redS", p["red_dark"], p["red_light"], True)}</defs>'
            f'<path d="M194,406 C196,382 200,364 206,348 M306,406 C304,382 300,364 294,348" {stroke(p["red_dark"], 7)}/>'
            f'<path d="{body}" {outlined(p, "url(#redG)")}/>'
            f'<path d="M172,440 C170,520 172,600 176,680 M328,440 C330,520 328,600 324,680" {stroke(p["red_dark"], 3)} opacity="0.45"/>'
            f'<path d="M154,590 C210,604 290,604 346,590 L345,616 C290,630 210,630 155,616 Z" fill="{p["red_dark"]}"/>'
            f'<path d="M206,404 C222,426 238,436 250,432 C262,436 278,426 294,404" {stroke(p["red_light"], 2.4)} opacity="0.8"/>')


def dress_evening(p):
    body = ("M104,404 C110,396 120,392 132,392 L368,392 C380,392 390,396 396,404 C408,440 408,560 404,680 "
            "L96,680 C92,560 92,440 104,404 Z")
    stars = ""
    for x, y, r in [(188, 452, 4), (300, 480, 3), (232, 540, 3.5), (330, 590, 4), (176, 620, 3),
                    (270, 640, 3), (126, 500, 3), (372, 520, 3), (252, 470, 2.5), (210, 600, 2.5)]:
        stars += (f'<path d="M{x},{y - r * 2} L{x + r * 0.5},{y - r * 0.5} L{x + r * 2},{y} L{x + r * 0.5},{y + r * 0.5} '
                  f'L{x},{y + r * 2} L{x - r * 0.5},{y + r * 0.5} L{x - r * 2},{y} L{x - r * 0.5},{y - r * 0.5} Z" fill="{p["star"]}" opacity="0.85"/>')
    return (f'<defs>{grad("navyG", p["navy_light"], p["navy_dark"])}</defs>'
            f'<path d="{body}" {outlined(p, "url(#navyG)")}/>'
            f'<path d="M150,410 C152,500 154,600 156,680 M350,410 C348,500 346,600 344,680" {stroke(p["navy_dark"], 3)} opacity="0.7"/>'
            + stars +
            f'<path d="M110,396 C180,390 320,390 390,396" {stroke(p["gold"], 4)}/>')


def dress_casual(p):
    body = ("M226,340 C172,348 124,358 108,398 C100,420 98,450 98,484 L152,488 L152,680 L348,680 "
            "L348,488 L402,484 C402,450 400,420 392,398 C376,358 328,348 274,340 C266,354 234,354 226,340 Z")
    collar = ("M227,341 C210,360 216,388 248,382 L250,356 Z M273,341 C290,360 284,388 252,382 L250,356 Z")
    buttons = "".join(f'<circle cx="250" cy="{y}" r="4.5" fill="{p["cream"]}" stroke="{p["teal_dark"]}" stroke-width="1.5"/>'
                      for y in (420, 474, 528, 582))
    return (f'<defs>{grad("tealG", p["teal"], p["teal_dark"])}</defs>'
            f'<path d="{body}" {outlined(p, "url(#tealG)")}/>'
            f'<path d="M100,472 L152,476 M400,472 L348,476" {stroke(p["cream"], 5)}/>'
            f'<path d="M152,488 L152,680 M348,488 L348,680" {stroke(p["teal_dark"], 2.4)}/>'
            f'<path d="M250,384 L250,680" {stroke(p["teal_dark"], 2)} opacity="0.7"/>'
            f'<path d="{collar}" {outlined(p, p["cream"], 2.2)}/>' + buttons)


def necklace(p):
    """Grandma's locket: the silver oval from the velvet box, on a fine chain."""
    return (f'<path d="M214,352 C226,386 274,386 286,352" {stroke(p["silver"], 2.4)}/>'
            f'<ellipse cx="250" cy="388" rx="8" ry="10" fill="{p["silver"]}" stroke="{p["silver_dark"]}" stroke-width="1.6"/>'
            f'<circle cx="250" cy="387.5" r="3" fill="none" stroke="{p["silver_dark"]}" stroke-width="1.1"/>'
            f'<circle cx="247" cy="383" r="1.6" fill="#ffffff" opacity="0.8"/>')


def outfit_dimitriy(p):
    shirt = "M214,338 L286,338 L306,680 L194,680 Z"
    collar = "M222,336 L248,374 L236,388 L210,352 Z M278,336 L252,374 L264,388 L290,352 Z"
    left = ("M222,342 C160,350 96,360 76,406 C64,440 64,560 68,680 L214,680 L238,486 L212,398 Z")
    lapel = "M212,398 L238,486 L226,420 L232,404 Z"
    return (f'<defs>{grad("jacketG", p["jacket_light"], p["jacket_dark"])}</defs>'
            f'<path d="{shirt}" {outlined(p, p["shirt"])}/>'
            f'<path d="M250,380 L250,680" {stroke(p["shirt_shade"], 2)}/>'
            f'<path d="{collar}" {outlined(p, p["shirt"], 2.2)}/>'
            f'<path d="{left}" {outlined(p, "url(#jacketG)")}/>'
            f'<path d="{mirror(left)}" {outlined(p, "url(#jacketG)")}/>'
            f'<path d="{lapel} {mirror(lapel)}" fill="{p["jacket_dark"]}"/>'
            f'<path d="M140,420 C142,520 144,600 146,680 M360,420 C358,520 356,600 354,680" {stroke(p["jacket_dark"], 3)} opacity="0.8"/>'
            f'<circle cx="228" cy="610" r="5" fill="{p["jacket_dark"]}"/>')


def outfit_vanessa(p):
    top = ("M226,342 C168,350 118,360 104,400 C94,440 94,560 96,680 L404,680 C406,560 406,440 396,400 "
           "C382,360 332,350 274,342 L250,432 Z")
    return (f'<defs>{grad("topG", p["top_light"], p["top_dark"])}</defs>'
            f'<path d="{top}" {outlined(p, "url(#topG)")}/>'
            f'<path d="M250,432 C282,500 322,560 352,610" {stroke(p["top_dark"], 3)}/>'
            f'<path d="M150,420 C152,520 154,600 156,680 M350,420 C348,520 346,600 344,680" {stroke(p["top_dark"], 2.6)} opacity="0.7"/>'
            f'<path d="M226,342 L250,432 L274,342" {stroke(p["top_light"], 2.2)} opacity="0.8"/>')


# ---------------------------------------------------------------- emotions

# name: eyes, mouth, (left brow turn, lift), (right brow turn, lift), head tilt, head drop, blush
EMOTIONS = {
    "normal": ("eyes", "mouth_neutral", (0, 0), (0, 0), 0, 0, False),
    "smiling": ("eyes", "mouth_smile", (4, 3), (-4, 3), 3, 0, False),
    "sad": ("eyes_half", "mouth_sad", (12, 2), (-12, 2), -4, 6, False),
    "surprise": ("eyes_wide", "mouth_open", (0, 11), (0, 11), 0, -3, False),
    "surprise_positive": ("eyes_wide", "mouth_grin", (2, 10), (-2, 10), 3, -3, False),
    "surprise_negative": ("eyes_wide", "mouth_small", (9, 9), (-9, 9), -2, 0, False),
    "anger": ("eyes", "mouth_angry", (-16, -5), (16, -5), 0, 3, False),
    "aggression": ("eyes_half", "mouth_angry", (-20, -7), (20, -7), -2, 4, False),
    "fear": ("eyes_wide", "mouth_small", (14, 8), (-14, 8), -3, 4, False),
    "interest": ("eyes", "mouth_neutral", (0, 7), (-3, 2), 7, 0, False),
    "curiosity": ("eyes_wide", "mouth_smirk", (2, 9), (-2, 4), 8, 0, False),
    "confusion": ("eyes_side", "mouth_flat", (8, 8), (-6, -2), 9, 0, False),
    "suspicion": ("eyes_half", "mouth_smirk", (-10, -4), (0, 4), -4, 0, False),
    "serious": ("eyes", "mouth_flat", (-6, -2), (6, -2), 0, 0, False),
    "dreaminess": ("eyes_half", "mouth_smile", (6, 4), (-6, 4), 8, 0, True),
    "anxiety": ("eyes_side", "mouth_small", (12, 4), (-12, 4), -3, 2, False),
    "delight": ("eyes_closed", "mouth_grin", (4, 8), (-4, 8), 4, -2, True),
    "happiness": ("eyes_closed", "mouth_grin", (3, 6), (-3, 6), 2, 0, False),
    "embarrassment": ("eyes_side", "mouth_smile", (10, 2), (-10, 2), -6, 2, True),
    "flirting": ("eyes_half", "mouth_smirk", (0, 6), (0, -2), 6, 0, True),
    "brooding": ("eyes_half", "mouth_flat", (-8, -4), (8, -4), -5, 4, False),
    "disappointment": ("eyes_half", "mouth_sad", (8, 0), (-8, 0), -3, 3, False),
    "disgust": ("eyes_half", "mouth_angry", (-10, -2), (10, -2), -6, 0, False),
    "kind_look": ("eyes", "mouth_smile", (6, 4), (-6, 4), 4, 0, False),
}

OPEN_EYES = {"eyes", "eyes_wide", "eyes_side", "eyes_half"}


def emotion_animation(name, spec):
    eyes, mouth, (rl, yl), (rr, yr), tilt, drop, blush = spec
    period = 4.0
    eye_keys = [{"time": 0, "name": eyes}]
    if eyes in OPEN_EYES:  # a blink near the end of each loop
        eye_keys += [{"time": 3.1, "name": "eyes_blink"}, {"time": 3.22, "name": eyes}]
    return {
        "name": name, "duration": period,
        "bones": {
            "torso": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 2, "x": 1.004, "y": 1.012},
                                {"time": period, "x": 1, "y": 1}]},
            "head": {
                "rotate": [{"time": 0, "value": tilt}, {"time": 2, "value": tilt + 1.5},
                           {"time": period, "value": tilt}],
                "translate": [{"time": 0, "x": 0, "y": -drop * S}],
            },
            "brow_l": {"rotate": [{"time": 0, "value": rl}], "translate": [{"time": 0, "x": 0, "y": yl * S}]},
            "brow_r": {"rotate": [{"time": 0, "value": rr}], "translate": [{"time": 0, "x": 0, "y": yr * S}]},
        },
        "slots": {
            "eyes": {"attachment": eye_keys},
            "mouth": {"attachment": [{"time": 0, "name": mouth}]},
            "blush": {"attachment": [{"time": 0, "name": "blush" if blush else None}]},
        },
    }


# ---------------------------------------------------------------- output

class Painter:
    """Rasterizes parts and remembers the attachments they make."""

    def __init__(self, content, character, work):
        self.content = content
        self.character = character
        self.folder = os.path.join(content, "Skeletons", character)
        self.work = work
        os.makedirs(self.folder, exist_ok=True)

    def render(self, svg_body, box, file_name):
        x0, y0, x1, y1 = box
        w, h = x1 - x0, y1 - y0
        pw, ph = max(1, round(w * S * PX)), max(1, round(h * S * PX))
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{pw}" height="{ph}" '
               f'viewBox="{x0} {y0} {w} {h}">{svg_body}</svg>')
        src = os.path.join(self.work, f"{self.character}_{file_name}.svg")
        with open(src, "w") as f:
            f.write(svg)
        out = os.path.join(self.folder, file_name + ".png")
        subprocess.run(["rsvg-convert", "-w", str(pw), "-h", str(ph), "-o", out, src], check=True)
        return f"Skeletons/{self.character}/{file_name}.png"

    def attachment(self, slot, svg_body, box, file_name):
        image = self.render(svg_body, box, file_name)
        x0, y0, x1, y1 = box
        bx, by = BONE_AT[SLOT_BONE[slot]]
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        return {"image": image, "x": round((cx - bx) * S, 2), "y": round((by - cy) * S, 2),
                "width": round((x1 - x0) * S, 2), "height": round((y1 - y0) * S, 2)}


def face_parts(p, male):
    """Attachments of the face: slot -> attachment name -> (svg, box, file)."""
    parts = {"eyes": {}, "mouth": {}, "brow_l": {}, "brow_r": {}, "blush": {}}
    for kind in EYES:
        parts["eyes"][kind] = (draw_eyes(p, kind, male), BOX_EYES, kind)
    for kind in MOUTHS:
        parts["mouth"][kind] = (draw_mouth(p, kind), BOX_MOUTH, kind)
    parts["brow_l"]["brow"] = (draw_brow(p, "brow_l", male), brow_box("brow_l"), "brow_l")
    parts["brow_r"]["brow"] = (draw_brow(p, "brow_r", male), brow_box("brow_r"), "brow_r")
    parts["blush"]["blush"] = (draw_blush(p), BOX_BLUSH, "blush")
    return parts


def skeleton_json(skins, animations):
    bones = []
    for name, parent, (x, y) in BONES:
        bone = {"name": name}
        if parent:
            px, py = BONE_AT[parent]
            bone.update({"parent": parent, "x": round((x - px) * S, 2), "y": round((py - y) * S, 2)})
        bones.append(bone)
    slots = [{"name": s, "bone": b, "attachment": a} for s, b, a in SLOTS]
    return {"bones": bones, "slots": slots, "skins": skins, "animations": animations}


def paint(painter, parts, suffix=""):
    """Renders {slot: {attachment: (svg, box, file)}} into skin attachments."""
    out = {}
    for slot, attachments in parts.items():
        for name, (svg, box, file_name) in attachments.items():
            out.setdefault(slot, {})[name] = painter.attachment(slot, svg, box, file_name + suffix)
    return out


def write_json(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def make_heroine(content, work):
    p = VELMORA
    painter = Painter(content, "Velmora", work)
    body = paint(painter, {"body": {"body": (draw_body(p), BOX_BODY, "body")},
                           "head": {"head": (draw_head(p), BOX_HEAD, "head")}})
    face = paint(painter, face_parts(p, False))
    skins = [{"name": "default", "attachments": {**body, **face}},
             {"name": "body", "attachments": body},
             {"name": "face", "attachments": face}]
    for style, draw in (("long", hair_long), ("short", hair_short), ("bun", hair_bun)):
        back, front = draw(p)
        skins.append({"name": f"hair/{style}", "attachments": paint(painter, {
            "hair_back": {"hair_back": (back, BOX_HAIR, f"hair_{style}_back")},
            "hair_front": {"hair_front": (front, BOX_HAIR, f"hair_{style}_front")}})})
    for style, draw in (("red", dress_red), ("evening", dress_evening), ("casual", dress_casual)):
        skins.append({"name": f"dress/{style}", "attachments": paint(painter, {
            "dress": {"dress": (draw(p), BOX_BODY, f"dress_{style}")}})})
    skins.append({"name": "necklace", "attachments": paint(painter, {
        "necklace": {"necklace": (necklace(p), (200, 340, 300, 400), "necklace")}})})
    animations = [emotion_animation(n, s) for n, s in EMOTIONS.items()]
    write_json(os.path.join(content, "Skeletons", "Velmora.json"), skeleton_json(skins, animations))
    return skins


def make_npc(content, work, name, palette, male, hair, outfit):
    painter = Painter(content, name, work)
    skins = []
    for light, shift in LIGHTS.items():
        p = {key: shift(value) for key, value in palette.items()}
        back, front = hair(p)
        parts = {"hair_back": {"hair_back": (back, BOX_HAIR, "hair_back")},
                 "body": {"body": (draw_body(p, male), BOX_BODY, "body")},
                 "dress": {"dress": (outfit(p), BOX_BODY, "outfit")},
                 "head": {"head": (draw_head(p, male), BOX_HEAD, "head")},
                 "hair_front": {"hair_front": (front, BOX_HAIR, "hair_front")}}
        parts.update(face_parts(p, male))
        skins.append({"name": light, "attachments": paint(painter, parts, "" if light == "def" else "_" + light)})
    # An unskinned skeleton still shows the character in plain light.
    skins.insert(0, {"name": "default", "attachments": skins[0]["attachments"]})
    animations = [emotion_animation(n, s) for n, s in EMOTIONS.items() if n not in ("flirting",) or not male]
    write_json(os.path.join(content, "Skeletons", f"{name}.json"), skeleton_json(skins, animations))


def make_previews(content, work):
    """Wardrobe tiles: the heroine's head or torso wearing one skin, on a soft card."""
    p = VELMORA
    folder = os.path.join(content, "Skins")
    os.makedirs(folder, exist_ok=True)
    face = draw_head(p) + draw_eyes(p, "eyes") + draw_brow(p, "brow_l") + draw_brow(p, "brow_r") + draw_mouth(p, "mouth_smile")
    tiles = {}
    for style, draw in (("long", hair_long), ("short", hair_short), ("bun", hair_bun)):
        back, front = draw(p)
        tiles[f"hair_{style}"] = ((110, 20, 390, 300), back + draw_body(p) + face + front)
    for style, draw in (("red", dress_red), ("evening", dress_evening), ("casual", dress_casual)):
        tiles[f"dress_{style}"] = ((70, 300, 430, 660), draw_body(p) + draw(p))
    tiles["necklace"] = ((190, 320, 310, 420), draw_body(p) + dress_red(p) + necklace(p))
    for name, ((x0, y0, x1, y1), art) in tiles.items():
        w, h = x1 - x0, y1 - y0
        side = max(w, h)
        vx, vy = x0 - (side - w) / 2, y0 - (side - h) / 2
        card = (f'<defs>{grad("card", "#fbf1ea", "#efdcd3")}<clipPath id="round">'
                f'<rect x="{vx}" y="{vy}" width="{side}" height="{side}" rx="{side * 0.12}"/></clipPath></defs>'
                f'<g clip-path="url(#round)"><rect x="{vx}" y="{vy}" width="{side}" height="{side}" fill="url(#card)"/>{art}</g>')
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
               f'viewBox="{vx} {vy} {side} {side}">{card}</svg>')
        src = os.path.join(work, f"preview_{name}.svg")
        with open(src, "w") as f:
            f.write(svg)
        subprocess.run(["rsvg-convert", "-w", "256", "-h", "256", "-o", os.path.join(folder, name + ".png"), src],
                       check=True)


CAST = {
    "_comment": "Stage cast for chapter scenes. World units; 100 skeleton units make one.",
    "pixelsPerUnit": 100,
    "stage": {"y": -5.2, "onStageX": 0.0},
    "characters": [
        {"name": "Velmora", "skeleton": "Skeletons/Velmora.json", "heroine": True, "skin": None,
         "offStageX": -5.0},
        {"name": "Dimitriy", "skeleton": "Skeletons/Dimitriy.json", "heroine": False, "skin": "def",
         "offStageX": 5.0},
        {"name": "Vanessa", "skeleton": "Skeletons/Vanessa.json", "heroine": False, "skin": "def",
         "offStageX": 5.0},
    ],
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(here, "..", "content"))
    args = parser.parse_args()
    if not shutil.which("rsvg-convert"):
        sys.exit("rsvg-convert is needed (package librsvg2-bin)")
    content = os.path.abspath(args.content)
    for name in ("Velmora", "Dimitriy", "Vanessa"):
        shutil.rmtree(os.path.join(content, "Skeletons", name), ignore_errors=True)
    with tempfile.TemporaryDirectory() as work:
        make_heroine(content, work)
        make_npc(content, work, "Dimitriy", DIMITRIY, True, hair_dimitriy, outfit_dimitriy)
        make_npc(content, work, "Vanessa", VANESSA, False, hair_vanessa, outfit_vanessa)
        make_previews(content, work)
    os.makedirs(os.path.join(content, "Characters"), exist_ok=True)
    write_json(os.path.join(content, "Characters", "Cast.json"), CAST)
    print("characters written to", content)


if __name__ == "__main__":
    main()
