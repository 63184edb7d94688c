// SPDX-License-Identifier: GPL-2.0-or-later
#include "sign_layout.hpp"

#include "lscore/outline/letter_advance.hpp"

#include <algorithm>

namespace lssign {

namespace {

// Rows down to the lowest dot: an old-style cell holds blank rows below the dot height.
int dotted_rows(const lscore::GlyphBitmap& glyph) {
    // Searches upward from the last row, so the first dot found settles it; r is a count, one more
    // than that dot's row. A glyph without dots gives 0.
    for (int r = glyph.rows; r > 0; --r)
        for (int x = 0; x < glyph.width; ++x)
            if (lscore::has_dot(glyph, x, r - 1))
                return r;
    return 0;
}

} // namespace

int line_width(const std::vector<int>& codes, const lscore::LettersetView& view,
               const SpacingRule& rule) {
    int width = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // A code without a glyph steps like a space. lay_out_sign makes the same choice, and the
        // two must agree or aligned lines would shift.
        const lscore::GlyphBitmap* glyph = codes[i] == ' ' ? nullptr : find_glyph(view, codes[i]);
        if (!glyph)
            width += rule.space_advance;
        else
            width += i + 1 == codes.size() ? glyph->width
                                           : lscore::glyph_advance(glyph->width, rule.gap);
    }
    return width;
}

SignLayout lay_out_sign(const std::vector<std::vector<int>>& lines,
                        const lscore::LettersetView& view, const SpacingRule& rule, int line_gap,
                        Align align) {
    SignLayout layout;
    std::vector<int> widths;
    for (const std::vector<int>& codes : lines) {
        widths.push_back(line_width(codes, view, rule));
        layout.width = std::max(layout.width, widths.back());
    }
    const int step = view.dot_height + line_gap;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // Not negative, since the layout is as wide as the widest line. Centering an odd rest
        // leaves the extra dot at the right: 5 free dots start the line at x 2.
        const int free = layout.width - widths[n];
        int x = align == Align::left ? 0 : align == Align::right ? free : free / 2;
        const int y = static_cast<int>(n) * step;
        for (int code : lines[n]) {
            const lscore::GlyphBitmap* glyph = code == ' ' ? nullptr : find_glyph(view, code);
            if (!glyph) {
                x += rule.space_advance;
                continue;
            }
            layout.letters.push_back({glyph, x, y});
            x += lscore::glyph_advance(glyph->width, rule.gap);
        }
    }
    // With a dot height of 40 and a line gap of 10, two lines end at 50 + 40 = 90. The empty case
    // is taken apart because size() - 1 would wrap.
    layout.bottom = lines.empty() ? 0 : static_cast<int>(lines.size() - 1) * step + view.dot_height;
    layout.height = layout.bottom;
    // A glyph can reach past its step or below the dot height, so the extents grow once all
    // letters stand. The letters are not aligned again to the new width.
    for (const PlacedLetter& letter : layout.letters) {
        layout.width = std::max(layout.width, letter.x + letter.glyph->width);
        layout.height = std::max(layout.height, letter.y + dotted_rows(*letter.glyph));
    }
    return layout;
}

} // namespace lssign
