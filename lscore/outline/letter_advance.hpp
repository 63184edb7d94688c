// SPDX-License-Identifier: GPL-2.0-or-later
// How a line of text steps from one letter to the next. The files do not say how the
// application did it; they hold each glyph's used width and the character spacing, whose
// record stands in the place of the space. So a glyph advances by its used width and a gap,
// and the space by spacing + 1, its width as the files define it.
#pragma once

#include <string>

namespace lscore {

// The gap between letters when none is given, in dots.
[[nodiscard]] int default_letter_gap(int dot_height);

[[nodiscard]] inline int glyph_advance(int used_width, int gap) {
    return used_width + gap;
}
[[nodiscard]] inline int space_advance(int spacing) {
    return spacing + 1;
}

// The rule in words, for what the programs say and the font's description.
[[nodiscard]] std::string letter_step_rule(int gap, bool default_gap, int dot_height, int spacing);

} // namespace lscore
