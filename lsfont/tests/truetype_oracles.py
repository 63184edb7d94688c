# SPDX-License-Identifier: GPL-2.0-or-later
"""The TrueType export against tools no one here wrote.

For a table of lettersets, the exact font rendered by FreeType at the dot height (1-bit
hinted and unhinted, grey hinted and unhinted) gives every dot of the letterset's BDF export
and no grey pixel; the OpenType Sanitizer, fontTools (checksums checked, written again) and
FontForge's validation accept the exact and the smooth font; lsfont's own import of the exact
font gives the dots and the spacing back; two runs give the same bytes; the advances read
back with fontTools follow --gap and --advance bdf.

Run by ctest as: /usr/bin/python3 truetype_oracles.py BIN_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SKIP = 77
BIN = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin")
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
TERMINUS = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz"

try:
    import freetype
    from fontTools.ttLib import TTFont
except ImportError as missing:
    print(f"skipped: needs python3-freetype and python3-fonttools ({missing})")
    sys.exit(SKIP)
for tool, package in (("ots-sanitize", "opentype-sanitizer"), ("fontforge", "fontforge-nox")):
    if shutil.which(tool) is None:
        print(f"skipped: needs {tool} ({package})")
        sys.exit(SKIP)


def run(*args):
    done = subprocess.run(args, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(args)} failed: {done.stdout}{done.stderr}")
    return done


def lsfont(*args):
    return run(os.path.join(BIN, "lsfont"), *args)


def bdf_glyphs(path):
    """Each character's dots as (x, y) with y up from the baseline, and the properties."""
    glyphs, props = {}, {}
    with open(path, encoding="ascii") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        words = lines[i].split()
        if words and words[0] in ("LETTERSET_SPACING", "LETTERSET_DOT_HEIGHT", "FONT_ASCENT"):
            props[words[0]] = int(words[1])
        if words and words[0] == "ENCODING":
            code = int(words[1])
        if words and words[0] == "DWIDTH":
            dwidth = int(words[1])
        if words and words[0] == "BBX":
            w, h, xoff, yoff = map(int, words[1:])
        if words and words[0] == "BITMAP":
            dots = set()
            for r in range(h):
                row = int(lines[i + 1 + r], 16) if w else 0
                bits = 8 * len(lines[i + 1 + r]) // 2
                for c in range(w):
                    if row >> (bits - 1 - c) & 1:
                        dots.add((xoff + c, yoff + h - 1 - r))
            glyphs[code] = (dots, dwidth)
            i += h
        i += 1
    return glyphs, props


def rendered(face, code, flags):
    """The dots FreeType draws, as (x, y) with y up, and the grey levels it used."""
    face.load_char(chr(code), flags)
    g = face.glyph
    b = g.bitmap
    dots, levels = set(), set()
    for r in range(b.rows):
        for c in range(b.width):
            if b.pixel_mode == freetype.FT_PIXEL_MODE_MONO:
                on = b.buffer[r * b.pitch + c // 8] >> (7 - c % 8) & 1
            else:
                level = b.buffer[r * b.pitch + c]
                levels.add(level)
                on = level != 0
            if on:
                dots.add((g.bitmap_left + c, g.bitmap_top - 1 - r))
    return dots, levels


def picture(dots):
    if not dots:
        return "(none)"
    xs = [x for x, _ in dots]
    ys = [y for _, y in dots]
    return "\n" + "\n".join(
        "".join("#" if (x, y) in dots else "." for x in range(min(xs), max(xs) + 1))
        for y in range(max(ys), min(ys) - 1, -1))


FONTFORGE_CHECK = """
import fontforge, sys
font = fontforge.open(sys.argv[1])
mask = int(sys.argv[2])
for glyph in font.glyphs():
    found = glyph.validate(True) & mask
    if found:
        print(glyph.glyphname, hex(found))
"""

RENDER_MODES = {
    "1-bit hinted": freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO,
    "1-bit unhinted": freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO
    | freetype.FT_LOAD_NO_HINTING,
    "grey hinted": freetype.FT_LOAD_RENDER,
    "grey unhinted": freetype.FT_LOAD_RENDER | freetype.FT_LOAD_NO_HINTING,
}
OPEN, SELF_INTERSECTING, WRONG_DIRECTION, MISSING_EXTREMA = 0x2, 0x4, 0x8, 0x20


class TrueTypeExport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.lettersets = cls.make_lettersets()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    @classmethod
    def path(cls, name):
        return os.path.join(cls.dir, name)

    @classmethod
    def make_lettersets(cls):
        made = {}
        run(os.path.join(BIN, "lssample"), cls.path("sample.kv"))
        made["lssample"] = cls.path("sample.kv")
        run(os.path.join(BIN, "lsoldstyle"), cls.path("sample.kv"), cls.path("old.kvo"))
        made["old style"] = cls.path("old.kvo")
        if os.path.exists(DEJAVU):
            lsfont("import", DEJAVU, cls.path("dejavu.kv"), "--dot-height", "40")
            made["DejaVu Sans at 40 rows"] = cls.path("dejavu.kv")
        if os.path.exists(TERMINUS):
            lsfont("import", TERMINUS, cls.path("terminus.kv"))
            made["Terminus"] = cls.path("terminus.kv")
        with open(cls.path("shapes.bdf"), "w", encoding="ascii") as f:
            f.write(SHAPES_BDF)
        lsfont("import", cls.path("shapes.bdf"), cls.path("shapes.kv"), "--codepage", "latin1")
        made["corners, a hole, 255 rows"] = cls.path("shapes.kv")
        return made

    def export(self, letterset, name, *options):
        out = self.path(name)
        lsfont("export", letterset, out, *options)
        return out

    def test_exact_font_renders_every_dot_at_the_dot_height(self):
        for what, letterset in self.lettersets.items():
            with self.subTest(letterset=what):
                glyphs, props = bdf_glyphs(self.export(letterset, "ref.bdf"))
                face = freetype.Face(self.export(letterset, "exact.ttf"))
                face.set_pixel_sizes(0, props["LETTERSET_DOT_HEIGHT"])
                for code, (dots, _) in glyphs.items():
                    for mode, flags in RENDER_MODES.items():
                        got, levels = rendered(face, code, flags)
                        self.assertEqual(got, dots, f"U+{code:04X} {mode}: {picture(got)}\n"
                                         f"should be {picture(dots)}")
                        self.assertLessEqual(levels, {0, 255}, f"U+{code:04X} {mode}")

    def test_validators_accept_the_exact_and_the_smooth_font(self):
        for what, letterset in self.lettersets.items():
            for smooth in (False, True):
                with self.subTest(letterset=what, smooth=smooth):
                    font = self.export(letterset, "v.ttf", *(["--smooth"] if smooth else []))
                    run("ots-sanitize", font, self.path("sanitized.ttf"))
                    tt = TTFont(font, checkChecksums=2)
                    tt.save(self.path("again.ttf"))
                    again = TTFont(self.path("again.ttf"), checkChecksums=2)
                    self.assertEqual(again.getGlyphOrder(), tt.getGlyphOrder())
                    mask = OPEN | SELF_INTERSECTING | WRONG_DIRECTION
                    if smooth:
                        mask |= MISSING_EXTREMA
                    script = self.path("check.py")
                    with open(script, "w", encoding="ascii") as f:
                        f.write(FONTFORGE_CHECK)
                    found = run("fontforge", "-quiet", "-lang=py", "-script", script, font,
                                str(mask)).stdout
                    self.assertEqual(found, "", "FontForge finds faults")

    def test_import_of_the_exact_font_gives_the_dots_and_spacing_back(self):
        for what, letterset in self.lettersets.items():
            with self.subTest(letterset=what):
                glyphs, props = bdf_glyphs(self.export(letterset, "ref.bdf"))
                font = self.export(letterset, "exact.ttf")
                lsfont("import", font, self.path("back.kv"), "--size",
                       str(props["LETTERSET_DOT_HEIGHT"]), "--force")
                back, back_props = bdf_glyphs(self.export(self.path("back.kv"), "back.bdf"))
                self.assertEqual(back_props["LETTERSET_SPACING"], props["LETTERSET_SPACING"])
                highest = max(y for dots, _ in glyphs.values() for _, y in dots) + 1
                blank_top = props["FONT_ASCENT"] - highest
                self.assertEqual(back_props["LETTERSET_DOT_HEIGHT"],
                                 props["LETTERSET_DOT_HEIGHT"] - blank_top)
                for code, (dots, _) in glyphs.items():
                    self.assertEqual(back.get(code, (set(), 0))[0], dots, f"U+{code:04X}")

    def test_two_runs_give_the_same_bytes(self):
        for smooth in ([], ["--smooth"]):
            first = self.export(self.lettersets["lssample"], "one.ttf", *smooth)
            second = self.export(self.lettersets["lssample"], "two.ttf", *smooth)
            with open(first, "rb") as a, open(second, "rb") as b:
                self.assertEqual(a.read(), b.read())

    def test_advances_follow_the_gap_or_the_bdf_export(self):
        letterset = self.lettersets["lssample"]
        glyphs, props = bdf_glyphs(self.export(letterset, "ref.bdf"))
        cases = [("--gap", "3"), ("--gap", "0"), ("--advance", "bdf")]
        for option in cases:
            with self.subTest(option=option):
                tt = TTFont(self.export(letterset, "adv.ttf", *option))
                cmap = tt.getBestCmap()
                upd = tt["head"].unitsPerEm // props["LETTERSET_DOT_HEIGHT"]
                for code, (dots, dwidth) in glyphs.items():
                    if option[0] == "--advance":
                        want = dwidth
                    elif code == 32:
                        want = props["LETTERSET_SPACING"] + 1
                    else:
                        want = (max(x for x, _ in dots) + 1 if dots else 0) + int(option[1])
                    self.assertEqual(tt["hmtx"][cmap[code]][0], want * upd, f"U+{code:04X}")
                self.assertIn("gap" if option[0] == "--gap" else "BDF",
                              tt["name"].getDebugName(10))


class TrueTypeRefusals(unittest.TestCase):
    def test_wrong_options_and_a_glyph_past_truetypes_limits_write_nothing(self):
        folder = tempfile.mkdtemp()
        try:
            sample = os.path.join(folder, "s.kv")
            run(os.path.join(BIN, "lssample"), sample)
            checker = os.path.join(folder, "checker.bdf")
            with open(checker, "w", encoding="ascii") as f:
                f.write(CHECKERBOARD_BDF)
            lsfont("import", checker, os.path.join(folder, "checker.kv"))
            cases = [
                (["s.kv", "s.bdf", "--gap", "2"], "options of the TrueType export"),
                (["s.kv", "s.ttf", "--gap", "2", "--advance", "bdf"], "not both"),
                (["s.kv", "s.ttf", "--advance", "wide"], "the advances are gap"),
                (["s.kv", "s.ttf", "--gap", "321"], "the gap is a number of dots from 0"),
                (["checker.kv", "s.ttf"], "glyph A has more points than a TrueType glyph holds"),
            ]
            for args, said in cases:
                with self.subTest(args=args):
                    done = subprocess.run([os.path.join(BIN, "lsfont"), "export", *args],
                                          cwd=folder, capture_output=True, text=True,
                                          stdin=subprocess.DEVNULL)
                    self.assertEqual(done.returncode, 1)
                    self.assertIn(said, done.stderr)
                    self.assertFalse(os.path.exists(os.path.join(folder, args[1])))
        finally:
            shutil.rmtree(folder)


# A glyph of 320 by 255 dots that touch only at corners: more points than TrueType holds.
CHECKERBOARD_BDF = (
    "STARTFONT 2.1\nFONT -test-checker-medium-r-normal--255-2550-72-72-p-80-iso10646-1\n"
    "SIZE 255 72 72\nFONTBOUNDINGBOX 320 255 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 255\n"
    "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 1000 0\n"
    "DWIDTH 320 0\nBBX 320 255 0 0\nBITMAP\n"
    + "".join(("AA" if r % 2 == 0 else "55") * 40 + "\n" for r in range(255))
    + "ENDCHAR\nENDFONT\n")

# A letterset drawn for the export's pitfalls: dots that touch only at a corner (A), a hole
# with a dot inside it (B), a hole that opens at a corner (C), and a glyph of 255 rows (D).
SHAPES_BDF = """STARTFONT 2.1
FONT -test-shapes-medium-r-normal--16-160-72-72-p-80-iso10646-1
SIZE 16 72 72
FONTBOUNDINGBOX 8 255 0 -239
STARTPROPERTIES 4
FONT_ASCENT 16
FONT_DESCENT 0
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 5
STARTCHAR space
ENCODING 32
SWIDTH 500 0
DWIDTH 4 0
BBX 0 0 0 0
BITMAP
ENDCHAR
STARTCHAR A
ENCODING 65
SWIDTH 1000 0
DWIDTH 8 0
BBX 5 5 0 0
BITMAP
88
50
20
50
88
ENDCHAR
STARTCHAR B
ENCODING 66
SWIDTH 1000 0
DWIDTH 8 0
BBX 5 5 0 0
BITMAP
F8
88
A8
88
F8
ENDCHAR
STARTCHAR C
ENCODING 67
SWIDTH 1000 0
DWIDTH 8 0
BBX 4 4 0 0
BITMAP
E0
A0
D0
10
ENDCHAR
STARTCHAR D
ENCODING 68
SWIDTH 1000 0
DWIDTH 8 0
BBX 3 255 0 -239
BITMAP
""" + "E0\n" + "40\n" * 253 + "A0\n" + """ENDCHAR
ENDFONT
"""

if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
