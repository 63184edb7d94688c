// SPDX-License-Identifier: GPL-2.0-or-later
#include "font_test_tools.hpp"

#include "letterset_builder.hpp"
#include "temp_dir.hpp"

#include "lscore/format/glyph_codec.hpp"
#include "lscore/format/letterset.hpp"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace fonttest {

// Gives -1 if the pipe cannot be opened, else the wait status from pclose, not the exit code: an
// exit of 1 arrives as 256 on Linux. Compare it with 0 only. The appended 2>&1 binds to the last
// command of a list such as "a && b".
int shell(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    return pclose(pipe);
}

bool have_tool(const std::string& name) {
    std::string ignored;
    return shell("command -v " + name, ignored) == 0;
}

std::string read_text(const std::string& path) {
    std::vector<std::uint8_t> bytes = lstest::read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string hex_row(const std::uint8_t* row, std::size_t bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes; ++i) {
        text += "0123456789ABCDEF"[row[i] >> 4];
        text += "0123456789ABCDEF"[row[i] & 15];
    }
    return text;
}

std::string picture(const Dots& glyph) {
    // Cut to the rightmost dot, because letterset_glyphs returns 8 * 255 = 2040 columns for every
    // glyph. Glyphs that differ only in blank columns at the right give the same picture.
    int width = 0;
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.columns; ++x)
            if (glyph.at(x, y))
                width = std::max(width, x + 1);
    std::string text;
    for (int y = 0; y < glyph.rows; ++y) {
        for (int x = 0; x < width; ++x)
            text += glyph.at(x, y) ? '#' : '.';
        text += '\n';
    }
    return text;
}

std::vector<Dots> letterset_glyphs(const std::vector<std::uint8_t>& file) {
    lscore::LoadResult loaded =
        lscore::parse_letterset(file, lscore::AcceptedForms::kws_and_kws_short);
    EXPECT_EQ(loaded.status, lscore::LoadStatus::loaded);
    std::vector<Dots> glyphs;
    constexpr std::size_t stride = 255;
    std::vector<std::uint8_t> rows(257 * stride);
    // Record 0 holds the spacing, so glyphs[0] is record 1, code 33.
    for (std::size_t k = 1; k < lscore::record_count(loaded.image); ++k) {
        Dots glyph;
        glyph.rows = lscore::decode_glyph(loaded.image, k, rows, stride);
        glyph.columns = 8 * static_cast<int>(stride);
        glyph.dots.assign(static_cast<std::size_t>(glyph.rows) * glyph.columns, 0);
        // One bit becomes one byte, the leftmost dot being the highest bit: x = 10 is read from
        // byte 1, shifted right by 5.
        for (int y = 0; y < glyph.rows; ++y)
            for (int x = 0; x < glyph.columns; ++x)
                glyph.dots[y * glyph.columns + x] = (rows[y * stride + x / 8] >> (7 - x % 8)) & 1;
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

} // namespace fonttest
