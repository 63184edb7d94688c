// SPDX-License-Identifier: GPL-2.0-or-later
// A sign's letters as closed contours in one frame of dots (x right, y down, as the
// layout), for the cut files and the vector drawing. Each letter's inner contours come
// before the contours around them, as cutters want: the piece is still held while its
// holes are cut.
#pragma once

#include "sign_layout.hpp"

#include "lscore/outline/glyph_outline.hpp"

#include <vector>

namespace lssign {

struct LetterContours {
    std::vector<lscore::Contour> contours; // every inner one before the one around it
};

struct SignDrawing {
    std::vector<LetterContours> letters;
    int width = 0;
    int height = 0;
    int bottom = 0; // y of the bottom of the last line's dot height
};

enum class OutlineStyle : std::uint8_t { exact, smooth };

// The glyph's dots as the outline library takes them.
[[nodiscard]] lscore::DotRows dot_rows(const lscore::GlyphBitmap& glyph);

// The layout's letters outlined once for each glyph and moved into place; mirrored, x runs
// from the right edge and each contour is reversed, so that it winds as before.
[[nodiscard]] SignDrawing draw_sign(const SignLayout& layout, OutlineStyle style, bool mirror);

// The contour in the other direction, from the same start.
[[nodiscard]] lscore::Contour reversed(const lscore::Contour& contour);

} // namespace lssign
