// SPDX-License-Identifier: GPL-2.0-or-later
// The pieces that enlarging and the word-wide smoothing share: 64 dots of a row as one word,
// their neighbours shifted beside them, and the checks of buffer sizes.
#pragma once

#include "lscore/format/byte_words.hpp"
#include "lsresize/work/glyph_scaling.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace lsresize::strips {

// True when `size` bytes hold `rows` rows of `row_length` bytes, without overflowing.
[[nodiscard]] constexpr bool holds_rows(std::size_t size, std::size_t rows,
                                        std::size_t row_length) {
    return row_length != 0 && rows <= size / row_length;
}

// Eight bytes of a row as one word, the first in the high bits, so that dots keep their order.
[[nodiscard]] inline std::uint64_t load_be64(std::span<const std::uint8_t> bytes) {
    return lscore::byte_words::load_word_be(bytes.first<8>().data());
}

inline void store_be64(std::span<std::uint8_t> bytes, std::uint64_t word) {
    lscore::byte_words::store_word_be(bytes.first<8>().data(), word);
}

// Smoothing works on 64 dots of a row at once: a strip of 8 bytes of every row, leftmost dot
// in bit 63. For each copy row the strip is kept shifted by -2 to +2 columns, so that bit i of
// `p1` is the dot one column right of the candidate in bit i, and so on.
struct ShiftedRow {
    std::uint64_t m2 = 0;
    std::uint64_t m1 = 0;
    std::uint64_t c = 0;
    std::uint64_t p1 = 0;
    std::uint64_t p2 = 0;
};

// One strip of a copy row as read: its 64 dots, and the bytes on either side of it, of which
// only the dots next to the strip count.
struct StripDots {
    std::uint64_t word = 0;
    std::uint64_t before = 0;
    std::uint64_t after = 0;
};

[[nodiscard]] inline ShiftedRow shift_row(const StripDots& s) {
    return {(s.word >> 2) | (s.before << 62), (s.word >> 1) | (s.before << 63), s.word,
            (s.word << 1) | (s.after >> 7), (s.word << 2) | (s.after >> 6)};
}

// The strip of glyph bytes first to first + 7 in one copy row: copy bytes first + 1 to
// first + 8, with bytes first and first + 9 beside them. A whole strip has all ten inside the
// copy row. The only partial strip is that of a row shorter than 8 bytes: it holds the whole
// row, and the blank margins and the missing bytes read as blank.
template <bool whole>
[[nodiscard]] StripDots read_strip(std::span<const std::uint8_t> row, std::size_t first) {
    if constexpr (whole) {
        return {load_be64(row.subspan(first + 1)), row[first], row[first + 9]};
    } else {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i + 2 < row.size(); ++i) {
            word |= std::uint64_t{row[i + 1]} << (56 - 8 * i);
        }
        return {word, 0, 0};
    }
}

template <bool whole>
[[nodiscard]] ShiftedRow load_strip(std::span<const std::uint8_t> row, std::size_t first) {
    return shift_row(read_strip<whole>(row, first));
}

} // namespace lsresize::strips
