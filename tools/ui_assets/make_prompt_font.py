#!/usr/bin/env python3
"""Makes the button-glyph font, "promptfont", from our own outlines.

Each controller button, stick direction and key the bindings show is one code point
(the input library's glyph text names them); this draws each as a simple picture: a ring
or a key cap around a short label in a stroke alphabet of straight lines. The plain
letters and digits are in it too, so a mixed label ("F13", "L" + shift) draws whole.

Usage: make_prompt_font.py <output.ttf>
"""

import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000
ASCENT = 800
DESCENT = -200
# The pictures fill the em box: centred on the middle of ascent and descent.
MIDDLE_Y = (ASCENT + DESCENT) // 2
PICTURE_RADIUS = 450
OUTLINE_WIDTH = 70

# The stroke alphabet: polylines on a grid 4 wide and 6 high, y upwards.
_O = [(1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 1), (3, 0), (1, 0)]
_P = [(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)]
STROKES = {
    "A": [[(0, 0), (0, 4), (2, 6), (4, 4), (4, 0)], [(0, 3), (4, 3)]],
    "B": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)],
          [(3, 3), (4, 2), (4, 1), (3, 0), (0, 0)]],
    "C": [[(4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0), (3, 0), (4, 1)]],
    "D": [[(0, 0), (0, 6), (2, 6), (4, 4), (4, 2), (2, 0), (0, 0)]],
    "E": [[(4, 6), (0, 6), (0, 0), (4, 0)], [(0, 3), (3, 3)]],
    "F": [[(4, 6), (0, 6), (0, 0)], [(0, 3), (3, 3)]],
    "G": [[(4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0), (3, 0), (4, 1), (4, 3), (2, 3)]],
    "H": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "I": [[(1, 6), (3, 6)], [(2, 6), (2, 0)], [(1, 0), (3, 0)]],
    "J": [[(4, 6), (4, 1), (3, 0), (1, 0), (0, 1)]],
    "K": [[(0, 0), (0, 6)], [(4, 6), (0, 2)], [(1, 3), (4, 0)]],
    "L": [[(0, 6), (0, 0), (4, 0)]],
    "M": [[(0, 0), (0, 6), (2, 3), (4, 6), (4, 0)]],
    "N": [[(0, 0), (0, 6), (4, 0), (4, 6)]],
    "O": [_O],
    "P": [_P],
    "Q": [_O, [(2, 2), (4, 0)]],
    "R": [_P, [(2, 3), (4, 0)]],
    "S": [[(4, 5), (3, 6), (1, 6), (0, 5), (0, 4), (1, 3), (3, 3), (4, 2), (4, 1), (3, 0),
           (1, 0), (0, 1)]],
    "T": [[(0, 6), (4, 6)], [(2, 6), (2, 0)]],
    "U": [[(0, 6), (0, 1), (1, 0), (3, 0), (4, 1), (4, 6)]],
    "V": [[(0, 6), (2, 0), (4, 6)]],
    "W": [[(0, 6), (1, 0), (2, 3), (3, 0), (4, 6)]],
    "X": [[(0, 0), (4, 6)], [(0, 6), (4, 0)]],
    "Y": [[(0, 6), (2, 3), (4, 6)], [(2, 3), (2, 0)]],
    "Z": [[(0, 6), (4, 6), (0, 0), (4, 0)]],
    "0": [_O, [(1, 1.5), (3, 4.5)]],
    "1": [[(1, 5), (2, 6), (2, 0)], [(1, 0), (3, 0)]],
    "2": [[(0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (0, 0), (4, 0)]],
    "3": [[(0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (3, 3), (4, 2), (4, 1), (3, 0), (1, 0),
           (0, 1)], [(1, 3), (3, 3)]],
    "4": [[(3, 0), (3, 6), (0, 2), (4, 2)]],
    "5": [[(4, 6), (0, 6), (0, 3), (3, 3), (4, 2), (4, 1), (3, 0), (0, 0)]],
    "6": [[(4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (3, 3),
           (0, 3)]],
    "7": [[(0, 6), (4, 6), (1, 0)]],
    "8": [[(1, 3), (0, 4), (0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (3, 3), (1, 3), (0, 2),
           (0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (3, 3)]],
    "9": [[(4, 3), (1, 3), (0, 4), (0, 5), (1, 6), (3, 6), (4, 5), (4, 1), (3, 0), (1, 0),
           (0, 1)]],
}
GRID_WIDTH = 4
GRID_HEIGHT = 6
LETTER_GAP = 1.6


class Outline:
    """Contours of one glyph, each turned so that TrueType's non-zero rule fills it
    (filled parts clockwise, holes counter-clockwise, y upwards)."""

    def __init__(self):
        self.contours = []

    def add(self, points, hole=False):
        area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))
        clockwise = area < 0
        if clockwise == hole:
            points = list(reversed(points))
        self.contours.append([(round(x), round(y)) for x, y in points])

    def draw(self, pen):
        for contour in self.contours:
            pen.moveTo(contour[0])
            for point in contour[1:]:
                pen.lineTo(point)
            pen.closePath()


def circle_points(cx, cy, radius, count=48):
    return [(cx + radius * math.cos(2 * math.pi * i / count),
             cy + radius * math.sin(2 * math.pi * i / count)) for i in range(count)]


def rounded_rect_points(x0, y0, x1, y1, radius, per_corner=8):
    radius = min(radius, (x1 - x0) / 2, (y1 - y0) / 2)
    corners = [(x1 - radius, y1 - radius, 0), (x0 + radius, y1 - radius, 90),
               (x0 + radius, y0 + radius, 180), (x1 - radius, y0 + radius, 270)]
    points = []
    for cx, cy, start in corners:
        for i in range(per_corner + 1):
            angle = math.radians(start + 90 * i / per_corner)
            points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def ring(outline, outer, inner):
    outline.add(outer)
    outline.add(inner, hole=True)


def circle_ring(outline, cx, cy, radius, width=OUTLINE_WIDTH):
    ring(outline, circle_points(cx, cy, radius), circle_points(cx, cy, radius - width))


def rect_ring(outline, x0, y0, x1, y1, radius, width=OUTLINE_WIDTH):
    ring(outline, rounded_rect_points(x0, y0, x1, y1, radius),
         rounded_rect_points(x0 + width, y0 + width, x1 - width, y1 - width, max(radius - width, 0)))


def segment(outline, a, b, width):
    """A straight stroke with square ends that reach half the width past its points, so
    the strokes of a polyline meet without notches."""
    (ax, ay), (bx, by) = a, b
    length = math.hypot(bx - ax, by - ay)
    if length == 0:
        return
    ux, uy = (bx - ax) / length * width / 2, (by - ay) / length * width / 2
    nx, ny = -uy, ux
    outline.add([(ax - ux + nx, ay - uy + ny), (bx + ux + nx, by + uy + ny),
                 (bx + ux - nx, by + uy - ny), (ax - ux - nx, ay - uy - ny)])


def label_width(text):
    return len(text) * GRID_WIDTH + (len(text) - 1) * LETTER_GAP


def draw_label(outline, text, cx, cy, height):
    """Draws `text` in the stroke alphabet, centred on (cx, cy), letters `height` high."""
    scale = height / GRID_HEIGHT
    width = label_width(text) * scale
    stroke = max(scale * 0.85, 34)
    left = cx - width / 2
    bottom = cy - height / 2
    for index, letter in enumerate(text):
        origin = left + index * (GRID_WIDTH + LETTER_GAP) * scale
        for polyline in STROKES[letter]:
            points = [(origin + x * scale, bottom + y * scale) for x, y in polyline]
            for a, b in zip(points, points[1:]):
                segment(outline, a, b, stroke)


def fitted_label(outline, text, cx, cy, box_width, box_height):
    """A label as large as fits in the box, at most the box's height."""
    height = box_height
    width = label_width(text) * height / GRID_HEIGHT
    if width > box_width:
        height *= box_width / width
    draw_label(outline, text, cx, cy, height)


def triangle(outline, cx, cy, size, direction):
    """A filled triangle pointing `direction` ("up", "down", "left", "right")."""
    tip = {"up": (0, 1), "down": (0, -1), "left": (-1, 0), "right": (1, 0)}[direction]
    tx, ty = tip
    nx, ny = -ty, tx
    outline.add([(cx + tx * size, cy + ty * size),
                 (cx - tx * size * 0.6 + nx * size, cy - ty * size * 0.6 + ny * size),
                 (cx - tx * size * 0.6 - nx * size, cy - ty * size * 0.6 - ny * size)])


# Glyph pictures: each returns (outline, advance width).

def round_button(text):
    outline = Outline()
    circle_ring(outline, 500, MIDDLE_Y, PICTURE_RADIUS)
    fitted_label(outline, text, 500, MIDDLE_Y, 460, 400 if len(text) == 1 else 260)
    return outline, 1000


def flat_button(text):
    """Shoulders, triggers, paddles and the like: a rounded bar with the label."""
    outline = Outline()
    rect_ring(outline, 40, MIDDLE_Y - 300, 960, MIDDLE_Y + 300, 160)
    fitted_label(outline, text, 500, MIDDLE_Y, 700, 300)
    return outline, 1000


def menu_button(lines):
    """Back and Start: a ring with two or three bars; the guide button: a ring round a disc."""
    outline = Outline()
    circle_ring(outline, 500, MIDDLE_Y, PICTURE_RADIUS)
    if lines == 0:
        outline.add(circle_points(500, MIDDLE_Y, 220))
    else:
        spacing = 110
        for i in range(lines):
            y = MIDDLE_Y + (i - (lines - 1) / 2) * spacing
            segment(outline, (330, y), (670, y), 60)
    return outline, 1000


def dpad(direction):
    """The pad's cross in outline, with the pressed arm filled."""
    outline = Outline()
    arm, half = 400, 130
    cx, cy = 500, MIDDLE_Y
    offsets = {"up": (0, 1), "down": (0, -1), "left": (-1, 0), "right": (1, 0)}
    for name, (dx, dy) in offsets.items():
        nx, ny = -dy, dx
        inner = [(cx + nx * half + dx * half, cy + ny * half + dy * half),
                 (cx + nx * half + dx * arm, cy + ny * half + dy * arm),
                 (cx - nx * half + dx * arm, cy - ny * half + dy * arm),
                 (cx - nx * half + dx * half, cy - ny * half + dy * half)]
        if name == direction:
            outline.add(inner)
        else:
            # The other arms as three sides of a frame.
            for a, b in zip(inner, inner[1:]):
                segment(outline, a, b, 50)
    return outline, 1000


def stick(side, direction):
    """A stick: a ring with its side's letter and a triangle at the edge it is pushed to."""
    outline = Outline()
    circle_ring(outline, 500, MIDDLE_Y, PICTURE_RADIUS)
    fitted_label(outline, side, 500, MIDDLE_Y, 300, 300)
    dx, dy = {"up": (0, 1), "down": (0, -1), "left": (-1, 0), "right": (1, 0)}[direction]
    triangle(outline, 500 + dx * 290, MIDDLE_Y + dy * 290, 90, direction)
    return outline, 1000


def key_cap(text):
    """A keyboard key: a rounded square (wider for long labels) round its label."""
    outline = Outline()
    label_height = 360 if len(text) == 1 else 240
    width = max(1000, label_width(text) * label_height / GRID_HEIGHT + 400)
    rect_ring(outline, 40, MIDDLE_Y - PICTURE_RADIUS, width - 40, MIDDLE_Y + PICTURE_RADIUS, 120)
    fitted_label(outline, text, width / 2, MIDDLE_Y, width - 300, label_height)
    return outline, round(width)


def arrow_key(direction):
    outline = Outline()
    rect_ring(outline, 40, MIDDLE_Y - PICTURE_RADIUS, 960, MIDDLE_Y + PICTURE_RADIUS, 120)
    triangle(outline, 500, MIDDLE_Y, 200, direction)
    return outline, 1000


def plain_letter(letter):
    """A letter or digit as text, the height of a capital."""
    outline = Outline()
    height = 700
    scale = height / GRID_HEIGHT
    draw_label(outline, letter, 100 + GRID_WIDTH * scale / 2, height / 2, height)
    return outline, round(GRID_WIDTH * scale + 200)


def notdef():
    outline = Outline()
    rect_ring(outline, 100, 0, 600, 700, 0, 60)
    return outline, 700


def glyph_table():
    """Code point -> picture."""
    table = {}
    buttons = [(0x21A7, "A"), (0x21A6, "B"), (0x21A4, "X"), (0x21A5, "Y")]
    for code, text in buttons:
        table[code] = lambda text=text: round_button(text)
    table[0x21FA] = lambda: menu_button(2)    # back
    table[0x21F9] = lambda: menu_button(0)    # guide
    table[0x21FB] = lambda: menu_button(3)    # start
    table[0x21BA] = lambda: round_button("L3")
    table[0x21BB] = lambda: round_button("R3")
    for code, text in [(0x2198, "LB"), (0x2199, "RB"), (0x2196, "LT"), (0x2197, "RT"),
                       (0x21DC, "LT"), (0x21DD, "RT"), (0x21E5, "M"), (0x2276, "P1"),
                       (0x2277, "P2"), (0x2278, "P3"), (0x2279, "P4"), (0x21E7, "TP")]:
        table[code] = lambda text=text: flat_button(text)
    for code, direction in [(0x219F, "up"), (0x21A1, "down"), (0x219E, "left"), (0x21A0, "right")]:
        table[code] = lambda direction=direction: dpad(direction)
    sticks = [(0x21C0, "L", "right"), (0x21BC, "L", "left"), (0x21C2, "L", "down"),
              (0x21BE, "L", "up"), (0x21C1, "R", "right"), (0x21BD, "R", "left"),
              (0x21C3, "R", "down"), (0x21BF, "R", "up")]
    for code, side, direction in sticks:
        table[code] = lambda side=side, direction=direction: stick(side, direction)
    for code, direction in [(0x23F4, "left"), (0x23F6, "up"), (0x23F5, "right"), (0x23F7, "down")]:
        table[code] = lambda direction=direction: arrow_key(direction)
    for index in range(26):
        letter = chr(ord("A") + index)
        table[0xFF21 + index] = lambda letter=letter: key_cap(letter)
        table[ord("A") + index] = lambda letter=letter: plain_letter(letter)
        table[ord("a") + index] = lambda letter=letter: plain_letter(letter)
    for digit in range(10):
        table[0xFF10 + digit] = lambda digit=digit: key_cap(str(digit))
        table[ord("0") + digit] = lambda digit=digit: plain_letter(str(digit))
    for index in range(12):
        table[0x2460 + index] = lambda index=index: key_cap(f"F{index + 1}")
    for code, text in [(0x242F, "ESC"), (0x2430, "PRT"), (0x2431, "SCR"), (0x2432, "PAUSE"),
                       (0x2433, "NUM"), (0x2434, "INS"), (0x2435, "HOME"), (0x2436, "PGUP"),
                       (0x2437, "DEL"), (0x2438, "END"), (0x2439, "PGDN"), (0x243A, "SPACE"),
                       (0x2429, "SHIFT"), (0x242B, "TAB"), (0x242C, "CAPS"), (0x242D, "BKSP"),
                       (0x242E, "ENTER")]:
        table[code] = lambda text=text: key_cap(text)
    return table


def build(path):
    table = glyph_table()
    glyph_order = [".notdef", "space"] + [f"uni{code:04X}" for code in sorted(table)]
    cmap = {0x20: "space"}
    cmap.update({code: f"uni{code:04X}" for code in table})

    glyphs, metrics = {}, {}
    pictures = {".notdef": notdef, "space": lambda: (Outline(), 300)}
    pictures.update({f"uni{code:04X}": table[code] for code in table})
    for name in glyph_order:
        outline, advance = pictures[name]()
        pen = TTGlyphPen(None)
        outline.draw(pen)
        glyphs[name] = pen.glyph()
        metrics[name] = advance

    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(glyph_order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    glyf = builder.font["glyf"]
    builder.setupHorizontalMetrics(
        {name: (metrics[name], getattr(glyf[name], "xMin", 0)) for name in glyph_order})
    builder.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    builder.setupNameTable({"familyName": "promptfont", "styleName": "Regular",
                            "uniqueFontIdentifier": "promptfont Regular",
                            "fullName": "promptfont Regular", "psName": "promptfont-Regular",
                            "version": "Version 1.0"})
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, sTypoLineGap=0,
                     usWinAscent=ASCENT, usWinDescent=-DESCENT, fsType=0)
    builder.setupPost()
    builder.save(path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_prompt_font.py <output.ttf>")
    build(sys.argv[1])
