// SPDX-License-Identifier: GPL-2.0-or-later
// Against fonts and a reader that no one here wrote: the X11 misc-fixed fonts, imported as
// PCF and as pcf2bdf's BDF of them, enlarged by lsresize and exported again; bdftopcf,
// which refuses malformed BDF, then reads the export, and pcf2bdf's BDF of that gives back
// the enlarged letterset.
#include "font_test_tools.hpp"
#include "letterset_builder.hpp"
#include "lssample/sample_font.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/run/letterset_loading.hpp"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

const std::string font_folder = "/usr/share/fonts/X11/misc/";

using fonttest::hex_row;
using fonttest::read_text;
using fonttest::shell;

using fonttest::have_tool;

// The hex rows of every glyph from code 33 on in pcf2bdf's text, read without lsfont's
// reader; every box must be the font's, as it is in these character-cell fonts.
std::map<int, std::vector<std::string>> cell_rows(const std::string& bdf, std::string& box) {
    std::map<int, std::vector<std::string>> glyphs;
    std::istringstream in(bdf);
    std::string line;
    int code = -1;
    bool in_bitmap = false;
    while (std::getline(in, line)) {
        if (line.starts_with("FONTBOUNDINGBOX "))
            box = line.substr(16);
        else if (line.starts_with("ENCODING "))
            code = std::stoi(line.substr(9));
        else if (line.starts_with("BBX ") && code >= 33)
            EXPECT_EQ(line.substr(4), box) << "glyph " << code;
        else if (line == "BITMAP")
            in_bitmap = true;
        else if (line == "ENDCHAR")
            in_bitmap = false;
        else if (in_bitmap && code >= 33)
            glyphs[code].push_back(line);
    }
    return glyphs;
}

bool have_x11_tools() {
    return have_tool("pcf2bdf") && have_tool("bdftopcf");
}

const char* const missing_tools = "needs pcf2bdf (package pcf2bdf) and bdftopcf (xfonts-utils)";

// Exports the letterset, has bdftopcf read the BDF (it fails on malformed text), turns the
// PCF back into BDF with pcf2bdf and imports that.
std::vector<std::uint8_t> through_x11_tools(const lstest::TempDir& dir, const std::string& name) {
    lstest::RunResult r =
        lstest::run_program("lsfont", {"export", name, "out.bdf"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string said;
    EXPECT_EQ(
        shell("bdftopcf -o '" + dir.file("out.pcf") + "' '" + dir.file("out.bdf") + "'", said), 0)
        << said;
    EXPECT_EQ(
        shell("pcf2bdf -o '" + dir.file("back.bdf") + "' '" + dir.file("out.pcf") + "'", said), 0)
        << said;
    r = lstest::run_program("lsfont", {"import", "back.bdf", "back.kv"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.err;
    return lstest::file_exists(dir.file("back.kv")) ? lstest::read_file(dir.file("back.kv"))
                                                    : std::vector<std::uint8_t>{};
}

class X11Fonts : public testing::TestWithParam<std::string> {};

TEST_P(X11Fonts, ImportResizeExportAndReadBack) {
    const std::string pcf = font_folder + GetParam() + ".pcf.gz";
    if (!have_x11_tools())
        GTEST_SKIP() << missing_tools;
    if (!std::filesystem::exists(pcf))
        GTEST_SKIP() << "needs " << pcf << " (package "
                     << (GetParam().starts_with("ter-") ? "xfonts-terminus" : "xfonts-base") << ")";
    lstest::TempDir dir;
    std::string said;
    ASSERT_EQ(shell("pcf2bdf -o '" + dir.file("x11.bdf") + "' '" + pcf + "'", said), 0) << said;
    // The PCF itself through FreeType, and the BDF that pcf2bdf makes of it, give one file.
    lstest::RunResult r =
        lstest::run_program("lsfont", {"import", pcf, "font.kv"}, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.err;
    lstest::RunResult route =
        lstest::run_program("lsfont", {"import", "x11.bdf", "route.kv"}, {"", dir.path, {}});
    ASSERT_EQ(route.status, 0) << route.err;
    EXPECT_EQ(lstest::read_file(dir.file("route.kv")), lstest::read_file(dir.file("font.kv")));

    // Every dot where the font has it: the glyphs fill the cell from its top. Codes 127 to
    // 131 are ⌂ Ç ü é â of code page 437; the Latin-1 fonts lack the first, and say so.
    std::string box;
    const auto expected = cell_rows(read_text(dir.file("x11.bdf")), box);
    lscore::LettersetFile loaded =
        lscore::load_letterset(dir.file("font.kv"), lscore::AcceptedForms::kws_and_kws_short);
    ASSERT_EQ(loaded.parsed.status, lscore::LoadStatus::loaded);
    ASSERT_EQ(lscore::record_count(loaded.parsed.image), 100); // up to â, 131
    int width = 0, height = 0;
    std::istringstream(box) >> width >> height;
    const std::size_t bytes = (width + 7) / 8;
    std::vector<std::uint8_t> rows((height + 2) * bytes);
    const std::map<int, int> dos_high = {
        {127, 0x2302}, {128, 0xC7}, {129, 0xFC}, {130, 0xE9}, {131, 0xE2}};
    for (int code = 33; code <= 131; ++code) {
        const int unicode = code < 127 ? code : dos_high.at(code);
        const int h = lscore::decode_glyph(loaded.parsed.image, code - 32, rows, bytes);
        if (!expected.contains(unicode)) {
            EXPECT_EQ(h, 0) << "glyph " << code;
            EXPECT_NE(r.err.find("lacks " + std::to_string(code)), std::string::npos) << r.err;
            continue;
        }
        ASSERT_EQ(h, height) << "glyph " << code;
        const std::vector<std::string>& hex = expected.at(unicode);
        for (int y = 0; y < h; ++y)
            EXPECT_EQ(hex_row(rows.data() + y * bytes, bytes), hex[y])
                << "glyph " << code << ", row " << y;
    }

    r = lstest::run_program("lsresize", {"font.kv", "*.big"}, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(through_x11_tools(dir, "font.big"), lstest::read_file(dir.file("font.big")));
}

INSTANTIATE_TEST_SUITE_P(MiscFixed, X11Fonts,
                         testing::Values("5x7-ISO8859-1", "6x13-ISO8859-1", "8x13-ISO8859-1",
                                         "9x15-ISO8859-1", "10x20-ISO8859-1", "ter-u16n_unicode",
                                         "ter-u32b_unicode"));

// A letterset as the PCF format keeps it: bdftopcf pads the glyphs of a font whose ink
// stays inside its cells to whole cells, so a glyph may come back with more blank rows
// below it and blank columns to its right. The spacing record, first, stays exact.
std::vector<std::vector<std::string>> dots_of(const std::vector<std::uint8_t>& file) {
    lscore::LoadResult loaded =
        lscore::parse_letterset(file, lscore::AcceptedForms::every_form_and_style);
    EXPECT_EQ(loaded.status, lscore::LoadStatus::loaded);
    const lscore::LettersetImage& image = loaded.image;
    const std::size_t n = lscore::record_count(image);
    std::vector<std::vector<std::string>> glyphs;
    if (n < 2)
        return glyphs;
    glyphs.push_back({hex_row(image.body.data(), lscore::record_data(image, 1))});
    constexpr std::size_t stride = 255;
    std::vector<std::uint8_t> rows(257 * stride);
    for (std::size_t k = 1; k < n; ++k) {
        const int h =
            image.form == lscore::LettersetForm::kwv
                ? lscore::decode_glyph_kwv_record(lscore::record_bytes(image, k), rows, stride)
                : lscore::decode_glyph(image, k, rows, stride);
        std::vector<std::string> glyph;
        for (int y = 0; y < h; ++y) {
            std::string row = hex_row(rows.data() + y * stride, stride);
            while (row.ends_with("00"))
                row.resize(row.size() - 2);
            glyph.push_back(row);
        }
        while (!glyph.empty() && glyph.back().empty())
            glyph.pop_back();
        glyphs.push_back(glyph);
    }
    return glyphs;
}

// What the fixed fonts do not have: empty and blank glyphs, glyphs taller than the dot
// height, rows of 320 dots, the "KWV" form and a spacing record that travels as hex.
TEST(X11Tools, ReadWhatLsfontWritesOfOddLettersets) {
    if (!have_x11_tools())
        GTEST_SKIP() << missing_tools;
    lssample::SampleStyle slanted_kwv;
    slanted_kwv.width = 33;
    slanted_kwv.height = 40;
    slanted_kwv.slant = 0.3;
    slanted_kwv.form = lscore::LettersetForm::kwv;
    lssample::SampleStyle widest;
    widest.width = 320;
    widest.height = 255;
    widest.dot_height = 100;
    const std::vector<std::vector<std::uint8_t>> lettersets = {
        lssample::make_sample_letterset(slanted_kwv),
        lssample::make_sample_letterset(widest),
        lstest::make_letterset(lscore::LettersetForm::kws_short,
                               {{5, 4, 1, 0x01}, {0, 0}, {2, 2}, {6, 0, 2, 0x80, 0x40, 0, 5}}),
        lstest::make_letterset(lscore::LettersetForm::kwv,
                               {{3, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0x40}, {0, 0}, {1, 0, 1, 0, 0}}),
    };
    for (const auto& letterset : lettersets) {
        lstest::TempDir dir;
        lstest::write_file(dir.file("odd.kv"), letterset);
        const std::vector<std::uint8_t> back = through_x11_tools(dir, "odd.kv");
        ASSERT_GE(back.size(), 8u);
        EXPECT_EQ(std::string(back.begin(), back.begin() + 4),
                  std::string(letterset.begin(), letterset.begin() + 4)); // form and N
        EXPECT_EQ(dots_of(back), dots_of(letterset));
    }
}

} // namespace
