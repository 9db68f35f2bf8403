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

The same pictures drawn for screens at 125, 150, 175 and 200 %, which the library carries
as resources beside the design and scales the window's pictures from:
  scaled/background_SSS.png    24-bit RGB, the background's rows and frame at that scale
  scaled/close_normal_SSS.png, close_over_SSS.png, pill_normal_SSS.png, pill_over_SSS.png
                               RGBA, edges anti-aliased
Sizes are the 100 % size times SSS/100, rounded half up (as the window's layout rounds).
The 100 % files stay hard-edged, exactly as the window has always shown them.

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
SEPARATOR_DARK, SEPARATOR_LIGHT = (200, 200, 200), (252, 252, 252)  # an etched groove
BOTTOM_FILL = (240, 240, 240)       # rows 155.. below the shade, where the buttons sit

SCALES = (100, 125, 150, 175, 200)  # percent; 100 is the design's own size


def scaled(n, percent):
    """n pixels at `percent` %, rounded half up."""
    return (2 * n * percent + 100) // 200


def _lerp(a, b, num, den):
    """Integer interpolation a + (b - a) * num / den, rounded half up."""
    return a + ((b - a) * num * 2 + den) // (2 * den) if b >= a else \
        a - ((a - b) * num * 2 + den) // (2 * den)


class BackgroundRows:
    """Where the background's parts lie at one scale, in whole pixels so that every edge
    stays sharp: the 100 % rows (title band 0..29, darkest at 15; panel from 30, 243 at 124;
    separator 126..127; shade 128..154; frame 5 wide) times the scale."""

    def __init__(self, percent):
        self.width, self.height = scaled(BG_WIDTH, percent), scaled(BG_HEIGHT, percent)
        self.title = scaled(TITLE_ROWS, percent)       # first row below the band
        self.title_mid = scaled(15, percent)
        self.panel_last = scaled(124, percent)
        self.separator = scaled(126, percent)
        self.shade = scaled(128, percent)              # first row below the separator
        self.shade_last = scaled(154, percent)
        self.frame = scaled(FRAME_WIDTH, percent)
        # The groove's dark part takes the upper half, the odd row when there is one.
        self.separator_dark = (self.shade - self.separator + 1) // 2


def background_row_colour(y, rows):
    """Colour of row y before the frame is drawn over it."""
    if y <= rows.title_mid:           # title band, upper half: (51,51,51) -> black
        v = _lerp(51, 0, y, rows.title_mid)
        return (v, v, v)
    if y < rows.title:                # title band, lower half: black -> (49,49,49) at its end
        v = _lerp(0, 49, y - rows.title_mid, rows.title - 1 - rows.title_mid)
        return (v, v, v)
    if y < rows.separator:            # panel: white -> 243 at its last row; continued to the groove
        v = _lerp(255, 243, y - rows.title, rows.panel_last - rows.title)
        return (v, v, v)
    if y < rows.shade:
        return SEPARATOR_DARK if y < rows.separator + rows.separator_dark else SEPARATOR_LIGHT
    if y <= rows.shade_last:          # shade under the separator: 215 -> 240
        v = _lerp(215, 240, y - rows.shade, rows.shade_last - rows.shade)
        return (v, v, v)
    return BOTTOM_FILL


def in_frame(x, y, rows):
    """The brown frame runs along the left, right and bottom edges of the light part only:
    the title band keeps its gradient across the full width, so the header reads as one
    dark bar with the close cross at its right end."""
    if y < rows.title:
        return False
    return x < rows.frame or x >= rows.width - rows.frame or y >= rows.height - rows.frame


def background_pixels(percent):
    """Rows of (r, g, b), top-down."""
    rows = BackgroundRows(percent)
    out = []
    for y in range(rows.height):
        colour = background_row_colour(y, rows)
        out.append([FRAME_COLOUR if in_frame(x, y, rows) else colour for x in range(rows.width)])
    return out


def make_background_bmp():
    stride = BG_WIDTH * 3            # 960: already a multiple of 4, no row padding
    rows = []
    background = background_pixels(100)
    for row in background:
        assert KEY_COLOUR not in row
    for row_pixels in reversed(background):   # BMP rows are stored bottom-up
        row = bytearray()
        for r, g, b in row_pixels:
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
# PNG writing: IHDR (8-bit), one IDAT, IEND.

def _chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def _png(width, height, colour_type, raw):
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) +
            _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def encode_png_rgba(width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a); filter 0 on every row (the 100 %
    pictures, kept byte for byte as they have always been)."""
    raw = bytearray()
    for row in pixels:
        assert len(row) == width
        raw.append(0)
        for px in row:
            raw += bytes(px)
    return _png(width, height, 6, raw)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def _filtered(kind, line, prev, bpp):
    out = bytearray(len(line))
    for i, v in enumerate(line):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        pred = (0, a, b, (a + b) // 2, _paeth(a, b, c))[kind]
        out[i] = (v - pred) & 255
    return out


def encode_png_filtered(width, height, pixels):
    """pixels: rows of (r, g, b) or (r, g, b, a) tuples. Each row takes the filter whose
    output has the smallest sum of magnitudes, the usual choice that lets zlib pack the
    gradients and flat areas of these pictures into a few hundred bytes."""
    channels = len(pixels[0][0])
    raw, prev = bytearray(), bytearray(width * channels)
    for row in pixels:
        assert len(row) == width
        line = bytearray(v for px in row for v in px)
        candidates = [_filtered(k, line, prev, channels) for k in range(5)]
        best = min(range(5), key=lambda k: sum(v if v < 128 else 256 - v for v in candidates[k]))
        raw.append(best)
        raw += candidates[best]
        prev = line
    return _png(width, height, 6 if channels == 4 else 2, raw)


# ---------------------------------------------------------------------------------------
# Anti-aliasing for the scaled pictures: each pixel is the average of SAMPLES x SAMPLES
# points spread evenly over it, colours weighted by their opacity.

SAMPLES = 4


def antialiased(width, height, shade):
    """shade(u, v) -> (r, g, b, a) at the continuous point (u, v); rows of RGBA pixels."""
    offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
    count = SAMPLES * SAMPLES
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            sr = sg = sb = sa = 0
            for dv in offsets:
                for du in offsets:
                    r, g, b, a = shade(x + du, y + dv)
                    sr, sg, sb, sa = sr + r * a, sg + g * a, sb + b * a, sa + a
            if sa == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(sr / sa), round(sg / sa), round(sb / sa), round(sa / count)))
        rows.append(row)
    return rows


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


def make_cross_scaled(rgb, percent):
    """The cross from corner to corner of the larger square, its strokes three pixels of
    the 100 % picture wide along a row, as there."""
    size = scaled(CROSS_SIZE, percent)
    half = 1.5 * size / CROSS_SIZE

    def shade(u, v):
        on = abs(u - v) <= half or abs(u + v - size) <= half
        return rgb + (255,) if on else (0, 0, 0, 0)
    return encode_png_filtered(size, size, antialiased(size, size, shade))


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


def pill_fill(y, top, bottom, height=PILL_HEIGHT):
    """Vertical gradient over the image height: `top` at row 0, `bottom` at the last row."""
    return tuple(_lerp(t, b, y, height - 1) for t, b in zip(top, bottom))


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


def _in_rounded_rect(u, v, left, top, right, bottom, radius):
    dx = max(left + radius - u, 0, u - (right - radius))
    dy = max(top + radius - v, 0, v - (bottom - radius))
    return u >= left and u <= right and v >= top and v <= bottom and \
        dx * dx + dy * dy <= radius * radius


def make_pill_scaled(top, bottom, percent):
    """The rounded bar at the larger size: corner radius and rim width grow with it (the
    rim is one pixel of the 100 % picture wide), the fill keeps its gradient over the
    whole height."""
    width, height = scaled(PILL_WIDTH, percent), scaled(PILL_HEIGHT, percent)
    factor = percent / 100
    radius, rim = PILL_RADIUS * factor, factor
    fills = [pill_fill(y, top, bottom, height) for y in range(height)]

    def shade(u, v):
        if not _in_rounded_rect(u, v, 0, 0, width, height, radius):
            return (0, 0, 0, 0)
        if not _in_rounded_rect(u, v, rim, rim, width - rim, height - rim, radius - rim):
            return PILL_RIM
        return fills[int(v)] + (255,)
    return encode_png_filtered(width, height, antialiased(width, height, shade))


# ---------------------------------------------------------------------------------------

def scaled_name(picture, percent):
    return "scaled/%s_%d.png" % (picture, percent)


def artwork():
    """File name -> bytes of every picture."""
    files = {
        "background.bmp": make_background_bmp(),
        "close_normal.png": make_cross(CROSS_NORMAL),
        "close_over.png": make_cross(CROSS_OVER),
        "pill_normal.png": make_pill(PILL_DARK, PILL_LIGHT),
        "pill_over.png": make_pill(PILL_LIGHT, PILL_DARK),
    }
    for percent in SCALES[1:]:
        background = background_pixels(percent)
        for row in background:
            assert KEY_COLOUR not in row
        files[scaled_name("background", percent)] = encode_png_filtered(
            len(background[0]), len(background), background)
        files[scaled_name("close_normal", percent)] = make_cross_scaled(CROSS_NORMAL, percent)
        files[scaled_name("close_over", percent)] = make_cross_scaled(CROSS_OVER, percent)
        files[scaled_name("pill_normal", percent)] = make_pill_scaled(PILL_DARK, PILL_LIGHT, percent)
        files[scaled_name("pill_over", percent)] = make_pill_scaled(PILL_LIGHT, PILL_DARK, percent)
    return files


def main(argv):
    out_dir = argv[1] if len(argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, data in artwork().items():
        path = os.path.join(out_dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
