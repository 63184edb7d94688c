// SPDX-License-Identifier: GPL-2.0-or-later
// What the tests on real fonts share: other people's tools run through the shell, and
// what they write read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fonttest {

// Runs a shell command; its output, both streams, goes into `output`.
int shell(const std::string& command, std::string& output);
[[nodiscard]] bool have_tool(const std::string& name);
[[nodiscard]] std::string read_text(const std::string& path);
// "0A3F": the bytes in upper-case hex, as BDF writes rows.
[[nodiscard]] std::string hex_row(const std::uint8_t* row, std::size_t bytes);

// A glyph as dots, row after row, for comparing and for showing a failure as '#' and '.'.
struct Dots {
    int rows = 0;
    int columns = 0;
    std::vector<std::uint8_t> dots; // rows x columns, 1 where a dot is

    [[nodiscard]] bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < columns && y < rows && dots[y * columns + x] != 0;
    }
};
[[nodiscard]] std::string picture(const Dots& glyph);

// Glyph k of a new-style letterset (records 1 on), every row it has.
[[nodiscard]] std::vector<Dots> letterset_glyphs(const std::vector<std::uint8_t>& file);

} // namespace fonttest
