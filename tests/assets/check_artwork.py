#!/usr/bin/env python3
"""Checks the committed pictures of the login window.

    check_artwork.py ASSET_DIR

The pictures must be exactly what make_artwork.py draws (so nobody edits them by hand and
loses the generator), and must meet the sizes, colours and shapes the window relies on.
The second part reads the files with its own small BMP and PNG readers and checks against
fixed anchor values, not against the generator's formulas. The pictures for larger screens
(scaled/NAME_PERCENT.png) are checked the same way at their scaled sizes and places.
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

ASSET_DIR = None
PICTURES = ["background.bmp", "close_normal.png", "close_over.png", "pill_normal.png",
            "pill_over.png"]
SCALES = [125, 150, 175, 200]
KEY = (255, 0, 255)


def at_scale(n, percent):
    """n pixels of the 100 % picture at `percent` %, rounded half up as the window does."""
    return (2 * n * percent + 100) // 200


def scaled_path(name, percent):
    return os.path.join(ASSET_DIR, "scaled", "%s_%d.png" % (name, percent))


def read_bmp(path):
    """24-bpp uncompressed BMP -> (width, height, pixel(x, y) -> (r, g, b)), top-down y."""
    with open(path, "rb") as f:
        data = f.read()
    magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    (info_size, width, height, planes, bpp, compression) = struct.unpack_from("<IiiHHI", data, 14)
    assert magic == b"BM", magic
    assert file_size == len(data), (file_size, len(data))
    assert info_size == 40 and planes == 1 and bpp == 24 and compression == 0
    assert height > 0, "expected a bottom-up bitmap"
    stride = (width * 3 + 3) & ~3
    assert offset + stride * height <= len(data)

    def pixel(x, y):
        at = offset + (height - 1 - y) * stride + 3 * x
        b, g, r = data[at:at + 3]
        return (r, g, b)
    return width, height, pixel


def read_png_rgba(path):
    """8-bit RGBA or RGB, non-interlaced PNG -> (width, height, rows of (r, g, b, a))."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, header, ended = 8, b"", None, False
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack_from(">I", data, pos + 8 + length)
        assert crc == zlib.crc32(kind + body) & 0xFFFFFFFF, "bad CRC in %r" % kind
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            ended = True
        pos += 12 + length
    assert ended and header
    width, height, depth, colour_type, _, _, interlace = header
    assert depth == 8 and colour_type in (2, 6) and interlace == 0, header
    bpp = 4 if colour_type == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    assert len(raw) == height * (stride + 1)
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
            else:
                assert kind == 0, kind
        rows.append([tuple(line[x * bpp:x * bpp + bpp]) + ((255,) if bpp == 3 else ())
                     for x in range(width)])
        prev = line
    return width, height, rows


class GeneratorOutput(unittest.TestCase):
    def test_committed_pictures_are_the_generators_output(self):
        generator = os.path.join(ASSET_DIR, "make_artwork.py")
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, generator, out], check=True)
            made = sorted(os.path.relpath(os.path.join(d, f), out)
                          for d, _, files in os.walk(out) for f in files)
            expected = PICTURES + ["scaled/%s_%d.png" % (n, p) for n in
                                   ["background", "close_normal", "close_over", "pill_normal",
                                    "pill_over"] for p in SCALES]
            self.assertEqual(made, sorted(expected))
            committed = sorted("scaled/" + f for f in os.listdir(os.path.join(ASSET_DIR, "scaled")))
            self.assertEqual(committed, sorted(e for e in expected if e.startswith("scaled/")),
                             "scaled/ holds pictures the generator does not make")
            for name in made:
                with self.subTest(picture=name):
                    with open(os.path.join(out, name), "rb") as f:
                        fresh = f.read()
                    with open(os.path.join(ASSET_DIR, name), "rb") as f:
                        committed = f.read()
                    self.assertEqual(committed, fresh,
                                     "%s differs from make_artwork.py's output; rerun it" % name)


class Background(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.width, cls.height, pixel = read_bmp(os.path.join(ASSET_DIR, "background.bmp"))
        cls.pixel = staticmethod(pixel)

    def grey(self, y, x=160):
        r, g, b = self.pixel(x, y)
        self.assertTrue(r == g == b, "row %d at x=%d is not grey: %r" % (y, x, (r, g, b)))
        return r

    def test_size(self):
        self.assertEqual((self.width, self.height), (320, 180))

    def test_anchor_rows(self):
        for y, value in [(0, 51), (15, 0), (29, 49), (30, 255), (124, 243), (128, 215),
                         (154, 240)]:
            with self.subTest(row=y):
                self.assertEqual(self.grey(y), value)

    def test_gradients_run_one_way_and_evenly(self):
        # (first row, last row, direction, largest step between neighbouring rows)
        for first, last, direction, step in [(0, 15, -1, 4), (15, 29, +1, 4),
                                            (30, 125, -1, 1), (128, 154, +1, 1)]:
            with self.subTest(rows=(first, last)):
                values = [self.grey(y) for y in range(first, last + 1)]
                for a, b in zip(values, values[1:]):
                    self.assertIn((b - a) * direction, range(0, step + 1), values)

    def test_title_band_is_level_across_the_width(self):
        for y in range(30):
            self.assertEqual({self.pixel(x, y) for x in range(320)}, {self.pixel(160, y)},
                             "row %d" % y)

    def test_separator_stands_out_between_panel_and_shade(self):
        seps = [self.grey(126), self.grey(127)]
        self.assertTrue(any(abs(s - self.grey(125)) >= 10 and abs(s - self.grey(128)) >= 10
                            for s in seps), seps)

    def test_frame_on_left_right_and_bottom_only(self):
        brown = (74, 47, 40)
        for y in range(30, 180):
            for x in list(range(5)) + list(range(315, 320)):
                self.assertEqual(self.pixel(x, y), brown, (x, y))
        for y in range(175, 180):
            for x in range(320):
                self.assertEqual(self.pixel(x, y), brown, (x, y))
        for x, y in [(5, 100), (314, 100), (160, 174), (5, 174)]:
            self.assertNotEqual(self.pixel(x, y), brown, (x, y))

    def test_no_transparency_key(self):
        for y in range(180):
            for x in range(320):
                self.assertNotEqual(self.pixel(x, y), KEY, (x, y))


class CloseCross(unittest.TestCase):
    def test_crosses(self):
        for name, rgb in [("close_normal.png", (245, 245, 245)),
                          ("close_over.png", (67, 163, 233))]:
            with self.subTest(picture=name):
                w, h, rows = read_png_rgba(os.path.join(ASSET_DIR, name))
                self.assertEqual((w, h), (11, 11))
                opaque = {(x, y) for y in range(h) for x in range(w) if rows[y][x][3] == 255}
                self.assertEqual(len(opaque), 57)
                for y in range(h):
                    for x in range(w):
                        px = rows[y][x]
                        self.assertEqual(px, rgb + (255,) if (x, y) in opaque else (0, 0, 0, 0),
                                         (x, y))
                # A diagonal cross: symmetric both ways, through the corners and centre,
                # nothing at the middle of the edges.
                self.assertEqual(opaque, {(10 - x, y) for x, y in opaque})
                self.assertEqual(opaque, {(x, 10 - y) for x, y in opaque})
                for corner in [(0, 0), (10, 0), (0, 10), (10, 10), (5, 5)]:
                    self.assertIn(corner, opaque)
                for edge in [(5, 0), (0, 5), (10, 5), (5, 10)]:
                    self.assertNotIn(edge, opaque)


class Pill(unittest.TestCase):
    def test_pills(self):
        dark, light = (195, 213, 230), (234, 242, 250)
        for name, top, bottom in [("pill_normal.png", dark, light),
                                  ("pill_over.png", light, dark)]:
            with self.subTest(picture=name):
                w, h, rows = read_png_rgba(os.path.join(ASSET_DIR, name))
                self.assertEqual((w, h), (82, 28))
                alpha = [[px[3] for px in row] for row in rows]

                # Three kinds of pixel only: outside, rim, interior.
                for y in range(h):
                    for x in range(w):
                        r, g, b, a = rows[y][x]
                        self.assertIn(a, (0, 128, 255), (x, y))
                        if a == 128:
                            self.assertEqual((r, g, b), (204, 204, 204), (x, y))
                        if a == 255:
                            self.assertTrue(r < g < b, "not pale blue at %r" % ((x, y),))
                            self.assertNotEqual((r, g, b), KEY)
                # The rim closes the interior off: no interior pixel touches the outside.
                for y in range(h):
                    for x in range(w):
                        if alpha[y][x] != 255:
                            continue
                        for nx, ny in [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]:
                            self.assertTrue(0 <= nx < w and 0 <= ny < h and alpha[ny][nx] > 0,
                                            (x, y))
                # Rounded: transparent corners, a one-pixel rim along the straight edges.
                for corner in [(0, 0), (81, 0), (0, 27), (81, 27), (2, 2), (79, 25)]:
                    self.assertEqual(alpha[corner[1]][corner[0]], 0, corner)
                column = [alpha[y][41] for y in range(h)]
                self.assertEqual(column, [128] + [255] * 26 + [128])
                row = alpha[14]
                self.assertEqual(row, [128] + [255] * 80 + [128])
                self.assertEqual(alpha, [list(reversed(r)) for r in alpha])
                self.assertEqual(alpha, list(reversed(alpha)))

                # Vertical gradient: level across a row, from about `top` to about `bottom`.
                for y in range(1, 27):
                    self.assertEqual({rows[y][x] for x in range(14, 68)}, {rows[y][41]})
                colours = [rows[y][41][:3] for y in range(1, 27)]
                for got, want in [(colours[0], top), (colours[-1], bottom)]:
                    for g, t in zip(got, want):
                        self.assertLessEqual(abs(g - t), 4, (got, want))
                for a, b in zip(colours, colours[1:]):
                    for ca, cb, t, bt in zip(a, b, top, bottom):
                        self.assertGreaterEqual((cb - ca) * (1 if bt > t else -1), 0)


class ScaledBackground(unittest.TestCase):
    """The background for larger screens: the same parts, at the scaled rows and widths."""

    def test_parts_at_scaled_places(self):
        brown = (74, 47, 40)
        for percent in SCALES:
            with self.subTest(percent=percent):
                w, h, rows = read_png_rgba(scaled_path("background", percent))
                self.assertEqual((w, h), (at_scale(320, percent), at_scale(180, percent)))
                band, frame = at_scale(30, percent), at_scale(5, percent)
                column = [rows[y][w // 2][:3] for y in range(h)]
                for y, (r, g, b) in enumerate(column[:h - frame]):
                    self.assertTrue(r == g == b, "row %d is not grey" % y)
                grey = [c[0] for c in column]
                # Title band: 51 at the top, black in the middle, 49 at its last row, level
                # across the whole width (no frame beside it).
                self.assertEqual(grey[0], 51)
                self.assertEqual(grey[band - 1], 49)
                self.assertEqual(min(grey[:band]), 0)
                self.assertLessEqual(abs(grey[:band].index(0) - at_scale(15, percent)), 1)
                for y in range(band):
                    self.assertEqual({px[:3] for px in rows[y]}, {column[y]}, "band row %d" % y)
                # Panel: white at once below the band, 243 at the scaled row 124.
                self.assertEqual(grey[band], 255)
                self.assertLessEqual(abs(grey[at_scale(124, percent)] - 243), 1)
                # Separator: a dark line over a light one between the panel and the shade.
                groove = grey[at_scale(125, percent) + 1:at_scale(128, percent)]
                self.assertIn(200, groove)
                self.assertIn(252, groove)
                self.assertLess(groove.index(200), len(groove) - 1 - groove[::-1].index(252))
                # Shade: 215 just below the separator, 240 at the scaled row 154.
                self.assertEqual(grey[at_scale(128, percent)], 215)
                self.assertEqual(grey[at_scale(154, percent)], 240)
                # Gradients run one way.
                for first, last, direction in [(0, at_scale(15, percent), -1),
                                               (at_scale(15, percent), band - 1, +1),
                                               (band, at_scale(124, percent), -1),
                                               (at_scale(128, percent), at_scale(154, percent), +1)]:
                    values = grey[first:last + 1]
                    for a, b in zip(values, values[1:]):
                        self.assertGreaterEqual((b - a) * direction, 0, (first, last, values))
                # Frame: exactly the scaled width on the left, right and bottom, below the band.
                for y in range(band, h):
                    for x in list(range(frame)) + list(range(w - frame, w)):
                        self.assertEqual(rows[y][x][:3], brown, (x, y))
                    self.assertNotEqual(rows[y][frame][:3] if y < h - frame else None, brown, y)
                for y in range(h - frame, h):
                    self.assertEqual({px[:3] for px in rows[y]}, {brown}, y)
                self.assertNotEqual(rows[h - frame - 1][w // 2][:3], brown)
                for row in rows:
                    self.assertNotIn(KEY + (255,), row)


class ScaledCross(unittest.TestCase):
    def test_crosses(self):
        for name, rgb in [("close_normal", (245, 245, 245)), ("close_over", (67, 163, 233))]:
            for percent in SCALES:
                with self.subTest(picture=name, percent=percent):
                    w, h, rows = read_png_rgba(scaled_path(name, percent))
                    size = at_scale(11, percent)
                    self.assertEqual((w, h), (size, size))
                    alpha = [[px[3] for px in row] for row in rows]
                    # One colour; the edges anti-aliased through opacity alone.
                    for y in range(h):
                        for x in range(w):
                            if alpha[y][x]:
                                self.assertEqual(rows[y][x][:3], rgb, (x, y))
                    self.assertEqual(alpha, [list(reversed(r)) for r in alpha])
                    self.assertEqual(alpha, list(reversed(alpha)))
                    self.assertEqual(alpha, [list(c) for c in zip(*alpha)], "symmetric on the diagonal")
                    mid, last = size // 2, size - 1
                    self.assertEqual(alpha[mid][mid], 255)
                    for x, y in [(0, 0), (last, 0), (0, last), (last, last)]:
                        self.assertGreaterEqual(alpha[y][x], 128, (x, y))
                    for x, y in [(mid, 0), (0, mid), (last, mid), (mid, last)]:
                        self.assertEqual(alpha[y][x], 0, (x, y))
                    # As much ink as the 57 pixels of the 100 % cross, grown by the scale.
                    ink = sum(map(sum, alpha)) / 255
                    want = 57 * (size / 11) ** 2
                    self.assertLess(abs(ink - want), 0.15 * want, (ink, want))


class ScaledPill(unittest.TestCase):
    def test_pills(self):
        dark, light = (195, 213, 230), (234, 242, 250)
        for name, top, bottom in [("pill_normal", dark, light), ("pill_over", light, dark)]:
            for percent in SCALES:
                with self.subTest(picture=name, percent=percent):
                    w, h, rows = read_png_rgba(scaled_path(name, percent))
                    self.assertEqual((w, h), (at_scale(82, percent), at_scale(28, percent)))
                    alpha = [[px[3] for px in row] for row in rows]
                    self.assertEqual(alpha, [list(reversed(r)) for r in alpha])
                    self.assertEqual(alpha, list(reversed(alpha)))
                    for x, y in [(0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1), (2, 2)]:
                        self.assertEqual(alpha[y][x], 0, (x, y))
                    # Opaque pixels are pale blue; the rim is grey and at most half opaque.
                    for y in range(h):
                        for x in range(w):
                            r, g, b, a = rows[y][x]
                            if a == 255:
                                self.assertTrue(r < g < b, "not pale blue at %r" % ((x, y),))
                            self.assertNotEqual((r, g, b), KEY)
                    # The rim is percent/100 pixels wide: whole rows of it, then a blended one.
                    rim, edge = percent // 100, -(-percent // 100)
                    for y in range(rim):
                        r, g, b, a = rows[y][w // 2]
                        self.assertLessEqual(a, 128, y)
                        self.assertEqual((r, g, b), (204, 204, 204), y)
                    inner = [rows[y][w // 2] for y in range(edge, h - edge)]
                    self.assertEqual({px[3] for px in inner}, {255})
                    # The gradient from about `top` to about `bottom`, one way, level across.
                    for got, want in [(inner[0][:3], top), (inner[-1][:3], bottom)]:
                        for g_, t in zip(got, want):
                            self.assertLessEqual(abs(g_ - t), 6, (got, want))
                    for a, b in zip(inner, inner[1:]):
                        for ca, cb, t, bt in zip(a, b, top, bottom):
                            self.assertGreaterEqual((cb - ca) * (1 if bt > t else -1), 0)
                    y = h // 2
                    self.assertEqual({px for px in rows[y][at_scale(14, percent):at_scale(68, percent)]},
                                     {rows[y][w // 2]})


if __name__ == "__main__":
    ASSET_DIR = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
