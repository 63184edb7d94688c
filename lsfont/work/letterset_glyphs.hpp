// SPDX-License-Identifier: GPL-2.0-or-later
// A letterset's glyphs as the font exports take them: decoded, measured and set on the
// baseline the letterset implies.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lsfont {

struct LettersetGlyph {
    int code = 0;
    int rows = 0;
    int width = 0;                    // dots, up to the rightmost one
    int lowest_dot = -1;              // the row of its lowest dot; -1 when it has none
    std::vector<std::uint8_t> bitmap; // rows of (width + 7) / 8 bytes
};

// Bytes in a row of `width` dots, which is never negative.
[[nodiscard]] inline std::size_t row_bytes(int width) {
    return static_cast<std::size_t>(width + 7) / 8;
}

// The dots of record k, trimmed to the rightmost dot of any row. A glyph with rows keeps
// them all, at least one byte wide, and is then at least one dot wide. `rows` is scratch
// space, grown as needed.
[[nodiscard]] LettersetGlyph decode_letterset_glyph(const lscore::LettersetImage& image,
                                                    std::size_t k, std::vector<std::uint8_t>& rows);

// Every record's glyph that has rows: a record without rows is a character the letterset
// lacks. `tallest` gets the most rows of any record.
[[nodiscard]] std::vector<LettersetGlyph> letterset_glyphs(const lscore::LettersetImage& image,
                                                           int& tallest);

// The rows above the baseline, which a letterset does not store: under the lowest dot of "H",
// else the most common such row of the capitals there are, else the bottom of the cell.
[[nodiscard]] int letterset_baseline(const std::vector<LettersetGlyph>& glyphs, int dot_height);

// The BDF export's advance: the space's (the character spacing + 1) for every glyph that
// fits it, a wider one its width and a blank column.
[[nodiscard]] inline int bdf_advance(int width, int space_advance) {
    return width <= space_advance ? space_advance : width + 1;
}

} // namespace lsfont
