// SPDX-License-Identifier: GPL-2.0-or-later
// Laying out the glyphs of a new-style letterset as an old-style bitmap of column bytes.
#pragma once

#include "lscore/format/letterset.hpp"
#include "lscore/format/old_style.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace lsoldstyle {

// What build_old_style_image takes.
struct OldStyleLetterset {
    lscore::OldStyleInfo info{};
    std::vector<std::uint8_t> width_table; // one byte a character
    std::vector<std::uint8_t> bitmap;      // cell_width x band_count bytes a character
    // The spacing record's rightmost dot column; info.char_spacing holds it only up to 255.
    int spacing = 0;
};

// Column bytes of the top bands x 8 rows of `rows` (rows of `row_length` bytes) written to
// `cell`, band after band, 8 x row_length columns each; returns the used width in dots.
[[nodiscard]] int pack_glyph(std::span<const std::uint8_t> rows, std::size_t row_length,
                             std::size_t bands, std::span<std::uint8_t> cell);

// Glyph records 1 to N - 1 decoded as words (lscore::decode_glyph_words), one after the other.
struct WordGlyphs {
    std::vector<std::uint64_t> rows;
    std::vector<std::size_t> starts; // of each glyph's rows, in order

    // The rows of glyph record i + 1.
    [[nodiscard]] std::span<const std::uint64_t> glyph(std::size_t i) const {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : rows.size();
        return std::span(rows).subspan(starts[i], end - starts[i]);
    }
};

// The same from rows of at most 8 bytes as words, byte i of a row in bits 8i to 8i + 7
// (lscore::decode_glyph_words); rows past the span are blank.
[[nodiscard]] int pack_glyph_words(std::span<const std::uint64_t> rows, std::size_t row_length,
                                   std::size_t bands, std::span<std::uint8_t> cell);

[[nodiscard]] constexpr std::uint8_t band_count_for(std::uint8_t rows) {
    return static_cast<std::uint8_t>((rows + 7) / 8);
}

// Builds the record, the width table and the bitmap. `tallest` and `widest` are the
// measures of glyph records 1 to N - 1; `rows` is the row buffer, grown as needed. `words`,
// when given, holds those records decoded, so that they are not decoded again.
void assemble_old_style(const lscore::LettersetImage& image, std::uint8_t tallest,
                        std::uint8_t widest, std::vector<std::uint8_t>& rows,
                        OldStyleLetterset& out, const WordGlyphs* words = nullptr);

} // namespace lsoldstyle
