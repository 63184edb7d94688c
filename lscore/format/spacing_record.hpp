// SPDX-License-Identifier: GPL-2.0-or-later
// Record 0 of a new-style letterset: its row count is the dot height, and the column of the
// rightmost dot of its widest rows is the character spacing.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstdint>
#include <vector>

namespace lscore {

// The spacing the canonical record can hold: its row length is one byte and its run count
// stays below 128.
inline constexpr int MAX_CANONICAL_SPACING = 1015;
// The spacing a user gives any of the programs: what every form and the old style hold, and
// what lsspacing takes. A spacing above it comes only from a glyph cell or a font that wide.
inline constexpr int MAX_GIVEN_SPACING = 255;

struct SpacingValues {
    std::int16_t spacing = 0; // negative for a record without a dot
    std::uint8_t dot_height = 0;
};

[[nodiscard]] SpacingValues read_spacing_record(const LettersetImage& image);
// The same scan over the bytes of a record of the given form.
[[nodiscard]] SpacingValues read_spacing_record(std::span<const std::uint8_t> record,
                                                LettersetForm form);

// The canonical record: one row whose bytes each hold a dot at column spacing & 7, the
// last of them at column spacing. Needs 0 <= spacing <= MAX_CANONICAL_SPACING and a dot
// height of at least 1.
[[nodiscard]] std::vector<std::uint8_t> build_spacing_record(LettersetForm form, int spacing,
                                                             std::uint8_t dot_height);

} // namespace lscore
