// SPDX-License-Identifier: GPL-2.0-or-later
// Where each letter of a sign stands, in dots: x right from the pen before the first
// letter of the widest line, y down from the top of the first line's dot height. The
// lines' dot heights are stacked from the top, a line gap between them.
#pragma once

#include "lscore/format/letterset_view.hpp"

#include <cstdint>
#include <vector>

namespace lssign {

enum class Align : std::uint8_t { left, center, right };

struct SpacingRule {
    int gap = 0;           // dots after each glyph's used width
    int space_advance = 0; // the character spacing + 1, at least 0
};

struct PlacedLetter {
    const lscore::GlyphBitmap* glyph = nullptr;
    int x = 0; // the glyph's column 0
    int y = 0; // the glyph's row 0, the top of its line's dot height
};

struct SignLayout {
    std::vector<PlacedLetter> letters;
    int width = 0;  // the widest line, or further where a glyph reaches
    int height = 0; // the stacked dot heights, or lower where a glyph reaches
    int bottom = 0; // y of the bottom of the last line's dot height
};

// The lines' width: its letters' advances, the last glyph's gap not counted, so that its
// dots end the line.
[[nodiscard]] int line_width(const std::vector<int>& codes, const lscore::LettersetView& view,
                             const SpacingRule& rule);

// The letters of the lines (codes that the letterset draws, as read_sign_text gives them).
[[nodiscard]] SignLayout lay_out_sign(const std::vector<std::vector<int>>& lines,
                                      const lscore::LettersetView& view, const SpacingRule& rule,
                                      int line_gap, Align align);

} // namespace lssign
