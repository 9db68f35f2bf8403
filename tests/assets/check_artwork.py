#!/usr/bin/env python3
"""Checks the committed pictures of the login window.

    check_artwork.py ASSET_DIR

The pictures must be exactly what make_artwork.py draws (so nobody edits them by hand and
loses the generator), and must meet the sizes, colours and shapes the window relies on.
The second part reads the files with its own small BMP and PNG readers and checks against
fixed anchor values, not against the generator's formulas.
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
KEY = (255, 0, 255)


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
    """8-bit RGBA, non-interlaced PNG -> (width, height, rows of (r, g, b, a))."""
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
    assert (depth, colour_type, interlace) == (8, 6, 0), header
    raw = zlib.decompress(idat)
    stride = width * 4
    assert len(raw) == height * (stride + 1)
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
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
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        prev = line
    return width, height, rows


class GeneratorOutput(unittest.TestCase):
    def test_committed_pictures_are_the_generators_output(self):
        generator = os.path.join(ASSET_DIR, "make_artwork.py")
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, generator, out], check=True)
            for name in PICTURES:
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


if __name__ == "__main__":
    ASSET_DIR = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
