// SPDX-License-Identifier: GPL-2.0-or-later
// Small text for the PNG sheets: codes over the cells and file names over a comparison,
// in letters 3 dots wide and 5 tall. Letters are drawn as capitals; a character without a
// letter of its own is drawn as a block.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lsview {

inline constexpr int TEXT_ROWS = 5;
inline constexpr int TEXT_ADVANCE = 4;   // dots from one letter's start to the next
inline constexpr int LABEL_ROWS = 7;     // a blank row, the letters, a blank row
inline constexpr int LABEL_COLUMNS = 12; // room for three digits and a blank column

// The rows of one letter, a row a byte whose three low bits are its dots, leftmost first
// (bit 2).
[[nodiscard]] std::array<std::uint8_t, TEXT_ROWS> small_letter(char c);

// Whether dot (x, y) of the text is set, x counted from the text's left edge.
[[nodiscard]] bool text_dot(std::string_view text, int x, int y);

} // namespace lsview
