// SPDX-License-Identifier: GPL-2.0-or-later
// A letterset on the terminal: its values, and each glyph drawn in text in a frame of its
// own used width and the letterset's dot height. The files say nothing of how far apart the
// application sets two letters, so no frame claims a step from one to the next.
#pragma once

#include "lscore/format/letterset_view.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lsview {

enum class DrawMode : std::uint8_t {
    half_blocks, // two dot rows a line in Unicode half blocks, in a light frame
    ascii,       // '#' and '.', one dot row a line
};

// The dots a glyph is drawn over: its used width (at least one column) and the dot height,
// or its rows where it is taller.
struct DrawArea {
    int columns = 0;
    int rows = 0;
};
[[nodiscard]] DrawArea draw_area(const lscore::LettersetView& view,
                                 const lscore::GlyphBitmap& glyph);

// The lines of one glyph, without line ends. In half blocks the frame's sides are solid down
// to the dot height and dashed where the glyph reaches below it.
[[nodiscard]] std::vector<std::string> draw_glyph(const lscore::LettersetView& view,
                                                  const lscore::GlyphBitmap& glyph, DrawMode mode);

// "Character 'A' (65, 0x41): 12 dots wide, 16 rows"; codes outside printable ASCII have no
// quoted character.
[[nodiscard]] std::string glyph_title(const lscore::GlyphBitmap& glyph);

// "0x41".
[[nodiscard]] std::string hex_code(int code);

// Form, record count, dot height, character spacing, tallest glyph, widest row.
[[nodiscard]] std::vector<std::string> summary_lines(const lscore::LettersetView& view);

// A character argument: one character stands for its own code (one beyond ASCII for its
// code on code page 437, é for 130), anything longer is a decimal or 0x hexadecimal code.
// nullopt when it is neither, or a character the page has no code for.
[[nodiscard]] std::optional<int> parse_character(std::string_view argument);

} // namespace lsview
