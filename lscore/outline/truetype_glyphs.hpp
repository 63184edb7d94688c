// SPDX-License-Identifier: GPL-2.0-or-later
// The glyf entries of a TrueType font: contours in font units as the table's flags and
// coordinate deltas.
#pragma once

#include "lscore/outline/truetype_font.hpp"

#include <cstdint>
#include <vector>

namespace lscore {

struct GlyphEntry {
    std::vector<std::uint8_t> bytes; // empty for a glyph without contours
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    int points = 0;
    int contours = 0;
};

[[nodiscard]] GlyphEntry glyph_entry(const std::vector<FontContour>& contours);

} // namespace lscore
