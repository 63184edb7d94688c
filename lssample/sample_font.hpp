// SPDX-License-Identifier: GPL-2.0-or-later
// Sample lettersets drawn from strokes, arcs and filled shapes, so that the project can
// show and measure its tools on letter-like glyphs of any size without borrowing a font.
#pragma once

#include "lscore/format/letterset.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace lssample {

struct SampleStyle {
    int width = 16;      // dots of the glyph cell, 1 to 320
    int height = 16;     // rows of the glyph cell, 1 to 255
    int thickness = 0;   // stroke width in dots; 0 picks one from the size
    double slant = 0.0;  // italic shear: how far the top leans right, in cell widths
    int spacing = -1;    // character spacing; -1 makes a space of about a third of the width
    int dot_height = -1; // -1: the cell height
    // The form written; unset picks "KWs" when the records fit its offsets, else "KWS".
    std::optional<lscore::LettersetForm> form;
    int record_count = 100; // spacing record and glyphs for codes 33 on
};

// Rows of `stride` bytes (at least (width + 7) / 8) for the character code.
[[nodiscard]] std::vector<std::uint8_t> draw_sample_glyph(int code, const SampleStyle& style,
                                                          std::size_t stride);

// A complete letterset file; empty when its records do not fit the form asked for.
[[nodiscard]] std::vector<std::uint8_t> make_sample_letterset(const SampleStyle& style);

} // namespace lssample
