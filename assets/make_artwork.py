#!/usr/bin/env python3
"""Draws the login window's pictures and writes them as BMP/PNG files.

    python3 make_artwork.py [OUTPUT_DIR]      (default: the folder of this script)

Standard library only, so the pictures can be remade on any machine. The committed files
are this script's output; the asset check regenerates them and compares byte for byte.

Pictures:
  background.bmp        320x180, 24 bpp: title band, light panel, separator, shade, frame
  close_normal.png      11x11 RGBA diagonal cross, near white
  close_over.png        11x11 RGBA diagonal cross, blue
  pill_normal.png       82x28 RGBA rounded bar, pale blue, darker at the top
  pill_over.png         82x28 RGBA rounded bar, pale blue, darker at the bottom

The window uses fuchsia (255,0,255) as its transparency key, so no picture may hold it.
"""

import os
import struct
import sys
import zlib

KEY_COLOUR = (255, 0, 255)

# ---------------------------------------------------------------------------------------
# Background

BG_WIDTH, BG_HEIGHT = 320, 180
TITLE_ROWS = 30                     # rows 0..29
FRAME_COLOUR = (74, 47, 40)
FRAME_WIDTH = 5
SEPARATOR_ROWS = {126: (200, 200, 200), 127: (252, 252, 252)}  # an etched groove
BOTTOM_FILL = (240, 240, 240)       # rows 155.. below the shade, where the buttons sit


def _lerp(a, b, num, den):
    """Integer interpolation a + (b - a) * num / den, rounded half up."""
    return a + ((b - a) * num * 2 + den) // (2 * den) if b >= a else \
        a - ((a - b) * num * 2 + den) // (2 * den)


def background_row_colour(y):
    """Colour of row y before the frame is drawn over it."""
    if y <= 15:                      # title band, upper half: (51,51,51) -> black at 15
        v = _lerp(51, 0, y, 15)
        return (v, v, v)
    if y < TITLE_ROWS:               # title band, lower half: black -> (49,49,49) at 29
        v = _lerp(0, 49, y - 15, 14)
        return (v, v, v)
    if y <= 125:                     # panel: white at 30 -> 243 at 124; 125 continues it
        v = _lerp(255, 243, y - 30, 94)
        return (v, v, v)
    if y in SEPARATOR_ROWS:
        return SEPARATOR_ROWS[y]
    if y <= 154:                     # shade under the separator: 215 at 128 -> 240 at 154
        v = _lerp(215, 240, y - 128, 26)
        return (v, v, v)
    return BOTTOM_FILL


def in_frame(x, y):
    """The brown frame runs along the left, right and bottom edges of the light part only:
    the title band keeps its gradient across the full width, so the header reads as one
    dark bar with the close cross at its right end."""
    if y < TITLE_ROWS:
        return False
    return x < FRAME_WIDTH or x >= BG_WIDTH - FRAME_WIDTH or y >= BG_HEIGHT - FRAME_WIDTH


def background_pixel(x, y):
    return FRAME_COLOUR if in_frame(x, y) else background_row_colour(y)


def make_background_bmp():
    stride = BG_WIDTH * 3            # 960: already a multiple of 4, no row padding
    rows = []
    for y in range(BG_HEIGHT - 1, -1, -1):   # BMP rows are stored bottom-up
        row = bytearray()
        for x in range(BG_WIDTH):
            r, g, b = background_pixel(x, y)
            row += bytes((b, g, r))
        assert len(row) == stride
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, BG_WIDTH, BG_HEIGHT, 1, 24, 0, len(pixels),
                       3780, 3780, 0, 0)  # 3780 pixels per metre = 96 dpi
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + pixels


# ---------------------------------------------------------------------------------------
# PNG writing: IHDR (8-bit RGBA), one IDAT, IEND; filter 0 on every row.

def _chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def encode_png_rgba(width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        assert len(row) == width
        raw.append(0)
        for px in row:
            raw += bytes(px)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) +
            _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------
# Close cross

CROSS_SIZE = 11
CROSS_PIXELS = 57
CROSS_NORMAL = (245, 245, 245)
CROSS_OVER = (67, 163, 233)


def cross_covers(x, y):
    """Both diagonals, three pixels thick. Each is 31 pixels; they share 5 at the centre."""
    last = CROSS_SIZE - 1
    return abs(x - y) <= 1 or abs(x + y - last) <= 1


def make_cross(rgb):
    rows = [[rgb + (255,) if cross_covers(x, y) else (0, 0, 0, 0)
             for x in range(CROSS_SIZE)] for y in range(CROSS_SIZE)]
    opaque = sum(px[3] == 255 for row in rows for px in row)
    assert opaque == CROSS_PIXELS, opaque
    return encode_png_rgba(CROSS_SIZE, CROSS_SIZE, rows)


# ---------------------------------------------------------------------------------------
# Pill

PILL_WIDTH, PILL_HEIGHT = 82, 28
PILL_RADIUS = 13
PILL_RIM = (204, 204, 204, 128)
PILL_DARK = (195, 213, 230)
PILL_LIGHT = (234, 242, 250)


def pill_inside(x, y):
    """Pixel centre inside the rounded rectangle [0,W]x[0,H] with corner radius R
    (compared in doubled coordinates so everything stays integral)."""
    if not (0 <= x < PILL_WIDTH and 0 <= y < PILL_HEIGHT):
        return False
    cx2, cy2 = 2 * x + 1, 2 * y + 1
    r2 = 2 * PILL_RADIUS
    left, right = r2, 2 * PILL_WIDTH - r2
    top, bottom = r2, 2 * PILL_HEIGHT - r2
    dx = left - cx2 if cx2 < left else (cx2 - right if cx2 > right else 0)
    dy = top - cy2 if cy2 < top else (cy2 - bottom if cy2 > bottom else 0)
    return dx * dx + dy * dy <= r2 * r2


def pill_on_rim(x, y):
    """Inside the shape with at least one of the four neighbours outside it."""
    return pill_inside(x, y) and not all(
        pill_inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))


def pill_fill(y, top, bottom):
    """Vertical gradient over the image height: `top` at row 0, `bottom` at the last row."""
    return tuple(_lerp(t, b, y, PILL_HEIGHT - 1) for t, b in zip(top, bottom))


def make_pill(top, bottom):
    rows = []
    for y in range(PILL_HEIGHT):
        row = []
        for x in range(PILL_WIDTH):
            if not pill_inside(x, y):
                row.append((0, 0, 0, 0))
            elif pill_on_rim(x, y):
                row.append(PILL_RIM)
            else:
                row.append(pill_fill(y, top, bottom) + (255,))
        rows.append(row)
    return encode_png_rgba(PILL_WIDTH, PILL_HEIGHT, rows)


# ---------------------------------------------------------------------------------------

def artwork():
    """File name -> bytes of every picture."""
    files = {
        "background.bmp": make_background_bmp(),
        "close_normal.png": make_cross(CROSS_NORMAL),
        "close_over.png": make_cross(CROSS_OVER),
        "pill_normal.png": make_pill(PILL_DARK, PILL_LIGHT),
        "pill_over.png": make_pill(PILL_LIGHT, PILL_DARK),
    }
    for y in range(BG_HEIGHT):
        for x in range(BG_WIDTH):
            assert background_pixel(x, y) != KEY_COLOUR
    return files


def main(argv):
    out_dir = argv[1] if len(argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out_dir, exist_ok=True)
    for name, data in artwork().items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
