// SPDX-License-Identifier: GPL-2.0-or-later
// Every import of the fonts of Debian against FreeType's own 1-bit rendering of each
// character, drawn here straight from FreeType: each glyph equal dot for dot, at its exact
// row on the one baseline and at its exact column, moved right only by as many columns as
// it reaches left of its pen origin. The export of each letterset puts every glyph back on
// the font's baseline, and bdf2psf keeps every glyph of it.
#include "font_test_tools.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include "lsfont/work/bdf_reader.hpp"
#include "lsfont/work/code_page.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
const std::string misc = "/usr/share/fonts/X11/misc/";

// FreeType's bitmap of one character: its dots, and where the bitmap's top left dot lies
// against the pen origin and the baseline.
struct Drawing {
    fonttest::Dots dots;
    int left = 0, top = 0;
    int ink_left = 0, ink_top = 0; // the leftmost and the highest dot, against the same
    bool ink = false;
};

struct Oracle {
    std::map<int, Drawing> glyphs; // by letterset code
    int ascent = 0;
};

// Renders codes 33 to 131 through code page 437 as lsfont is asked to: outlines at `size`
// pixels per em, hinted for monochrome or not; bitmap fonts at their strike of that size.
std::optional<Oracle> draw(const std::string& font, int size, bool hinted) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return std::nullopt;
    FT_Face face = nullptr;
    std::optional<Oracle> out;
    if (FT_New_Face(library, font.c_str(), 0, &face) == 0) {
        bool sized = false;
        if (FT_IS_SCALABLE(face)) {
            sized = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) == 0;
        } else {
            for (int i = 0; i < face->num_fixed_sizes && !sized; ++i)
                if ((face->available_sizes[i].y_ppem + 32) >> 6 == size)
                    sized = FT_Select_Size(face, i) == 0;
        }
        if (sized) {
            out.emplace();
            out->ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
            const FT_Int32 flags = FT_IS_SCALABLE(face) ? FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP |
                                                              (hinted ? 0 : FT_LOAD_NO_HINTING)
                                                        : FT_LOAD_TARGET_MONO;
            for (int code = 33; code <= 131; ++code) {
                const FT_UInt index =
                    FT_Get_Char_Index(face, *lsfont::unicode_of(lsfont::CodePage::cp437, code));
                if (index == 0 || FT_Load_Glyph(face, index, flags) != 0 ||
                    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
                    continue;
                const FT_Bitmap& b = face->glyph->bitmap;
                Drawing d;
                d.left = face->glyph->bitmap_left;
                d.top = face->glyph->bitmap_top;
                d.dots.rows = static_cast<int>(b.rows);
                d.dots.columns = static_cast<int>(b.width);
                for (int y = 0; y < d.dots.rows; ++y)
                    for (int x = 0; x < d.dots.columns; ++x) {
                        const bool dot = (b.buffer[y * b.pitch + x / 8] >> (7 - x % 8)) & 1;
                        d.dots.dots.push_back(dot);
                        if (dot && (!d.ink || d.left + x < d.ink_left))
                            d.ink_left = d.left + x;
                        if (dot && (!d.ink || d.top - y > d.ink_top))
                            d.ink_top = d.top - y;
                        d.ink = d.ink || dot;
                    }
                out->glyphs[code] = std::move(d);
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return out;
}

struct FontCase {
    const char* what;
    std::string font;
    std::vector<std::string> options; // lsfont's
    std::string package;
    bool console = false; // small enough for bdf2psf, whose rows are Perl integers
};

void PrintTo(const FontCase& c, std::ostream* os) {
    *os << c.what;
}

// "... 99 glyphs at 16 pixels per em, hinted": the size lsfont took.
int reported_size(const std::string& err) {
    const std::size_t at = err.find(" at ");
    return at == std::string::npos ? 0 : std::stoi(err.substr(at + 4));
}

class ImportedFonts : public testing::TestWithParam<FontCase> {};

TEST_P(ImportedFonts, KeepEveryDotOfFreeTypeOnTheBaselineAndInTheirExports) {
    const FontCase& c = GetParam();
    if (!std::filesystem::exists(c.font))
        GTEST_SKIP() << "needs " << c.font << " (package " << c.package << ")";
    lstest::TempDir dir;
    std::vector<std::string> args = {"import", c.font, "font.kv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    lstest::RunResult r = lstest::run_program("lsfont", args, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("clipped"), std::string::npos) << r.err;
    const bool hinted = std::ranges::find(c.options, "--no-hinting") == c.options.end();
    const std::optional<Oracle> oracle = draw(c.font, reported_size(r.err), hinted);
    ASSERT_TRUE(oracle) << r.err;
    const bool outline = r.err.find("its bitmaps") == std::string::npos;

    // One baseline for all: an outline's cell tops at the highest dot, a bitmap font's at
    // its ascent or the highest bitmap above it.
    int cell_top = outline ? -1000000 : oracle->ascent;
    for (const auto& [code, d] : oracle->glyphs)
        cell_top = std::max(cell_top, outline ? (d.ink ? d.ink_top : cell_top) : d.top);

    const std::vector<fonttest::Dots> glyphs =
        fonttest::letterset_glyphs(lstest::read_file(dir.file("font.kv")));
    int compared = 0;
    for (const auto& [code, d] : oracle->glyphs) {
        ASSERT_LT(code - 33, static_cast<int>(glyphs.size())) << "code " << code;
        const fonttest::Dots& mine = glyphs[code - 33];
        if (d.dots.rows == 0) {
            EXPECT_EQ(mine.rows, 0) << "code " << code;
            continue;
        }
        const int shift = d.ink ? std::max(0, -d.ink_left) : 0;
        fonttest::Dots expected;
        expected.rows = cell_top - (d.top - d.dots.rows);
        expected.columns = mine.columns;
        expected.dots.assign(static_cast<std::size_t>(expected.rows) * expected.columns, 0);
        for (int y = 0; y < d.dots.rows; ++y)
            for (int x = 0; x < d.dots.columns; ++x)
                if (d.dots.at(x, y)) {
                    const int row = cell_top - d.top + y, column = d.left + x + shift;
                    ASSERT_TRUE(row >= 0 && column >= 0 && column < expected.columns)
                        << "code " << code;
                    expected.dots[row * expected.columns + column] = 1;
                }
        EXPECT_EQ(mine.rows, expected.rows) << "code " << code;
        EXPECT_EQ(fonttest::picture(mine), fonttest::picture(expected)) << "code " << code;
        ++compared;
    }
    EXPECT_GE(compared, 90);

    // The export's baseline is the font's: each glyph's highest dot as far above it as in
    // FreeType's bitmap.
    r = lstest::run_program("lsfont", {"export", "font.kv", "font.bdf"}, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.err;
    lsfont::BdfReadResult bdf = lsfont::read_bdf(fonttest::read_text(dir.file("font.bdf")));
    ASSERT_TRUE(bdf.font) << lsfont::describe(bdf.error);
    for (const lsfont::BdfGlyph& g : bdf.font->glyphs) {
        int first = -1;
        for (int y = 0; y < g.box.height && first < 0; ++y)
            for (std::size_t b = 0; b < g.row_bytes(); ++b)
                if (g.bitmap[y * g.row_bytes() + b] != 0)
                    first = y;
        if (first < 0)
            continue;
        int code = 0;
        for (int k = 33; k <= 131 && code == 0; ++k)
            if (*lsfont::unicode_of(lsfont::CodePage::cp437, k) == g.encoding)
                code = k;
        ASSERT_TRUE(oracle->glyphs.contains(code)) << g.encoding;
        EXPECT_EQ(g.box.y + g.box.height - first, oracle->glyphs.at(code).ink_top)
            << "code " << code;
    }

    // A console font made of it keeps every glyph, the proportional ones too.
    const std::string equivalents = "/usr/share/bdf2psf/standard.equivalents";
    if (!c.console || !fonttest::have_tool("bdf2psf") || !std::filesystem::exists(equivalents))
        return;
    std::string said;
    EXPECT_EQ(fonttest::shell("cd '" + dir.path + "' && bdf2psf --fb font.bdf " + equivalents +
                                  " /usr/share/bdf2psf/ascii.set 256 font.psf",
                              said),
              0);
    EXPECT_EQ(said.substr(0, 400), ""); // "WARNING: U+0041: no glyph defined" for each dropped
}

INSTANTIATE_TEST_SUITE_P(
    Debian, ImportedFonts,
    testing::Values(
        FontCase{"DejaVu Sans at 16",
                 dejavu + "DejaVuSans.ttf",
                 {"--size", "16"},
                 "fonts-dejavu-core",
                 true},
        FontCase{"DejaVu Sans at 200, its J far left of the pen origin",
                 dejavu + "DejaVuSans.ttf",
                 {"--size", "200"},
                 "fonts-dejavu-core"},
        FontCase{"DejaVu Sans in 255 rows, not hinted",
                 dejavu + "DejaVuSans.ttf",
                 {"--dot-height", "255", "--no-hinting"},
                 "fonts-dejavu-core"},
        FontCase{"DejaVu Serif Bold Italic at 64",
                 dejavu + "DejaVuSerif-BoldItalic.ttf",
                 {"--size", "64"},
                 "fonts-dejavu-core"},
        FontCase{"DejaVu Sans Condensed Oblique at 37, not hinted",
                 dejavu + "DejaVuSansCondensed-Oblique.ttf",
                 {"--size", "37", "--no-hinting"},
                 "fonts-dejavu-core"},
        FontCase{"DejaVu Sans Mono at 11",
                 dejavu + "DejaVuSansMono.ttf",
                 {"--size", "11"},
                 "fonts-dejavu-core",
                 true},
        FontCase{"GNU Unifont at 16",
                 "/usr/share/fonts/opentype/unifont/unifont.otf",
                 {"--size", "16"},
                 "fonts-unifont",
                 true},
        FontCase{"misc-fixed 6x13", misc + "6x13.pcf.gz", {}, "xfonts-base", true},
        FontCase{"Terminus 16", misc + "ter-u16n_unicode.pcf.gz", {}, "xfonts-terminus", true}));

} // namespace
