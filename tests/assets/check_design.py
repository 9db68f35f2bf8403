#!/usr/bin/env python3
"""Checks the login window's stored design and the build step that makes it.

    check_design.py CMAKE EMBED_SCRIPT ICONV DESIGN_SOURCE BUILT_DESIGN

The design is converted afresh with the build's own script and must equal the built file;
its texts must come out as the right GBK bytes, its pictures as the files' bytes, and its
controls, settings and handler bindings must be those the login window code expects.
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

CMAKE = EMBED = ICONV = SOURCE = BUILT = None


# ---------------------------------------------------------------------------------------
# A reader for the text form, as far as the design uses it: one property per line.

class Ref(str):
    """A {@file} reference in the source design."""


class Obj:
    def __init__(self, name, cls):
        self.name, self.cls, self.props, self.children = name, cls, {}, []


def parse_string(text):
    assert text.startswith("'"), text
    out, i = [], 1
    while True:
        j = text.index("'", i)
        out.append(text[i:j])
        if text[j + 1:j + 2] == "'":
            out.append("'")
            i = j + 2
        else:
            return "".join(out), text[j + 1:]


def parse_value(text):
    if text.startswith("'"):
        value, rest = parse_string(text)
        assert rest == "", text
        return value
    if text.startswith("{@"):
        assert text.endswith("}")
        return Ref(text[2:-1])
    if text.startswith("{"):
        assert text.endswith("}")
        hexdigits = text[1:-1]
        assert re.fullmatch("[0-9A-F]*", hexdigits) and len(hexdigits) % 2 == 0, \
            "binary is not upper-case hex"
        return bytes.fromhex(hexdigits)
    if text.startswith("["):
        assert text.endswith("]")
        return frozenset(s.strip() for s in text[1:-1].split(",") if s.strip())
    if text.startswith("("):
        items, rest = [], text[1:].strip()
        while not rest.startswith(")"):
            item, rest = parse_string(rest)
            items.append(item)
            rest = rest.strip()
        assert rest == ")", text
        return items
    if re.fullmatch(r"-?\d+", text):
        return int(text)
    assert re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", text), text
    return text   # identifier


def parse_design(text):
    stack, root = [], None
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        if not line:
            continue
        m = re.fullmatch(r"object (\w+): (\w+)", line)
        if m:
            obj = Obj(m.group(1), m.group(2))
            if stack:
                stack[-1].children.append(obj)
            else:
                assert root is None, "second root object at line %d" % number
                root = obj
            stack.append(obj)
        elif line == "end":
            stack.pop()
        else:
            name, sep, value = line.partition(" = ")
            assert sep and stack, "line %d: %r" % (number, line[:80])
            assert name not in stack[-1].props, "line %d: %s set twice" % (number, name)
            stack[-1].props[name] = parse_value(value)
    assert root is not None and not stack, "unbalanced object/end"
    return root


def all_objects(root):
    return [root] + [c for c in root.children]


def embed(design_path, output_path):
    return subprocess.run([CMAKE, "-DDESIGN=" + design_path, "-DOUTPUT=" + output_path,
                           "-DICONV=" + ICONV, "-P", EMBED],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


# ---------------------------------------------------------------------------------------

CONTROLS = [  # name, class, left, top, width, height (None: not a visible control)
    ("img1", "TImage", 0, 0, 320, 180),
    ("RzLabel1", "TRzLabel", 15, 56, 40, 13),
    ("RzLabel2", "TRzLabel", 15, 88, 40, 13),
    ("LKlbRegedit", "TbsSkinTextLabel", 258, 56, 48, 13),
    ("RzLabelcaption", "TRzLabel", 10, 7, 48, 14),
    ("bslklbPassword", "TbsSkinTextLabel", 258, 87, 48, 13),
    ("PNGButton1", "TPNGButton", 293, 5, 17, 16),
    ("btnland", "TPngButtonEx", 79, 138, 86, 28),
    ("btn_close", "TPngButtonEx", 167, 138, 86, 29),
    ("edUserName", "TRzEdit", 63, 53, 188, 21),
    ("edPassword", "TRzEdit", 63, 85, 188, 21),
    ("tmr1", "TTimer", None, None, None, None),
]

# Every handler binding of the window; nothing else may be bound.
EVENTS = {
    ("LoginFrm", "OnShow"): "FormShow",
    ("edUserName", "OnKeyDown"): "edUserNameKeyDown",
    ("edUserName", "OnKeyPress"): "edUserNameKeyPress",
    ("edPassword", "OnKeyDown"): "edPasswordKeyDown",
    ("edPassword", "OnKeyPress"): "edPasswordKeyPress",
    ("LKlbRegedit", "OnClick"): "LKlbRegeditClick",
    ("LKlbRegedit", "OnMouseMove"): "LKlbRegeditMouseMove",
    ("bslklbPassword", "OnClick"): "bslklbPasswordClick",
    ("bslklbPassword", "OnMouseMove"): "bslklbPasswordMouseMove",
    ("PNGButton1", "OnClick"): "PNGButton1Click",
    ("btnland", "OnClick"): "btnlandClick",
    ("btn_close", "OnClick"): "btn_closeClick",
    ("tmr1", "OnTimer"): "tmr1Timer",
}

# Texts as the library must see them: GBK bytes (the design's property, then the bytes).
TEXTS = [
    ("LoginFrm", "Caption", "D3C3BBA7B5C7C2BD"),          # 用户登陆
    ("RzLabel1", "Caption", "D3C3BBA7C3FB3A"),            # 用户名:
    ("RzLabel2", "Caption", "C3DC20202020C2EB3A"),        # 密    码:
    ("LKlbRegedit", "Lines.Strings", "D3C3BBA7D7A2B2E1"),  # 用户注册
    ("RzLabelcaption", "Caption", "D3C3BBA7B5C7C2BC"),    # 用户登录
    ("bslklbPassword", "Lines.Strings", "CDFCBCC7C3DCC2EB"),  # 忘记密码
    ("btnland", "Caption", "D3C3BBA7B5C7C2BD"),           # 用户登陆
    ("btn_close", "Caption", "CDCBB3F6"),                 # 退出
]

FONT_TAHOMA = {"Font.Charset": "DEFAULT_CHARSET", "Font.Name": "Tahoma"}
LINK = dict(FONT_TAHOMA, **{
    "Font.Color": "clGray", "Font.Height": -11, "Font.Style": frozenset(),
    "ParentFont": "False", "UseSkinFont": "False", "UseSkinColor": "True",
    "SkinDataName": "stdlabel", "DefaultFont.Charset": "DEFAULT_CHARSET",
    "DefaultFont.Color": "clBlue", "DefaultFont.Height": -11, "DefaultFont.Name": "Tahoma",
    "DefaultFont.Style": frozenset()})
CAPTIONED = dict(FONT_TAHOMA, **{
    "Font.Color": "clWindowText", "Font.Height": -12, "Font.Style": frozenset({"fsBold"}),
    "ParentFont": "False", "Cursor": "crHandPoint", "ButtonLayout": "pbsImageMiddle",
    "ButtonStyle": "pbsNoFrame", "AutoSize": "False", "Margin": 0, "AutoAdjustment": "False"})

SETTINGS = {
    "LoginFrm": dict(FONT_TAHOMA, **{
        "BorderStyle": "bsNone", "ClientWidth": 320, "ClientHeight": 180, "Color": "clBtnFace",
        "TransparentColor": "True", "TransparentColorValue": "clFuchsia",
        "Font.Color": "clWindowText", "Font.Height": -11, "Font.Style": frozenset(),
        "FormStyle": "fsStayOnTop", "Position": "poScreenCenter", "PixelsPerInch": 96,
        "TextHeight": 13}),
    "img1": {"Align": "alClient"},
    "RzLabel1": {"Transparent": "True"},
    "RzLabel2": {"Transparent": "True"},
    "LKlbRegedit": LINK,
    "RzLabelcaption": dict(FONT_TAHOMA, **{
        "Font.Color": 15263976, "Font.Height": -12, "Font.Style": frozenset(),
        "ParentFont": "False", "Transparent": "True"}),
    "bslklbPassword": LINK,
    "PNGButton1": {"ButtonLayout": "pbsImageAbove", "ButtonStyle": "pbsNoFrame"},
    "btnland": dict(CAPTIONED, Spacing=2),
    "btn_close": dict(CAPTIONED, Spacing=0),
    "edUserName": {"MaxLength": 20, "TabOrder": 0},
    "edPassword": {"MaxLength": 16, "PasswordChar": "*", "TabOrder": 1},
    "tmr1": {"Interval": 200, "Enabled": "False"},
}

PICTURES = {
    ("img1", "Picture.Data"): "background.bmp",
    ("PNGButton1", "ImageNormal.Data"): "close_normal.png",
    ("PNGButton1", "ImageOver.Data"): "close_over.png",
    ("btnland", "ImageNormal.Data"): "pill_normal.png",
    ("btnland", "ImageOver.Data"): "pill_over.png",
    ("btn_close", "ImageNormal.Data"): "pill_normal.png",
    ("btn_close", "ImageOver.Data"): "pill_over.png",
}


class StoredDesign(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        out = os.path.join(cls.tmp.name, "LoginFrm.design")
        result = embed(SOURCE, out)
        assert result.returncode == 0, result.stdout.decode(errors="replace")
        with open(out, "rb") as f:
            cls.data = f.read()
        # latin-1 keeps every byte as one character, so texts compare as GBK bytes.
        cls.root = parse_design(cls.data.decode("latin-1"))
        cls.objects = {o.name: o for o in all_objects(cls.root)}
        with open(SOURCE, encoding="utf-8") as f:
            cls.source = parse_design(f.read())

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def prop(self, obj, name):
        self.assertIn(name, self.objects[obj].props, "%s.%s missing" % (obj, name))
        return self.objects[obj].props[name]

    def test_built_design_is_current(self):
        with open(BUILT, "rb") as f:
            self.assertEqual(f.read(), self.data, "the built design is stale or differs")

    def test_window_and_controls_in_creation_order(self):
        self.assertEqual((self.root.name, self.root.cls), ("LoginFrm", "TLoginFrm"))
        self.assertEqual([(c.name, c.cls) for c in self.root.children],
                         [(n, c) for n, c, *_ in CONTROLS])
        self.assertTrue(all(not c.children for c in self.root.children))

    def test_bounds(self):
        for name, _, left, top, width, height in CONTROLS:
            with self.subTest(control=name):
                props = self.objects[name].props
                got = tuple(props.get(k) for k in ("Left", "Top", "Width", "Height"))
                self.assertEqual(got, (left, top, width, height))

    def test_texts_are_gbk(self):
        self.assertIn(b"Caption = '\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBD'", self.data)
        for obj, name, hexbytes in TEXTS:
            with self.subTest(text="%s.%s" % (obj, name)):
                value = self.prop(obj, name)
                if isinstance(value, list):
                    self.assertEqual(len(value), 1)
                    value = value[0]
                self.assertEqual(value.encode("latin-1"), bytes.fromhex(hexbytes))

    def test_settings(self):
        for obj, expected in SETTINGS.items():
            for name, value in expected.items():
                with self.subTest(setting="%s.%s" % (obj, name)):
                    self.assertEqual(self.prop(obj, name), value)

    def test_event_bindings_are_exactly_the_handlers(self):
        bound = {(o.name, k): v for o in all_objects(self.root) for k, v in o.props.items()
                 if k.startswith("On")}
        self.assertEqual(bound, EVENTS)

    def test_pictures_are_the_files_bytes(self):
        stored = {(o.name, k): v for o in all_objects(self.root) for k, v in o.props.items()
                  if k.endswith(".Data")}
        self.assertEqual(set(stored), set(PICTURES))
        for key, file_name in PICTURES.items():
            with self.subTest(picture=key):
                src = self.source_prop(*key)
                self.assertEqual(src, file_name)
                with open(os.path.join(os.path.dirname(SOURCE), file_name), "rb") as f:
                    self.assertEqual(stored[key], f.read())
        self.assertNotIn(b"{@", self.data)

    def source_prop(self, obj, name):
        for o in all_objects(self.source):
            if o.name == obj:
                return o.props.get(name)
        return None


class EmbedStep(unittest.TestCase):
    """The build step itself, on small designs: what it writes, and when it must refuse."""

    CASES = [
        # name, design (UTF-8), pictures {name: bytes}, expected output or None for failure
        ("text and two pictures",
         "Caption = '用户登陆'\nA.Data = {@a.bin}\nB.Data = {@b.bin}\nC.Data = {@a.bin}\n",
         {"a.bin": b"\x00\x0a\xff", "b.bin": b"\x89PNG"},
         b"Caption = '\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBD'\nA.Data = {000AFF}\n"
         b"B.Data = {89504E47}\nC.Data = {000AFF}\n"),
        ("text that GBK cannot hold", "Caption = '\U0001F600'\n", {}, None),
        ("missing picture", "A.Data = {@missing.png}\n", {}, None),
        ("picture outside the folder", "A.Data = {@../a.bin}\n", {"../a.bin": b"1"}, None),
        ("empty picture", "A.Data = {@a.bin}\n", {"a.bin": b""}, None),
        ("source that is not UTF-8", b"Caption = '\xff\xfe'\n", {}, None),
    ]

    def test_cases(self):
        for name, design, pictures, expected in self.CASES:
            with self.subTest(case=name), tempfile.TemporaryDirectory() as tmp:
                src_dir = os.path.join(tmp, "src")
                os.mkdir(src_dir)
                path = os.path.join(src_dir, "d.dfm")
                with open(path, "wb") as f:
                    f.write(design if isinstance(design, bytes) else design.encode("utf-8"))
                for pic, data in pictures.items():   # paths relative to the design
                    with open(os.path.join(src_dir, pic), "wb") as f:
                        f.write(data)
                out = os.path.join(tmp, "out", "d.design")
                os.mkdir(os.path.dirname(out))
                result = embed(path, out)
                log = result.stdout.decode(errors="replace")
                if expected is None:
                    self.assertNotEqual(result.returncode, 0, log)
                    self.assertEqual(os.listdir(os.path.dirname(out)), [],
                                     "a failed step left files behind")
                else:
                    self.assertEqual(result.returncode, 0, log)
                    with open(out, "rb") as f:
                        self.assertEqual(f.read(), expected)


if __name__ == "__main__":
    CMAKE, EMBED, ICONV, SOURCE, BUILT = sys.argv[1:6]
    unittest.main(argv=sys.argv[:1], verbosity=2)
