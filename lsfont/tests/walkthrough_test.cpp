// SPDX-License-Identifier: GPL-2.0-or-later
// The README's way from the fonts of today to a console font: a TrueType font and a PCF
// font turned into lettersets, both on one sheet, one enlarged by lsresize and exported,
// and bdf2psf making a Linux console font of it whose glyphs are the enlarged letterset's.
#include "font_test_tools.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string pcf = "/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz";
const std::string equivalents = "/usr/share/bdf2psf/standard.equivalents";
const std::string ascii_set = "/usr/share/bdf2psf/ascii.set";

// A PSF 1 font of 256 glyphs with a Unicode table: the glyph rows of each character.
std::map<int, std::vector<std::uint8_t>> psf_glyphs(const std::vector<std::uint8_t>& psf) {
    std::map<int, std::vector<std::uint8_t>> glyphs;
    EXPECT_GE(psf.size(), 4u);
    if (psf.size() < 4 || psf[0] != 0x36 || psf[1] != 0x04)
        return glyphs;
    const std::size_t count = psf[2] & 1 ? 512 : 256, height = psf[3];
    std::size_t pos = 4 + count * height;
    for (std::size_t g = 0; g < count && pos + 1 < psf.size(); ++g) {
        for (;;) {
            const int u = psf[pos] | psf[pos + 1] << 8;
            pos += 2;
            if (u == 0xFFFF || pos + 1 >= psf.size())
                break;
            if (u != 0xFFFE)
                glyphs[u].assign(psf.begin() + 4 + g * height, psf.begin() + 4 + (g + 1) * height);
        }
    }
    return glyphs;
}

TEST(Walkthrough, FromTwoFontsOfTodayToAConsoleFont) {
    for (const std::string& file : {ttf, pcf, equivalents})
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << "needs " << file
                         << " (packages fonts-dejavu-core, xfonts-terminus, bdf2psf)";
    if (!fonttest::have_tool("bdf2psf"))
        GTEST_SKIP() << "needs bdf2psf (package bdf2psf)";
    lstest::TempDir dir;
    const lstest::RunOptions here{"", dir.path, {}};
    auto run = [&](const std::string& program, const std::vector<std::string>& args) {
        lstest::RunResult r = lstest::run_program(program, args, here);
        EXPECT_EQ(r.status, 0) << program << ": " << r.out << r.err;
        return r;
    };
    run("lsfont", {"import", ttf, "dejavu", "--dot-height", "16"});
    run("lsfont", {"import", pcf, "terminus"});
    run("lsview", {"dejavu", "--compare", "terminus", "--png", "both.png"});
    EXPECT_TRUE(std::filesystem::exists(dir.file("both.png")));
    run("lsresize", {"terminus", "*.big"});
    run("lsfont", {"export", "terminus.big", "terminus.bdf"});
    std::string said;
    ASSERT_EQ(fonttest::shell("cd '" + dir.path + "' && bdf2psf --fb terminus.bdf " + equivalents +
                                  " " + ascii_set + " 256 terminus.psf",
                              said),
              0)
        << said;
    EXPECT_EQ(said, ""); // no glyph refused, none missing

    // 8 x 32: Terminus' cells, twice as tall; every ASCII glyph as the letterset has it.
    const std::vector<std::uint8_t> psf = lstest::read_file(dir.file("terminus.psf"));
    ASSERT_GE(psf.size(), 4u);
    EXPECT_EQ(psf[3], 32);
    const auto glyphs = psf_glyphs(psf);
    const std::vector<fonttest::Dots> big =
        fonttest::letterset_glyphs(lstest::read_file(dir.file("terminus.big")));
    for (int code = 33; code <= 126; ++code) {
        ASSERT_TRUE(glyphs.contains(code)) << code;
        const std::vector<std::uint8_t>& rows = glyphs.at(code);
        const fonttest::Dots& mine = big[code - 33];
        ASSERT_EQ(mine.rows, 32) << code;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ((rows[y] >> (7 - x)) & 1, mine.at(x, y) ? 1 : 0)
                    << "code " << code << ", row " << y << ", column " << x;
    }
}

} // namespace
