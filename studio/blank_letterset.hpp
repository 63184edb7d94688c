// SPDX-License-Identifier: GPL-2.0-or-later
// A letterset to draw in from the start: the spacing record and 99 blank glyphs.
#pragma once

#include <cstdint>
#include <vector>

namespace studio {

inline constexpr int BLANK_DOT_HEIGHT = 20;
inline constexpr int BLANK_SPACING = 6;

// A "KWs" letterset of blank one-row glyphs for codes 33 on; empty for a dot height outside
// 1 to 128.
[[nodiscard]] std::vector<std::uint8_t> blank_letterset(int dot_height);

} // namespace studio
