// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/outline/letter_advance.hpp"

#include <algorithm>

namespace lscore {

// Set by eye on lssample's lettersets and on fonts that lsfont import made. An imported glyph
// keeps its left side bearing and loses its right one, which the gap stands for: about a
// sixteenth of the line, as a typeface of today has it. Drawn lettersets start at column 0
// or 1, and from 12 rows on one dot between letters looks cramped, so they get two; below
// that a letter's stroke is a dot, and one dot of paper between letters suits it.
int default_letter_gap(int dot_height) {
    return dot_height < 12 ? 1 : std::max(2, (dot_height + 8) / 16);
}

std::string letter_step_rule(int gap, bool default_gap, int dot_height, int spacing) {
    std::string text = "letters step by their used width and a gap of " + std::to_string(gap) +
                       (gap == 1 ? " dot" : " dots");
    if (default_gap)
        text += " (the default for a dot height of " + std::to_string(dot_height) + ")";
    const int space = space_advance(spacing);
    return text + ", the space by the character spacing + 1: " + std::to_string(space) +
           (space == 1 ? " dot" : " dots");
}

} // namespace lscore
