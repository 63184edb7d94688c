// SPDX-License-Identifier: GPL-2.0-or-later
// Fonts no one here drew, from Debian's packages: outlines against another program's 1-bit
// rendering (otf2bdf, which draws with FreeType too, unhinted on both sides), and one
// bitmap font as PCF and as OTB, which must give the same letterset dot for dot.
#include "font_test_tools.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/letterset.hpp"
#include "lscore/run/report.hpp"
#include "lsfont/work/bdf_reader.hpp"
#include "lsfont/work/code_page.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";

struct OutlineCase {
    const char* what;
    std::string font;
    std::vector<std::string> size; // lsfont's options
    std::string package;
};

void PrintTo(const OutlineCase& c, std::ostream* os) {
    *os << c.what;
}

// The size lsfont reports: "... 99 glyphs at 16 pixels per em, not hinted".
int reported_size(const std::string& err) {
    const std::size_t at = err.find(" at ");
    return at == std::string::npos ? 0 : std::stoi(err.substr(at + 4));
}

// A glyph's dots cut to their own box, and where that box starts.
struct Ink {
    fonttest::Dots dots;
    int left = 0, top = 0;
};

Ink ink_of(const fonttest::Dots& glyph) {
    int left = glyph.columns, right = -1, top = glyph.rows, bottom = -1;
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.columns; ++x)
            if (glyph.at(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Ink ink;
    if (right < 0)
        return ink;
    ink.left = left;
    ink.top = top;
    ink.dots.rows = bottom - top + 1;
    ink.dots.columns = right - left + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            ink.dots.dots.push_back(glyph.at(x, y));
    return ink;
}

class OutlineFonts : public testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineFonts, MatchOtf2bdfDotForDotFromThePenOrigin) {
    const OutlineCase& c = GetParam();
    if (!std::filesystem::exists(c.font))
        GTEST_SKIP() << "needs " << c.font << " (package " << c.package << ")";
    if (!fonttest::have_tool("otf2bdf"))
        GTEST_SKIP() << "needs otf2bdf (package otf2bdf)";
    lstest::TempDir dir;
    std::vector<std::string> args = {"import", c.font, "font.kv", "--no-hinting"};
    args.insert(args.end(), c.size.begin(), c.size.end());
    lstest::RunResult r = lstest::run_program("lsfont", args, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.err;
    const int size = reported_size(r.err);
    ASSERT_GT(size, 0) << r.err;

    std::string said;
    ASSERT_EQ(fonttest::shell("otf2bdf -n -r 72 -p " + std::to_string(size) +
                                  " -l '32_126 199 226 233 252 8962' -o '" + dir.file("ref.bdf") +
                                  "' '" + c.font + "'",
                              said) >>
                      8 !=
                  1,
              true)
        << said;
    lsfont::BdfReadResult ref = lsfont::read_bdf(fonttest::read_text(dir.file("ref.bdf")));
    ASSERT_TRUE(ref.font) << lsfont::describe(ref.error);
    std::map<long long, const lsfont::BdfGlyph*> by_unicode;
    for (const lsfont::BdfGlyph& g : ref.font->glyphs)
        by_unicode[g.encoding] = &g;

    const std::vector<fonttest::Dots> glyphs =
        fonttest::letterset_glyphs(lstest::read_file(dir.file("font.kv")));
    // otf2bdf's glyphs as dots, with their leftmost dot against the pen origin.
    struct Theirs {
        Ink ink;
        int left = 0;
    };
    std::map<int, Theirs> theirs_by_code;
    for (int code = 33; code < 33 + static_cast<int>(glyphs.size()); ++code) {
        const auto it = by_unicode.find(*lsfont::unicode_of(lsfont::CodePage::cp437, code));
        if (it == by_unicode.end() || it->second->box.height == 0)
            continue;
        const lsfont::BdfGlyph& g = *it->second;
        fonttest::Dots dots;
        dots.rows = g.box.height;
        dots.columns = g.box.width;
        for (int y = 0; y < g.box.height; ++y)
            for (int x = 0; x < g.box.width; ++x)
                dots.dots.push_back((g.bitmap[y * g.row_bytes() + x / 8] >> (7 - x % 8)) & 1);
        Theirs t;
        t.ink = ink_of(dots);
        if (t.ink.dots.rows == 0)
            continue;
        t.left = g.box.x + t.ink.left;
        theirs_by_code[code] = t;
    }
    int compared = 0;
    for (int code = 33; code < 33 + static_cast<int>(glyphs.size()); ++code) {
        const fonttest::Dots& mine = glyphs[code - 33];
        if (!by_unicode.contains(*lsfont::unicode_of(lsfont::CodePage::cp437, code))) {
            EXPECT_EQ(mine.rows, 0) << "code " << code;
            continue;
        }
        const auto it = theirs_by_code.find(code);
        if (it == theirs_by_code.end())
            continue;
        const Theirs& t = it->second;
        // Every dot, at its exact column, moved right as far as it reaches left of the pen
        // origin. otf2bdf places each glyph's box by its own rounding of the outline's
        // bounds, not by FreeType's bitmap, so a box may sit up to three rows off (the 'i'
        // at 8 pixels, the 'u' at 245): the rows are checked against FreeType itself.
        const Ink a = ink_of(mine);
        EXPECT_EQ(fonttest::picture(a.dots), fonttest::picture(t.ink.dots)) << "code " << code;
        EXPECT_EQ(a.left, t.left + std::max(0, -t.left)) << "code " << code;
        ++compared;
    }
    EXPECT_GE(compared, 94);
}

INSTANTIATE_TEST_SUITE_P(
    Debian, OutlineFonts,
    testing::Values(
        OutlineCase{
            "DejaVu Sans at 8", dejavu + "DejaVuSans.ttf", {"--size", "8"}, "fonts-dejavu-core"},
        OutlineCase{
            "DejaVu Sans at 16", dejavu + "DejaVuSans.ttf", {"--size", "16"}, "fonts-dejavu-core"},
        OutlineCase{"DejaVu Sans in 255 rows",
                    dejavu + "DejaVuSans.ttf",
                    {"--dot-height", "255"},
                    "fonts-dejavu-core"},
        OutlineCase{"DejaVu Serif at 11",
                    dejavu + "DejaVuSerif.ttf",
                    {"--size", "11"},
                    "fonts-dejavu-core"},
        OutlineCase{"DejaVu Serif at 60",
                    dejavu + "DejaVuSerif.ttf",
                    {"--size", "60"},
                    "fonts-dejavu-core"},
        OutlineCase{"DejaVu Serif in 255 rows",
                    dejavu + "DejaVuSerif.ttf",
                    {"--dot-height", "255"},
                    "fonts-dejavu-core"},
        OutlineCase{"GNU Unifont at 16",
                    "/usr/share/fonts/opentype/unifont/unifont.otf",
                    {"--size", "16"},
                    "fonts-unifont"}));

// What went wrong through BDF: the cell of a proportional font tops at its highest dot
// and reaches down to its descent, the glyphs are as wide as their dots from the pen
// origin, and the report names the glyph moved right and how the spacing was chosen.
TEST(OutlineFonts, DejaVuSansAt16HasTheCellOfItsGlyphs) {
    const std::string font = dejavu + "DejaVuSans.ttf";
    if (!std::filesystem::exists(font))
        GTEST_SKIP() << "needs " << font << " (package fonts-dejavu-core)";
    lstest::TempDir dir;
    lstest::RunResult r =
        lstest::run_program("lsfont", {"import", font, "dv", "--size", "16"}, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "lsfont: " + lscore::quoted_name(font) +
                         ": 99 glyphs at 16 pixels per em, hinted\n" +
                         "lsfont: " + lscore::quoted_name(font) +
                         ": moved 106 (j) right by 1 column: its dots reach left of its pen "
                         "origin\n" +
                         "lsfont: " + lscore::quoted_name(font) +
                         ": character spacing 4: the space's advance, 5 dots, less one\n" +
                         "lsfont: dv.kv: written: KWs, dot height 17, character spacing 4\n");
    const std::vector<fonttest::Dots> glyphs =
        fonttest::letterset_glyphs(lstest::read_file(dir.file("dv.kv")));
    ASSERT_EQ(glyphs.size(), 99u);
    const fonttest::Dots& a = glyphs['A' - 33];
    int width = 0;
    for (int y = 0; y < a.rows; ++y)
        for (int x = 0; x < a.columns; ++x)
            if (a.at(x, y))
                width = std::max(width, x + 1);
    EXPECT_EQ(width, 11) << fonttest::picture(a);
    EXPECT_EQ(a.rows, 13); // from the highest dot: a capital sits on the baseline
}

// The largest size is the one whose glyphs fit 255 rows: one size more is refused with it,
// and --dot-height 255 takes it.
TEST(OutlineFonts, TheLargestSizeIsSetByTheGlyphs) {
    const std::string font = dejavu + "DejaVuSans.ttf";
    if (!std::filesystem::exists(font))
        GTEST_SKIP() << "needs " << font << " (package fonts-dejavu-core)";
    lstest::TempDir dir;
    lstest::RunResult r = lstest::run_program(
        "lsfont", {"import", font, "big", "--dot-height", "255"}, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.err;
    const int largest = reported_size(r.err);
    EXPECT_GE(largest, 240) << r.err; // the ascent alone would stop at 218
    EXPECT_NE(r.err.find("dot height 255,"), std::string::npos) << r.err;
    for (int size : {largest + 1, 400}) {
        r = lstest::run_program("lsfont", {"import", font, "x", "--size", std::to_string(size)},
                                {"", dir.path, {}});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.ends_with(" of a letterset: the largest size that fits is " +
                                    std::to_string(largest) + "\n"))
            << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.kv")));
}

// Glyphs that reach below the font's descent (tiny hinted sizes, some bitmap fonts) raise
// the dot height: it is never less than the tallest glyph.
TEST(RealFonts, TheDotHeightHoldsTheTallestGlyph) {
    const struct {
        std::string font;
        std::vector<std::string> options;
    } cases[] = {{dejavu + "DejaVuSans.ttf", {"--size", "1"}},
                 {dejavu + "DejaVuSerif.ttf", {"--size", "3"}},
                 {"/usr/share/fonts/X11/misc/cu-devnag12.pcf.gz", {}}};
    for (const auto& c : cases) {
        if (!std::filesystem::exists(c.font))
            GTEST_SKIP() << "needs " << c.font << " (fonts-dejavu-core, xfonts-base)";
        lstest::TempDir dir;
        std::vector<std::string> args = {"import", c.font, "f.kv"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        lstest::RunResult r = lstest::run_program("lsfont", args, {"", dir.path, {}});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::uint8_t> file = lstest::read_file(dir.file("f.kv"));
        lscore::LoadResult loaded =
            lscore::parse_letterset(file, lscore::AcceptedForms::kws_and_kws_short);
        ASSERT_EQ(loaded.status, lscore::LoadStatus::loaded) << c.font;
        std::uint8_t tallest = 0, widest = 0;
        for (std::size_t k = 1; k < lscore::record_count(loaded.image); ++k)
            lscore::measure_glyph(loaded.image, k, tallest, widest);
        EXPECT_GE(lscore::record_bytes(loaded.image, 0)[0], tallest) << c.font;
    }
}

// A copy of a TrueType font whose ascent and descent say 1 and 0 (hhea, and OS/2's typo and
// Windows metrics), as a damaged font has them.
std::vector<std::uint8_t> with_damaged_metrics(std::vector<std::uint8_t> font) {
    auto word = [&](std::size_t at) {
        return static_cast<std::size_t>(font[at] << 8 | font[at + 1]);
    };
    auto put = [&](std::size_t at, std::uint8_t high, std::uint8_t low) {
        font.at(at) = high;
        font.at(at + 1) = low;
    };
    const std::size_t tables = word(4);
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + 16 * i;
        const std::string tag(font.begin() + static_cast<long>(entry),
                              font.begin() + static_cast<long>(entry + 4));
        const std::size_t at = word(entry + 8) << 16 | word(entry + 10);
        if (tag == "hhea") {
            put(at + 4, 0, 1);
            put(at + 6, 0, 0);
        } else if (tag == "OS/2") {
            for (std::size_t field : {68u, 74u}) {
                put(at + field, 0, 1);
                put(at + field + 2, 0, 0);
            }
        }
    }
    return font;
}

// The size for a dot height is sought in a bounded number of renders: with the metrics
// useless for an estimate it is still the largest size whose cell fits, found well within
// the processor time given, where trying every size once took minutes.
TEST(RealFonts, DamagedMetricsStillGiveTheLargestSizeThatFits) {
    const struct {
        std::string font;
        int rows;
    } cases[] = {{dejavu + "DejaVuSans.ttf", 24}, {dejavu + "DejaVuSerif.ttf", 12}};
    for (const auto& c : cases) {
        if (!std::filesystem::exists(c.font))
            GTEST_SKIP() << "needs " << c.font << " (fonts-dejavu-core)";
        lstest::TempDir dir;
        lstest::write_file(dir.file("damaged.ttf"),
                           with_damaged_metrics(lstest::read_file(c.font)));
        lstest::RunOptions bounded{"", dir.path, {}};
        bounded.cpu_seconds = 60;
        auto cell_at = [&](const std::vector<std::string>& size) {
            std::vector<std::string> args = {"import", "damaged.ttf", "f.kv", "--force"};
            args.insert(args.end(), size.begin(), size.end());
            lstest::RunResult r = lstest::run_program("lsfont", args, bounded);
            EXPECT_EQ(r.status, 0) << r.err;
            lscore::LoadResult loaded = lscore::parse_letterset(
                lstest::read_file(dir.file("f.kv")), lscore::AcceptedForms::kws_and_kws_short);
            EXPECT_EQ(loaded.status, lscore::LoadStatus::loaded) << r.err;
            const int dot_height = loaded.status == lscore::LoadStatus::loaded
                                       ? int{lscore::record_bytes(loaded.image, 0)[0]}
                                       : 0;
            return std::pair{reported_size(r.err), dot_height};
        };
        const auto [size, rows] = cell_at({"--dot-height", std::to_string(c.rows)});
        ASSERT_GT(size, 1) << c.font;
        EXPECT_LE(rows, c.rows) << c.font;
        EXPECT_GT(cell_at({"--size", std::to_string(size + 1)}).second, c.rows) << c.font;
    }
}

TEST(BitmapFonts, TerminusAsPcfAndAsOtbGivesOneLetterset) {
    const std::string pcf = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz";
    const std::string otb = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";
    if (!std::filesystem::exists(pcf))
        GTEST_SKIP() << "needs " << pcf << " (package xfonts-terminus)";
    if (!std::filesystem::exists(otb))
        GTEST_SKIP() << "needs " << otb << " (package fonts-terminus-otb)";
    lstest::TempDir dir;
    lstest::RunResult r =
        lstest::run_program("lsfont", {"import", pcf, "pcf.kv"}, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "lsfont: " + lscore::quoted_name(pcf) +
                         ": 99 glyphs at 16 pixels per em, its bitmaps\n" +
                         "lsfont: " + lscore::quoted_name(pcf) +
                         ": character spacing 7: the space's advance, 8 dots, less one\n" +
                         "lsfont: pcf.kv: written: KWs, dot height 16, character spacing 7\n");
    r = lstest::run_program("lsfont", {"import", otb, "otb.kv", "--size", "16"},
                            {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lstest::read_file(dir.file("otb.kv")), lstest::read_file(dir.file("pcf.kv")));

    // The OTB has nine strikes: a size it lacks is named with those it has, and the largest
    // that fits a dot height is taken.
    r = lstest::run_program("lsfont", {"import", otb, "x.kv", "--size", "15"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lsfont: " + lscore::quoted_name(otb) +
                         ": this bitmap font has no size 15; its sizes: 32, 28, 24, 22, 20, 18, "
                         "16, 14, 12\n");
    r = lstest::run_program("lsfont", {"import", otb, "fit.kv", "--dot-height", "17"},
                            {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lstest::read_file(dir.file("fit.kv")), lstest::read_file(dir.file("pcf.kv")));
}

// The glyph FreeType draws for a code of a Windows font, which has no Unicode map.
fonttest::Dots windows_font_glyph(const std::string& path, unsigned code) {
    fonttest::Dots dots;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return dots;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
        if (face->num_charmaps > 0)
            (void)FT_Set_Charmap(face, face->charmaps[0]);
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
            const FT_Bitmap& b = face->glyph->bitmap;
            dots.rows = static_cast<int>(b.rows);
            dots.columns = static_cast<int>(b.width);
            for (int y = 0; y < dots.rows; ++y)
                for (int x = 0; x < dots.columns; ++x)
                    dots.dots.push_back((b.buffer[y * b.pitch + x / 8] >> (7 - x % 8)) & 1);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return dots;
}

// Wine's Courier declares the ANSI charset: the letterset's 128 is its Ç (0xC7), not the
// euro sign at its own 128, and Latin-1's control codes from 128 on are glyphs it lacks.
TEST(BitmapFonts, AWindowsFontTakesItsCharactersThroughItsCharset) {
    const std::string fon = "/usr/share/wine/fonts/coure.fon";
    if (!std::filesystem::exists(fon))
        GTEST_SKIP() << "needs " << fon << " (package fonts-wine)";
    lstest::TempDir dir;
    lstest::RunResult r = lstest::run_program(
        "lsfont", {"import", fon, "dos.kv", "--codepage", "437"}, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string name = "lsfont: " + lscore::quoted_name(fon);
    EXPECT_NE(r.err.find(name + ": has no Unicode character map: its codes were read as "
                                "Windows-1252, the ANSI charset it declares\n"),
              std::string::npos)
        << r.err;
    const std::vector<fonttest::Dots> glyphs =
        fonttest::letterset_glyphs(lstest::read_file(dir.file("dos.kv")));
    ASSERT_GE(glyphs.size(), std::size_t{128 - 32});
    for (const auto& [code, font_code] : {std::pair{65, 0x41u}, std::pair{128, 0xC7u},
                                          std::pair{129, 0xFCu}, std::pair{130, 0xE9u}}) {
        const fonttest::Dots expected = windows_font_glyph(fon, font_code);
        const fonttest::Dots& got = glyphs[static_cast<std::size_t>(code - 33)];
        ASSERT_GT(expected.rows, 0) << code;
        EXPECT_EQ(got.rows, expected.rows) << code;
        for (int y = 0; y < expected.rows; ++y)
            for (int x = 0; x < expected.columns; ++x)
                EXPECT_EQ(got.at(x, y), expected.at(x, y))
                    << code << " at " << x << ", " << y << "\n"
                    << fonttest::picture(got);
    }
    r = lstest::run_program("lsfont", {"import", fon, "latin1.kv", "--codepage", "latin1"},
                            {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(name + ": lacks 128 to 131\n"), std::string::npos) << r.err;
}

} // namespace
