// SPDX-License-Identifier: GPL-2.0-or-later
#include "sign_picture.hpp"

#include "lsview/work/png_sheet.hpp"

#include <algorithm>
#include <new>

namespace lssign {

bool picture_fits(const SignLayout& layout, int scale) {
    // Widened before multiplying, so that a large side times the scale does not overflow an int:
    // 300 dots at scale 4 are 1200 pixels.
    const auto width = static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(scale);
    const auto height =
        static_cast<std::uint64_t>(layout.height) * static_cast<std::uint64_t>(scale);
    // An empty side is refused. Each side is tested before the product of both is formed.
    return width > 0 && height > 0 && width <= lsview::MAX_SHEET_SIDE &&
           height <= lsview::MAX_SHEET_SIDE && width * height <= lsview::MAX_SHEET_PIXELS;
}

std::optional<std::vector<std::uint8_t>> sign_picture(const SignLayout& layout, int scale,
                                                      bool mirror) {
    if (!picture_fits(layout, scale))
        return std::nullopt;
    const auto width = static_cast<std::size_t>(layout.width);
    try {
        // The dots of the whole sign, a row of them at a time for the encoder.
        std::vector<std::uint8_t> dots(width * static_cast<std::size_t>(layout.height),
                                       lsview::SHADE_PAPER);
        // Only dots are written, so a glyph's blank cells do not erase a neighbour it overlaps.
        // Rows past the layout's height are skipped to stay inside the buffer; they hold no dots,
        // as the height reaches each glyph's lowest one.
        for (const PlacedLetter& letter : layout.letters)
            for (int y = 0; y < letter.glyph->rows && letter.y + y < layout.height; ++y)
                for (int x = 0; x < letter.glyph->width; ++x)
                    if (lscore::has_dot(*letter.glyph, x, y)) {
                        // Columns are cells, so the mirror takes 1 off: with a width of 10, column
                        // 0 lands on 9. draw_sign mirrors points on the cells' edges and needs no
                        // such step.
                        const int column =
                            mirror ? layout.width - 1 - (letter.x + x) : letter.x + x;
                        dots[static_cast<std::size_t>(letter.y + y) * width +
                             static_cast<std::size_t>(column)] = lsview::SHADE_DOT;
                    }
        const auto s = static_cast<std::uint64_t>(scale);
        return lsview::encode_grey_png(width * s, static_cast<std::uint64_t>(layout.height) * s,
                                       [&](std::uint64_t y, std::span<std::uint8_t> row) {
                                           // Dividing by the scale repeats each dot: at scale 3,
                                           // pixel rows 0 to 2 read dot row 0 and row 3 reads dot
                                           // row 1. Columns work the same way.
                                           const std::uint8_t* from = dots.data() + (y / s) * width;
                                           for (std::size_t x = 0; x < row.size() && x < width * s;
                                                ++x)
                                               row[x] = from[x / s];
                                       });
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace lssign
